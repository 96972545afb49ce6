// The board's part in the POST logo screen.
#include "board/hooks/board_hooks.h"
#include "engine/post/post_logo.h"
#include "forms/variables/board_item_control.h"
#include "platform/partners/pending_reset.h"
#include "tests/host/support/machine_fixture.h"

namespace {

constexpr EFI_GUID kConsoleInReadyGroup = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;

// The context is the address of the test's own counter, so each signal of the event adds one to a
// local int.
EFIAPI void Count(EFI_EVENT, void* count) { ++*static_cast<int*>(count); }

class PostHooksTest : public MachineTest {
 protected:
  // Must run before LoadDriver(), because the tests look at the screen straight after the load.
  // The other fields stay zero.
  static void StoreItemControl(uint8_t keepPostPrompt) {
    BoardItemControl control{};
    control.keepPostPrompt = keepPostPrompt;
    host::StoreValue(u"SIBoardItemControl", kBoardItemControlGuid, control, kStoredBootVariable);
  }

  // Whether anything is lit where the engine puts its prompt: a line of text, or a picture at the bottom edge.
  bool PromptShows() const {
    const auto [width, height] = display->Size();
    const bool uhd = width >= 3840;
    // At 1920x1080 this scans the 19 rows that end kPostPromptMargin above the bottom edge. At
    // 3840x2160 it scans rows 1960 to 2159, with no margin.
    const UINTN bottom = uhd ? height : height - kPostPromptMargin;
    for (UINTN y = bottom - (uhd ? 200 : 19); y < bottom; ++y) {
      for (UINTN x = 0; x < width; ++x) {
        if (display->At(x, y) != 0) return true;
      }
    }
    return false;
  }
};

TEST_F(PostHooksTest, ThePromptIsCoveredUnlessTheBoardKeepsIt) {
  struct Case {
    host::Display::Resolution screen;
    std::optional<uint8_t> keep;  // nothing: no variable
    bool shows;
  };
  const Case cases[] = {
      {{1920, 1080}, 0, false}, {{1920, 1080}, 1, true}, {{1920, 1080}, std::nullopt, true},
      {{3840, 2160}, 0, false}, {{3840, 2160}, 1, true}, {{3840, 2160}, std::nullopt, true},
  };
  SetQuietBoot(QuietBootMode::Centred);
  for (const Case& test : cases) {
    Boot([&] {
      SCOPED_TRACE(testing::Message() << test.screen.width << " " << int{test.keep.value_or(9)});
      // The display is replaced before the driver loads, so the logo is drawn at this case's
      // resolution.
      display.emplace(std::vector{test.screen});
      if (test.keep) StoreItemControl(*test.keep);
      ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
      EXPECT_EQ(PromptShows(), test.shows);
      // At 1920 wide the prompt strip is 19 rows high, so more than 50 lit rows cannot come from
      // the prompt alone.
      EXPECT_GT(LitArea().height, 50u);  // the logo stays
    });
  }
}

TEST_F(PostHooksTest, APendingResetEndsTheLogoScreenAfterItIsCleared) {
  // The third record names a reset type but has nothing pending, so no reset may follow.
  for (const auto& [record, reset] : {std::pair{PendingResetRecord{1, EfiResetWarm}, std::optional{EfiResetWarm}},
                                      {PendingResetRecord{1, EfiResetShutdown}, std::optional{EfiResetShutdown}},
                                      {PendingResetRecord{0, EfiResetCold}, std::optional<EFI_RESET_TYPE>()}}) {
    Boot([&, record = record, reset = reset] {
      PendingResetRecord pending = record;
      host::Install(&pending);
      EXPECT_EQ(host::RunUntilReset([] { ServicePendingReset(); }), reset);
      // Where a reset came, it ended the call under test, so a zero here shows that the record was
      // cleared before the reset and not after it.
      EXPECT_EQ(pending.pending, 0);
    });
  }
}

TEST_F(PostHooksTest, ConsoleInputIsAnnouncedToTheBoard) {
  int heard = 0;
  EFI_EVENT listener;
  ASSERT_EQ(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Count, &heard, &kConsoleInReadyGroup, &listener),
            EFI_SUCCESS);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  EXPECT_GE(heard, 1);
  // Loading may announce more than once, so the count starts again to measure the single call
  // below.
  heard = 0;
  SignalConsoleInReady();
  EXPECT_EQ(heard, 1);
}

TEST_F(PostHooksTest, ConsoleInputThatComesLaterIsAnnouncedOnce) {
  Boot([&] {
    int heard = 0;
    EFI_EVENT listener;
    ASSERT_EQ(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Count, &heard, &kConsoleInReadyGroup, &listener),
              EFI_SUCCESS);
    // With no keyboard there is no console input. Both calls must stay silent, and together they
    // may leave just one announcement waiting: a second one would make the count 2 once the
    // keyboard returns.
    keyboard.reset();
    SignalConsoleInReady();
    SignalConsoleInReady();
    EXPECT_EQ(heard, 0);
    keyboard.emplace();
    EXPECT_EQ(heard, 1);
    // A console input installed after that one is not announced again.
    keyboard.reset();
    keyboard.emplace();
    EXPECT_EQ(heard, 1);
  });
}

}  // namespace
