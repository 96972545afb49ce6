// What the memory controller uses right now, beside each timing setting and memory voltage of the tuning pages.
#include <algorithm>
#include <optional>

#include "board/info/board_info.h"
#include "board/info/platform_kind.h"
#include "board/memory/memory_controller.h"
#include "lib/format.h"
#include "platform/hardware.h"
#include "platform/partners/voltage.h"
#include "platform/protocol.h"

using namespace memory;

namespace {

// A register read as (register >> shift) & mask.
struct TimingRegister {
  uint16_t item;  // the prompt of the setting
  uint16_t reserved;
  uint32_t offset;
  uint32_t mask;
  uint32_t shift;
};
static_assert(sizeof(TimingRegister) == 16);

// Each channel reads its own half of these registers.
constexpr uint32_t kSharedRegister = UINT32_MAX;
constexpr struct {
  uint16_t item;
  uint32_t shifts[2];
} kSharedShifts[] = {{1993, {0, 16}}, {2151, {0, 8}}};

constexpr uint16_t kCountsFromOne = 2027;

// This controller has one row-to-column delay for reads and writes: boards whose forms set the two apart show it twice.
constexpr TimingRegister kDctRegisters[] = {
    {1981, 0, 0xC2200, 0x1F, 0},
    {1983, 0, 0xC2200, 0x1F, 8},
    {2104, 0, 0xC2200, 0x1F, 8},
    {2106, 0, 0xC2200, 0x1F, 8},
    {1985, 0, 0xC2200, 0x1F, 16},
    {1987, 0, 0xC2200, 0x3F, 24},
    {2027, 0, 0xC2094, 0x1, 20},
    {1989, 0, 0xC2204, 0x7F, 0},
    {2066, 0, 0xC2204, 0xF, 24},
    {2068, 0, 0xC2204, 0xF, 8},
    {2074, 0, 0xC2204, 0xF, 12},
    {1991, 0, 0xC220C, 0xF, 8},
    {2076, 0, 0xC220C, 0xF, 12},
    {2064, 0, 0xC220C, 0x1F, 0},
    {2070, 0, 0xC222C, 0x1F, 0},
    {2072, 0, 0xC2204, 0x3F, 16},
    {1993, 0, 0xC22A0, 0x7FF, kSharedRegister},
    {2086, 0, 0xC2218, 0x3, 30},
    {2143, 0, 0xC2220, 0xF, 0},
    {2147, 0, 0xC2224, 0xF, 8},
    {2151, 0, 0xC2228, 0xFF, kSharedRegister},
    {2088, 0, 0xC2218, 0xF, 24},
    {2090, 0, 0xC2218, 0xF, 16},
    {2092, 0, 0xC2218, 0xF, 8},
    {2094, 0, 0xC2218, 0xF, 0},
    {2096, 0, 0xC221C, 0xF, 28},
    {2098, 0, 0xC221C, 0xF, 24},
    {2100, 0, 0xC221C, 0x1F, 16},
    {2102, 0, 0xC221C, 0x1F, 8},
    {2129, 0, 0xC2214, 0xF, 16},
    {2131, 0, 0xC2214, 0xF, 8},
    {2133, 0, 0xC2214, 0xF, 0},
    {2135, 0, 0xC220C, 0x7FF, 20},
    {2127, 0, 0xC2094, 0x1, 15},
    {2137, 0, 0xC2208, 0x3FF, 20},
    {2139, 0, 0xC2208, 0xFFFF, 0},
    {2141, 0, 0xC2220, 0x3F, 8},
    {2145, 0, 0xC2224, 0xFF, 24},
    {2149, 0, 0xC2224, 0x1F, 0},
    {2155, 0, 0xC222C, 0xFF, 24},
};
static_assert(std::size(kDctRegisters) == 40);

// Read through the DCT's extra-data port pair, and shown as impedances.
constexpr TimingRegister kDctExtraRegisters[] = {
    {2029, 0, 0x3041, 0x3F, 0},  {2030, 0, 0x209041, 0x3F, 0}, {2031, 0, 0x4041, 0x3F, 0}, {2032, 0, 0x102041, 0x3F, 0},
    {2033, 0, 0x10041, 0x7F, 0}, {2034, 0, 0x18041, 0x7F, 0},  {2035, 0, 0x1B04D, 0xF, 0},
};

constexpr TimingRegister kSmnRegisters[] = {
    {1981, 0, 0x204, 0x3F, 0},  {1985, 0, 0x208, 0x3F, 16}, {1987, 0, 0x204, 0x7F, 8},   {2104, 0, 0x204, 0x3F, 16},
    {2106, 0, 0x204, 0x3F, 24}, {2074, 0, 0x20C, 0x1F, 8},  {2068, 0, 0x20C, 0x1F, 0},   {2157, 0, 0x208, 0xFF, 0},
    {2159, 0, 0x20C, 0x1F, 0},  {2161, 0, 0x20C, 0x1F, 8},  {2163, 0, 0x210, 0x7F, 0},   {2165, 0, 0x214, 0x1F, 8},
    {2167, 0, 0x214, 0x7F, 16}, {2169, 0, 0x218, 0x7F, 0},  {2171, 0, 0x21C, 0xFFF, 20}, {2173, 0, 0x220, 0xF, 24},
    {2175, 0, 0x224, 0xF, 24},  {2177, 0, 0x260, 0x7FF, 0}, {2179, 0, 0x260, 0x7FF, 11}, {2181, 0, 0x260, 0x3FF, 22},
    {2183, 0, 0x214, 0x3F, 0},  {2185, 0, 0x20C, 0x1F, 24}, {2187, 0, 0x228, 0x1F, 8},   {2189, 0, 0x228, 0xF, 0},
    {2191, 0, 0x224, 0xF, 16},  {2193, 0, 0x224, 0xF, 8},   {2195, 0, 0x224, 0xF, 0},    {2197, 0, 0x220, 0xF, 16},
    {2199, 0, 0x220, 0xF, 8},   {2201, 0, 0x220, 0xF, 0},   {2203, 0, 0x254, 0x1F, 24},
};
static_assert(std::size(kSmnRegisters) == 31);

struct Impedance {
  uint8_t code;
  const CHAR16* label;
};

constexpr Impedance kDriveStrengths[] = {{0, u"    0"},  {1, u"  120"},  {3, u"   60"}, {7, u"   40"},
                                         {15, u"   30"}, {31, u"   24"}, {63, u"   20"}};
constexpr Impedance kTerminations[] = {
    {0, u"    0"},   {1, u"  480"},   {4, u"  240"},   {5, u"  160"},   {12, u"  120"},
    {13, u"   96"},  {15, u"   80"},  {21, u"   68"},  {48, u"   60"},  {49, u" 53.3"},
    {52, u"   48"},  {53, u" 43.6"},  {112, u"   40"}, {113, u" 36.9"}, {116, u" 34.3"},
    {117, u"   32"}, {124, u"   30"}, {125, u" 28.2"}, {127, u" 26.7"},
};
constexpr uint16_t kFirstDriveStrength = 2029, kLastDriveStrength = 2032, kLastTermination = 2035;

struct VoltageItem {
  uint16_t reference;
  uint16_t item;
  EFI_GUID rail;
};

constexpr VoltageItem kVoltageItems[] = {
    {10364, 1814, kCoreVoltageGuid},     {10368, 1840, kSocVoltageGuid},         {10373, 1913, kMemoryVoltageGuid},
    {10374, 1916, kChipsetVoltageGuid},  {10375, 1919, kPllVoltageGuid},         {10376, 1922, kStandbyVoltageGuid},
    {10377, 1922, kStandbyVoltageGuid},  {10378, 1926, kTerminationVoltageGuid}, {10380, 1934, kReferenceVoltageGuid},
    {10381, 1936, kGraphicsVoltageGuid},
};

// The extra-data port answers within microseconds; a controller that never does must not hang setup.
constexpr int kMostExtraDataPolls = 100000;

enum Channel : uint8_t { kChannelA = 0, kChannelB = 1 };
constexpr uint8_t kChannelCount = 2;
constexpr uint8_t kNoReading = 2, kZeroReading = 4;
constexpr size_t kTextLimit = 81;  // characters with the terminator, as the screens' other board texts

// Which channels have memory, as found by the last IsDramTimingItem.
constinit bool gChannelPresent[kChannelCount] = {};

ProcessorKind ReadProcessorKind() {
  uint8_t kind = 0;
  IgnoreStatus(ReadPlatformKind(&kind, nullptr), "a failed read leaves the value that was set before it");
  return static_cast<ProcessorKind>(kind);
}

const TimingRegister* Find(std::span<const TimingRegister> table, EFI_STRING_ID item) {
  const auto found = std::ranges::find(table, item, &TimingRegister::item);
  return found == table.end() ? nullptr : &*found;
}

const VoltageItem* FindVoltage(EFI_STRING_ID item) {
  const auto* found = std::ranges::find(kVoltageItems, item, &VoltageItem::item);
  return found == std::end(kVoltageItems) ? nullptr : found;
}

// The older controller

void SelectDct(Channel channel) {
  const uint32_t select = ReadPhysical<uint32_t>(kDctSelect) & ~kDctSelectBits;
  WritePhysical<uint32_t>(kDctSelect, select | channel);
}

bool DctHasMemory(Channel channel) {
  SelectDct(channel);
  return std::ranges::any_of(kDctPresence, [](EFI_PHYSICAL_ADDRESS at) { return ReadPhysical<uint32_t>(at) != 0; });
}

uint32_t ShiftFor(const TimingRegister& entry, Channel channel) {
  if (entry.shift != kSharedRegister) return entry.shift;
  for (const auto& shared : kSharedShifts) {
    if (shared.item == entry.item) return shared.shifts[channel];
  }
  return 0;
}

uint32_t ReadDramTimingFromDct(const TimingRegister& entry, Channel channel) {
  SelectDct(channel);
  const uint32_t value = ReadPhysical<uint32_t>(kConfigWindow + entry.offset) >> ShiftFor(entry, channel) & entry.mask;
  return entry.item == kCountsFromOne ? value + 1 : value;
}

// The older controller's settings that only its extra-data port tells, despite the name.
std::optional<uint32_t> ReadDramTimingFromSmn(const TimingRegister& entry, Channel channel) {
  SelectDct(channel);
  WritePhysical<uint32_t>(kDctExtraOffset, entry.offset);
  for (int poll = 0; poll < kMostExtraDataPolls; ++poll) {
    if (ReadPhysical<uint32_t>(kDctExtraOffset) & kDctExtraDone)
      return ReadPhysical<uint32_t>(kDctExtraData) >> entry.shift & entry.mask;
  }
  return std::nullopt;
}

const CHAR16* ImpedanceLabel(EFI_STRING_ID item, uint32_t code) {
  std::span<const Impedance> labels;
  if (item >= kFirstDriveStrength && item <= kLastDriveStrength) {
    labels = kDriveStrengths;
  } else if (item > kLastDriveStrength && item <= kLastTermination) {
    labels = kTerminations;
  } else {
    return u"xxxxx";
  }
  const auto found = std::ranges::find(labels, code, &Impedance::code);
  return found == labels.end() ? labels.front().label : found->label;
}

void FormatDctReading(EFI_STRING_ID item, Channel channel, PoolPtr<CHAR16>& text) {
  if (const TimingRegister* entry = Find(kDctRegisters, item)) {
    FormatUnicodeN(text.get(), kTextLimit, u"%5d", ReadDramTimingFromDct(*entry, channel));
  } else if (const TimingRegister* extra = Find(kDctExtraRegisters, item)) {
    if (const std::optional<uint32_t> code = ReadDramTimingFromSmn(*extra, channel))
      FormatUnicodeN(text.get(), kTextLimit, u"%s", ImpedanceLabel(item, *code));
  }
}

// The newer controller

uint32_t ReadSmn(uint32_t address) {
  WritePhysical<uint32_t>(kSmnIndex, address);
  return ReadPhysical<uint32_t>(kSmnData);
}

// Under kind 2 channel A is the second unit, under kind 3 the first.
uint32_t SmnUnitBase(ProcessorKind kind, Channel channel) {
  const bool firstUnit = (kind == ProcessorKind::SmnUnit0A) == (channel == kChannelA);
  return kSmnUnitBases[firstUnit ? 0 : 1];
}

bool SmnUnitHasMemory(ProcessorKind kind, Channel channel) {
  return ReadSmn(SmnUnitBase(kind, channel) + kSmnPresenceRegister) & kSmnPresenceBits;
}

void FormatSmnReading(ProcessorKind kind, EFI_STRING_ID item, Channel channel, PoolPtr<CHAR16>& text) {
  const TimingRegister* entry = Find(kSmnRegisters, item);
  if (!entry) return;
  const uint32_t value = ReadSmn(SmnUnitBase(kind, channel) + entry->offset) >> entry->shift & entry->mask;
  FormatUnicodeN(text.get(), kTextLimit, u"%5d", value);
}

bool IsSmnKind(ProcessorKind kind) { return kind == ProcessorKind::SmnUnit1A || kind == ProcessorKind::SmnUnit0A; }

void FindChannels(ProcessorKind kind) {
  for (uint8_t channel = 0; channel < kChannelCount; ++channel) {
    const auto which = static_cast<Channel>(channel);
    gChannelPresent[channel] = kind == ProcessorKind::Dct ? DctHasMemory(which)
                               : IsSmnKind(kind)          ? SmnUnitHasMemory(kind, which)
                                                          : false;
  }
}

void FormatVoltage(EFI_STRING_ID item, PoolPtr<CHAR16>& text) {
  const VoltageItem* entry = FindVoltage(item);
  const uint64_t millivolts = entry ? ReadVoltageRail(entry->rail) : 0;
  FormatUnicodeN(text.get(), kTextLimit, u"%d.%03dV", millivolts / 1000, millivolts % 1000);
}

}  // namespace

bool IsDramTimingItem(EFI_STRING_ID prompt, uint8_t& count) {
  const ProcessorKind kind = ReadProcessorKind();
  FindChannels(kind);
  const bool timing = kind == ProcessorKind::Dct ? Find(kDctRegisters, prompt) || Find(kDctExtraRegisters, prompt)
                                                 : IsSmnKind(kind) && Find(kSmnRegisters, prompt);
  if (timing) {
    count = kChannelCount - 1;
    return true;
  }
  if (!FindVoltage(prompt)) return false;
  count = kVoltageItem;
  return true;
}

PoolPtr<CHAR16> FormatDramTimingText(EFI_STRING_ID prompt, uint8_t which) {
  PoolPtr<CHAR16> text = PoolString(kTextLimit - 1);
  if (!text) return text;
  if (which == kVoltageItem) {
    FormatVoltage(prompt, text);
  } else if (which == kZeroReading) {
    FormatUnicodeN(text.get(), kTextLimit, u"%3d", 0);
  } else if (which < kNoReading && gChannelPresent[which]) {
    const ProcessorKind kind = ReadProcessorKind();
    if (kind == ProcessorKind::Dct) FormatDctReading(prompt, static_cast<Channel>(which), text);
    if (IsSmnKind(kind)) FormatSmnReading(kind, prompt, static_cast<Channel>(which), text);
  }
  return text;
}
