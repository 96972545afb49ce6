/*
 * Works the text-mode objects directly, without a setup page around them: makes an object, hands
 * it input actions, draws it and reads the emulated console. Methods are reached through one table
 * for each class, so a changed slot affects objects that already exist. Records and questions are
 * made up in the tests, apart from the option list, which needs a parsed form.
 */
#include "engine/board_calls.h"
#include "engine/hook_table.h"
#include "platform/scope_exit.h"
#include "tests/host/support/text_box_fixture.h"
#include "textui/objects/message_box.h"
#include "textui/objects/popup_edit_box.h"
#include "textui/objects/popup_selection_list.h"

namespace {

using host::kEnter;

class TextObjects : public TextBoxTest {
 protected:
  // Draws once, after the last key, so a picture shows the end state and not the steps between.
  // What HandleInput returns is dropped; tests that need the status call it themselves.
  void Show(RootObject& object, std::initializer_list<host::Key> keys = {}) {
    for (const host::Key key : keys) {
      InputAction action = KeyAction(key);
      object.HandleInput(action);
    }
    object.Draw();
    FlushTextScreen();
  }
};

TEST_F(TextObjects, DerivedClassesFollowAReplacedSlot) {
  const auto box = MakeObject<MessageBox>();
  box->SetColors(0x01, 0x20);
  // A zero leaves that half of the colours alone: text 0x01 stays, background 0x20 becomes 0x40,
  // which gives 0x41.
  box->SetColors(0, 0x40);
  EXPECT_EQ(box->Attribute(), 0x41);
  // Changed after the box was made. Both the box and the memo inside it must follow, so neither
  // may hold a copy of the base slot.
  ControlBase::Class.SetColors = Decline;
  EXPECT_EQ(box->SetColors(0x02, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(box->memo->SetColors(0x02, 0), EFI_UNSUPPORTED);
}

TEST_F(TextObjects, CanLiveInTheirOwnersStorage) {
  MemoControl memo;
  RootObject* object = &memo;
  // A pointer that is not null makes Create build the object in that place.
  ASSERT_EQ(MemoControl::Class.Create(object), EFI_SUCCESS);
  EXPECT_EQ(object->methods, &MemoControl::Class);
  EXPECT_EQ(memo.Initialize({.flags = kControlVisible}), EFI_UNSUPPORTED);
  // False keeps the storage from being freed, as it must be here where the memo is a local
  // variable.
  EXPECT_EQ(MemoControl::Class.Destroy(object, false), EFI_SUCCESS);
  EXPECT_EQ(MemoControl::Class.Destroy(nullptr, true), EFI_SUCCESS);
}

TEST_F(TextObjects, ActionStaysPendingAndTicksAddUp) {
  const ActionScope action;
  EXPECT_EQ(action->Get(), EFI_UNSUPPORTED);
  EXPECT_EQ(host::Now() / 10ms, 5);
  host::Advance(200ms);
  keyboard.Press(u'a');
  keyboard.Press(u'b');
  // Until Clear is called, Get gives the same action again. The elapsed time arrives first, as one
  // action with two ticks, and the keys wait behind it.
  for (int repeat = 0; repeat < 2; ++repeat) {
    ASSERT_EQ(action->Get(), EFI_SUCCESS);
    EXPECT_EQ(action->kind, InputKind::Tick);
    EXPECT_EQ(action->ticks, 2u);
  }
  action->Clear();
  ASSERT_EQ(action->Get(), EFI_SUCCESS);
  EXPECT_EQ(action->key.unicodeChar, u'a');
  EXPECT_TRUE(keyboard.Done()) << "what was typed ahead is dropped";
}

// The hook is a plain function without a context, so it counts in a global. Nothing sets it back,
// and the checks below expect running totals.
int gRejectedKeys = 0;
void CountRejectedKey() { ++gRejectedKeys; }

TEST_F(TextObjects, EditBoxEditsWithinItsLimitAndEscTakesItBack) {
  const HookRun hooks[] = {HookHandlers<HOOK_KEY_REJECTED, CountRejectedKey>};
  const ScopedValue table(HookTable, hooks);
  const auto question = MakeUpStringQuestion(2, 4);
  auto box = MakeObject<PopupEditBox>();
  box->SetText(u"too long");
  ASSERT_EQ(box->Initialize(MakeUpRecord(PublishStrings({u"Host name"}), question.opcode.Header)), EFI_SUCCESS);
  std::vector<std::u16string> reports;
  CallbackData data{ObjectCallbackKind::ValueChanged};
  // The box calls back with null data when the entry is cancelled, otherwise with the text as
  // value. The lambda captures nothing and finds the list through the context pointer.
  const auto record = [](void* context, RootObject&, const CallbackData* data) {
    static_cast<decltype(reports)*>(context)->push_back(data ? static_cast<const CHAR16*>(data->value) : u"cancelled");
    return EFI_SUCCESS;
  };
  box->SetCallback(&reports, record, &data);

  // The limit of four has cut "too long" to "too ". Backspace makes room for é, and x, a fifth
  // character, is rejected.
  Show(*box, {CHAR_BACKSPACE, u'é', u'x'});
  EXPECT_EQ(Picture(), R"(
┌─Host name─┐
│tooé       │
└───────────┘)");
  EXPECT_EQ(gRejectedKeys, 1);
  // Esc brings back "too " with its blank, and that is what Enter then reports.
  Show(*box, {SCAN_ESC, kEnter});
  EXPECT_THAT(reports, testing::ElementsAre(u"cancelled", u"too "));

  box->SetMode(EditMode::Masked);
  box->SetText(nullptr);
  // A masked entry does not take é, which the plain one did. Backspace on the empty text and é
  // together add just one rejection.
  Show(*box, {CHAR_BACKSPACE, u'k', u'é', u'1', kEnter});
  EXPECT_TRUE(console.Shows(u"│**  "));
  EXPECT_EQ(reports.back(), u"k1");
  EXPECT_EQ(gRejectedKeys, 2);
  box.reset();
  EXPECT_EQ(Picture(), "");
}

TEST_F(TextObjects, OnlyAClickOutsideCancelsTheEditBox) {
  const auto question = MakeUpStringQuestion(2, 4);
  auto box = MakeObject<PopupEditBox>();
  ASSERT_EQ(box->Initialize(MakeUpRecord(PublishStrings({u"Host name"}), question.opcode.Header)), EFI_SUCCESS);
  Show(*box, {u'x'});
  const auto textAfterClickAt = [&](uint32_t column) {
    InputAction click{.kind = InputKind::Pointer, .pointer = {box->row, column, TextPointerKind::Click}};
    EXPECT_EQ(box->HandleInput(click), EFI_SUCCESS);
    return std::u16string(box->Text());
  };
  // The frame's last column still belongs to the box; the next one is outside, and a click there
  // brings back the empty text from before the x.
  EXPECT_EQ(textAfterClickAt(box->column + box->width - 1), u"x");
  EXPECT_EQ(textAfterClickAt(box->column + box->width), u"");
}

TEST_F(TextObjects, ListOfOptionsScrollsAndTurnsPages) {
  Ifr ifr;
  Strings strings;
  ifr.Formset().Form(1).OneOf({.id = 1});
  for (uint16_t option = 0; option < 25; ++option) {
    strings[10 + option] = std::u16string(u"Option ") + CHAR16(u'A' + option);
    ifr.Option(10 + option, option);
  }
  Parse(ifr.End().End().End(), strings);
  const auto list = MakeObject<PopupSelectionList>();
  ASSERT_EQ(list->Initialize(Question(1)), EFI_SUCCESS);
  Show(*list);
  // 19 options and two frame rows make 21, so A to S are visible at first.
  EXPECT_EQ(list->height, 21);
  EXPECT_TRUE(console.Shows(u"▲") && console.Shows(u"Option S") && !console.Shows(u"Option T"));

  Show(*list, {SCAN_PAGE_DOWN, SCAN_DOWN});
  // Page Down goes to S, the last visible option, and Down to T, which moves the window by one to
  // B to T.
  EXPECT_EQ(Highlighted(), u"Option T");
  EXPECT_TRUE(console.Shows(u"Option B") && !console.Shows(u"Option A"));
  Show(*list, {SCAN_PAGE_UP, SCAN_PAGE_UP, SCAN_UP});
  // Two pages up reach A, and Up from there wraps to the last option, with G to Y visible.
  EXPECT_EQ(Highlighted(), u"Option Y");
  EXPECT_TRUE(console.Shows(u"Option G") && !console.Shows(u"Option F"));
}

TEST_F(TextObjects, MemoScrollsInAHelpFrameAndAsksForRefreshes) {
  const auto subtitle = MakeUpSubtitle(2);
  ControlRecord record = MakeUpRecord(PublishStrings({u"1\n2\n3\n4\n5"}), subtitle.opcode.Header);
  record.flags |= 2 << kControlRefreshShift;
  const auto memo = MakeObject<MemoControl>();
  ASSERT_EQ(memo->Initialize(record), EFI_SUCCESS);
  memo->frameKind = FrameKind::Help;
  memo->SetSize(10, 2);
  // At the top k does nothing; m moves down by one line.
  Show(*memo, {u'k', u'm'});
  EXPECT_EQ(Picture(), "\n2\n3");
  Show(*memo, {u'm', u'm', u'm', u'm', u'k'});
  EXPECT_EQ(Picture(), "\n3\n4");

  InputAction tick{InputKind::Tick};
  // The interval of 2 set in the flags makes every second tick ask for a refresh.
  for (const EFI_STATUS expected : {EFI_UNSUPPORTED, EFI_SUCCESS, EFI_UNSUPPORTED, EFI_SUCCESS}) {
    EXPECT_EQ(memo->HandleInput(tick), expected);
  }
}

TEST_F(TextObjects, ConditionsDecideOnFocusAndDrawing) {
  const auto subtitle = MakeUpSubtitle(2);
  const auto memo = MakeObject<MemoControl>();
  memo->Initialize(MakeUpRecord(PublishStrings({u"Text"}), subtitle.opcode.Header));
  memo->SetSize(10, 1);
  StoreFocusIfUsable(*memo, 1);
  StoreFocusIfUsable(*memo, 2);
  EXPECT_EQ(memo->focus, 1);

  AccessLevel = Access::User;
  memo->record.flags |= uint32_t(ControlAccess::GreyedForUser) << kControlAccessShift;
  EXPECT_EQ(StoreFocusIfUsable(*memo, 1), EFI_UNSUPPORTED);
  Show(*memo);
  // Dark grey on light grey, the look of a greyed-out control.
  EXPECT_EQ(console.At(0, 0).attribute, 0x78);
  // Added to the greyed bits, not put in their place: hiding must win over greying.
  memo->record.flags |= uint32_t(ControlAccess::HiddenForUser) << kControlAccessShift;
  EXPECT_EQ(memo->Draw(), EFI_UNSUPPORTED);
}

}  // namespace
