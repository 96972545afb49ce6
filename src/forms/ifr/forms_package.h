#pragma once

#include "forms/ifr/opcode.h"
#include "platform/bytes.h"
#include "platform/efi/hii.h"
#include "platform/vector.h"

// Our own copy of an HII package, cut off where its chain of opcodes breaks and ended as opcode.h wants it.
class FormsPackage {
 public:
  FormsPackage() = default;
  // `package` begins with its header. The result is empty without memory, and when the header claims too much.
  explicit FormsPackage(ByteView package);
  // Empty because memory ran short, which a caller must not take for a package list without forms.
  static FormsPackage WithoutMemory();

  explicit operator bool() const { return !bytes_.empty(); }
  // As the header gives them.
  uint8_t Type() const { return Header().Type; }
  uint32_t Length() const { return Header().Length; }
  // An opcode before the end of the formset was shorter than its own header, or ran past the package.
  bool IsMalformed() const { return malformed_; }
  bool LackedMemory() const { return outOfMemory_; }

  // Null when there is none.
  const IfrOpcode* FirstOpcode() const { return OpcodeAt(sizeof(EFI_HII_PACKAGE_HEADER)); }
  // Offsets count from the package header. Null unless an opcode begins exactly there.
  const IfrOpcode* OpcodeAt(uint64_t offset) const;
  uint64_t OffsetOf(const IfrOpcode* opcode) const { return OpcodeAddress(opcode) - bytes_.data(); }

 private:
  EFI_HII_PACKAGE_HEADER Header() const {
    return ReadAt<EFI_HII_PACKAGE_HEADER>(bytes_, 0).value_or(EFI_HII_PACKAGE_HEADER{});
  }
  size_t MarkOpcodes(ByteView package);

  Vector<uint8_t> bytes_;
  Vector<uint8_t> startBits_;  // one bit for each byte
  bool malformed_ = false;
  bool outOfMemory_ = false;
};

// The first forms package of a package list, given with its header; empty unless that package begins with FORM_SET,
// or without memory.
FormsPackage ExtractFormsPackage(ByteView packageList);
// The same, from the HII database.
FormsPackage ExportFormsPackage(EFI_HII_HANDLE handle);
