/*
 * Queues tablet reports for the board's pointer and reads them back through the pointer protocol,
 * as a reader that comes late. Reports pile up until Drain polls, and the tests compare which of
 * them are still told apart.
 */
#include "virtual-board/pointer/pointer.h"

#include "platform/partners/pointer.h"
#include "platform/protocol.h"
#include "tests/host/support/firmware_fixture.h"

namespace {

using BoardPointer = FirmwareTest;
using Sample = std::pair<int32_t, PointerState>;

// Each successful Poll makes one sample current, and position and state are then read from it. The
// loop ends at the first Poll that does not succeed.
std::vector<Sample> Drain(PointerProtocol* pointer) {
  std::vector<Sample> samples;
  while (pointer->Poll(pointer) == EFI_SUCCESS) {
    Sample& sample = samples.emplace_back();
    pointer->GetPosition(pointer, &sample.first, nullptr, nullptr);
    pointer->GetState(pointer, &sample.second);
  }
  return samples;
}

TEST_F(BoardPointer, ASlowReaderMissesMovesButNoPressOrRelease) {
  using enum PointerState;
  ASSERT_EQ(vboard::InstallPointer([](bool) {}), EFI_SUCCESS);
  auto* pointer = LocateProtocol<PointerProtocol>();
  pointer->SetPolling(pointer, PointerPolling::ByCaller);
  uint16_t x = 0;
  // These reports have x from 1 to 8. Moves with unchanged buttons fold into the latest, so 1 and
  // 2 become one sample at 2, but the press at 3 stays apart from the moves to 5. The wheel's -2
  // becomes two steps, each followed by None.
  for (const uint8_t buttons : {0, 0, 1, 1, 1, 0, 1, 0}) vboard::QueueTabletReport({buttons, ++x, 0, 0});
  vboard::QueueTabletReport({0, x, 0, -2});
  EXPECT_EQ(Drain(pointer), (std::vector<Sample>{{2, None},
                                                 {3, LeftButton},
                                                 {5, LeftButton},
                                                 {6, None},
                                                 {7, LeftButton},
                                                 {8, None},
                                                 {8, WheelDown},
                                                 {8, None},
                                                 {8, WheelDown},
                                                 {8, None}}));

  // Report 200 is even and so has the button up. Whatever the full queue drops, that release must
  // come out last.
  for (int report = 1; report <= 200; ++report) vboard::QueueTabletReport({static_cast<uint8_t>(report % 2), 9, 0, 0});
  EXPECT_EQ(Drain(pointer).back(), Sample(9, None)) << "the button must not stick when the queue overflows";
}

}  // namespace
