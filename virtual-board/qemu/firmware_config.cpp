#include <algorithm>

#include "platform/pool.h"
#include "virtual-board/log/log.h"
#include "virtual-board/qemu/machine.h"
#include "virtual-board/qemu/ports.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr uint16_t kSelectorPort = 0x510;
constexpr uint16_t kDataPort = 0x511;
constexpr uint16_t kDmaHighPort = 0x514;
constexpr uint16_t kDmaLowPort = 0x518;
constexpr uint16_t kFeaturesItem = 0x01;
constexpr uint32_t kDmaFeature = 0x02;
constexpr uint16_t kDirectoryItem = 0x19;
constexpr std::string_view kSwitchFolder = "opt/kova/";

// Its numbers are big-endian.
struct DirectoryEntry {
  uint32_t size;
  uint16_t item;
  uint16_t reserved;
  char name[56];
};

// Its numbers are big-endian too. QEMU writes `control` back: 0 when done.
struct DmaAccess {
  uint32_t control;
  uint32_t length;
  uint64_t address;
};
constexpr uint32_t kDmaError = 0x01;
constexpr uint32_t kDmaRead = 0x02;

bool gHasDma;

void ReadByBytes(void* buffer, size_t size) {
  std::generate_n(static_cast<uint8_t*>(buffer), size, [] { return InByte(kDataPort); });
}

// Byte by byte, a capsule of the whole volume would take many seconds.
bool ReadByDma(void* buffer, size_t size) {
  volatile DmaAccess access{__builtin_bswap32(kDmaRead), __builtin_bswap32(static_cast<uint32_t>(size)),
                            __builtin_bswap64(reinterpret_cast<uintptr_t>(buffer))};
  const uint64_t at = reinterpret_cast<uintptr_t>(&access);
  asm volatile("" ::: "memory");
  OutDword(kDmaHighPort, __builtin_bswap32(static_cast<uint32_t>(at >> 32)));
  OutDword(kDmaLowPort, __builtin_bswap32(static_cast<uint32_t>(at)));
  uint32_t control;
  while ((control = __builtin_bswap32(access.control)) & ~kDmaError) continue;
  asm volatile("" ::: "memory");
  return control == 0;
}

// From where the selected item was left.
void ReadSelectedItem(void* buffer, size_t size) {
  if (gHasDma && size <= UINT32_MAX && ReadByDma(buffer, size)) return;
  ReadByBytes(buffer, size);
}

// Name and value stay allocated for the rest of the boot.
void ReadSwitch(const DirectoryEntry& entry) {
  const size_t size = __builtin_bswap32(entry.size);
  const char* name = entry.name + kSwitchFolder.size();
  char* value = PoolString<char>(size).release();
  if (!value) return;
  OutWord(kSelectorPort, __builtin_bswap16(entry.item));
  ReadSelectedItem(value, size);
  // A switch may also bring a file, whose bytes are its value.
  const std::string_view text(value, size);
  const bool set = SetSwitch(name, text);
  if (text.find('\0') != text.npos)
    Log(set ? u"switch %a: %d bytes" : u"too many switches: %a is ignored", name, size);
  else
    Log(set ? u"switch %a=%a" : u"too many switches: %a is ignored", name, value);
}

}  // namespace

void ReadSwitches() {
  uint32_t features = 0;
  OutWord(kSelectorPort, kFeaturesItem);
  ReadByBytes(&features, sizeof(features));
  gHasDma = features & kDmaFeature;

  uint32_t count;
  OutWord(kSelectorPort, kDirectoryItem);
  ReadSelectedItem(&count, sizeof(count));
  count = __builtin_bswap32(count);
  DirectoryEntry* directory = PoolArray<DirectoryEntry>(count).release();
  if (!directory) return;
  ReadSelectedItem(directory, count * sizeof(DirectoryEntry));
  for (const DirectoryEntry& entry : std::span(directory, count))
    if (std::string_view(entry.name).starts_with(kSwitchFolder)) ReadSwitch(entry);
}

}  // namespace vboard
