#include "screens/front/change_list.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/variables/variable_cache.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "screens/core/item_values.h"
#include "screens/core/setup_entry.h"
#include "screens/engine_pages/listed_settings.h"
#include "screens/favourites/favourites.h"

namespace {

// Terminated texts, one straight after the other. It shares the favourites' GUID.
constexpr CHAR16 kChangeLogName[] = u"BiosEventLog";

// With the terminator.
constexpr size_t kLineCapacity = 200;
constexpr size_t kTimeStampCapacity = 50;
constexpr size_t kSettingLineCapacity = 100;

constinit Global<Vector<CHAR16>> gPendingChangeLog;

// The texts of values

// `value` is a question's bytes. The first option stands in when none has that value.
size_t GetOptionIndex(std::span<const QuestionOption> options, ByteView value) {
  const auto found = std::find_if(options.begin(), options.end(), [value](const QuestionOption& option) {
    return option.value == ReadPadded<uint64_t>(value);
  });
  return found == options.end() ? 0 : found - options.begin();
}

PoolPtr<CHAR16> StringOrEmpty(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  PoolPtr<CHAR16> text = id == kNoString ? nullptr : GetHiiString(handle, id);
  return text ? std::move(text) : StrDuplicate(u"");
}

PoolPtr<CHAR16> FormatOption(const ControlRecord& control, ByteView value, bool& lost) {
  QuestionOptions list;
  const EFI_STATUS status = GetOptionList(control, list);
  lost |= status == EFI_OUT_OF_RESOURCES;
  if (EFI_ERROR(status) || list.options.empty()) return nullptr;
  PoolPtr<CHAR16> text = StringOrEmpty(list.handle, list.options[GetOptionIndex(list.options, value)].text);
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

PoolPtr<CHAR16> FormatChange(const ControlRecord& control, const CHAR16* before, const CHAR16* now) {
  const PoolPtr<CHAR16> prompt = PromptOf(control);
  const PoolPtr<CHAR16> plainBefore = StripColourEscapes(before), plainNow = StripColourEscapes(now);
  if (!prompt || !plainBefore || !plainNow) return nullptr;
  CHAR16 line[kLineCapacity];
  FormatUnicodeN(line, std::size(line), u"%s [%s]->[%s]", prompt.get(), plainBefore.get(), plainNow.get());
  return StrDuplicate(line);
}

// Null for a setting that reads as it did, or whose value has no text, and also when memory runs short, which sets
// `lost`.
PoolPtr<CHAR16> DescribeChange(const ControlRecord& control, bool& lost) {
  const uint16_t width = GetQuestionWidth(control.opcode), offset = GetQuestionOffset(control);
  Vector<uint8_t> before, now;
  if (!before.Resize(width) || !now.Resize(width)) {
    lost = true;
    return nullptr;
  }
  CopyVariableBytes(kReadBytes, *gEntrySnapshot, control.variableIndex, offset, before);
  GetVariableValue(control.variableIndex, offset, width, now.data());
  if (SameBytes(before, now)) return nullptr;

  const PoolPtr<CHAR16> beforeText = FormatValue(control, before, lost), nowText = FormatValue(control, now, lost);
  if (!beforeText || !nowText || StrEqual(beforeText.get(), nowText.get())) return nullptr;
  PoolPtr<CHAR16> line = FormatChange(control, beforeText.get(), nowText.get());
  lost |= !line;
  return line;
}

bool IsChangeListed(const ChangeLines& lines, const CHAR16* line) {
  return std::any_of(lines.begin(), lines.end(), [line](const auto& each) { return StrEqual(each.get(), line); });
}

// A value that moves by itself is no change of the user's.
bool IsReading(const ControlRecord& control) { return control.flags & kControlReadOnly && control.RefreshInterval(); }

// Says whether every change made it into the list.
bool AppendChangesOf(const PageRecord& page, ChangeLines& lines) {
  bool lost = false;
  for (const ControlRecord* control : PageControls(page)) {
    PoolPtr<CHAR16> line = IsListedSetting(*control) && !IsReading(*control) ? DescribeChange(*control, lost) : nullptr;
    if (line && !IsChangeListed(lines, line.get()) && !lines.Append(std::move(line))) return false;
  }
  return !lost;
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
  GetVariableValue(control.variableIndex, offset, width, now.data());
  bool lost = false;
  PoolPtr<CHAR16> value = FormatValue(control, now, lost);
  const PoolPtr<CHAR16> prompt = PromptOf(control);
  const PoolPtr<CHAR16> plain = StripColourEscapes(value ? value.get() : u"");
  if (!prompt || !plain) return nullptr;
  CHAR16 line[kSettingLineCapacity];
  FormatUnicodeN(line, std::size(line), u"%s [%s]", prompt.get(), plain.get());
  return StrDuplicate(line);
}

ChangeLines BuildChangeList() {
  gPendingChangeLog->Clear();
  ChangeLines lines;
  if (!*gEntrySnapshot) return lines;
  bool complete = true;
  for (const PageRecord* page : Pages()) {
    if (HasListedSettings(*page)) complete &= AppendChangesOf(*page, lines);
  }
  // A log that leaves out a change would misstate the save; the last whole one stays instead.
  if (complete && !lines.empty()) *gPendingChangeLog = BuildChangeLog(lines);
  return lines;
}

void StorePendingChangeLog() {
  const Vector<CHAR16> log = std::move(*gPendingChangeLog);
  if (log.empty()) return;
  WriteVariable(kChangeLogName, kFavouritesGuid, kStoredRuntimeVariable,
                ViewBytes(log.data(), log.size() * sizeof(CHAR16)));
}

// An operating system can write the variable too, so its last text may lack the terminator.
ChangeLines ReadChangeLog() {
  const VariableData log = ReadVariableAlloc(kChangeLogName, kFavouritesGuid);
  std::u16string_view rest(reinterpret_cast<const CHAR16*>(log.buffer.get()), log.size / sizeof(CHAR16));
  ChangeLines lines;
  while (!rest.empty()) {
    const size_t length = std::min(rest.find(u'\0'), rest.size());
    PoolPtr<CHAR16> line = StrDuplicate({rest.data(), std::min(length, kLineCapacity - 1)});
    if (!line || !lines.Append(std::move(line))) break;
    rest.remove_prefix(std::min(length + 1, rest.size()));
  }
  return lines;
}
