/*
 * Runs whole setup pages on a simulated console and checks layout, focus, scrolling, navigation
 * and message boxes. A test builds its forms and store, starts the application with them, sends
 * input and compares the screen or the application's state. Press() reaches the current page
 * alone, while clicks on the key legend are sent to the application. Focus and current page carry
 * over from one input to the next, so the steps within a test build on each other.
 */
#include "engine/board_calls.h"
#include "engine/hook_table.h"
#include "engine/setup_calls.h"
#include "forms/variables/variable_cache.h"
#include "platform/scope_exit.h"
#include "tests/host/textui/setup_fixture.h"
#include "textui/application.h"

namespace {

using host::kEnter;

class TextSetupPages : public TextSetupTest {
 protected:
  // The store {3, 1} gives Cores its 3 at offset 0 and Turbo its [Enabled] at offset 1. Memory
  // refers to form 2 and uses no store. Only Cores has a help text, which the layout test relies
  // on.
  void StartMain(TextSize size = {100, 31}) {
    Ifr forms = Forms(2);
    forms.Numeric({.id = 1, .prompt = 5, .help = 6}, 1, 0, 9).End().Checkbox({.id = 2, .offset = 1, .prompt = 7});
    forms.End().Ref(2, {.id = 3, .store = 0, .prompt = 8}).End().Form(2, 8).Text(9);
    Start(forms,
          {{Ifr::kFormsetTitle, u"Main"},
           {5, u"Cores"},
           {6, u"How many cores run"},
           {7, u"Turbo"},
           {8, u"Memory"},
           {9, u"Slots"}},
          {3, 1}, size);
  }
};

struct Layout {
  TextSize size;
  uint16_t labelColumn;
  // Of the control frame: width, height, row, column.
  std::array<uint8_t, 4> controls;
  std::array<uint8_t, 4> legend;
  const char* picture;
};

class TextSetupLayouts : public TextSetupPages, public testing::WithParamInterface<Layout> {};

TEST_P(TextSetupLayouts, LayOutSixFrames) {
  const Layout& layout = GetParam();
  StartMain(layout.size);
  EXPECT_EQ(ControlLayout.labelColumn, layout.labelColumn);
  const auto placed = [&](FrameKind kind) {
    const FrameStyle& style = Current().FrameOf(kind)->style;
    return std::array<uint8_t, 4>{style.width, style.height, style.row, style.column};
  };
  EXPECT_EQ(placed(FrameKind::Controls), layout.controls);
  EXPECT_EQ(placed(FrameKind::Legend), layout.legend);
  EXPECT_EQ(Screen(), layout.picture);
  EXPECT_EQ(console.At(0, 0).attribute, 0x1F) << "the title line";
  // The arrays keep the row at index 2 and the column at 3, while At() wants the column first:
  // (67, 16) on the large screen.
  EXPECT_EQ(console.At(layout.legend[3], layout.legend[2]).attribute, 0x71) << "the key legend";
  EXPECT_EQ(console.At(1, layout.size.rows - 1).attribute, 0x17) << "the bottom line";
  // The focus moves from Cores to Turbo, which has no help, so the help of Cores has to vanish.
  ASSERT_EQ(Press(SCAN_DOWN), EFI_SUCCESS);
  EXPECT_FALSE(Screen().find("How many cores run") != std::string::npos) << "the help follows the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TextSetupLayouts,
    testing::Values(
        Layout{{100, 31}, 37, {64, 26, 3, 1}, {32, 13, 16, 67}, R"(                                                Main
   Main

   Cores                                3                          How many cores run
   Turbo                                [Enabled]
 ► Memory










                                                                   →←: Select Screen
                                                                   ↑↓: Select Item
                                                                   Enter: Select
                                                                   +/-: Change Opt.
                                                                   F1: General Help
                                                                   F2: Previous Values
                                                                   F3: Optimized Defaults
                                                                   F4: Save & Exit
                                                                   ESC: Exit





                              Version %x.%02x.%04x - KOVA Setup - %04x
)"},
        Layout{{80, 24}, 24, {51, 20, 3, 1}, {25, 9, 13, 54}, R"(                                      Main
   Main

   Cores                   3                          How many cores run
   Turbo                   [Enabled]
 ► Memory







                                                      →←: Select Screen
                                                      ↑↓: Select Item
                                                      Enter: Select
                                                      +/-: Change Opt.
                                                      F1: General Help
                                                      F2: Previous Values
                                                      F3: Optimized Defaults
                                                      F4: Save & Exit
                                                      ESC: Exit

                    Version %x.%02x.%04x - KOVA Setup - %04x
)"}));

// The frame is 26 rows high, so of 30 controls the first 26 are visible at the start. Wrapping to
// index 29 moves the first visible one to 30 - 26 = 4, which is Setting 5.
TEST_F(TextSetupPages, UpOnTheFirstControlWrapsAndScrollsToTheEnd) {
  Ifr forms = Forms(30);
  host::StringTable strings;
  for (uint16_t id = 1; id <= 30; ++id) {
    forms.Numeric({.id = id, .offset = uint16_t(id - 1), .prompt = uint16_t(id + 3)}, 1, 0, 9).End();
    const std::string digits = std::to_string(id);
    strings[id + 3] = u"Setting " + std::u16string(digits.begin(), digits.end());
  }
  Start(forms, strings, host::Bytes(30, 1));
  std::string rows = ControlRows();
  EXPECT_NE(rows.find("Setting 26"), std::string::npos);
  EXPECT_EQ(rows.find("Setting 27"), std::string::npos);
  EXPECT_TRUE(Controls().overflow);
  EXPECT_TRUE(console.Shows(u"▲") && console.Shows(u"▼") && console.Shows(u"█"));

  ASSERT_EQ(Press(SCAN_UP), EFI_SUCCESS);
  EXPECT_EQ(Controls().focused, 29u);
  rows = ControlRows();
  EXPECT_NE(rows.find("Setting 30"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("Setting 4 "), std::string::npos) << rows;
  EXPECT_EQ(Press(SCAN_DOWN), EFI_SUCCESS);
  EXPECT_EQ(Controls().focused, 0u) << "and Down on the last comes back";
  // The blank after the number keeps Setting 10 to 19 from matching.
  EXPECT_NE(ControlRows().find("Setting 1 "), std::string::npos);

  // Each move starts where the one before stopped, and the first starts from index 0. The first
  // visible index is 4 at most, because 26 rows from there reach the last control.
  const struct {
    host::Key key;
    uint32_t focused, firstVisible;
  } moves[] = {{SCAN_PAGE_DOWN, 29, 4}, {SCAN_PAGE_UP, 0, 0}, {SCAN_END, 29, 4}, {SCAN_HOME, 0, 0}};
  for (const auto& move : moves) {
    EXPECT_EQ(Press(move.key), EFI_SUCCESS);
    EXPECT_EQ(Controls().focused, move.focused) << move.key.scanCode;
    EXPECT_EQ(Controls().firstVisible, move.firstVisible) << move.key.scanCode;
  }
}

TEST_F(TextSetupPages, EscLeavesASubpageTheWayItCame) {
  StartMain();
  EXPECT_EQ(Press(SCAN_ESC), EFI_ABORTED) << "a top page that was entered from nowhere";
  Press(SCAN_DOWN);
  Press(SCAN_DOWN);
  ASSERT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(app->currentPage, Page(2).pageId);
  EXPECT_EQ(app->navigation, NavigationKind::PageOpenedOrLeft);
  EXPECT_NE(Screen().find("Slots"), std::string::npos);
  EXPECT_EQ(Press(SCAN_LEFT), EFI_SUCCESS) << "the title strip takes it, but a subpage stays";
  EXPECT_EQ(app->currentPage, Page(2).pageId);

  // Opening the page has left the same value here, so it is cleared to show that Esc sets it anew.
  app->navigation = NavigationKind::None;
  ASSERT_EQ(Press(SCAN_ESC), EFI_SUCCESS);
  EXPECT_EQ(app->currentPage, Page(1).pageId);
  EXPECT_EQ(app->navigation, NavigationKind::PageOpenedOrLeft);
  // Page 1 still has its focus on Memory, the control that opened the subpage.
  EXPECT_EQ(Controls().focused, 2u);
  EXPECT_EQ(app->ShowPage(99), EFI_ABORTED);
  EXPECT_EQ(app->currentPage, Page(1).pageId);
}

// Both subpages get the same click. Form 2 has no condition, while the condition on form 3 is
// constantly true, so no value of Turbo can make that page consistent.
TEST_F(TextSetupPages, TheLegendsEscLeavesASubpageOnlyWhenItsValuesAgree) {
  Ifr forms = Forms(1);
  forms.Ref(2, {.id = 3, .store = 0, .prompt = 8}).Ref(3, {.id = 4, .store = 0, .prompt = 9}).End();
  forms.Form(2, 8).Text(6).End().Form(3, 9).Checkbox({.id = 1, .prompt = 4}).InconsistentIf(5).True().End();
  Start(forms, {{4, u"Turbo"}, {5, u"Not like this"}, {6, u"Slots"}, {8, u"Memory"}, {9, u"Storage"}}, {0});
  RecordBoxes();
  const auto clickLegendEsc = [&] {
    const FrameStyle& legend = Current().FrameOf(FrameKind::Legend)->style;
    // Esc is the ninth line of the legend, hence row + 8, which is 16 + 8 = 24 on the large
    // screen.
    InputAction action{.kind = InputKind::Pointer,
                       .pointer = {uint32_t(legend.row + 8), uint32_t(legend.column + 2), TextPointerKind::Click}};
    return app->HandleInput(action);
  };

  ASSERT_EQ(Press(kEnter), EFI_SUCCESS);
  ASSERT_EQ(app->currentPage, Page(2).pageId);
  EXPECT_EQ(clickLegendEsc(), EFI_SUCCESS);
  EXPECT_EQ(app->currentPage, Page(1).pageId);
  EXPECT_THAT(boxes, testing::IsEmpty());

  Screen();
  // Back on page 1 the focus is on Memory, so one step down reaches Storage.
  Press(SCAN_DOWN);
  ASSERT_EQ(Press(kEnter), EFI_SUCCESS);
  ASSERT_EQ(app->currentPage, Page(3).pageId);
  EXPECT_EQ(clickLegendEsc(), EFI_SUCCESS);
  EXPECT_EQ(app->currentPage, Page(3).pageId) << "the inconsistent page stays";
  EXPECT_THAT(boxes, testing::ElementsAre(Box{u"Inconsistency error", u"Not like this"}));
}

void EndSetup() { EndTextModeApplication(); }

// The hook ends the setup while Press() is still inside the page's input handling. That call sets
// the exit flag but leaves RunningApplication in place, so the callers up the stack still have
// their object. The second call, made outside an input, clears it.
TEST_F(TextSetupPages, SetupThatEndsDuringAnInputOnlyStops) {
  StartMain();
  const HookRun hooks[] = {HookHandlers<HOOK_VALUE_CHANGED, EndSetup>};
  // Declared after hooks and so destroyed first, which takes the array out of HookTable before the
  // array dies.
  const ScopedValue table(HookTable, hooks);
  Press(SCAN_DOWN);
  ASSERT_EQ(Press(u'+'), EFI_SUCCESS);
  EXPECT_EQ(RunningApplication, app);
  EXPECT_TRUE(app->exit);
  EndTextModeApplication();
  EXPECT_EQ(RunningApplication, nullptr);
}

TEST_F(TextSetupPages, RootPageIsTheExitPage) {
  StartMain();
  ASSERT_EQ(app->ShowPage(kRootPage), EFI_SUCCESS);
  EXPECT_EQ(ControlRows(), R"(  Load Fail-Safe Defaults
  Load Optimized Defaults
  Save & Exit Setup
  Exit Without Saving
  Save & reset
  Reset Without Saving
)");
  Press(SCAN_DOWN);
  // From the first row this lands on Save & Exit Setup. The text looked for is in none of the
  // control rows, so it comes from another part of the page.
  Press(SCAN_DOWN);
  EXPECT_NE(Screen().find("Save Data to NVRAM"), std::string::npos);
}

TEST_F(TextSetupPages, InconsistentPageSwallowsFunctionKeys) {
  Ifr forms = Forms(1);
  forms.Checkbox({.id = 1, .prompt = 4}).InconsistentIf(5).True().End();
  Start(forms, {{4, u"Turbo"}, {5, u"Not like this"}}, {0});
  RecordBoxes();
  // EFI_SUCCESS means that the page has used up the key, here by showing the box. A consistent
  // page answers EFI_UNSUPPORTED to the same key.
  EXPECT_EQ(Press(SCAN_F10), EFI_SUCCESS);
  EXPECT_THAT(boxes, testing::ElementsAre(Box{u"Inconsistency error", u"Not like this"}));
}

TEST_F(TextSetupPages, ConsistentPageLeavesFunctionKeysToTheApplication) {
  StartMain();
  EXPECT_EQ(Press(SCAN_F10), EFI_UNSUPPORTED);
}

// The same cell lies on the help row of the small layout's key legend, and in the control area of the large one.
class TextSetupClicks : public TextSetupPages, public testing::WithParamInterface<TextSize> {};

// Row 17, column 60 is a different place in each layout. With 80 columns the legend starts at row
// 13, and four lines down is F1, whose box takes the queued Enter. With 100 columns the control
// frame covers that cell, no box opens and the Enter stays unread.
TEST_P(TextSetupClicks, GoToTheRegionsOfTheLayout) {
  StartMain(GetParam());
  InputAction click{.kind = InputKind::Pointer, .pointer = {13 + 4, 60, TextPointerKind::Click}};
  // Queued before the click, as the box waits for its key inside HandleInput().
  keyboard.Press(kEnter);  // for the help box
  EXPECT_EQ(app->HandleInput(click), EFI_SUCCESS);
  EXPECT_EQ(keyboard.Done(), GetParam().columns == 80);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextSetupClicks, testing::Values(TextSize{100, 31}, TextSize{80, 24}));

}  // namespace
