/*
 * Builds a running setup application from a driver's forms, sends it input and reads the console
 * back. Start() goes in a fixed order: forms, text size, layout, then the pages. Input goes
 * straight to the current page, and Screen() draws that page and flushes it before it reads.
 */
#include "tests/host/textui/setup_fixture.h"

#include "base/state.h"
#include "engine/setup_calls.h"
#include "textui/application.h"

TextSetupTest::TextSetupTest() {
  EXPECT_EQ(AllocateTextScreens(), EFI_SUCCESS);
  SetPostState(PostPhase::WaitingForKeys);
}

TextSetupTest::~TextSetupTest() { EndTextModeApplication(); }

Ifr TextSetupTest::Forms(uint16_t storeSize) {
  return Ifr().Formset().Varstore(1, kDriverStoreGuid, "Nv", storeSize).Form(1, Ifr::kFormsetTitle);
}

void TextSetupTest::Start(const Ifr& forms, host::StringTable strings, host::Bytes store, TextSize size) {
  driver.store = std::move(store);
  Open(forms, std::move(strings));
  SetTextSize(size);
  InitTextModeLayout();
  auto application = MakeObject<ApplicationObject>();
  // A failed ASSERT leaves Start() only, so the test body goes on with app still null.
  ASSERT_EQ(ApplicationObjectInitialize(*application, Pages()), EFI_SUCCESS);
  app = application.release();
  ASSERT_EQ(app->ShowPage(Page(1).pageId), EFI_SUCCESS);
}

std::string TextSetupTest::Screen() {
  IgnoreStatus(Current().Draw(), "the stand-in has no one to tell");
  FlushTextScreen();
  return console.Text();
}

std::string TextSetupTest::ControlRows() {
  Screen();
  const FrameStyle& style = Controls().style;
  std::string rows;
  for (size_t row = style.row; row < size_t{style.row} + style.height; ++row) {
    // Only the frame's columns: the help text stands to its right.
    std::u16string wide;
    // With column 1 and width 64 this reads columns 1 to 65, one more than the width.
    for (size_t column = style.column; column < size_t{style.column} + style.width + 1u; ++column) {
      wide += console.At(column, row).character;
    }
    while (!wide.empty() && (wide.back() == u' ' || wide.back() == 0)) wide.pop_back();
    // Blank rows are dropped, so a line's place in the result is not its row on the screen.
    if (!wide.empty()) rows += host::ToUtf8(wide) + "\n";
  }
  return rows;
}

EFI_STATUS TextSetupTest::Press(host::Key key) {
  InputAction action{InputKind::Key, {key.scanCode, key.character}};
  return Current().HandleInput(action);
}

EFI_STATUS TextSetupTest::Click(uint32_t column, uint32_t row, TextPointerKind kind) {
  // The pointer takes the row first, the reverse of this method's parameters.
  InputAction action{.kind = InputKind::Pointer, .pointer = {row, column, kind}};
  return Current().HandleInput(action);
}
