// What the HII database holds, for the protocols around it.
#pragma once

#include <optional>

#include "tests/host/uefi/hii.h"

namespace host {

struct StringPackage {
  std::string language;
  StringTable strings;
};

struct Package {
  uint8_t type;
  Bytes body;
};

struct StoredList {
  EFI_GUID guid;
  EFI_HANDLE driver;
  std::vector<Package> packages;  // all but the strings
  std::vector<StringPackage> languages;
};

// Null for an unknown handle.
StoredList* FindPackageList(EFI_HII_HANDLE handle);

// From and to the body of a string package.
std::optional<StringPackage> DecodeStrings(const Bytes& body);
Bytes EncodeStrings(const StringPackage& package);

}  // namespace host
