// Reads NVAR store images, the form in which the board supplies its default values. An unsound record is never read.
//
// A store is a run of records, with a table of GUIDs growing down from its end. A record names a variable and holds
// its data; it may link to a later record with a newer version.
#pragma once

#include <optional>

#include "platform/bytes.h"
#include "platform/efi/base.h"

// The image must outlive the store and everything read from it.
struct NvarStore {
  ByteView image;
  size_t start = 0;
};

struct NvarRecord {
  size_t offset;
  size_t size;
  std::optional<size_t> newer;  // the offset of the next version
  uint8_t flags;
  EFI_GUID guid;  // a data-only record has neither GUID nor name
  ByteView name;  // ASCII or UTF-16, without the terminator
  ByteView data;
};

NvarStore NvarInitStore(ByteView image, size_t startOffset = 0);

bool NvarIsValidRecord(size_t offset, const NvarStore& store);

// The walk over the sound records that are in use and have a name.
std::optional<NvarRecord> NvarFirstRecord(const NvarStore& store);
std::optional<NvarRecord> NvarNextRecord(const NvarRecord& record, const NvarStore& store);

bool NvarMatchName(const NvarRecord& record, std::u16string_view name, const EFI_GUID& guid);
std::optional<NvarRecord> NvarFindVariable(std::u16string_view name, const EFI_GUID& guid, const NvarStore& store);

// The data of the record's newest sound version.
ByteView NvarGetData(const NvarRecord& record, const NvarStore& store);
std::optional<ByteView> NvarGetVariable(std::u16string_view name, const EFI_GUID& guid, const NvarStore& store);
