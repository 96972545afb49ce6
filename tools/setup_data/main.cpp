// write-setup-data <output> [<HII package list>...]
//
// Writes the board's setup data, with the formset of each package list precompiled.
#include <fstream>
#include <iostream>

#include "forms/strings/hii_protocols.h"
#include "forms/strings/platform_strings.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/variables.h"
#include "tools/setup_data/board.h"
#include "tools/setup_data/precompile.h"

namespace {

// The parser looks up names and default texts, so the strings go into an HII database.
EFI_HII_HANDLE Publish(const host::Bytes& list) {
  const auto header = ReadAt<EFI_HII_PACKAGE_LIST_HEADER>(list, 0);
  EFI_HII_HANDLE handle = nullptr;
  if (!header || header->PackageLength > list.size() || EFI_ERROR(LocateHiiProtocols()) ||
      EFI_ERROR(gHiiDatabase->NewPackageList(
          gHiiDatabase, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(list.data()), nullptr, &handle))) {
    throw std::runtime_error("not an HII package list");
  }
  return handle;
}

void AddForms(setup_data::Content& content, const std::string& path) try {
  const host::Bytes list = host::ReadHostFile(path);
  setup_data::Precompile(content, ExtractFormsPackage(list), Publish(list));
} catch (const std::runtime_error& error) {
  throw std::runtime_error(path + ": " + error.what());
}

void Write(const std::string& path, const host::Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!file.flush()) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace

int main(int count, char** arguments) try {
  if (count < 2) throw std::runtime_error("usage: write-setup-data <output> [<HII package list>...]");
  host::PowerOn();
  host::StoreValue(u"PlatformLang", kGlobalVariableGuid, std::string(kEnglish));

  setup_data::Content content = setup_data::BoardContent();
  for (int i = 2; i < count; ++i) AddForms(content, arguments[i]);
  setup_data::ApplyBoardRules(content);
  setup_data::Install(content);
  Write(arguments[1], setup_data::Serialize(content));
  return 0;
} catch (const std::runtime_error& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
