// A driver's answer to a configuration request. The first byte is the width asked for, and each other byte is one
// character of the answer.
#include <string>
#include <vector>

#include "forms/config/config_strings.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"

namespace {

// Whatever was read must come back unchanged when it is written as a block and read again.
void ReadAndWriteBack(const std::u16string& response, const CHAR16* valueName, size_t width) {
  std::vector<uint8_t> value(width);
  if (EFI_ERROR(ParseConfigResponse(response.c_str(), valueName, value))) return;

  ConfigText text;
  text.Append(u"GUID=&NAME=&PATH=");
  AppendOffsetWidth(text, 0, width);
  text.Append(kConfigValueKey);
  text.AppendBlock(value);
  text.Append(u"&Name=");
  text.AppendNamedValue(value);
  std::vector<uint8_t> again(width, 0xEE);
  if (EFI_ERROR(ParseConfigResponse(text.Text(), nullptr, again)) || again != value) host::Fail("the value changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  if (size == 0) return 0;
  std::u16string response(data + 1, data + size);
  ReadAndWriteBack(response, nullptr, data[0]);
  ReadAndWriteBack(response, u"Name", data[0]);
  StripConfigValues(response.data());
  if (FindConfigField(response.c_str(), kConfigValueKey)) host::Fail("a value was left in the request");
  return 0;
}
