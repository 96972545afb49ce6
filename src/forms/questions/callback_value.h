// A question's value on its way to a driver's Callback and back.
#pragma once

#include "forms/questions/stored_field.h"
#include "lib/text.h"

// The bytes of one field, which may be a password: they are wiped when they go.
class FieldBytes {
 public:
  FieldBytes() = default;
  // Zero-filled, and followed by enough zeros to end a text and to make up a whole EFI_IFR_TYPE_VALUE.
  explicit FieldBytes(const StoredField& field);

  // False when memory ran out.
  explicit operator bool() const { return bytes_ != nullptr; }
  const StoredField& Field() const { return field_; }
  CHAR16* Text() const { return reinterpret_cast<CHAR16*>(bytes_.get()); }
  EFI_IFR_TYPE_VALUE& Value() const { return *reinterpret_cast<EFI_IFR_TYPE_VALUE*>(bytes_.get()); }

  // Empty when memory ran out.
  FieldBytes Copy() const;
  // Cuts the text to the field, and fills the rest with zeros.
  void SetText(const CHAR16* text);
  [[nodiscard]] EFI_STATUS ReadFromCache();
  [[nodiscard]] EFI_STATUS WriteToCache() const;

 private:
  struct Wiper {
    size_t size;
    void operator()(uint8_t* bytes) const;
  };

  StoredField field_;
  std::unique_ptr<uint8_t[], Wiper> bytes_;
};

class CallbackValue {
 public:
  explicit CallbackValue(const ControlRecord& control) : control_(control) {}
  CallbackValue(const CallbackValue&) = delete;
  // Blanks the HII string that carried a password.
  ~CallbackValue();

  // Takes the value from the cache, or a password from `typed` when that is for the same field.
  [[nodiscard]] EFI_STATUS Load(const StoredField& field, FieldBytes typed);
  // Caches the value as the driver left it.
  void Store();
  // Remembers the value as it is now, for a driver that will answer that it takes no part. False when memory ran out.
  bool KeepAsPassed();
  // Forgets what the driver did to the value, which it only looked at: from now on it is the one that it was handed.
  void RestorePassed();

  // Nothing for a control that has no callback value.
  std::optional<uint8_t> Type() const;
  EFI_IFR_TYPE_VALUE& Value() { return bytes_ && !IsText() ? bytes_.Value() : reference_; }

 private:
  bool IsText() const { return Type() == EFI_IFR_TYPE_STRING; }
  bool IsPassword() const { return IsOpcode(control_.opcode, EFI_IFR_PASSWORD_OP); }
  void TakeReturnedText();

  const ControlRecord& control_;
  FieldBytes bytes_;
  FieldBytes passed_;
  EFI_IFR_TYPE_VALUE reference_{};  // of a question that is passed as a string id, or as nothing
  EFI_STRING_ID addedString_ = kNoString;
  bool plainText_ = false;  // typed or set by the driver, and so not yet in its stored form
  EFI_IFR_TYPE_VALUE passedReference_{};
  bool passedPlainText_ = false;
  bool textReturned_ = true;  // false once the driver's own text is no longer wanted
};
