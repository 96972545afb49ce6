#include "platform/hardware.h"

#include "platform/protocol.h"

namespace {

// The clock is read in every loop, so the protocol is looked for only once.
const HardwareOverrideProtocol& Override() {
  static constexpr HardwareOverrideProtocol kNone{};
  static const HardwareOverrideProtocol* found = nullptr;
  if (!found) found = LocateProtocol<HardwareOverrideProtocol>();
  if (!found) found = &kNone;
  return *found;
}

template <class Member, class... Arguments>
bool Served(Member member, Arguments... arguments) {
  return member && member(arguments...);
}

}  // namespace

uint8_t ReadPort(uint16_t port) {
  uint8_t value = 0;
  if (!Served(Override().ReadPort, port, &value)) asm volatile("inb %1, %0" : "=a"(value) : "d"(port));
  return value;
}

void WritePort(uint16_t port, uint8_t value) {
  if (!Served(Override().WritePort, port, value)) asm volatile("outb %0, %1" : : "a"(value), "d"(port));
}

uint64_t ReadMsr(uint32_t index) {
  if (uint64_t value = 0; Served(Override().ReadMsr, index, &value)) return value;
  uint32_t low, high;
  asm volatile("rdmsr" : "=a"(low), "=d"(high) : "c"(index));
  return uint64_t{high} << 32 | low;
}

void WriteMsr(uint32_t index, uint64_t value) {
  if (Served(Override().WriteMsr, index, value)) return;
  asm volatile("wrmsr" : : "c"(index), "a"(static_cast<uint32_t>(value)), "d"(value >> 32) : "memory");
}

CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidResult result{};
  if (Served(Override().Cpuid, leaf, subleaf, &result)) return result;
  asm volatile("cpuid"
               : "=a"(result.eax), "=b"(result.ebx), "=c"(result.ecx), "=d"(result.edx)
               : "a"(leaf), "c"(subleaf));
  return result;
}

uint64_t ReadTsc() {
  uint64_t ticks = 0;
  return Served(Override().ReadTsc, &ticks) ? ticks : __builtin_ia32_rdtsc();
}

template <class T>
T ReadPhysical(EFI_PHYSICAL_ADDRESS address) {
  if (uint32_t value = 0; Served(Override().ReadPhysical, address, sizeof(T), &value)) return static_cast<T>(value);
  return *reinterpret_cast<volatile T*>(address);
}

template <class T>
void WritePhysical(EFI_PHYSICAL_ADDRESS address, T value) {
  if (!Served(Override().WritePhysical, address, sizeof(T), value)) *reinterpret_cast<volatile T*>(address) = value;
}

template uint8_t ReadPhysical(EFI_PHYSICAL_ADDRESS);
template uint16_t ReadPhysical(EFI_PHYSICAL_ADDRESS);
template uint32_t ReadPhysical(EFI_PHYSICAL_ADDRESS);
template void WritePhysical(EFI_PHYSICAL_ADDRESS, uint8_t);
template void WritePhysical(EFI_PHYSICAL_ADDRESS, uint16_t);
template void WritePhysical(EFI_PHYSICAL_ADDRESS, uint32_t);
