#include "screens/front/change_list.h"

#include "engine/boot/boot_order.h"
#include "engine/boot/option_kinds.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/scope_exit.h"
#include "screens/core/item_values.h"
#include "screens/core/setup_entry.h"
#include "screens/core/templates.h"
#include "screens/engine_pages/listed_settings.h"
#include "screens/favourites/favourites.h"
#include "screens/simple/simple_mode.h"
#include "string_ids.h"

namespace {

// Terminated texts, one straight after the other. It shares the favourites' GUID.
constexpr CHAR16 kChangeLogName[] = u"BiosEventLog";

// With the terminator.
constexpr size_t kLineCapacity = 200;
constexpr size_t kTimeStampCapacity = 50;
constexpr size_t kSettingLineCapacity = 100;

constinit Global<Vector<CHAR16>> gPendingChangeLog;

// The texts of values

// The option that `value`, a question's bytes now or at setup entry, chooses. The first option stands in when none has
// that value.
size_t GetCurrentOptionIndex(std::span<const QuestionOption> options, ByteView value) {
  const auto found = std::find_if(options.begin(), options.end(), [value](const QuestionOption& option) {
    return option.value == ReadPadded<uint64_t>(value);
  });
  return found == options.end() ? 0 : found - options.begin();
}

PoolPtr<CHAR16> StringOrEmpty(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  PoolPtr<CHAR16> text = id == kNoString ? nullptr : GetHiiString(handle, id);
  return text ? std::move(text) : DuplicateString(u"");
}

PoolPtr<CHAR16> FormatOption(const ControlRecord& control, ByteView value, bool& lost) {
  QuestionOptions list;
  const EFI_STATUS status = GetOptionList(control, list);
  lost |= status == EFI_OUT_OF_RESOURCES;
  if (EFI_ERROR(status) || list.options.empty()) return nullptr;
  PoolPtr<CHAR16> text = StringOrEmpty(list.handle, list.options[GetCurrentOptionIndex(list.options, value)].text);
  lost |= !text;
  return text;
}

PoolPtr<CHAR16> FormatNumericValue(const ControlRecord& control, ByteView value) {
  const uint64_t number = *ReadNumericValue(value, NumericKindOf(control));
  const NumberBase base = NumberBaseOf(control);
  return base == NumberBase::Hex ? FormatUnicodeAlloc(u"%lx", number) : NumberToText(number, base);
}

// Null when the value has no text, and also when memory runs short, which sets `lost`.
PoolPtr<CHAR16> FormatValue(const ControlRecord& control, ByteView value, bool& lost) {
  if (control.type != ControlType::Numeric && control.type != ControlType::String)
    return FormatOption(control, value, lost);
  PoolPtr<CHAR16> text =
      control.type == ControlType::Numeric ? FormatNumericValue(control, value) : StrFromBytes(value);
  lost |= !text;
  return text;
}

// The lines

void TrimLeadingBlanks(CHAR16* text) {
  const CHAR16* start = text;
  while (*start == u' ') ++start;
  memmove(text, start, StrSize(start));
}

// Without blanks around it.
PoolPtr<CHAR16> PromptOf(const ControlRecord& control) {
  PoolPtr<CHAR16> prompt = StringOrEmpty(control.handle, GetPromptStringId(control.opcode));
  if (!prompt) return nullptr;
  TrimTrailingBlanks(prompt.get());
  TrimLeadingBlanks(prompt.get());
  return prompt;
}

PoolPtr<CHAR16> FormatLine(const CHAR16* prompt, const CHAR16* before, const CHAR16* now) {
  const PoolPtr<CHAR16> plainBefore = StripColourEscapes(before), plainNow = StripColourEscapes(now);
  if (!plainBefore || !plainNow) return nullptr;
  CHAR16 line[kLineCapacity];
  FormatUnicodeN(line, std::size(line), u"%s [%s]->[%s]", prompt, plainBefore.get(), plainNow.get());
  return DuplicateString(line);
}

PoolPtr<CHAR16> FormatChange(const ControlRecord& control, const CHAR16* before, const CHAR16* now) {
  const PoolPtr<CHAR16> prompt = PromptOf(control);
  return prompt ? FormatLine(prompt.get(), before, now) : nullptr;
}

PoolPtr<CHAR16> OwnString(EFI_STRING_ID id) {
  PoolPtr<CHAR16> text = GetHiiString(kEngineStrings, id);
  return text ? std::move(text) : DuplicateString(u"");
}

// Appends the line unless it is there already, as for a setting shown on two pages; null adds nothing. False when the
// list cannot grow.
bool AppendLine(ChangeLines& lines, PoolPtr<CHAR16> line) {
  if (!line) return true;
  const bool listed =
      std::any_of(lines.begin(), lines.end(), [&](const auto& each) { return StrEqual(each.get(), line.get()); });
  return listed || lines.Append(std::move(line));
}

// The question's bytes at setup entry and now; false when memory is short.
bool ReadBothValues(const ControlRecord& control, Vector<uint8_t>& before, Vector<uint8_t>& now) {
  const uint16_t width = GetQuestionWidth(control.opcode), offset = GetQuestionOffset(control);
  if (!before.Resize(width) || !now.Resize(width)) return false;
  IgnoreStatus(CopyVariableBytes(kReadBytes, *gEntrySnapshot, control.variableIndex, offset, before),
               "a failed read leaves the value that was set before it");
  IgnoreStatus(GetVariableValue(control.variableIndex, offset, width, now.data()),
               "a failed read leaves the zero the buffer was filled with");
  return true;
}

// Null for a setting that reads as it did, or whose value has no text, and also when memory runs short, which sets
// `lost`.
PoolPtr<CHAR16> DescribeChange(const ControlRecord& control, bool& lost) {
  Vector<uint8_t> before, now;
  if (!ReadBothValues(control, before, now)) {
    lost = true;
    return nullptr;
  }
  if (SameBytes(before, now)) return nullptr;

  const PoolPtr<CHAR16> beforeText = FormatValue(control, before, lost), nowText = FormatValue(control, now, lost);
  if (!beforeText || !nowText || StrEqual(beforeText.get(), nowText.get())) return nullptr;
  PoolPtr<CHAR16> line = FormatChange(control, beforeText.get(), nowText.get());
  lost |= !line;
  return line;
}

// A password's line tells whether one is set, and never what it is. A new password in place of another reads
// "Installed" on both sides: that too is stored.
PoolPtr<CHAR16> DescribePasswordChange(const ControlRecord& control, bool& lost) {
  Vector<uint8_t> before, now;
  const ScopeExit wipe([&] {
    WipeBytes(before.data(), before.size());
    WipeBytes(now.data(), now.size());
  });
  if (!ReadBothValues(control, before, now)) {
    lost = true;
    return nullptr;
  }
  if (SameBytes(before, now)) return nullptr;
  const auto state = [](ByteView stored) {
    return OwnString(ReadPadded<CHAR16>(stored) ? STR_PASSWORD_INSTALLED : STR_PASSWORD_NOT_INSTALLED);
  };
  const PoolPtr<CHAR16> beforeText = state(before), nowText = state(now);
  PoolPtr<CHAR16> line = beforeText && nowText ? FormatChange(control, beforeText.get(), nowText.get()) : nullptr;
  lost |= !line;
  return line;
}

// The orders of options, a line for each row of the page that shows them

struct ListedOrder {
  const OptionKind& kind;
  VariableIndex deletion;  // of the question that deletes an option
};
constexpr ListedOrder kListedOrders[] = {{kBootOptions, VARIDX_DELETE_BOOT_OPTION},
                                         {kDriverOptions, VARIDX_DELETE_DRIVER_OPTION}};

// The template of the rows that show the order; null for any other control.
const ListedOrder* OrderShownBy(const ControlRecord& control) {
  if (!IsTemplate(control)) return nullptr;
  for (const ListedOrder& order : kListedOrders) {
    if (control.variableIndex == order.kind.orderIndex) return &order;
  }
  return nullptr;
}

const ControlRecord* FindTemplate(VariableIndex index) {
  for (const PageRecord* page : Pages()) {
    for (const ControlRecord* control : PageControls(*page)) {
      if (control->variableIndex == index && IsTemplate(*control)) return control;
    }
  }
  return nullptr;
}

// Also an option that the user has deleted since entry.
const BootOptionRecord* FindOption(const OptionKind& kind, uint16_t number) {
  if (const BootOptionRecord* option = kind.Find(number)) return option;
  for (const RemovedOption& removed : *kind.removed) {
    if (removed.record.number == number) return &removed.record;
  }
  return nullptr;
}

// A row for each option that is not hidden, in the order's order. A switched-off option's row holds the disabled
// number.
Vector<uint16_t> RowsOf(const OptionKind& kind, std::span<const uint16_t> order, bool& lost) {
  Vector<uint16_t> rows;
  for (const uint16_t number : order) {
    const BootOptionRecord* option = number == kind.disabledNumber ? nullptr : FindOption(kind, number);
    if ((number == kind.disabledNumber || (option && !option->IsHidden())) && !rows.Append(number)) lost = true;
  }
  return rows;
}

// A drive's name may be padded with blanks.
PoolPtr<CHAR16> OptionName(const OptionKind& kind, const BootOptionRecord& option) {
  const CHAR16* name = &kind == &kBootOptions ? GetBootOptionDisplayName(option) : nullptr;
  PoolPtr<CHAR16> text = DuplicateString(name ? name : option.description.get());
  if (text) TrimTrailingBlanks(text.get());
  return text;
}

PoolPtr<CHAR16> RowText(const OptionKind& kind, uint16_t number) {
  if (number == kind.disabledNumber) return OwnString(STR_DISABLED);
  const BootOptionRecord* option = FindOption(kind, number);
  return option ? OptionName(kind, *option) : DuplicateString(u"");
}

// The rows' prompt is the driver's text, so it serves as no format: only its "%d" becomes the row's number.
PoolPtr<CHAR16> FormatRowChange(const ControlRecord& rows, size_t position, const CHAR16* before, const CHAR16* now) {
  const PoolPtr<CHAR16> prompt = PromptOf(rows);
  if (!prompt || !before || !now) return nullptr;
  CHAR16* mark = StrFind(prompt.get(), u"%d");
  if (!mark) return FormatLine(prompt.get(), before, now);
  *mark = 0;
  CHAR16 numbered[kLineCapacity];
  FormatUnicodeN(numbered, std::size(numbered), u"%s%d%s", prompt.get(), static_cast<int>(position + 1),
                 mark + StrLength(u"%d"));
  return FormatLine(numbered, before, now);
}

// A hidden option has no row: its line is that of the question that deleted it.
PoolPtr<CHAR16> FormatHiddenDeletion(const ListedOrder& order, const BootOptionRecord& option, const CHAR16* deleted) {
  const ControlRecord* question = FindTemplate(order.deletion);
  const PoolPtr<CHAR16> prompt = question ? PromptOf(*question) : nullptr;
  const PoolPtr<CHAR16> name = OptionName(order.kind, option);
  return prompt && name ? FormatLine(prompt.get(), name.get(), deleted) : nullptr;
}

// A deleted option's line stands at its row, and the rows below it move up without a line of their own.
bool AppendOrderChanges(const ControlRecord& rows, const ListedOrder& order, ChangeLines& lines, bool& lost) {
  const OptionKind& kind = order.kind;
  Vector<uint16_t> before = RowsOf(kind, OptionNumbers(gEntrySnapshot->Bytes(kind.orderIndex)), lost);
  const Vector<uint16_t> now = RowsOf(kind, OptionNumbers(VariableCache->Bytes(kind.orderIndex)), lost);

  const PoolPtr<CHAR16> deleted = OwnString(STR_OPTION_DELETED);
  for (const RemovedOption& removed : *kind.removed) {
    auto row = std::find(before.begin(), before.end(), removed.record.number);
    if (row == before.end()) row = std::find(before.begin(), before.end(), kind.disabledNumber);
    const bool hasRow = !removed.record.IsHidden() && row != before.end();
    const size_t position = row - before.begin();
    PoolPtr<CHAR16> line = hasRow
                               ? FormatRowChange(rows, position, OptionName(kind, removed.record).get(), deleted.get())
                               : FormatHiddenDeletion(order, removed.record, deleted.get());
    lost |= !line;
    if (!AppendLine(lines, std::move(line))) return false;
    if (hasRow) before.RemoveAt(position);
  }
  for (size_t position = 0; position < std::min(before.size(), now.size()); ++position) {
    if (before[position] == now[position]) continue;
    const PoolPtr<CHAR16> beforeText = RowText(kind, before[position]), nowText = RowText(kind, now[position]);
    if (beforeText && nowText && StrEqual(beforeText.get(), nowText.get())) continue;
    PoolPtr<CHAR16> line = FormatRowChange(rows, position, beforeText.get(), nowText.get());
    lost |= !line;
    if (!AppendLine(lines, std::move(line))) return false;
  }
  return true;
}

// A value that moves by itself is no change of the user's.
bool IsReading(const ControlRecord& control) { return control.flags & kControlReadOnly && control.RefreshInterval(); }

PoolPtr<CHAR16> DescribeAnyChange(const ControlRecord& control, bool& lost) {
  if (IsListedPassword(control)) return DescribePasswordChange(control, lost);
  return IsListedSetting(control) && !IsReading(control) ? DescribeChange(control, lost) : nullptr;
}

// Says whether every change made it into the list.
bool AppendChangesOf(const PageRecord& page, ChangeLines& lines) {
  bool lost = false;
  for (const ControlRecord* control : PageControls(page)) {
    if (const ListedOrder* order = OrderShownBy(*control)) {
      if (!AppendOrderChanges(*control, *order, lines, lost)) return false;
    } else if (!AppendLine(lines, DescribeAnyChange(*control, lost))) {
      return false;
    }
  }
  return !lost;
}

bool AppendTuningChange(ChangeLines& lines, bool& lost) {
  const std::optional<PresetChange> preset = TuningPresetChange();
  if (!preset || preset->before == preset->now) return true;
  const PoolPtr<CHAR16> prompt = OwnString(STR_SIMPLE_TUNING), before = OwnString(preset->before),
                        now = OwnString(preset->now);
  PoolPtr<CHAR16> line = prompt && before && now ? FormatLine(prompt.get(), before.get(), now.get()) : nullptr;
  lost |= !line;
  return AppendLine(lines, std::move(line));
}

// The log

// Empty when memory is short. A clock that cannot be read gives a time stamp of zeros.
Vector<CHAR16> BuildChangeLog(const ChangeLines& lines) {
  EFI_TIME now{};
  if (EFI_ERROR(gRT->GetTime(&now, nullptr))) now = {};
  CHAR16 stamp[kTimeStampCapacity];
  FormatUnicode(stamp, u"[%02d/%02d/%02d %02d:%02d:%02d]", now.Year, now.Month, now.Day, now.Hour, now.Minute,
                now.Second);

  Vector<CHAR16> log;
  const auto append = [&log](const CHAR16* text) { return log.AppendAll({text, StrLength(text) + 1}); };
  if (!append(stamp)) return {};
  for (const PoolPtr<CHAR16>& line : lines) {
    if (!append(line.get())) return {};
  }
  return log;
}

}  // namespace

PoolPtr<CHAR16> DescribeSetting(const ControlRecord& control) {
  const uint16_t width = GetQuestionWidth(control.opcode), offset = GetQuestionOffset(control);
  Vector<uint8_t> now;
  if (!now.Resize(width)) return nullptr;
  IgnoreStatus(GetVariableValue(control.variableIndex, offset, width, now.data()),
               "a failed read leaves the zero the buffer was filled with");
  bool lost = false;
  PoolPtr<CHAR16> value = FormatValue(control, now, lost);
  const PoolPtr<CHAR16> prompt = PromptOf(control);
  const PoolPtr<CHAR16> plain = StripColourEscapes(value ? value.get() : u"");
  if (!prompt || !plain) return nullptr;
  CHAR16 line[kSettingLineCapacity];
  FormatUnicodeN(line, std::size(line), u"%s [%s]", prompt.get(), plain.get());
  return DuplicateString(line);
}

ChangeLines BuildChangeList() {
  gPendingChangeLog->Clear();
  ChangeLines lines;
  if (!*gEntrySnapshot) return lines;
  bool complete = true;
  for (const PageRecord* page : Pages()) {
    if (HasListedSettings(*page)) complete &= AppendChangesOf(*page, lines);
  }
  bool lost = false;
  complete &= AppendTuningChange(lines, lost) && !lost;
  // A log that leaves out a change would misstate the save; the last whole one stays instead.
  if (complete && !lines.empty()) *gPendingChangeLog = BuildChangeLog(lines);
  return lines;
}

void StorePendingChangeLog() {
  const Vector<CHAR16> log = std::move(*gPendingChangeLog);
  if (log.empty()) return;
  LogIfFailed(WriteVariable(kChangeLogName, kFavouritesGuid, kStoredRuntimeVariable,
                            ViewBytes(log.data(), log.size() * sizeof(CHAR16))),
              u"Writing \"BiosEventLog\"");
}

// An operating system can write the variable too, so its last text may lack the terminator.
ChangeLines LoadLastModifiedList() {
  const VariableData log = ReadVariableAlloc(kChangeLogName, kFavouritesGuid);
  std::u16string_view rest(reinterpret_cast<const CHAR16*>(log.buffer.get()), log.size / sizeof(CHAR16));
  ChangeLines lines;
  while (!rest.empty()) {
    const size_t length = std::min(rest.find(u'\0'), rest.size());
    PoolPtr<CHAR16> line = DuplicateString({rest.data(), std::min(length, kLineCapacity - 1)});
    if (!line || !lines.Append(std::move(line))) break;
    rest.remove_prefix(std::min(length + 1, rest.size()));
  }
  return lines;
}
