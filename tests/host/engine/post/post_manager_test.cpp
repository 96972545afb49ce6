/*
 * Calls the slots of PostManager directly and checks the outcome on a text console and a graphics
 * display. Whether a slot works depends on shared state that the tests set by hand: InPost,
 * QuietBoot and the phase given to SetPostState. A slot called at the wrong time returns an error.
 * The last test installs a display override and checks that it receives the engine's state and
 * then takes over the box.
 */
#include "engine/logo/logo.h"
#include "engine/post/post_messages.h"
#include "platform/protocol.h"
#include "tests/host/support/text_box_fixture.h"
#include "tests/host/uefi/display.h"
#include "textui/graphics_screen.h"

namespace {

class PostManagerSlots : public TextBoxTest {
 protected:
  // Members are constructed before this body runs, so the display is already there to be found.
  PostManagerSlots() { LocateGraphicsOutput(); }

  host::Display display;
};

TEST_F(PostManagerSlots, WriteMessagesAtTheCursorWhilePostLasts) {
  InitPostMessageArea(0);
  EXPECT_EQ(PostManager.SetCursorPosition(100, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(PostManager.SetCursorPosition(3, 1), EFI_SUCCESS);
  EXPECT_EQ(PostManager.SetPostMessageAttribute(EFI_YELLOW), EFI_SUCCESS);
  // A second argument of 0 is refused and leaves the cursor alone, so "Memory: " still starts at
  // column 3 of row 1 and "good" goes on behind it.
  EXPECT_EQ(PostManager.DisplayPostMessageEx(u"no", 0), EFI_UNSUPPORTED);
  EXPECT_EQ(PostManager.DisplayPostMessageEx(u"Memory: ", 1), EFI_SUCCESS);
  EXPECT_EQ(PostManager.DisplayPostMessage(u"good"), EFI_SUCCESS);
  InPost = false;
  EXPECT_EQ(PostManager.DisplayPostMessage(u"late"), EFI_UNSUPPORTED);
  EXPECT_EQ(console.Text(), "\n   Memory: good\n");
  EXPECT_EQ(console.At(3, 1).attribute, EFI_YELLOW);

  // Column 99 and row 30 fit the screen at this point. When the text size shrinks afterwards, the
  // cursor must come back inside it, at 79 and 23.
  EXPECT_EQ(PostManager.SetCursorPosition(99, 30), EFI_SUCCESS);
  SetTextSize(kFallbackTextSize);
  UINTN column, row;
  EXPECT_EQ(PostManager.GetCursorPosition(&column, &row), EFI_SUCCESS);
  EXPECT_EQ(std::pair(column, row), std::pair(UINTN{79}, UINTN{23}));
  EXPECT_EQ(PostManager.GetPostMessageAttribute(nullptr), EFI_INVALID_PARAMETER);
}

TEST_F(PostManagerSlots, DrawOnTheLogoScreenOnly) {
  const auto drawText = [] { return PostManager.DisplayTextImage(u"Hi", 0, 0, Placement::TopLeft, {0xFF}, {0xFF}); };
  QuietBoot = true;
  EXPECT_EQ(drawText(), EFI_SUCCESS);
  EXPECT_EQ(display.At(15, 18), 0xFFu);

  EXPECT_EQ(PostManager.SetProgressBarPosition(), EFI_UNSUPPORTED);
  EXPECT_EQ(PostManager.InitProgressBar(100, 100, 103, 10, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(PostManager.InitProgressBar(100, 100, 103, 10, 4), EFI_SUCCESS);
  PostProgressBar.visible = true;
  EXPECT_EQ(PostManager.SetProgressBarPosition(), EFI_SUCCESS);
  // A width of 103 in 4 steps gives 25 pixels a step, rounded down. After one step from x = 100
  // column 124 is lit and column 125 is still dark. A step count of 0 was refused above.
  EXPECT_EQ(display.At(124, 105), 0xC0C0C0u);
  EXPECT_EQ(display.At(125, 105), 0u);

  // Leaving the logo screen wipes the bar and works once. The same drawText that succeeded at the
  // start is refused from then on.
  EXPECT_EQ(PostManager.SwitchToPostScreen(), EFI_SUCCESS);
  EXPECT_EQ(PostManager.GetPostStatus(), 1u);
  EXPECT_EQ(display.At(124, 105), 0u);
  EXPECT_EQ(PostManager.SwitchToPostScreen(), EFI_UNSUPPORTED);
  EXPECT_EQ(drawText(), EFI_UNSUPPORTED);
}

TEST_F(PostManagerSlots, MessageBoxLeavesNoTraceOnTheTextScreen) {
  SetPostState(PostPhase::TextScreen);
  keyboard.Script({host::kEnter});
  EXPECT_EQ(PostManager.DisplayMsgBox(u"Title", u"Text", kBoxOk, nullptr), EFI_SUCCESS);
  EXPECT_EQ(Picture(), "");
}

TEST_F(PostManagerSlots, BoxesNeedAConsoleAndTheMenuTheKeyWait) {
  SetPostState(PostPhase::LogoScreen);
  // A console is present here, so it is the phase that makes the menu refuse. The box below fails
  // for want of a text output.
  EXPECT_EQ(PostManager.DisplayPostMenu(nullptr, 0, 0, nullptr, 0, nullptr), EFI_NOT_READY);
  const ScopedValue noConsole(gST->ConOut, nullptr);
  EXPECT_EQ(PostManager.DisplayMsgBox(u"Title", u"Text", kBoxOk, nullptr), EFI_NOT_READY);
}

TEST_F(PostManagerSlots, OverrideGetsTheStateAndThenTheCall) {
  static DisplayOverrideProtocol board{};
  std::vector<int> calls;
  host::Implement(board.ExchangeState, [&](EngineStateId id, BOOLEAN, void*, void*) {
    calls.push_back(int(id));
    return EFI_SUCCESS;
  });
  host::Implement(board.SetImage, [&](EFI_HANDLE, void*) {
    calls.push_back(-1);
    return EFI_SUCCESS;
  });
  host::Implement(board.DisplayMsgBox, [](auto...) { return EFI_TIMEOUT; });
  EXPECT_EQ(InstallProtocol(&board), EFI_SUCCESS);
  EXPECT_EQ(PostManager.DisplayMsgBox(u"Title", u"Text", kBoxOk, nullptr), EFI_TIMEOUT);
  // State ids arrive in rising order, and -1 stands for SetImage, which comes last. The
  // EFI_TIMEOUT above can come only from the override's box, so its result reaches the caller
  // unchanged.
  EXPECT_THAT(calls, testing::ElementsAre(0, 3, 4, 5, 6, 7, 8, 9, 12, 13, -1));
}

}  // namespace
