// Texts, and conversions from and to them.
#include "forms/expression/operators.h"
#include "forms/strings/hii_protocols.h"
#include "forms/strings/hii_strings.h"
#include "lib/config_hex.h"
#include "lib/format.h"
#include "lib/text.h"

namespace {

using Collation = EFI_UNICODE_COLLATION2_PROTOCOL;
using std::u16string_view;

constexpr uint64_t kNotFoundPosition = UINT64_MAX;

enum class FindFormat : uint8_t { CaseSensitive, CaseInsensitive };
enum class SpanFlags : uint8_t { FirstMatching, FirstNonMatching };

// By the format byte of TO_STRING.
constexpr const CHAR16* kNumberFormats[] = {u"%ld", u"%ld", u"%lx", u"%lX"};

// The one byte that TO_STRING, FIND and SPAN carry.
template <class Mode>
Mode ModeOf(const IfrOpcode* opcode) {
  return ReadField<Mode>(opcode, sizeof(IfrOpcode));
}

// At most `length` characters from `start` on.
u16string_view Slice(u16string_view text, uint64_t start, uint64_t length) {
  text.remove_prefix(std::min(start, text.size()));
  return {text.data(), std::min(length, text.size())};
}

void RaiseAsciiLetters(OperandText& text) {
  for (CHAR16& character : std::span(text.buffer.get(), text.View().size())) {
    if (character >= u'a' && character <= u'z') character -= u'a' - u'A';
  }
}

// Null once the evaluation has failed.
Collation* CollationFor(Evaluation& evaluation) {
  Collation* collation = nullptr;
  const EFI_STATUS status = LocateUnicodeCollation(collation);
  if (EFI_ERROR(status)) evaluation.Fail(status);
  return evaluation.Failed() ? nullptr : collation;
}

IfrValue StringLiteral(Evaluation&, const IfrOpcode* opcode) {
  return IfrValue::String(ReadOpcode<EFI_IFR_STRING_REF1>(opcode).StringId);
}

IfrValue StringById(Evaluation& evaluation, const IfrOpcode*) {
  const EFI_STRING_ID id = evaluation.PopId();
  const bool exists = id != kNoString && GetHiiString(evaluation.Control().handle, id);
  return exists ? IfrValue::String(id) : evaluation.NewString(u"");
}

template <auto Convert>
IfrValue ChangeCase(Evaluation& evaluation, const IfrOpcode*) {
  const OperandText text = evaluation.PopText();
  if (Collation* collation = CollationFor(evaluation)) (collation->*Convert)(collation, text.buffer.get());
  return evaluation.NewString(text.View());
}

IfrValue Match(Evaluation& evaluation, const IfrOpcode*) {
  const OperandText text = evaluation.PopText();
  const OperandText pattern = evaluation.PopText();
  Collation* collation = CollationFor(evaluation);
  return IfrValue::Boolean(collation && collation->MetaiMatch(collation, text.buffer.get(), pattern.buffer.get()));
}

IfrValue Length(Evaluation& evaluation, const IfrOpcode*) {
  return IfrValue::Number(evaluation.PopText(EFI_INVALID_PARAMETER, EFI_INVALID_PARAMETER).View().size());
}

IfrValue Catenate(Evaluation& evaluation, const IfrOpcode*) {
  const OperandText right = evaluation.PopText();
  const OperandText left = evaluation.PopText();
  const auto joined = FormatUnicodeAlloc(u"%s%s", left.View().data(), right.View().data());
  return joined ? evaluation.NewString(joined.get()) : evaluation.Fail(EFI_OUT_OF_RESOURCES);
}

IfrValue Mid(Evaluation& evaluation, const IfrOpcode*) {
  const uint64_t length = evaluation.PopNumber(EFI_UNSUPPORTED);
  const uint64_t start = evaluation.PopNumber(EFI_UNSUPPORTED);
  return evaluation.NewString(Slice(evaluation.PopText().View(), start, length));
}

IfrValue Find(Evaluation& evaluation, const IfrOpcode* opcode) {
  const auto format = ModeOf<FindFormat>(opcode);
  if (format > FindFormat::CaseInsensitive) return evaluation.Fail(EFI_UNSUPPORTED);
  const uint64_t start = evaluation.PopNumber(EFI_UNSUPPORTED);
  OperandText wanted = evaluation.PopText();
  OperandText text = evaluation.PopText();
  if (format == FindFormat::CaseInsensitive) {
    RaiseAsciiLetters(wanted);
    RaiseAsciiLetters(text);
  }
  static_assert(u16string_view::npos == kNotFoundPosition);
  return IfrValue::Number(start < text.View().size() ? text.View().find(wanted.View(), start) : kNotFoundPosition);
}

u16string_view TokenAt(u16string_view text, u16string_view delimiter, uint64_t index) {
  if (delimiter.empty()) return u"";
  for (; index > 0; --index) {
    const size_t position = text.find(delimiter);
    if (position == u16string_view::npos) return u"";
    text.remove_prefix(position + delimiter.size());
  }
  return Slice(text, 0, text.find(delimiter));
}

IfrValue Token(Evaluation& evaluation, const IfrOpcode*) {
  const uint64_t index = evaluation.PopNumber(EFI_UNSUPPORTED);
  const OperandText delimiter = evaluation.PopText();
  const OperandText text = evaluation.PopText();
  return evaluation.NewString(TokenAt(text.View(), delimiter.View(), index));
}

// `ranges` is pairs of lowest and highest character.
bool StopsSpan(CHAR16 character, u16string_view ranges, SpanFlags flags) {
  for (; ranges.size() >= 2; ranges.remove_prefix(2)) {
    const bool inside = character >= ranges[0] && character <= ranges[1];
    if (flags == (inside ? SpanFlags::FirstMatching : SpanFlags::FirstNonMatching)) return true;
  }
  return false;
}

IfrValue Span(Evaluation& evaluation, const IfrOpcode* opcode) {
  uint64_t position = evaluation.PopNumber(EFI_UNSUPPORTED);
  const OperandText charset = evaluation.PopText();
  const OperandText operand = evaluation.PopText();
  const u16string_view ranges = charset.View();
  const u16string_view text = operand.View();
  if (position >= text.size()) return evaluation.Fail(EFI_UNSUPPORTED);
  while (position < text.size() && !StopsSpan(text[position], ranges, ModeOf<SpanFlags>(opcode))) ++position;
  return IfrValue::Number(position);
}

// Of a text, only hexadecimal digits behind "0x" count.
IfrValue ToNumber(Evaluation& evaluation, const IfrOpcode*) {
  const IfrValue value = evaluation.PopValue();
  if (value.IsNumeric()) return IfrValue::Number(value.payload);
  if (!value.IsString()) return evaluation.Fail(EFI_UNSUPPORTED);

  constexpr u16string_view kHexPrefix = u"0X";
  OperandText text = evaluation.TextOf(value, EFI_NOT_FOUND);
  RaiseAsciiLetters(text);
  const CHAR16* prefix = StrFind(text.View().data(), kHexPrefix.data());
  if (!prefix) return IfrValue::Number(0);
  uint64_t number = 0;
  UINTN size = sizeof(number);
  const EFI_STATUS status = HexToBytesReversed(MutableBytesOf(number).data(), &size, prefix + kHexPrefix.size());
  return EFI_ERROR(status) ? evaluation.Fail(status) : IfrValue::Number(number);
}

IfrValue ToString(Evaluation& evaluation, const IfrOpcode* opcode) {
  const IfrValue value = evaluation.PopValue();
  if (value.IsString()) return value;
  if (value.IsBoolean()) return evaluation.NewString(value.IsTrue() ? u"True" : u"False");
  const auto format = ModeOf<uint8_t>(opcode);
  if (!value.IsNumber() || format >= std::size(kNumberFormats)) return evaluation.Fail(EFI_UNSUPPORTED);
  CHAR16 digits[sizeof("-9223372036854775808")];
  FormatUnicode(digits, kNumberFormats[format], value.payload);
  return evaluation.NewString(digits);
}

IfrValue ToBoolean(Evaluation& evaluation, const IfrOpcode*) {
  const IfrValue value = evaluation.PopValue();
  if (value.IsNumeric()) return IfrValue::Boolean(value.payload != 0);
  if (!value.IsString()) return {};
  const OperandText text = evaluation.TextOf(value, EFI_INVALID_PARAMETER);
  if (text.View() == u"true") return IfrValue::Boolean(true);
  return text.View() == u"false" ? IfrValue::Boolean(false) : IfrValue{};
}

}  // namespace

constexpr OperatorTable kStringOperators = {
    {EFI_IFR_STRING_REF1_OP, StringLiteral},
    {EFI_IFR_STRING_REF2_OP, StringById},
    {EFI_IFR_TO_LOWER_OP, ChangeCase<&Collation::StrLwr>},
    {EFI_IFR_TO_UPPER_OP, ChangeCase<&Collation::StrUpr>},
    {EFI_IFR_MATCH_OP, Match},
    {EFI_IFR_LENGTH_OP, Length},
    {EFI_IFR_CATENATE_OP, Catenate},
    {EFI_IFR_MID_OP, Mid},
    {EFI_IFR_FIND_OP, Find},
    {EFI_IFR_TOKEN_OP, Token},
    {EFI_IFR_SPAN_OP, Span},
    {EFI_IFR_TO_UINT_OP, ToNumber},
    {EFI_IFR_TO_STRING_OP, ToString},
    {EFI_IFR_TO_BOOLEAN_OP, ToBoolean},
};
