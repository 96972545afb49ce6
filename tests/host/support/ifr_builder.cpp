/*
 * Writes IFR opcodes as bytes, in the order of the calls. The methods for single opcodes come down
 * to Add, which works out the length and keeps count of the open scopes, while Raw appends bytes
 * without looking at them. Package and FirstOpcode work on a finished copy, with open scopes
 * closed, so the builder can be extended afterwards.
 */
#include "tests/host/support/ifr_builder.h"

#include <bit>

namespace {

// The width must be 1, 2, 4 or 8, which give 0, 1, 2 and 3. Another width gives a wrong code
// without notice: 3 gives 0.
uint8_t SizeCode(uint8_t width) { return std::countr_zero(width); }

// Keeps the low bytes, lowest first: 0x1234 at width 1 becomes 0x34.
host::Bytes Narrow(uint64_t value, uint8_t width) { return host::CopyBytes(&value, width); }

}  // namespace

Ifr& Ifr::Add(uint8_t code, bool opensScope, const host::Bytes& fields) {
  IfrOpcode header{code, 0, opensScope};
  // The length counts the header too: a form's two-byte id and title make 2 + 4 = 6. The field has
  // seven bits, so an opcode can be at most 127 bytes long.
  header.Length = sizeof(header) + fields.size();
  // An opened scope raises the depth and an End lowers it, which tells Opcodes() how many are left
  // to close.
  depth_ += DepthChange(&header);
  return Raw(host::ToBytes(header)).Raw(fields);
}

Ifr& Ifr::Raw(const host::Bytes& bytes) {
  host::Append(opcodes_, bytes);
  return *this;
}

Ifr& Ifr::End(int scopes) {
  // A count of zero adds nothing, so a stream without open scopes can be closed as well.
  for (; scopes > 0; --scopes) Op(EFI_IFR_END_OP);
  return *this;
}

EFI_IFR_QUESTION_HEADER Ifr::Header(Question question) {
  return {{question.prompt, question.help}, question.id, question.store, question.offset, question.flags};
}

Ifr& Ifr::Formset(const EFI_GUID& guid, const EFI_GUID& classGuid) {
  constexpr uint8_t kClassCount = 1;
  return Open(EFI_IFR_FORM_SET_OP, guid, kFormsetTitle, kFormsetHelp, kClassCount, classGuid);
}

Ifr& Ifr::Class(uint16_t formsetClass, uint16_t subclass) {
  constexpr uint8_t kClass = 3, kSubclass = 4;
  return Op(EFI_IFR_GUID_OP, EFI_GUID{}, kClass, formsetClass).Op(EFI_IFR_GUID_OP, EFI_GUID{}, kSubclass, subclass);
}

Ifr& Ifr::Varstore(EFI_VARSTORE_ID id, const EFI_GUID& guid, const std::string& name, uint16_t size) {
  return Op(EFI_IFR_VARSTORE_OP, guid, id, size, name);
}

Ifr& Ifr::EfiVarstore(EFI_VARSTORE_ID id, const EFI_GUID& guid, const std::string& name, uint16_t size,
                      uint32_t attributes) {
  return Op(EFI_IFR_VARSTORE_EFI_OP, id, guid, attributes, size, name);
}

Ifr& Ifr::OneOf(Question question, uint8_t width) {
  // Room for minimum, maximum and step, all zero: six bytes at width 2.
  return Ask(EFI_IFR_ONE_OF_OP, question, SizeCode(width), host::Bytes(3 * width));
}

Ifr& Ifr::Numeric(Question question, uint8_t width, uint64_t minimum, uint64_t maximum, uint64_t step) {
  // One byte holds both the size code and the way the number is displayed.
  const uint8_t flags = SizeCode(width) | EFI_IFR_DISPLAY_UINT_DEC;
  return Ask(EFI_IFR_NUMERIC_OP, question, flags, Narrow(minimum, width), Narrow(maximum, width), Narrow(step, width));
}

Ifr& Ifr::String(Question question, uint8_t minimum, uint8_t maximum) {
  return Ask(EFI_IFR_STRING_OP, question, minimum, maximum, uint8_t{0});
}

Ifr& Ifr::Password(Question question, uint16_t minimum, uint16_t maximum) {
  return Ask(EFI_IFR_PASSWORD_OP, question, minimum, maximum);
}

Ifr& Ifr::OrderedList(Question question, uint8_t containers) {
  return Ask(EFI_IFR_ORDERED_LIST_OP, question, containers, uint8_t{0});
}

Ifr& Ifr::Text(EFI_STRING_ID prompt, EFI_STRING_ID help, EFI_STRING_ID second) {
  return Op(EFI_IFR_TEXT_OP, prompt, help, second);
}

Ifr& Ifr::Subtitle(EFI_STRING_ID prompt) { return Op(EFI_IFR_SUBTITLE_OP, prompt, EFI_STRING_ID{0}, uint8_t{0}); }

Ifr& Ifr::Option(EFI_STRING_ID text, uint64_t value, uint8_t width, uint8_t flags) {
  return Op(EFI_IFR_ONE_OF_OPTION_OP, text, flags, SizeCode(width), Narrow(value, width));
}

Ifr& Ifr::Default(uint16_t id, uint64_t value, uint8_t width) {
  return Op(EFI_IFR_DEFAULT_OP, id, SizeCode(width), Narrow(value, width));
}

host::Bytes Ifr::Package() const {
  const host::Bytes opcodes = Opcodes();
  EFI_HII_PACKAGE_HEADER header{0, EFI_HII_PACKAGE_FORMS};
  // The length includes the package header: 20 bytes of opcodes give 24.
  header.Length = sizeof(header) + opcodes.size();
  return Join(header, opcodes);
}

const IfrOpcode* Ifr::FirstOpcode() {
  // The blank header behind the last opcode keeps a walk that looks one opcode ahead inside the
  // buffer.
  walkable_ = Join(Package(), IfrOpcode{});
  return reinterpret_cast<const IfrOpcode*>(&walkable_[sizeof(EFI_HII_PACKAGE_HEADER)]);
}
