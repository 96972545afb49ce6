#include "screens/advanced/language_popup.h"

#include "forms/strings/languages.h"
#include "forms/variables/variable_cache.h"
#include "gui/app/application.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "screens/core/item_keys.h"
#include "screens/core/item_refresh.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/events/question_changes.h"

namespace {

enum Key : ItemKey { kPopup = item_keys::kLanguagePopup.first, kList = 3 };

// The list shows the languages in the order of the setup language list, which is also the order of the positions
// that the language variable takes.
ControlValue LanguageNames(const ITEM_RECORD&) {
  OptionList list;
  for (const SetupLanguageEntry& language : SetupLanguageList()) {
    const CHAR16* name = language.name ? language.name.get() : language.wideCode.get();
    if (!list.entries.Append(DuplicateString(name))) break;
  }
  return list;
}

// The first language whose code the cached variable holds; the first of all when it holds none of them.
ItemData CurrentLanguageIndex(const ITEM_RECORD&) { return ValueData(CachedLanguagePosition().value_or(0)); }

void ClosePopup(ITEM_RECORD&, void*) { ShowPage(gScreens->currentPage, LanguageFocus()); }

void OnLanguagePopupItem(ITEM_RECORD&, void* data) {
  if (!data) return;
  const int32_t chosen = *static_cast<const int32_t*>(data);
  if (chosen < 0 || static_cast<size_t>(chosen) >= SetupLanguageList().size()) return;
  const uint16_t index = static_cast<uint16_t>(chosen);
  LogIfFailed(SetVariableValue(VARIDX_LANGUAGE, 0, sizeof index, &index), u"SetVariableValue");
  LogIfFailed(SetVariableValueQuiet(VARIDX_LANGUAGE, 0, sizeof index, &index), u"SetVariableValueQuiet");
  AdoptCachedLanguage();
  // Also the language that was in use already: every text is read again.
  ShowPage(gScreens->currentPage, LanguageFocus());
  gScreens->fixedPagesChanged = true;
  RefreshCurrentPage();
}

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kPopup, 0, ItemType::Page, 0, {.cancel = ClosePopup}},
    {kList,
     kPopup,
     ItemType::ListBox,
     0,
     {.activate = OnLanguagePopupItem, .cancel = ClosePopup, .text = CurrentLanguageIndex, .value = LanguageNames},
     ValueKind::OptionText},
};

constexpr int32_t kPopupWidth = 180;
constexpr int32_t kPopupHeight = 280;  // room for ten rows

constexpr STYLE_ENTRY kStyles[] = {
    {kPopup, {}, {{Attr::Width, kPopupWidth}, {Attr::Height, kPopupHeight}}},
    {kList, style::kListBox, {{Attr::Width, kPopupWidth}, {Attr::FitRows, true}}},
};

constinit Global<WeakRef<ITEM_NODE>> gPopup;

void PlaceUnder(const ITEM_NODE* popup, const ITEM_NODE* button) {
  constexpr int32_t kDrop = 3;
  CElement* element = popup ? popup->element.get() : nullptr;
  const CElement* anchor = button ? button->element.get() : nullptr;
  if (!element || !anchor) return;
  element->SetX(anchor->GetAbsoluteX());
  element->SetY(anchor->GetAbsoluteY() + anchor->GetHeight() + kDrop);
}

}  // namespace

const ITEM_RECORD* LanguageFocus() {
  const bool advanced = gScreens->currentPage && gScreens->currentPage.get() == gScreens->advancedFrame.get();
  return advanced ? gScreens->advancedFocus.get() : gScreens->focusedItem.get();
}

void BuildLanguagePopup() { *gPopup = KeepScreen(BuildScreen(kItems, kStyles)); }

// The popup is made anew at each opening, so that its names and its choice are those of now.
void ShowLanguagePopup() {
  if (*gPopup) {
    CApplication::GetInstance().ClearFocusGroups();
    CApplication::GetInstance().ClearHover();
    DropScreen(*gPopup);
  }
  BuildLanguagePopup();
  ShowPage(*gPopup);
}

void OnLanguageButton(ITEM_RECORD& button, void*) {
  gScreens->focusedItem = &button;
  ShowLanguagePopup();
  PlaceUnder(*gPopup, FindItemNodeByRecord(&button, gScreens->currentPage));
}
