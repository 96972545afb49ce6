/*
 * Finds the board's settings whose prompt holds a typed text, and shows them as working rows in a
 * dialog. OnSearchKey notes in gSearch the page, engine page and focus to return to, then makes
 * the dialog the current page. Enter in the query field and the OK button both end in
 * RunSearchFromField, which copies the text. StartSearch then stores what FindSearchMatches
 * returns and has ShowSearchResults turn it into rows. Closing puts the noted places back before
 * the dialog is dropped. FindSearchMatches itself uses none of the dialog's state.
 */
#include "screens/search/search.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_protocols.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/platform_strings.h"
#include "gui/app/application.h"
#include "gui/controls/containers/page_container.h"
#include "gui/timing/update_queue.h"
#include "lib/format.h"
#include "lib/text.h"
#include "platform/partners/post_manager.h"
#include "screens/core/item_keys.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/engine_pages/engine_rows.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/events/screen_keys.h"
#include "screens/simple/simple_mode.h"
#include "string_ids.h"

namespace {

// Pages of tables, tools and other screens' own settings, whose rows make no sense on their own.
constexpr EFI_FORM_ID kUnsearchedPages[] = {10075, 10005, 10074, 10253, 10039, 10025, 10022, 10023,
                                            10024, 10251, 10027, 10028, 10267, 10042, 10065, 10066,
                                            10070, 10068, 10069, 10050, 10051, 10052, 10053};

// The handle and the form id are tested first, so FormsetOf is asked only about a page that has
// both.
bool IsSearchedPage(const PageRecord& page) {
  return page.handle && page.formId != 0 && FormsetOf(page).guid == kBoardFormsetGuid &&
         std::find(std::begin(kUnsearchedPages), std::end(kUnsearchedPages), page.formId) == std::end(kUnsearchedPages);
}

bool IsSearchedKind(const ControlRecord& control) {
  using enum ControlType;
  const bool kindFound = control.type == String || control.type == OneOf || control.type == Checkbox ||
                         control.type == Switch || control.type == Numeric;
  // The opcode has to be there, because PromptReader takes the prompt's string id from it.
  return kindFound && control.opcode;
}

// A control that shows and hides with a special variable stands for a list, or for a row of another screen.
bool IsSpecial(const ControlRecord& control) { return GetConditionCompareValue(control) != kNoCompareValue; }

// Works in place up to the terminator. u'b' becomes u'B', while digits, signs and accented letters
// stay as they are, so an accented letter matches only in the same case.
void UpperCaseAscii(CHAR16* text) {
  for (; *text; ++text) {
    if (*text >= u'a' && *text <= u'z') *text = static_cast<CHAR16>(*text - u'a' + u'A');
  }
}

// The prompts of one walk over the settings: the English one, or else the one in the language of setup. Each package
// list's English is looked up once, and the texts share one buffer, as a walk reads thousands of them.
class PromptReader {
 public:
  // Null when the control has no prompt. The text is the caller's to change until the next call.
  CHAR16* Read(const ControlRecord& control) {
    const EFI_STRING_ID id = GetPromptStringId(control.opcode);
    // The English text is read into a buffer that later calls use again, which is why a result
    // lasts only until the next call.
    if (ReadEnglish(control.handle, id)) return english_.get();
    other_ = GetHiiString(control.handle, id);
    return other_.get();
  }

 private:
  bool ReadEnglish(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
    // Controls that follow each other with the same handle skip the lookup. A list without English
    // is remembered too, as a null language_, and is not asked again.
    if (handle != handle_) {
      handle_ = handle;
      const PoolPtr<CHAR8> supported = GetSupportedLanguages(handle);
      language_ = supported ? MatchBestLanguage(supported.get(), {kEnglish}) : nullptr;
    }
    if (!language_ || EFI_ERROR(LocateHiiString())) return false;
    EFI_STATUS status = ReadInto(handle, id);
    // The first read has no buffer and only learns the size. A prompt of 9 characters with its
    // terminator needs 20 bytes, so PoolString is asked for 10 characters and the text is read
    // again. Shorter prompts then fit the same buffer, and a longer one replaces it.
    if (status == EFI_BUFFER_TOO_SMALL) {
      english_ = PoolString(size_ / sizeof(CHAR16));
      status = english_ ? ReadInto(handle, id) : EFI_OUT_OF_RESOURCES;
    }
    return !EFI_ERROR(status);
  }

  // Sets `size_` to what the text needs when the buffer is too small for it.
  [[nodiscard]] EFI_STATUS ReadInto(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
    // Without a buffer the size must be 0. After a failed allocation size_ still holds the size
    // that was wanted, and passing it on would promise room that a null pointer does not have.
    UINTN size = english_ ? size_ : 0;
    const EFI_STATUS status = gHiiString->GetString(gHiiString, language_.get(), ResolveHiiHandle(handle), id,
                                                    english_.get(), &size, nullptr);
    // size_ is the capacity of the buffer, not the length of the last text, so it changes only
    // when a larger buffer is about to be made.
    if (status == EFI_BUFFER_TOO_SMALL) size_ = size;
    return status;
  }

  EFI_HII_HANDLE handle_ = nullptr;
  PoolPtr<CHAR8> language_;  // of handle_'s languages, the English one
  PoolPtr<CHAR16> english_;
  UINTN size_ = 0;  // of english_, in bytes
  PoolPtr<CHAR16> other_;
};

// `wanted` must be in upper case already, as only the prompt is converted here. The match may
// start anywhere in the prompt: "FAN" is found in "CPU Fan Speed". An empty text would match every
// prompt that can be read.
bool PromptHolds(PromptReader& prompts, const ControlRecord& control, const CHAR16* wanted) {
  CHAR16* prompt = prompts.Read(control);
  if (!prompt) return false;
  UpperCaseAscii(prompt);
  return std::u16string_view(prompt).find(wanted) != std::u16string_view::npos;
}

// The dialog

enum SearchKey : ItemKey {
  kRoot = item_keys::kSearch.first,
  kDimmer = 0xD,
  kPanelFace = 0xE,
  kSearchPanel = 0xF,
  kTitle = 0x10,
  kQueryField = 0x11,
  kOk = 0x12,
  kExit = 0x13,
  kNote = 0x14,
  kRule = 0x15,
  kResultArea = 0x16,
  kResults = 0x17,
};

// Reset as a whole whenever OnSearchKey opens the dialog. The screens and the focus are held
// weakly, so this state keeps none of them alive, and one that has gone reads as null.
struct SearchState {
  // One more than the longest query, for the terminator.
  CHAR16 query[kMaxSearchLength + 1] = {};
  // Identities and form ids rather than pointers: ShowSearchResults looks up the control of each
  // one when it makes the rows.
  Vector<FAVORITE_RECORD> results;
  WeakRef<ITEM_NODE> root;
  // Where the dialog returns to.
  WeakRef<ITEM_NODE> page;
  WeakRef<ITEM_RECORD> focus;
  WeakRef<ITEM_NODE> enginePage;
};

constinit Global<SearchState> gSearch;

void CloseSearchDialog(ITEM_RECORD&, void*);
void RunSearchFromField(ITEM_RECORD&, void* entered);

// Esc on the search panel or on the results, which the controls inside them pass up.
void OnSearchDialogKey(ITEM_RECORD& record, void* data) { CloseSearchDialog(record, data); }

ItemData QueryText(const ITEM_RECORD&) { return TextData(gSearch->query); }
ControlValue QueryLimits(const ITEM_RECORD&) { return TextLimits{0, kMaxSearchLength}; }

// Hands Enter to the query field instead of starting a search itself, because typed text reaches
// gSearch->query only through RunSearchFromField, the field's own activation.
void OnSearchOk(ITEM_RECORD&, void*) {
  const ITEM_NODE* field = FindItemNode(gSearch->root, kQueryField);
  if (field && field->Control()) field->Control()->OnKey(ACTION_ENTER);
}

constexpr ItemBehaviour kCloses = {.cancel = CloseSearchDialog};
constexpr ItemBehaviour kClosesOnEsc = {.cancel = OnSearchDialogKey};
constexpr ItemBehaviour kFieldBehaviour = {
    .activate = RunSearchFromField, .cancel = CloseSearchDialog, .text = QueryText, .value = QueryLimits};

// The list of results sits in an area of its own, so that ShowSearchResults can hide the rows
// while they are made and leave the field and buttons on the screen.
constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kRoot, 0, ItemType::Page, 0, kCloses},
    {kDimmer, kRoot, ItemType::Image},
    // The rows' conditions are refreshed through the first page under the root.
    {.key = kSearchPanel, .parent = kRoot, .type = ItemType::Page, .on = kClosesOnEsc, .kind = RecordKind::Page},
    {kPanelFace, kSearchPanel, ItemType::Image},
    {kTitle, kSearchPanel, ItemType::Label, STR_SEARCH_TITLE},
    {kQueryField, kSearchPanel, ItemType::EditBox, 0, kFieldBehaviour, ValueKind::Text},
    {kOk, kSearchPanel, ItemType::Button, STR_SEARCH_OK, {.activate = OnSearchOk, .cancel = CloseSearchDialog}},
    {kExit,
     kSearchPanel,
     ItemType::Button,
     STR_SEARCH_EXIT,
     {.activate = CloseSearchDialog, .cancel = CloseSearchDialog}},
    {kNote, kSearchPanel, ItemType::Label, STR_SEARCH_NOTE},
    {kRule, kSearchPanel, ItemType::Image},
    {kResultArea, kSearchPanel, ItemType::Page, 0, kClosesOnEsc},
    {.key = kResults, .parent = kResultArea, .type = ItemType::VerticalList, .kind = RecordKind::PageBody},
};

using theme::kButtonHeight;
using theme::kButtonWidth;
using theme::kGap;
using theme::kMargin;

constexpr int32_t kListWidth = 821;  // as an engine page's body, so that the rows fit
constexpr int32_t kPanelWidth = kListWidth + 2 * kMargin;
constexpr int32_t kPanelHeight = 640;
constexpr int32_t kPanelX = (kDesignWidth - kPanelWidth) / 2;
constexpr int32_t kPanelY = (kDesignHeight - kPanelHeight) / 2;
constexpr int32_t kFieldY = 48;
// What two buttons, each with a gap before it, leave of the 821 pixels between the margins. OK
// then starts one gap after the field, and Exit starts one gap after OK and ends at the right
// margin.
constexpr int32_t kFieldLength = kPanelWidth - 2 * kMargin - 2 * (kButtonWidth + kGap);
// The note, the rule and the results are each placed from the one above, and the results take the
// height that is left. Moving the field moves them all.
constexpr int32_t kNoteY = kFieldY + kButtonHeight + kMargin;
constexpr int32_t kRuleY = kNoteY + 52;
constexpr int32_t kResultsY = kRuleY + kGap;

constexpr STYLE_ENTRY kStyles[] = {
    {kRoot, style::kFullScreen, {{Attr::Navigation, NavigationMode::TabCycles}}},
    {kDimmer, style::kDimmer},
    {kSearchPanel,
     {},
     {{Attr::X, kPanelX}, {Attr::Y, kPanelY}, {Attr::Width, kPanelWidth}, {Attr::Height, kPanelHeight}}},
    {kPanelFace,
     {},
     {{Attr::X, 0},
      {Attr::Y, 0},
      {Attr::Width, kPanelWidth},
      {Attr::Height, kPanelHeight},
      {Attr::FillColor, theme::kPanel}}},
    {kTitle, style::kTitleText, {{Attr::X, kMargin}, {Attr::Y, kMargin}, {Attr::Width, kFieldLength}}},
    {kQueryField, style::kEditBox, {{Attr::X, kMargin}, {Attr::Y, kFieldY}, {Attr::Width, kFieldLength}}},
    {kOk, style::kDialogButton, {{Attr::X, kMargin + kFieldLength + kGap}, {Attr::Y, kFieldY}}},
    {kExit, style::kDialogButton, {{Attr::X, kPanelWidth - kMargin - kButtonWidth}, {Attr::Y, kFieldY}}},
    {kNote, style::kMutedText, {{Attr::X, kMargin}, {Attr::Y, kNoteY}, {Attr::Width, kPanelWidth - 2 * kMargin}}},
    {kRule,
     {},
     {{Attr::X, kMargin},
      {Attr::Y, kRuleY},
      {Attr::Width, kPanelWidth - 2 * kMargin},
      {Attr::Height, 1},
      {Attr::FillColor, theme::kLine}}},
    {kResultArea,
     {},
     {{Attr::X, 0},
      {Attr::Y, kResultsY},
      {Attr::Width, kPanelWidth},
      {Attr::Height, kPanelHeight - kResultsY - kMargin}}},
    {kResults,
     {},
     {{Attr::X, kMargin}, {Attr::Y, 0}, {Attr::Width, kListWidth}, {Attr::Height, kPanelHeight - kResultsY - kMargin}}},
};

ITEM_NODE* ResultList() { return FindItemNode(gSearch->root, kResults); }

void ClearSearchResults() {
  ITEM_NODE* list = ResultList();
  if (!list) return;
  // The widgets go first, while the nodes that lead to them are still in the list.
  DestroyItemWidgets(*list);
  RemoveItemChildren(*list);
}

void ShowSearchResults() {
  ITEM_NODE* list = ResultList();
  if (!list) return;
  // The rows of the search before are still in the list, and new ones are only appended.
  ClearSearchResults();
  for (const FAVORITE_RECORD& result : gSearch->results) {
    ControlRecord* control = FindFavouriteControl(result);
    // A result whose control cannot be found is passed over. If a row cannot be made the loop
    // ends, and the rows made so far are still shown.
    if (!control) continue;
    ITEM_NODE* row = CreateControlRow(*list, *control);
    if (!row) break;
    row->record->on.rowFocus = nullptr;  // the frame's help line is covered
  }
  // Styles and conditions are settled on the nodes before any widget is made from them.
  ApplyStyleTable(*list, EngineRowStyles());
  RefreshPageConditions(list);
  if (!list->parent || !list->parent->element) return;
  // The rows are made and laid out out of sight, and shown at once: each is laid out several times while it is made,
  // and on the screen every one of those steps is also measured for the compositor.
  CElement& area = *list->parent->element;
  area.SetVisible(false);
  CreateItemWidgets(*list);
  InitItemWidgets(*list);
  // Raised for this one sync and lowered straight after, so that later syncs do not run with it.
  gScreens->reregister = true;
  SyncItemWidgets(gSearch->root);
  gScreens->reregister = false;
  // The queued updates are worked off while the area is still hidden. Flushed after SetVisible,
  // they would run on the screen.
  CUpdateQueue::GetInstance().Flush();
  area.SetVisible(true);
}

void ShowMessage(EFI_STRING_ID title, const CHAR16* text) {
  IgnoreStatus(ShowMessageTitleIdText(title, text, kBoxOk), "a message that cannot be shown leaves nothing to decide");
  // Whatever became of the message, the dialog is shown again.
  ShowPage(gSearch->root);
}

void StartSearch() {
  // A query that is too short leaves the results of the last search in place.
  if (!IsSearchQueryLongEnough(gSearch->query)) {
    const PoolPtr<CHAR16> text = GetHiiString(kEngineStrings, STR_SEARCH_TOO_SHORT);
    return ShowMessage(0, text ? text.get() : u"");
  }
  gSearch->results = FindSearchMatches(gSearch->query);
  // Called for an empty result as well, since it clears the old rows. The message below then
  // stands over an empty list.
  ShowSearchResults();
  ShowPage(gSearch->root);
  if (!gSearch->results.empty()) return;
  const PoolPtr<CHAR16> format = GetHiiString(kEngineStrings, STR_SEARCH_NOT_FOUND);
  CHAR16 text[100] = {};
  // The output is limited to the 100 characters of `text`. When the format string cannot be read,
  // the message stays empty.
  if (format) FormatUnicodeN(text, std::size(text), format.get(), gSearch->query);
  ShowMessage(STR_SEARCH_NOT_FOUND_TITLE, text);
}

void RunSearchFromField(ITEM_RECORD&, void* entered) {
  if (!entered) return;
  const std::u16string_view text(static_cast<const CHAR16*>(entered));
  // Of 40 characters entered, 32 are copied and the terminator goes to index 32, the last one in
  // the array.
  const size_t length = std::min(text.size(), kMaxSearchLength);
  std::copy_n(text.begin(), length, gSearch->query);
  gSearch->query[length] = 0;
  StartSearch();
}

void CloseSearchDialog(ITEM_RECORD&, void*) {
  // A strong reference, so that the root outlives the changes to gScreens below and is still there
  // for DropScreen.
  const Ref<ITEM_NODE> root(gSearch->root.get());
  if (!root) return;
  // Put back before ShowCurrentPage, which would otherwise still find the dialog as the current
  // page.
  gScreens->currentPage = gSearch->page;
  gScreens->enginePage = gSearch->enginePage;
  gScreens->focusedItem = gSearch->focus;
  ShowCurrentPage();
  // A result row may have changed a setting that this page shows as well, so its texts are read
  // again.
  RefreshItemTexts(gScreens->enginePage);
  SyncItemWidgets(gScreens->enginePage);
  CApplication::GetInstance().ClearHover();
  ClearSearchResults();
  gSearch->results.Clear();
  DropScreen(root.get());
}

ITEM_NODE* BuildSearchDialog() { return KeepScreen(BuildScreen(kItems, kStyles), KeyboardRule::Stays); }

}  // namespace

// "7" and "ab" are long enough, "a" and the empty query are not. Any two characters will do,
// blanks included.
bool IsSearchQueryLongEnough(const CHAR16* query) {
  const size_t length = StrLength(query);
  return length >= 2 || (length == 1 && query[0] >= u'0' && query[0] <= u'9');
}

Vector<FAVORITE_RECORD> FindSearchMatches(const CHAR16* query) {
  Vector<FAVORITE_RECORD> found;
  // Converted in a copy, so the query in the field keeps the case in which it was typed. If memory
  // runs out here, the result is empty, as when nothing matches.
  PoolPtr<CHAR16> wanted = DuplicateString(query);
  if (!wanted || !found.Reserve(kMaxSearchResults)) return found;
  UpperCaseAscii(wanted.get());
  // One reader for the whole walk, so that its buffer and its language lookup carry over from page
  // to page.
  PromptReader prompts;
  for (const PageRecord* page : Pages()) {
    if (!IsSearchedPage(*page)) continue;
    for (const ControlRecord* control : PageControls(*page)) {
      // The prompt first, as few controls have it and their conditions take longer to read.
      if (!IsSearchedKind(*control) || !PromptHolds(prompts, *control, wanted.get()) || IsSpecial(*control)) continue;
      // Tested before the append, so match number 513 ends the walk with 512 results.
      if (found.size() == kMaxSearchResults) return found;
      if (!found.Append({ControlIdentity::Of(*control), page->formId})) return found;
    }
  }
  return found;
}

void OnSearchButton(ITEM_RECORD&, void*) { OnSearchKey(); }

void OnSearchKey() {
  ITEM_NODE* onScreen = gScreens->pageOnScreen;
  // With another page on the screen, the search dialog included, the key does nothing. A second
  // press therefore cannot overwrite the places to return to.
  if (!onScreen || (onScreen != gScreens->advancedFrame.get() && onScreen != SimpleModeRoot())) return;
  // A dialog left from before is dropped while its root is still known, as the next line forgets
  // it.
  if (gSearch->root) DropScreen(gSearch->root);
  *gSearch = {};
  // Noted before currentPage is pointed at the dialog below.
  gSearch->page = gScreens->currentPage;
  gSearch->focus = gScreens->focusedItem;
  gSearch->enginePage = gScreens->enginePage;
  gSearch->root = BuildSearchDialog();
  // Nothing in gScreens has been changed yet, so a failed build leaves the user on the same page.
  if (!gSearch->root) return;
  // While it is open, it is the page that a change in a result row refreshes.
  gScreens->currentPage = gSearch->root;
  const ITEM_NODE* field = FindItemNode(gSearch->root, kQueryField);
  ShowPage(gSearch->root, field ? field->record.get() : nullptr);
}
