#include "screens/engine_pages/engine_rows.h"

#include "board/info/board_info.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_values.h"
#include "screens/core/screen_state.h"
#include "screens/core/templates.h"
#include "screens/core/widgets.h"
#include "screens/favourites/favourites.h"

namespace {

using enum ControlType;

constexpr EFI_FORM_ID kTuningPageKey = 10009;
constexpr EFI_FORM_ID kTimingPageKey = 10393;
constexpr EFI_FORM_ID kModuleTablePageKey = 10075;

constexpr uint8_t kPollTicks = 3;
constexpr uint8_t kMostReadings = 4;
constexpr std::u16string_view kSeparatorMark = u":--:";

// 0 on another driver's page, whose form ids mean nothing here.
EFI_FORM_ID BoardPageKeyOf(const ControlRecord& control) {
  const PageRecord* page = FindPage(control.pageId);
  return page && FormsetOf(*page).guid == kBoardFormsetGuid ? page->formId : 0;
}

bool HasOpcode(const ControlRecord& control, uint8_t code) { return control.opcode && control.opcode->OpCode == code; }

bool IsSubtitle(const ControlRecord& control) {
  return control.type == Subtitle || HasOpcode(control, EFI_IFR_SUBTITLE_OP);
}

bool IsSeparator(const ControlRecord& control) {
  if (control.type != Text) return false;
  const PoolPtr<CHAR16> text = GetHiiString(control.handle, control.prompt);
  return text && text.get() == kSeparatorMark;
}

ItemKey RowKeyOf(const ControlRecord& control) {
  if (IsSubtitle(control) || control.type == Text) return kTextRow;
  if (control.type == Date || control.type == Time) return kClockRow;
  return control.type == Reference ? kLinkRow : kSettingRow;
}

ItemKey PromptKeyOf(const ControlRecord& control) {
  const bool inTable = BoardPageKeyOf(control) == kModuleTablePageKey;
  if (HasOpcode(control, EFI_IFR_SUBTITLE_OP)) return inTable ? kTableSubtitle : kSubtitlePrompt;
  switch (control.type) {
    case Reference:
    case Password:
    case Action: return kButtonPrompt;
    case Subtitle: return kEngineSubtitlePrompt;
    case Text: return IsSeparator(control) ? kRowSeparator : inTable ? kTablePrompt : kTextPrompt;
    case Checkbox: return kCheckboxPrompt;
    case OneOf: return kOneOfPrompt;
    default: return kPlainPrompt;
  }
}

// A further item of the row, for the same control.
ITEM_NODE* AddPart(ITEM_NODE& row, ItemKey key, ItemType type, RecordKind kind) {
  ITEM_NODE* part = AppendItemNode(row, MakeItem({.key = key, .parent = row.key, .type = type, .kind = kind}));
  if (part) part->record->control = row.record->control;
  return part;
}

ITEM_NODE* AddPrompt(ITEM_NODE& row) {
  const ItemKey key = PromptKeyOf(*row.record->control);
  if (key == kRowSeparator) return AddPart(row, key, ItemType::Separator, RecordKind::Prompt);
  ITEM_NODE* prompt = AddPart(row, key, key == kButtonPrompt ? ItemType::Button : ItemType::Label, RecordKind::Prompt);
  if (!prompt) return nullptr;
  prompt->valueKind = ValueKind::Text;
  prompt->valueStyle = ValueStyle::Text;
  prompt->activatable = key == kButtonPrompt;
  return prompt;
}

ItemData ReadingText(const ITEM_RECORD& record) {
  if (BoardPageKeyOf(*record.control) != gScreens->PageKey()) return {};
  return TextData(FormatDramTimingText(GetPromptStringId(record.control->opcode), record.data).get());
}

void AddReading(ITEM_NODE& row, ItemKey key, uint8_t which) {
  ITEM_NODE* reading = AddPart(row, key, ItemType::ImageText, RecordKind::LiveValue);
  if (!reading) return;
  reading->valueKind = ValueKind::LiveText;
  reading->record->on.text = ReadingText;
  reading->record->data = which;
  reading->record->refreshCountdown = reading->record->refreshReload = kPollTicks;
}

// What the memory controller uses now, beside a timing or a voltage. The prompt makes room for it.
void AddReadings(ITEM_NODE& row, ITEM_NODE& prompt) {
  const ControlRecord& control = *row.record->control;
  const EFI_FORM_ID page = BoardPageKeyOf(control);
  uint8_t count = 0;
  if ((page != kTuningPageKey && page != kTimingPageKey) || (control.type != OneOf && control.type != String)) return;
  if (!IsDramTimingItem(GetPromptStringId(control.opcode), count)) return;

  prompt.key = (control.type == OneOf ? kOneOfPromptBesideReadings : kPlainPromptBesideReadings) +
               std::min(count, kMostReadings);
  if (count >= kMostReadings) return AddReading(row, count == kVoltageItem ? kVoltageReading : kOnlyReading, count);
  for (uint8_t which = 0; which <= count; ++which) AddReading(row, kFirstReading + which, which);
}

void AddValue(ITEM_NODE& row) {
  const ControlRecord& control = *row.record->control;
  ITEM_NODE* value = AddPart(row, 0, ItemType::Label, RecordKind::Value);
  if (!value) return;
  if (!SetValueItemKind(*value, control)) return RemoveItemNode(row, *value);

  const EFI_FORM_ID page = BoardPageKeyOf(control);
  if (control.type == Action) value->key = kActionValue;
  if (control.type == Text && page == kModuleTablePageKey) value->key = kTableValue;
  if (page == kMonitorPageKey && control.type == OneOf && control.IsInteractive() && !control.RefreshInterval()) {
    value->record->refreshReload = kPollTicks;
  }
  value->record->refreshCountdown = NextCountdown(*value->record);
}

// Checks and rules have nothing to show.
bool HasRow(const ControlRecord& control) { return control.opcode && !control.IsCheck() && control.type != Rule; }

Vector<ControlRecord*> ControlsWithRows(const PageRecord& page) {
  Vector<ControlRecord*> controls;
  for (size_t i = 0; i < PageControls(page).size(); ++i) {
    ControlRecord* control = PageControls(page)[i];
    if (!HasRow(*control)) continue;
    if (!(IsTemplate(*control) ? controls.AppendAll(ExpandSpecialControl(*control)) : controls.Append(control))) break;
  }
  return controls;
}

// Rows that are still right stay as they are; otherwise the body loses its widgets. A back row stays first.
void SyncBodyRows(ITEM_NODE& body, std::span<ControlRecord* const> controls) {
  const auto& rows = body.children;
  const size_t first = !rows.empty() && rows.front()->key == kBackRow ? 1 : 0;
  const auto shows = [](const Ref<ITEM_NODE>& row, const ControlRecord* each) { return row->record->control == each; };
  if (std::equal(rows.begin() + first, rows.end(), controls.begin(), controls.end(), shows)) return;

  DestroyItemWidgets(body);
  while (rows.size() > first) RemoveItemNode(body, *rows.back());
  for (ControlRecord* control : controls) {
    if (!CreateControlRow(body, *control)) break;
  }
  ApplyStyleTable(body, EngineRowStyles());
}

// A row for each favourite that can be shown, as its own page shows it.
void BuildFavoriteRows(ITEM_NODE& body) { SyncBodyRows(body, FavouriteControls()); }

}  // namespace

ITEM_NODE* CreateControlRow(ITEM_NODE& body, ControlRecord& control) {
  ITEM_NODE* row = AppendItemNode(body, MakeItem({.key = RowKeyOf(control),
                                                  .parent = body.key,
                                                  .type = ItemType::Group,
                                                  .on = {.rowFocus = OnRowFocus},
                                                  .kind = RecordKind::SettingRow}));
  if (!row) return nullptr;
  row->record->control = &control;
  if (control.type == Reference) AddPart(*row, kLinkArrow, ItemType::Image, RecordKind::Decoration);
  ITEM_NODE* prompt = AddPrompt(*row);
  if (!prompt || prompt->key == kRowSeparator || IsSubtitle(control)) return row;
  AddReadings(*row, *prompt);
  if (control.type != Reference && control.type != Password) AddValue(*row);
  return row;
}

void SyncPageRows(ITEM_NODE& pageNode) {
  const Ref body(FindPageBodyNode(&pageNode));
  if (!body) return;
  const PageRecord& page = *body->record->page;
  IsFavouritesTabPage(page) ? BuildFavoriteRows(*body) : SyncBodyRows(*body, ControlsWithRows(page));
}
