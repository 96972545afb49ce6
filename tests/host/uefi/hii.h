// Package lists for the HII database. The database, string, font and routing protocols are there from power-on, and so
// is the driver's own package list on gImageHandle. The font's glyphs are 8 pixels wide, or 16 in East Asian scripts.
#pragma once

#include <map>

#include "platform/efi/hii.h"
#include "tests/host/uefi/data.h"

namespace host {

using StringTable = std::map<EFI_STRING_ID, std::u16string>;

// PackageList(kGuid).Forms(ifr).Strings("en-US", {{1, u"English"}, {2, u"Main"}}).Register(driver)
class PackageList {
 public:
  explicit PackageList(const EFI_GUID& guid) : guid_(guid) {}

  // `body` is what follows the package header.
  PackageList& Package(uint8_t type, const Bytes& body);
  PackageList& Forms(const Bytes& opcodes) { return Package(EFI_HII_PACKAGE_FORMS, opcodes); }
  PackageList& Strings(const std::string& language, const StringTable& strings);

  Bytes Build() const;
  EFI_HII_HANDLE Register(EFI_HANDLE driver = nullptr) const;
  // Replaces the packages of `handle` that are of the types in this list.
  void Update(EFI_HII_HANDLE handle) const;

 private:
  EFI_GUID guid_;
  Bytes packages_;
};

void RemovePackageList(EFI_HII_HANDLE handle);

// Empty when there is no such string.
std::u16string HiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id, const std::string& language = "en-US");

}  // namespace host
