// Writes the records of an NVAR store for tests. A store is its records, one after the other.
#pragma once

#include "tests/host/uefi/data.h"

struct TestNvarRecord {
  static constexpr uint8_t kAscii = 0x02, kInlineGuid = 0x04, kDataOnly = 0x08, kExtended = 0x10, kValid = 0x80;

  std::u16string name;
  EFI_GUID guid;
  host::Bytes data;
  uint8_t flags = kValid | kInlineGuid;
  uint32_t next = 0xFFFFFF;
  uint8_t guidIndex = 0;

  // An extended header gets a correct checksum.
  host::Bytes Bytes() const;
};
