// Writes IFR for tests:
//
//   Ifr().Formset().Varstore(1, kGuid, "Store", 4).Form(1)
//       .SuppressIf().EqIdVal(7, 1)
//           .Checkbox({.id = 8, .offset = 2}).End()
//       .End()
//
// Formsets, forms, questions, conditions and checks open a scope. Opcodes() closes those that are still open.
#pragma once

#include "forms/records/records.h"
#include "tests/host/uefi/data.h"

// Names the formset itself. FormsTest::Publish gives each package list a GUID of its own, counted
// up from this one.
inline constexpr EFI_GUID kTestFormsetGuid = "11111111-2222-4333-8444-555555555555"_guid;

// Gathers opcodes in call order, and its methods return the builder so that calls can be chained.
// Nothing checks that the nesting or the ids make sense, so a test can also write forms that a
// real driver would not.
class Ifr {
 public:
  // A plain aggregate, so that a test names only the fields it cares about, in this order: {.id =
  // 8, .offset = 2} belongs to store 1 and has no texts.
  struct Question {
    EFI_QUESTION_ID id = 0;
    EFI_VARSTORE_ID store = 1;
    uint16_t offset = 0;
    uint8_t flags = 0;
    EFI_STRING_ID prompt = 0;
    EFI_STRING_ID help = 0;
  };

  // Formset() refers to these two ids, so the strings published with the forms should give them a
  // text.
  static constexpr EFI_STRING_ID kFormsetTitle = 2;
  static constexpr EFI_STRING_ID kFormsetHelp = 3;

  // Any opcode. Each field is written in the size of its type; a std::string with its terminator.
  template <class... Fields>
  Ifr& Op(uint8_t code, const Fields&... fields) {
    return Add(code, false, Join(fields...));
  }
  // As Op, but with the scope bit set: the opcodes that follow lie inside this one until its
  // End().
  template <class... Fields>
  Ifr& Open(uint8_t code, const Fields&... fields) {
    return Add(code, true, Join(fields...));
  }
  // Closes the innermost scopes first: End(2) after a form's question leaves both the question and
  // the form.
  Ifr& End(int scopes = 1);
  // The depth stays as it was, so a scope opened in raw bytes is not closed by Opcodes().
  Ifr& Raw(const host::Bytes& bytes);

  Ifr& Formset(const EFI_GUID& guid = kTestFormsetGuid,
               const EFI_GUID& classGuid = EFI_HII_PLATFORM_SETUP_FORMSET_GUID);
  Ifr& Class(uint16_t formsetClass, uint16_t subclass);
  Ifr& Varstore(EFI_VARSTORE_ID id, const EFI_GUID& guid, const std::string& name, uint16_t size);
  Ifr& EfiVarstore(EFI_VARSTORE_ID id, const EFI_GUID& guid, const std::string& name, uint16_t size,
                   uint32_t attributes = 7);
  Ifr& NameValueStore(EFI_VARSTORE_ID id, const EFI_GUID& guid) { return Op(EFI_IFR_VARSTORE_NAME_VALUE_OP, id, guid); }
  Ifr& Form(EFI_FORM_ID id, EFI_STRING_ID title = 0) { return Open(EFI_IFR_FORM_OP, id, title); }

  Ifr& OneOf(Question question, uint8_t width = 1);
  // The default maximum is cut to the width, so it sets no limit at any size: 255 for one byte,
  // 65535 for two.
  Ifr& Numeric(Question question, uint8_t width = 1, uint64_t minimum = 0, uint64_t maximum = UINT64_MAX,
               uint64_t step = 0);
  Ifr& Checkbox(Question question, uint8_t flags = 0) { return Ask(EFI_IFR_CHECKBOX_OP, question, flags); }
  Ifr& String(Question question, uint8_t minimum, uint8_t maximum);
  Ifr& Password(Question question, uint16_t minimum, uint16_t maximum);
  Ifr& OrderedList(Question question, uint8_t containers);
  Ifr& Date(Question question, uint8_t storage = 0) { return Ask(EFI_IFR_DATE_OP, question, storage); }
  Ifr& Time(Question question, uint8_t storage = 0) { return Ask(EFI_IFR_TIME_OP, question, storage); }
  Ifr& Action(Question question, EFI_STRING_ID config = 0) { return Ask(EFI_IFR_ACTION_OP, question, config); }
  // A question opcode of any shape.
  template <class... Fields>
  Ifr& Ask(uint8_t code, Question question, const Fields&... fields) {
    // The question header comes first in each question opcode, ahead of the fields that are its
    // own.
    return Open(code, Header(question), fields...);
  }

  Ifr& SuppressIf() { return Open(EFI_IFR_SUPPRESS_IF_OP); }
  Ifr& GrayOutIf() { return Open(EFI_IFR_GRAY_OUT_IF_OP); }
  Ifr& InconsistentIf(EFI_STRING_ID error = 0) { return Open(EFI_IFR_INCONSISTENT_IF_OP, error); }
  Ifr& NoSubmitIf(EFI_STRING_ID error = 0) { return Open(EFI_IFR_NO_SUBMIT_IF_OP, error); }

  // These open no scope.
  Ifr& Ref(EFI_FORM_ID form) { return Ref(form, Question{.store = 0}); }
  // The form to go to follows the question header. The short version above sets the store to 0, as
  // a plain link keeps no value.
  Ifr& Ref(EFI_FORM_ID form, Question question) { return Op(EFI_IFR_REF_OP, Header(question), form); }
  Ifr& Text(EFI_STRING_ID prompt = 0, EFI_STRING_ID help = 0, EFI_STRING_ID second = 0);
  Ifr& Subtitle(EFI_STRING_ID prompt = 0);
  // The width has to be given again to match the question around it, as nothing is carried over
  // from there.
  Ifr& Option(EFI_STRING_ID text, uint64_t value, uint8_t width = 1, uint8_t flags = 0);
  Ifr& Default(uint16_t id, uint64_t value, uint8_t width = 1);
  // An expression goes right after the opcode that opens the condition and before the questions
  // that it governs.
  Ifr& EqIdVal(EFI_QUESTION_ID question, uint16_t value) { return Op(EFI_IFR_EQ_ID_VAL_OP, question, value); }
  Ifr& Number(uint64_t value) { return Op(EFI_IFR_UINT64_OP, value); }
  Ifr& True() { return Op(EFI_IFR_TRUE_OP); }
  Ifr& False() { return Op(EFI_IFR_FALSE_OP); }

  // Closes the scopes in a copy, so this builder stays open for more: after Formset().Form(1) the
  // copy gets two End opcodes and `depth_` here is still 2.
  host::Bytes Opcodes() const { return Ifr(*this).End(depth_).opcodes_; }
  // The same behind a package header.
  host::Bytes Package() const;
  // The first opcode, in a buffer that may be walked and that lasts until the next change.
  const IfrOpcode* FirstOpcode();

 private:
  static EFI_IFR_QUESTION_HEADER Header(Question question);

  // Puts the encoded fields one after another, left to right, with no padding between them. No
  // fields give no bytes, as for True().
  template <class... Fields>
  static host::Bytes Join(const Fields&... fields) {
    host::Bytes bytes;
    (host::Append(bytes, Encode(fields)), ...);
    return bytes;
  }
  template <class Field>
  static host::Bytes Encode(const Field& field) {
    // A bare 1 is an int and would take four bytes where the opcode may want one or two, shifting
    // all fields behind it. This stops the build instead.
    static_assert(!std::is_same_v<Field, int>, "give the field its width, as in uint16_t{1}");
    return host::ToBytes(field);
  }
  // Chosen over the template for bytes that are already encoded, such as a value narrowed to its
  // width, which go in unchanged.
  static host::Bytes Encode(const host::Bytes& field) { return field; }

  Ifr& Add(uint8_t code, bool opensScope, const host::Bytes& fields);

  host::Bytes opcodes_;
  // Holds what FirstOpcode() points into. It is separate from `opcodes_` because it also has the
  // package header, the closing End opcodes and the blank one behind them.
  host::Bytes walkable_;
  // The scopes opened through Add and not yet closed.
  int depth_ = 0;
};
