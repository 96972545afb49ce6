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
constexpr uint16_t kDirectoryItem = 0x19;
constexpr std::string_view kSwitchFolder = "opt/kova/";

// Its numbers are big-endian.
struct DirectoryEntry {
  uint32_t size;
  uint16_t item;
  uint16_t reserved;
  char name[56];
};

void ReadSelectedItem(void* buffer, size_t size) {
  std::generate_n(static_cast<uint8_t*>(buffer), size, [] { return InByte(kDataPort); });
}

// Name and value stay allocated for the rest of the boot.
void ReadSwitch(const DirectoryEntry& entry) {
  const size_t size = __builtin_bswap32(entry.size);
  const char* name = entry.name + kSwitchFolder.size();
  char* value = PoolString<char>(size).release();
  if (!value) return;
  OutWord(kSelectorPort, __builtin_bswap16(entry.item));
  ReadSelectedItem(value, size);
  Log(SetSwitch(name, value) ? u"switch %a=%a" : u"too many switches: %a is ignored", name, value);
}

}  // namespace

void ReadSwitches() {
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
