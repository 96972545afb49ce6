// QEMU's own I/O ports. They are used directly, because the hardware layer is there for the board to override.
#pragma once

#include <string_view>

#include "platform/bytes.h"

namespace vboard {

inline void OutByte(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" ::"a"(value), "d"(port)); }
inline void OutWord(uint16_t port, uint16_t value) { asm volatile("outw %0, %1" ::"a"(value), "d"(port)); }
inline void OutDword(uint16_t port, uint32_t value) { asm volatile("outl %0, %1" ::"a"(value), "d"(port)); }

inline uint8_t InByte(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "d"(port));
  return value;
}

// With interrupts off, so that no timer's line lands in the middle.
inline void WriteToDebugPort(std::string_view text) {
  constexpr uint16_t kDebugPort = 0x402;
  uint64_t flags;
  asm volatile("pushfq; popq %0; cli" : "=r"(flags)::"memory");
  for (const char character : text) OutByte(kDebugPort, character);
  asm volatile("pushq %0; popfq" ::"r"(flags) : "memory", "cc");
}

}  // namespace vboard
