#include "tests/host/support/setup_fixture.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "gui/widget/text_widget.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/item_refresh.h"
#include "screens/engine_pages/navigation.h"
#include "tests/host/support/board_forms.h"
#include "virtual-board/console/console.h"
#include "virtual-board/stand_ins.h"

namespace {

constexpr int kMostKeys = 80;

const CElement* ScreenElement() { return gScreens->pageOnScreen ? gScreens->pageOnScreen->element.get() : nullptr; }

std::u16string StringOf(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  const PoolPtr<CHAR16> text = GetHiiString(handle, id);
  return text ? text.get() : u"";
}

}  // namespace

SetupTest::SetupTest() : MachineTest(Consoles::Absent), GuiRig({.fontFiles = false, .pictures = false}) {
  console.emplace(host::TextConsole::kMode100x31);
  EXPECT_EQ(vboard::InstallConsoleControl(), EFI_SUCCESS);
  EXPECT_EQ(vboard::InstallImageStore(), EFI_SUCCESS);
  InstallBoardForms();
}

// Setup that is merely left comes back when nothing boots.
SetupTest::~SetupTest() {
  if (!ProgramHasEnded()) RunInLoop(host::Stop);
}

void SetupTest::EnterSetup(host::Key key) {
  keyboard.Script({1s, key});
  Launch([this] { RunPost(1h); });
}

void SetupTest::OpenTab(std::u16string_view title) {
  const auto litTab = [] { return TextsIn(FindFrameItem(kTabStrip)->element->GetHighlight()); };
  for (size_t i = 0; i < FindFrameItem(kTabStrip)->children.size(); ++i) {
    if (litTab() == std::vector{std::u16string(title)}) return;
    keyboard.Press(SCAN_RIGHT);
    while (!keyboard.Done()) RunFor(1ms);
    FinishPageSlides();  // each costs a second under the sanitizers
    Settle();
  }
  host::Fail("no tab " + host::ToUtf8(title));
}

void SetupTest::FocusRow(std::u16string_view prompt) {
  if (Focused() != prompt) Press(SCAN_HOME);
  for (int i = 0; i < kMostKeys && Focused() != prompt; ++i) Press(SCAN_DOWN);
  if (Focused() != prompt) host::Fail("the keys do not reach " + host::ToUtf8(prompt));
}

void SetupTest::OpenRow(std::u16string_view prompt) {
  FocusRow(prompt);
  Press(u'\r');
}

std::vector<std::u16string> SetupTest::Texts() { return TextsIn(ScreenElement()); }

bool SetupTest::Shows(std::u16string_view text) {
  const auto texts = Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

CElement& SetupTest::ElementOf(std::u16string_view text) {
  for (CTextWidget* each : WidgetsIn<CTextWidget>(ScreenElement())) {
    if (each->GetText() == text) return each->GetElement();
  }
  host::Fail("the screen does not show " + host::ToUtf8(text));
}

ITEM_NODE* SetupTest::FindRow(std::u16string_view prompt) {
  const ITEM_NODE* body = FindPageBodyNode(gScreens->enginePage);
  if (!body) return nullptr;
  for (const Ref<ITEM_NODE>& row : body->children) {
    const ControlRecord* control = row->record->control;
    if (control && StringOf(control->handle, control->prompt) == prompt) return row.get();
  }
  return nullptr;
}

std::u16string SetupTest::Focused() {
  const CElement* focused = App().GetKeyListeners().front()->FindEntry(FocusEntry::Current);
  if (const ITEM_NODE* body = FindPageBodyNode(gScreens->enginePage); body && focused) {
    for (const Ref<ITEM_NODE>& row : body->children) {
      if (row->element && focused->IsInside(*row->element)) focused = row->element;
    }
  }
  const auto texts = TextsIn(focused);
  return texts.empty() ? u"" : texts.front();
}

std::u16string SetupTest::PageTitle() {
  const PageRecord* page = gScreens->enginePage ? gScreens->enginePage->record->page : nullptr;
  return page ? StringOf(page->handle, page->title) : u"";
}

void SetupTest::ChangeBytes(std::u16string_view prompt, host::Bytes value) {
  for (const PageRecord* page : Pages()) {
    for (const ControlRecord* control : PageControls(*page)) {
      if (!control->opcode || !IsQuestion(control->opcode)) continue;
      const PoolPtr<CHAR16> text = GetHiiString(control->handle, GetPromptStringId(control->opcode));
      if (!text || prompt != text.get()) continue;
      value.resize(GetQuestionWidth(control->opcode));
      IgnoreStatus(SetVariableValue(control->variableIndex, GetQuestionOffset(*control), value.size(), value.data()),
                   "the stand-in has no one to tell");
      return;
    }
  }
  FAIL() << "no setting " << host::ToUtf8(prompt);
}
