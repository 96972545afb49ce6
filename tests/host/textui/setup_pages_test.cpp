#include "engine/variables/variable_cache.h"
#include "tests/host/textui/setup_test.h"
#include "textui/application.h"

namespace {

using host::kEnter;

class TextSetupPages : public TextSetupTest {
 protected:
  void StartMain(TextSize size = {100, 31}) {
    Ifr forms = Forms(2);
    forms.Numeric({.id = 1, .prompt = 5, .help = 6}, 1, 0, 9).End().Checkbox({.id = 2, .offset = 1, .prompt = 7});
    forms.End().Ref(2, {.id = 3, .store = 0, .prompt = 8}).End().End().Form(2, 8).Text(9).End();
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

}  // namespace
