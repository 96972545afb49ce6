#include "screens/front/date_time_dialog.h"

#include "lib/calendar.h"
#include "screens/core/item_keys.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_sync.h"
#include "screens/core/styles.h"
#include "screens/dialogs/dialog_frame.h"
#include "string_ids.h"

namespace {

enum DateTimeKey : ItemKey {
  kExplanation = item_keys::kDateTimeDialog.first,
  kYearLabel,
  kMonthLabel,
  kDayLabel,
  kHourLabel,
  kMinuteLabel,
  kSecondLabel,
  kYear,
  kMonth,
  kDay,
  kHour,
  kMinute,
  kSecond,
  kAfterYear,
  kAfterMonth,
  kAfterHour,
  kAfterMinute,
};

// The field takes more years than the clock is given.
constexpr uint16_t kFirstTypedYear = 1970, kLastTypedYear = 2999;
constexpr uint16_t kFirstYear = 1998, kLastYear = 2097;
constexpr uint8_t kLastMonth = 12, kLastHour = 23, kLastMinute = 59, kLastSecond = 59;

constinit EFI_TIME gEditedTime{};
constinit bool gFollowsClock = false;

int LastDay() { return GetDaysInMonth(gEditedTime.Month, gEditedTime.Year); }

void RefreshFields() {
  RefreshItemTexts(ShownDialog());
  SyncItemWidgets(ShownDialog());
}

template <auto Member>
ItemData FieldText(const ITEM_RECORD&) {
  return ValueData<uint16_t>(gEditedTime.*Member);
}

template <uint64_t First, uint64_t Last>
ControlValue FixedRange(const ITEM_RECORD&) {
  return NumberRange{First, Last, 1};
}

ControlValue DayRange(const ITEM_RECORD&) { return NumberRange{1, static_cast<uint64_t>(LastDay()), 1}; }

// Another month or year can take the day away.
void KeepEditedTimeValid() {
  EFI_TIME& time = gEditedTime;
  time.Month = std::clamp<int>(time.Month, 1, kLastMonth);
  time.Day = std::clamp<int>(time.Day, 1, LastDay());
  if (time.Hour > kLastHour) time.Hour = 0;
  if (time.Minute > kLastMinute) time.Minute = 0;
  if (time.Second > kLastSecond) time.Second = 0;
}

template <auto Member>
void OnDateTimeFieldEvent(ITEM_RECORD&, void* data) {
  const uint64_t number = *static_cast<const uint64_t*>(data);
  constexpr bool kIsYear = std::is_same_v<decltype(Member), decltype(&EFI_TIME::Year)>;
  gEditedTime.*Member = kIsYear ? std::clamp<uint64_t>(number, kFirstYear, kLastYear) : number;
  KeepEditedTimeValid();
  RefreshFields();
}

void StopFollowingClock(ITEM_RECORD&, void*) { gFollowsClock = false; }

void OnDateTimeTick(ITEM_RECORD&, void*) {
  if (gFollowsClock && !EFI_ERROR(gRT->GetTime(&gEditedTime, nullptr))) RefreshFields();
}

void OnDateTimeSave(ITEM_RECORD& button, void*) {
  gRT->SetTime(&gEditedTime);
  CloseDialog(button, nullptr);
}

template <auto Member>
constexpr ITEM_TABLE_ENTRY Field(ItemKey key, ControlValue (*range)(const ITEM_RECORD&)) {
  const ItemBehaviour on{.activate = OnDateTimeFieldEvent<Member>,
                         .editingBegins = StopFollowingClock,
                         .text = FieldText<Member>,
                         .value = range};
  return {key, kDialogRoot, ItemType::EditBox, 0, on, ValueKind::Int16};
}

constexpr ITEM_TABLE_ENTRY kBody[] = {
    {kExplanation, kDialogRoot, ItemType::Label, STR_DATE_TIME_TEXT},

    {kYearLabel, kDialogRoot, ItemType::Label, STR_YEAR},
    Field<&EFI_TIME::Year>(kYear, FixedRange<kFirstTypedYear, kLastTypedYear>),
    {kAfterYear, kDialogRoot, ItemType::Label, STR_DATE_SEPARATOR},
    {kMonthLabel, kDialogRoot, ItemType::Label, STR_MONTH},
    Field<&EFI_TIME::Month>(kMonth, FixedRange<1, kLastMonth>),
    {kAfterMonth, kDialogRoot, ItemType::Label, STR_DATE_SEPARATOR},
    {kDayLabel, kDialogRoot, ItemType::Label, STR_DATE},
    Field<&EFI_TIME::Day>(kDay, DayRange),

    {kHourLabel, kDialogRoot, ItemType::Label, STR_HOUR},
    Field<&EFI_TIME::Hour>(kHour, FixedRange<0, kLastHour>),
    {kAfterHour, kDialogRoot, ItemType::Label, STR_TIME_SEPARATOR},
    {kMinuteLabel, kDialogRoot, ItemType::Label, STR_MINUTE},
    Field<&EFI_TIME::Minute>(kMinute, FixedRange<0, kLastMinute>),
    {kAfterMinute, kDialogRoot, ItemType::Label, STR_TIME_SEPARATOR},
    {kSecondLabel, kDialogRoot, ItemType::Label, STR_SECOND},
    Field<&EFI_TIME::Second>(kSecond, FixedRange<0, kLastSecond>),
};

// Two lines of three fields, each under its label, with a sign between them.
constexpr int32_t kFieldWidth = 120;
constexpr int32_t kSignWidth = 28;
constexpr int32_t kColumn[] = {0, kFieldWidth + kSignWidth, 2 * (kFieldWidth + kSignWidth)};
constexpr int32_t kDateLine = 78;
constexpr int32_t kTimeLine = 158;
constexpr int32_t kLabelRise = 22;
constexpr int32_t kSignDrop = 7;

constexpr auto kLabelStyle =
    style::Join(style::kMutedText, style::Of({{Attr::Width, kFieldWidth}, {Attr::TextX, theme::kSmallGap}}));
constexpr auto kFieldStyle =
    style::Join(style::kEditBox, style::Of({{Attr::Width, kFieldWidth}, {Attr::CommitOnLeave, true}}));
constexpr auto kSignStyle =
    style::Join(style::kMutedText, style::Of({{Attr::Width, kSignWidth}, {Attr::TextAlign, TextHAlign::Centre}}));

constexpr STYLE_ENTRY kStyles[] = {
    {kExplanation, style::kBodyText, {{Attr::X, 0}, {Attr::Y, 0}, {Attr::Width, kDialogBodyWidth}}},

    {kYearLabel, kLabelStyle, {{Attr::X, kColumn[0]}, {Attr::Y, kDateLine - kLabelRise}}},
    {kYear, kFieldStyle, {{Attr::X, kColumn[0]}, {Attr::Y, kDateLine}}},
    {kAfterYear, kSignStyle, {{Attr::X, kColumn[1] - kSignWidth}, {Attr::Y, kDateLine + kSignDrop}}},
    {kMonthLabel, kLabelStyle, {{Attr::X, kColumn[1]}, {Attr::Y, kDateLine - kLabelRise}}},
    {kMonth, kFieldStyle, {{Attr::X, kColumn[1]}, {Attr::Y, kDateLine}}},
    {kAfterMonth, kSignStyle, {{Attr::X, kColumn[2] - kSignWidth}, {Attr::Y, kDateLine + kSignDrop}}},
    {kDayLabel, kLabelStyle, {{Attr::X, kColumn[2]}, {Attr::Y, kDateLine - kLabelRise}}},
    {kDay, kFieldStyle, {{Attr::X, kColumn[2]}, {Attr::Y, kDateLine}}},

    {kHourLabel, kLabelStyle, {{Attr::X, kColumn[0]}, {Attr::Y, kTimeLine - kLabelRise}}},
    {kHour, kFieldStyle, {{Attr::X, kColumn[0]}, {Attr::Y, kTimeLine}}},
    {kAfterHour, kSignStyle, {{Attr::X, kColumn[1] - kSignWidth}, {Attr::Y, kTimeLine + kSignDrop}}},
    {kMinuteLabel, kLabelStyle, {{Attr::X, kColumn[1]}, {Attr::Y, kTimeLine - kLabelRise}}},
    {kMinute, kFieldStyle, {{Attr::X, kColumn[1]}, {Attr::Y, kTimeLine}}},
    {kAfterMinute, kSignStyle, {{Attr::X, kColumn[2] - kSignWidth}, {Attr::Y, kTimeLine + kSignDrop}}},
    {kSecondLabel, kLabelStyle, {{Attr::X, kColumn[2]}, {Attr::Y, kTimeLine - kLabelRise}}},
    {kSecond, kFieldStyle, {{Attr::X, kColumn[2]}, {Attr::Y, kTimeLine}}},
};

// The page timer ticks once a second for whatever is on the screen.
Ref<ITEM_NODE> BuildDateTimeDialog() {
  return BuildDialog({.title = STR_DATE_TIME_TITLE,
                      .body = kBody,
                      .styles = kStyles,
                      .ok = {STR_DATE_TIME_SAVE, OnDateTimeSave},
                      .cancel = {STR_DATE_TIME_CANCEL, CloseDialog},
                      .on = {.cancel = CloseDialog, .tick = OnDateTimeTick}});
}

}  // namespace

void OpenDateTimeDialog() {
  gFollowsClock = true;
  if (EFI_ERROR(gRT->GetTime(&gEditedTime, nullptr))) gEditedTime = {.Year = kFirstYear, .Month = 1, .Day = 1};
  ShowDialog(BuildDateTimeDialog());
}
