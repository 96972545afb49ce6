#include "gui/timing/clock.h"

#include <algorithm>
#include <bit>

#include "platform/efi/system.h"
#include "platform/hardware.h"

namespace {

constexpr uint64_t kMillisecondsPerSecond = 1000;
constexpr UINTN kMicrosecondsPerMillisecond = 1000;
constexpr int kRemainderBits = 34;  // leaves room to multiply by a thousand

constinit uint64_t gTscFrequency = 0;

}  // namespace

uint64_t GetTscFrequency() {
  if (gTscFrequency == 0) {
    const uint64_t before = ReadTsc();
    IgnoreStatus(gBS->Stall(kMicrosecondsPerMillisecond), "the standard gives Stall no answer but success");
    gTscFrequency = std::max<uint64_t>(ReadTsc() - before, 1) * kMillisecondsPerSecond;
  }
  return gTscFrequency;
}

uint64_t TscToMilliseconds(uint64_t tsc) {
  const uint64_t frequency = GetTscFrequency();
  const uint64_t remainder = tsc % frequency;
  const int shift = std::max(static_cast<int>(std::bit_width(remainder)) - kRemainderBits, 0);
  return tsc / frequency * kMillisecondsPerSecond +
         (remainder >> shift) * kMillisecondsPerSecond / (frequency >> shift);
}

uint64_t NowInMilliseconds() { return TscToMilliseconds(ReadTsc()); }
