#include "engine/default_hooks.h"

#include <algorithm>

#include "base/keyboard.h"
#include "engine/boot/boot_menu.h"
#include "engine/post/boot_flow.h"
#include "engine/post/post_messages.h"
#include "forms/records/form_tables.h"
#include "forms/variables/exit_actions.h"
#include "lib/status_codes.h"
#include "lib/variables.h"

constinit ColorScheme DefaultColours{
    .background = EFI_BACKGROUND_LIGHTGRAY,
    .foreground = EFI_DARKGRAY,
    .accentBackground = EFI_BACKGROUND_LIGHTGRAY,
    .accentForeground = EFI_BLUE,
    .focusedBackground = EFI_BACKGROUND_LIGHTGRAY,
    .focusedForeground = EFI_WHITE,
    .unfocusedBackground = EFI_BACKGROUND_LIGHTGRAY,
    .unfocusedForeground = EFI_BLUE,
    .promptBackground = EFI_BACKGROUND_LIGHTGRAY,
    .focusedPromptForeground = EFI_WHITE,
    .promptForeground = EFI_BLUE,
    .fieldBackground = EFI_BACKGROUND_BLUE,
    .fieldForeground = EFI_WHITE,
    .popupForeground = EFI_WHITE,
    .popupBackground = EFI_BACKGROUND_BLUE,
};

namespace {

struct KeyAction {
  KeyPattern key;
  ActionCode action;
};

constexpr KeyAction kKeyActions[] = {
    {{.unicodeChar = CHAR_CARRIAGE_RETURN}, ACTION_ENTER},
    {{.unicodeChar = CHAR_TAB}, ACTION_TAB},
    {{.unicodeChar = CHAR_TAB, .shiftState = kEitherShift}, ACTION_SHIFT_TAB},
    {{.unicodeChar = CHAR_BACKSPACE}, ACTION_BACKSPACE},
    {{.unicodeChar = u'-'}, ACTION_MINUS},
    {{.unicodeChar = u' '}, ACTION_SPACE},
    {{.unicodeChar = u'+'}, ACTION_PLUS},
    {{.scanCode = SCAN_LEFT}, ACTION_LEFT},
    {{.scanCode = SCAN_RIGHT}, ACTION_RIGHT},
    {{.scanCode = SCAN_UP}, ACTION_UP},
    {{.scanCode = SCAN_DOWN}, ACTION_DOWN},
    {{.scanCode = SCAN_ESC}, ACTION_ESCAPE},
    {{.scanCode = SCAN_PAGE_UP}, ACTION_PAGE_UP},
    {{.scanCode = SCAN_PAGE_DOWN}, ACTION_PAGE_DOWN},
    {{.unicodeChar = u'k'}, ACTION_HELP_UP},
    {{.unicodeChar = u'm'}, ACTION_HELP_DOWN},
    {{.scanCode = SCAN_HOME}, ACTION_HOME},
    {{.scanCode = SCAN_END}, ACTION_END},
};

struct FormName {
  EFI_GUID formset;
  EFI_FORM_ID form;
};

constexpr FormName kTopLevelForms[] = {
    {kBoardFormsetGuid, 10003}, {kBoardFormsetGuid, 10004}, {kBoardFormsetGuid, 10009}, {kBoardFormsetGuid, 10010},
    {kBoardFormsetGuid, 10013}, {kBoardFormsetGuid, 10015}, {kBoardFormsetGuid, 10017}, {kBoardFormsetGuid, 10018},
};

constexpr FormName kFormsWithoutTab[] = {
    {kBoardFormsetGuid, 10001},
    {kBoardFormsetGuid, 10019},
    {"941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid, 0},
};

bool IsAmong(const PageRecord& page, std::span<const FormName> forms) {
  return std::any_of(forms.begin(), forms.end(), [&](const FormName& name) {
    return name.form == page.formId && name.formset == FormsetOf(page).guid;
  });
}

constexpr EFI_GUID kBootPopupCalledGuid = "B540A530-6978-4DA7-91CB-7207D764D262"_guid;
constexpr uint32_t kBootPopupCalledMark = 0x55AA55AA;

}  // namespace

[[nodiscard]] EFI_STATUS InitBootFlowState() {
  BootFlowValue = BootFlow::Normal;
  PostMessages = {};
  return CheckBootToSetupRequest();
}

ActionCode DefaultMapKeyAction(KeyCodeData key) {
  for (const KeyAction& entry : kKeyActions) {
    if (entry.key.Matches(key)) return entry.action;
  }
  const auto within = [&](CHAR16 first, CHAR16 last) { return key.unicodeChar >= first && key.unicodeChar <= last; };
  if (within(u'A', u'Z') || within(u'a', u'z')) return ACTION_LETTER;
  return within(u'0', u'9') ? ACTION_DIGIT : ACTION_NONE;
}

ActionCode DefaultMapPointerAction(const TextPointerEvent* event) {
  switch (event ? event->kind : TextPointerKind::None) {
    case TextPointerKind::RightClick: return ACTION_ESCAPE;
    case TextPointerKind::Click: return ACTION_CLICK;
    case TextPointerKind::DoubleClick: return ACTION_ENTER;
    case TextPointerKind::Drag: return ACTION_POINTER_DRAG;
    case TextPointerKind::Event9: return ACTION_POINTER_EVENT9;
    default: return ACTION_NONE;
  }
}

void DefaultGetColours(ColorScheme& colours) { colours = DefaultColours; }

void DefaultLoadOptimalDefaults(const VarCacheArray& defaults, const MessageDescriptor* confirmation) {
  LoadDefaultValues(defaults, confirmation);
}

void ApplyBootFlowToControls() {
  for (PageRecord* page : Pages()) {
    if (IsAmong(*page, kTopLevelForms)) SetPageParent(*page, kRootPage);
    if (IsAmong(*page, kFormsWithoutTab)) page->flags = (page->flags & ~kPageDynamic) | kPageNotATab;
  }
}

void BootPopupCalled() {
  LogIfFailed(
      WriteVariable(u"BbsPopupCalled", kBootPopupCalledGuid, kVolatileBootVariable, BytesOf(kBootPopupCalledMark)),
      u"Writing \"BbsPopupCalled\"");
  BootSelectedMenuEntry();
}
