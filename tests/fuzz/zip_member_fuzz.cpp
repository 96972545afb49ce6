// The input is a downloaded archive.
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/zip_entry.h"
#include "update/net/zlib_inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  host::ForgetStatusCodes();  // the unpacker reports what it refuses, and a long run would keep it all
  ZipMember member;
  if (UnzipRom({data, size}, 1 << 20, member) != EFI_SUCCESS) {
    if (member.data) host::Fail("a refused archive left an image");
    return 0;
  }
  if (member.size == 0 || member.name[0] == 0) host::Fail("an empty image or name passed");
  const uint32_t expected =
      size >= 18 ? uint32_t(data[14] | data[15] << 8 | data[16] << 16 | uint32_t(data[17]) << 24) : 0;
  if (Crc32({member.data.get(), member.size}) != expected) host::Fail("the image does not match its CRC");
  IsPlainCapsuleName(member.name);
  return 0;
}
