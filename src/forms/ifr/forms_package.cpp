#include "forms/ifr/forms_package.h"

#include <climits>

#include "forms/strings/hii_protocols.h"

FormsPackage::FormsPackage(ByteView package) {
  const auto header = ReadAt<EFI_HII_PACKAGE_HEADER>(package, 0);
  if (!header || header->Length < sizeof(*header) || header->Length > package.size()) return;
  outOfMemory_ = true;
  if (!startBits_.Resize(header->Length / CHAR_BIT + 1)) return;
  const size_t length = MarkOpcodes(package.first(header->Length));
  if (!bytes_.Resize(length + sizeof(IfrOpcode))) return;
  std::copy_n(package.begin(), length, bytes_.begin());
  outOfMemory_ = false;
}

FormsPackage FormsPackage::WithoutMemory() {
  FormsPackage package;
  package.outOfMemory_ = true;
  return package;
}

// Gives the offset at which the sound opcodes end. Whatever follows the formset is left out.
size_t FormsPackage::MarkOpcodes(ByteView package) {
  size_t offset = sizeof(EFI_HII_PACKAGE_HEADER);
  int depth = 0;
  bool inFormset = false;
  while (offset < package.size() && (!inFormset || depth > 0)) {
    const auto opcode = ReadAt<IfrOpcode>(package, offset);
    malformed_ = !opcode || opcode->Length < sizeof(IfrOpcode) || !FitsIn(offset, opcode->Length, package.size());
    if (malformed_) break;
    inFormset |= opcode->OpCode == EFI_IFR_FORM_SET_OP;
    if (inFormset) depth += DepthChange(&*opcode);
    startBits_[offset / CHAR_BIT] |= 1 << offset % CHAR_BIT;
    offset += opcode->Length;
  }
  return offset;
}

const IfrOpcode* FormsPackage::OpcodeAt(uint64_t offset) const {
  if (offset >= bytes_.size() || offset >= Length()) return nullptr;
  if (!(startBits_[offset / CHAR_BIT] & 1 << offset % CHAR_BIT)) return nullptr;
  return reinterpret_cast<const IfrOpcode*>(&bytes_[offset]);
}

FormsPackage ExtractFormsPackage(ByteView packageList) {
  size_t offset = sizeof(EFI_HII_PACKAGE_LIST_HEADER);
  while (const auto header = ReadAt<EFI_HII_PACKAGE_HEADER>(packageList, offset)) {
    if (header->Type == EFI_HII_PACKAGE_END || header->Length < sizeof(*header)) break;
    if (header->Type == EFI_HII_PACKAGE_FORMS) {
      FormsPackage package(packageList.subspan(offset));
      if (package.LackedMemory() || IsOpcode(package.FirstOpcode(), EFI_IFR_FORM_SET_OP)) return package;
      break;
    }
    offset += header->Length;
  }
  return {};
}

FormsPackage ExportFormsPackage(EFI_HII_HANDLE handle) {
  // A null handle would export the whole database.
  if (!handle || (!gHiiDatabase && EFI_ERROR(LocateHiiProtocols()))) return {};
  EFI_HII_PACKAGE_LIST_HEADER probe;
  UINTN size = 0;
  if (gHiiDatabase->ExportPackageLists(gHiiDatabase, handle, &size, &probe) != EFI_BUFFER_TOO_SMALL) return {};
  const UINTN capacity = size;
  const PageBlock block(std::max<UINTN>(size, 1));  // a list that claims no size still gets its second call
  auto* list = static_cast<EFI_HII_PACKAGE_LIST_HEADER*>(block.get());
  if (!list) return FormsPackage::WithoutMemory();
  if (EFI_ERROR(gHiiDatabase->ExportPackageLists(gHiiDatabase, handle, &size, list))) return {};
  return ExtractFormsPackage(ViewBytes(list, std::min(size, capacity)));
}
