#include "forms/variables/nvar.h"

#include <numeric>

namespace {

struct [[gnu::packed]] NvarHeader {
  uint32_t signature;
  uint16_t size;
  uint32_t next : 24;
  uint32_t flags : 8;
};
static_assert(sizeof(NvarHeader) == 10);

constexpr uint32_t kSignature = 0x5241564E;  // NVAR
constexpr uint16_t kErasedSize = 0xFFFF;
constexpr uint32_t kNoNextVersion = 0xFFFFFF;
constexpr uint8_t kErasedFlags = 0xFF;

constexpr uint8_t kAsciiName = 0x02;
constexpr uint8_t kGuidInRecord = 0x04;
constexpr uint8_t kDataOnly = 0x08;
constexpr uint8_t kExtendedHeader = 0x10;
constexpr uint8_t kValid = 0x80;

// The extended header ends the record: its attributes come first, its own size last.
constexpr size_t kLeastExtendedSize = sizeof(uint8_t) + sizeof(uint16_t);
constexpr uint8_t kHasChecksum = 0x01;

// Nothing unless its size is good enough to step over the record.
std::optional<NvarHeader> ReadHeader(size_t offset, const NvarStore& store) {
  const auto header = ReadAt<NvarHeader>(store.image, offset);
  if (!header || header->size <= sizeof(NvarHeader) || header->size == kErasedSize) return std::nullopt;
  return FitsIn(offset, header->size, store.image.size()) ? header : std::nullopt;
}

bool ChecksumHolds(const NvarHeader& header, ByteView body) {
  const unsigned head = (header.size & 0xFF) + (header.size >> 8) + header.flags;
  return static_cast<uint8_t>(std::accumulate(body.begin(), body.end(), head)) == 0;
}

// What follows the header, without the extended header. Nothing when that one is unsound.
std::optional<ByteView> ReadContents(const NvarHeader& header, ByteView body) {
  if (!(header.flags & kExtendedHeader)) return body;
  if (body.size() < kLeastExtendedSize) return std::nullopt;
  const size_t extendedSize = *ReadAt<uint16_t>(body, body.size() - sizeof(uint16_t));
  if (extendedSize < kLeastExtendedSize || extendedSize > body.size()) return std::nullopt;

  const ByteView contents = body.first(body.size() - extendedSize);
  const bool summed = (body[contents.size()] & kHasChecksum) && (header.flags & kValid);
  if (summed && !ChecksumHolds(header, body)) return std::nullopt;
  return contents;
}

std::optional<EFI_GUID> ReadGuid(ByteReader& in, uint8_t flags, const NvarStore& store) {
  if (flags & kGuidInRecord) return in.Read<EFI_GUID>();
  const size_t fromEnd = (in.Read<uint8_t>() + 1) * sizeof(EFI_GUID);
  if (fromEnd > store.image.size()) return std::nullopt;
  return ReadAt<EFI_GUID>(store.image, store.image.size() - fromEnd);
}

ByteView ReadName(ByteReader& in, uint8_t flags) {
  if (!(flags & kAsciiName)) return in.ReadUtf16String();
  const std::string_view name = in.ReadAsciiString();
  return ViewBytes(name.data(), name.size());
}

// Nothing unless the record is sound.
std::optional<NvarRecord> ReadRecord(size_t offset, const NvarStore& store) {
  const auto header = ReadHeader(offset, store);
  if (!header || header->signature != kSignature || header->flags == kErasedFlags) return std::nullopt;

  NvarRecord record{offset, header->size, std::nullopt, static_cast<uint8_t>(header->flags), {}, {}, {}};
  if (const size_t next = header->next; next != kNoNextVersion) {
    if (next < record.size || !FitsIn(offset, next, store.image.size())) return std::nullopt;
    record.newer = offset + next;
  }

  const auto contents = ReadContents(*header, store.image.subspan(offset, record.size).subspan(sizeof(NvarHeader)));
  if (!contents) return std::nullopt;
  ByteReader in(*contents);
  if (!(record.flags & kDataOnly)) {
    const auto guid = ReadGuid(in, record.flags, store);
    if (!guid) return std::nullopt;
    record.guid = *guid;
    record.name = ReadName(in, record.flags);
  }
  record.data = in.TakeRest();
  if (in.Failed()) return std::nullopt;
  return record;
}

std::optional<NvarRecord> FindNamedRecord(size_t offset, const NvarStore& store) {
  while (const auto header = ReadHeader(offset, store)) {
    const auto record = ReadRecord(offset, store);
    if (record && (record->flags & kValid) && !(record->flags & kDataOnly)) return record;
    offset += header->size;
  }
  return std::nullopt;
}

}  // namespace

NvarStore NvarInitStore(ByteView image, size_t startOffset) {
  const NvarStore store{image, startOffset};
  return NvarIsValidRecord(startOffset, store) ? store : NvarStore{};
}

bool NvarIsValidRecord(size_t offset, const NvarStore& store) { return ReadRecord(offset, store).has_value(); }

std::optional<NvarRecord> NvarFirstRecord(const NvarStore& store) { return FindNamedRecord(store.start, store); }

std::optional<NvarRecord> NvarNextRecord(const NvarRecord& record, const NvarStore& store) {
  return FindNamedRecord(record.offset + record.size, store);
}

bool NvarMatchName(const NvarRecord& record, std::u16string_view name, const EFI_GUID& guid) {
  const ByteView wide = ViewBytes(name.data(), name.size() * sizeof(CHAR16));
  const bool sameName = record.flags & kAsciiName
                            ? std::equal(name.begin(), name.end(), record.name.begin(), record.name.end())
                            : SameBytes(wide, record.name);
  return sameName && record.guid == guid;
}

std::optional<NvarRecord> NvarFindVariable(std::u16string_view name, const EFI_GUID& guid, const NvarStore& store) {
  auto record = NvarFirstRecord(store);
  while (record && !NvarMatchName(*record, name, guid)) record = NvarNextRecord(*record, store);
  return record;
}

ByteView NvarGetData(const NvarRecord& record, const NvarStore& store) {
  NvarRecord newest = record;
  while (const auto newer = newest.newer ? ReadRecord(*newest.newer, store) : std::nullopt) newest = *newer;
  return newest.data;
}

std::optional<ByteView> NvarGetVariable(std::u16string_view name, const EFI_GUID& guid, const NvarStore& store) {
  const auto record = NvarFindVariable(name, guid, store);
  if (!record) return std::nullopt;
  return NvarGetData(*record, store);
}
