#include "engine/hooks.h"

#include "base/keyboard.h"
#include "engine/board_calls.h"
#include "engine/default_hooks.h"
#include "engine/hook_dispatch.h"
#include "forms/records/form_tables.h"
#include "tests/host/support/firmware_fixture.h"
#include "tools/setup_data/board.h"

namespace {

std::string gCalls;

template <char kName, bool kResult = false>
bool Note() {
  gCalls += kName;
  return kResult;
}

ActionCode SpoilKey(KeyCodeData key) {
  key.unicodeChar = u'9';
  return DefaultMapKeyAction(key);
}

TEST(Hooks, ListedHandlersRunInOrderAndOnlyAnUnlistedHookRunsItsDefault) {
  static constexpr HookRun kTable[] = {
      HookHandlers<HOOK_POST_START, Note<'b'>, Note<'a'>>,
      HookHandlers<HOOK_SPARE_27>,
      HookHandlers<HOOK_CHECK_POST_PASSWORDS, Note<'p', true>, Note<'q'>>,
      HookHandlers<HOOK_MAP_KEY_ACTION, SpoilKey, DefaultMapKeyAction>,
      HookHandlers<HOOK_MAP_POINTER_ACTION>,
  };
  HookTable = kTable;
  const auto fallback = [] { gCalls += '!'; };
  CallHook(HOOK_POST_START, fallback);
  CallHook(HOOK_SPARE_27, fallback);
  CallHook(HOOK_AFTER_SAVE, fallback);
  EXPECT_TRUE(HookCheckPostPasswords());
  EXPECT_EQ(gCalls, "ba!pq");

  EXPECT_EQ(MapKeyToAction({.unicodeChar = u'+'}), ACTION_PLUS);
  const TextPointerEvent click{.kind = TextPointerKind::Click};
  EXPECT_EQ(MapPointerToAction(&click), ACTION_NONE);
  EXPECT_EQ(GetColourScheme().popupBackground, 0x10);
}

TEST(Hooks, TheBoardListsEveryHookOnce) {
  uint32_t expected = HOOK_DRAW_POST_LOGO.value;
  for (const HookRun& run : HookTable) EXPECT_EQ(run.id, expected++);
  EXPECT_EQ(expected, HOOK_SPARE_27.value + 1);
}

TEST(Hooks, KeysBecomeActions) {
  constexpr uint32_t kValid = EFI_SHIFT_STATE_VALID;
  const std::pair<KeyCodeData, ActionCode> cases[] = {
      {{0, CHAR_TAB, kValid}, ACTION_TAB},
      {{0, CHAR_TAB, kValid | EFI_RIGHT_SHIFT_PRESSED}, ACTION_SHIFT_TAB},
      {{0, CHAR_TAB, kValid | EFI_LEFT_CONTROL_PRESSED}, ACTION_NONE},
      {{0, u'k'}, ACTION_HELP_UP},
      {{0, u'K'}, ACTION_LETTER},
      {{0, u'0'}, ACTION_DIGIT},
      {{0, u'!'}, ACTION_NONE},
      {{SCAN_ESC, 0}, ACTION_ESCAPE},
      {{SCAN_LEFT, 0}, ACTION_LEFT},
      {{SCAN_LEFT, u'4'}, ACTION_DIGIT},
  };
  for (const auto& [key, action] : cases)
    EXPECT_EQ(MapKeyToAction(key), action) << key.scanCode << " " << +key.unicodeChar;

  const TextPointerEvent rightClick{.kind = TextPointerKind::RightClick};
  EXPECT_EQ(MapPointerToAction(&rightClick), ACTION_ESCAPE);
  EXPECT_EQ(MapPointerToAction(nullptr), ACTION_NONE);
}

TEST(Hooks, RequiringBothSidesOfAModifierMeansEither) {
  EXPECT_TRUE(MatchKeyShiftState(EFI_LEFT_SHIFT_PRESSED, kEitherShift));
  EXPECT_TRUE(MatchKeyShiftState(EFI_LEFT_ALT_PRESSED | EFI_RIGHT_CONTROL_PRESSED, kEitherAlt | kEitherControl));
  EXPECT_FALSE(MatchKeyShiftState(EFI_RIGHT_SHIFT_PRESSED, EFI_LEFT_SHIFT_PRESSED));
  EXPECT_FALSE(MatchKeyShiftState(EFI_LEFT_ALT_PRESSED, kEitherAlt | kEitherControl));
  EXPECT_FALSE(MatchKeyShiftState(EFI_LEFT_ALT_PRESSED | EFI_MENU_KEY_PRESSED, kEitherAlt));
}

using SetupPages = FirmwareTest;

TEST_F(SetupPages, OnlyTheBoardsOwnFormsBecomeTopLevelOrLoseTheirTab) {
  setup_data::Content content = setup_data::BoardContent();
  content.pages.resize(1);
  content.formsets.resize(1);
  content.formsets.push_back({{kBoardFormsetGuid, 1, 0}});
  content.formsets.push_back({{kGlobalVariableGuid, 1, 0}});
  content.pages.push_back({{.formsetIndex = 1, .formId = 10001, .flags = kPageDynamic | kPageModal}});
  content.pages.push_back({{.formsetIndex = 1, .formId = 10004, .parentPageId = 1}});
  content.pages.push_back({{.formsetIndex = 1, .formId = 10005, .parentPageId = 1}});
  content.pages.push_back({{.formsetIndex = 2, .formId = 10004, .parentPageId = 1}});
  setup_data::Install(content);

  ApplyBootFlowToControls();
  EXPECT_EQ(FindPage(1)->flags, kPageNotATab | kPageModal);
  EXPECT_EQ(FindPage(2)->parentPageId, kRootPage);
  EXPECT_EQ(FindPage(3)->parentPageId, 1);
  EXPECT_EQ(FindPage(4)->parentPageId, 1);
}

}  // namespace
