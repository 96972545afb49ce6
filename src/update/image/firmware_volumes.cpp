#include "update/image/firmware_volumes.h"

#include "platform/build_settings.h"
#include "platform/global.h"
#include "platform/pool.h"
#include "platform/protocol.h"
#include "update/image/lzma_decoder.h"

namespace {

// A real image nests a volume in a compressed section in a file of another volume: three levels. Far more would only
// come from a file made to exhaust the stack.
constexpr int kMaxNesting = 8;
// Larger than any flash part the utility writes.
constexpr uint64_t kMaxExpandedSize = 64u << 20;

constexpr size_t kFileHeaderSize = sizeof(EFI_FFS_FILE_HEADER);
// A large file's header ends in a 64-bit size, of which the low half is read.
constexpr size_t kLargeFileHeaderSize = kFileHeaderSize + sizeof(uint64_t);
constexpr size_t kStateByte = 23;
constexpr uint8_t kErased = 0xFF;
constexpr uint32_t kErasedWord = 0xFFFFFFFF;
constexpr size_t kExtendedVolumeHeaderMinimum = sizeof(EFI_GUID) + sizeof(uint32_t);  // its name and its size

// The compression section's fields after the common header: the plain length, then the kind.
constexpr size_t kCompressionFieldsSize = 5;
constexpr size_t kCompressionKindAt = 4;
constexpr uint8_t kNotCompressed = 0;
constexpr uint8_t kStandardCompression = 1;
constexpr size_t kShortestLzma = kLzmaHeaderSize + 1;

constexpr size_t AlignUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

struct FoundSection {
  ByteView bytes;  // with its header
  size_t headerSize = 0;
};

struct FoundFile {
  const EFI_FFS_FILE_HEADER* header = nullptr;
  uint8_t type = 0;
  ByteView contents;  // after its header
};

// Bytes that a compressed section expanded to.
struct Expanded {
  PoolPtr<uint8_t[]> data;
  size_t size = 0;

  ByteView View() const { return {data.get(), size}; }
  bool Allocate(uint64_t wanted) {
    if (wanted > kMaxExpandedSize) return false;
    size = wanted;
    data = PoolArray<uint8_t>(size ? size : 1);
    return data != nullptr;
  }
};

[[nodiscard]] EFI_STATUS SearchSections(ByteView list, EFI_SECTION_TYPE type, int depth, FoundSection& found);
[[nodiscard]] EFI_STATUS SearchVolumes(ByteView buffer, const EFI_GUID& name, int depth, FoundFile& found);

// The section's header size, when the section covers its header and fits in the list.
std::optional<FoundSection> SectionAt(ByteView list, size_t at) {
  const auto common = ReadAt<uint32_t>(list, at);
  if (!common) return std::nullopt;
  size_t headerSize = kSectionHeaderSize;
  size_t size = *common & kExtendedSectionSize;
  if (size == kExtendedSectionSize) {
    const auto extended = ReadAt<uint32_t>(list, at + kSectionHeaderSize);
    if (!extended) return std::nullopt;
    size = *extended;
    headerSize = kExtendedSectionHeaderSize;
  }
  if (size < headerSize || !FitsIn(at, size, list.size())) return std::nullopt;
  return FoundSection{list.subspan(at, size), headerSize};
}

// What the last find points into: one expansion for each level of nesting at most.
struct KeptExpansions {
  PoolPtr<uint8_t[]> byDepth[kMaxNesting + 1];

  void Clear() {
    for (PoolPtr<uint8_t[]>& kept : byDepth) kept.reset();
  }
};
constinit Global<KeptExpansions> gKept;

// Searches the expanded bytes, and keeps them only when the find points into them.
[[nodiscard]] EFI_STATUS SearchExpanded(Expanded& expanded, EFI_SECTION_TYPE type, int depth, FoundSection& found) {
  const EFI_STATUS status = SearchSections(expanded.View(), type, depth, found);
  if (!EFI_ERROR(status)) gKept->byDepth[depth] = std::move(expanded.data);
  return status;
}

bool ExpandLzma(ByteView packed, Expanded& expanded) {
  const auto size = LzmaDecodedSize(packed);
  return size && expanded.Allocate(*size) && DecodeLzma(packed, {expanded.data.get(), expanded.size});
}

bool IsListedExtractor(const EFI_GUID& guid) {
  for (const EFI_GUID& listed : kSectionExtractors)
    if (listed == guid) return true;
  return false;
}

// The firmware's extractor for that GUID. It allocates the output itself, so its size is checked afterwards.
bool ExtractWithFirmware(const EFI_GUID& guid, ByteView section, Expanded& expanded) {
  void* interface = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&guid, nullptr, &interface)) || !interface) return false;
  const auto* extractor = static_cast<const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL*>(interface);
  void* output = nullptr;
  UINTN outputSize = 0;
  uint32_t authentication = 0;
  const EFI_STATUS status = extractor->ExtractSection(extractor, section.data(), &output, &outputSize, &authentication);
  expanded.data.reset(static_cast<uint8_t*>(output));
  expanded.size = outputSize;
  return !EFI_ERROR(status) && output && outputSize <= kMaxExpandedSize;
}

// Nothing when the section is not one that the build lets us open, or it did not open: the search goes on after it.
std::optional<EFI_STATUS> OpenGuidedSection(const FoundSection& section, EFI_SECTION_TYPE type, int depth,
                                            FoundSection& found) {
  const auto fields = ReadAt<EFI_GUID_DEFINED_SECTION_FIELDS>(section.bytes, section.headerSize);
  if (!fields || !IsListedExtractor(fields->SectionDefinitionGuid)) return std::nullopt;
  Expanded expanded;
  if (fields->SectionDefinitionGuid == kLzmaSectionGuid) {
    const size_t dataOffset = fields->DataOffset;
    if (dataOffset < section.headerSize + sizeof(*fields) || dataOffset > section.bytes.size()) return std::nullopt;
    if (!ExpandLzma(section.bytes.subspan(dataOffset), expanded)) return std::nullopt;
  } else if (!ExtractWithFirmware(fields->SectionDefinitionGuid, section.bytes, expanded)) {
    return std::nullopt;
  }
  return SearchExpanded(expanded, type, depth, found);
}

[[nodiscard]] EFI_STATUS ExpandStandardCompression(ByteView packed, Expanded& expanded) {
  auto* decompress = LocateProtocol<EFI_DECOMPRESS_PROTOCOL>();
  if (!decompress) return EFI_NOT_FOUND;
  uint32_t size = 0;
  uint32_t scratchSize = 0;
  EFI_STATUS status = decompress->GetInfo(decompress, packed.data(), packed.size(), &size, &scratchSize);
  if (EFI_ERROR(status)) return status;
  const auto scratch = PoolArray<uint8_t>(scratchSize ? scratchSize : 1);
  if (!expanded.Allocate(size) || !scratch) return EFI_OUT_OF_RESOURCES;
  return decompress->Decompress(decompress, packed.data(), packed.size(), expanded.data.get(), size, scratch.get(),
                                scratchSize);
}

[[nodiscard]] EFI_STATUS OpenCompressionSection(const FoundSection& section, EFI_SECTION_TYPE type, int depth,
                                                FoundSection& found) {
  const ByteView fields = section.bytes.subspan(section.headerSize);
  if (fields.size() < kCompressionFieldsSize) return EFI_INVALID_PARAMETER;
  const ByteView packed = fields.subspan(kCompressionFieldsSize);
  Expanded expanded;
  switch (fields[kCompressionKindAt]) {
    case kNotCompressed: return SearchSections(packed, type, depth, found);
    case kStandardCompression:
      if (const EFI_STATUS status = ExpandStandardCompression(packed, expanded); EFI_ERROR(status)) return status;
      break;
    default:
      if (packed.size() < kShortestLzma) return EFI_INVALID_PARAMETER;
      if (!ExpandLzma(packed, expanded)) return EFI_VOLUME_CORRUPTED;
  }
  return SearchExpanded(expanded, type, depth, found);
}

[[nodiscard]] EFI_STATUS SearchSections(ByteView list, EFI_SECTION_TYPE type, int depth, FoundSection& found) {
  if (depth > kMaxNesting) return EFI_NOT_FOUND;
  size_t step = 0;
  for (size_t at = 0; FitsIn(at, kSectionHeaderSize, list.size()); at = AlignUp(at + step, 4)) {
    if (ReadAt<uint32_t>(list, at) == kErasedWord) break;
    const auto section = SectionAt(list, at);
    if (!section) break;
    const uint8_t kind = section->bytes[kSectionHeaderSize - 1];
    if (kind == type) {
      found = *section;
      return EFI_SUCCESS;
    }
    if (kind == EFI_SECTION_GUID_DEFINED) {
      if (const auto status = OpenGuidedSection(*section, type, depth + 1, found)) return *status;
    } else if (kind == EFI_SECTION_COMPRESSION) {
      if (!EFI_ERROR(OpenCompressionSection(*section, type, depth + 1, found))) return EFI_SUCCESS;
    }
    step = section->bytes.size();
  }
  return EFI_NOT_FOUND;
}

// Where a volume's first file starts, when its header and extended header fit in it.
std::optional<size_t> FirstFileOffset(const EFI_FIRMWARE_VOLUME_HEADER& header, ByteView volume) {
  size_t end = header.HeaderLength;
  if (end < sizeof(header)) return std::nullopt;
  if (header.ExtHeaderOffset != 0) {
    const size_t at = header.ExtHeaderOffset;
    const auto size = ReadAt<uint32_t>(volume, at + sizeof(EFI_GUID));
    if (!size || *size < kExtendedVolumeHeaderMinimum || !FitsIn(at, *size, volume.size())) return std::nullopt;
    end = at + *size;
  }
  end = AlignUp(end, 8);
  if (end > volume.size()) return std::nullopt;
  return end;
}

// Files run until the volume ends or an erased header starts.
[[nodiscard]] EFI_STATUS SearchVolume(ByteView volume, size_t first, const EFI_GUID& name, int depth,
                                      FoundFile& found) {
  for (size_t at = first; FitsIn(at, kFileHeaderSize, volume.size());) {
    const auto header = ReadAt<EFI_FFS_FILE_HEADER>(volume, at);
    if (volume[at + kStateByte] == kErased) break;
    size_t headerSize = kFileHeaderSize;
    size_t size = header->Size;
    if (header->Attributes & FFS_ATTRIB_LARGE_FILE) {
      const auto large = ReadAt<uint32_t>(volume, at + kFileHeaderSize);
      if (!large) break;
      size = *large;
      headerSize = kLargeFileHeaderSize;
    }
    if (size < headerSize || !FitsIn(at, size, volume.size())) break;
    const ByteView contents = volume.subspan(at + headerSize, size - headerSize);
    if (header->Name == name) {
      found = {reinterpret_cast<const EFI_FFS_FILE_HEADER*>(volume.data() + at), header->Type, contents};
      return EFI_SUCCESS;
    }
    FoundSection image;
    if (header->Type == EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE &&
        !EFI_ERROR(SearchSections(contents, EFI_SECTION_FIRMWARE_VOLUME_IMAGE, depth + 1, image)) &&
        !EFI_ERROR(SearchVolumes(image.bytes.subspan(image.headerSize), name, depth + 1, found)))
      return EFI_SUCCESS;
    at = AlignUp(at + size, 8);
  }
  return EFI_NOT_FOUND;
}

[[nodiscard]] EFI_STATUS SearchVolumes(ByteView buffer, const EFI_GUID& name, int depth, FoundFile& found) {
  if (depth > kMaxNesting) return EFI_NOT_FOUND;
  size_t at = 0;
  while (at < buffer.size()) {
    const auto header = ReadAt<EFI_FIRMWARE_VOLUME_HEADER>(buffer, at);
    if (!header) break;
    const bool placed = header->Signature == EFI_FVH_SIGNATURE && FitsIn(at, header->FvLength, buffer.size());
    const ByteView volume = placed ? buffer.subspan(at, header->FvLength) : ByteView{};
    const auto first = placed ? FirstFileOffset(*header, volume) : std::nullopt;
    if (!first) {
      at += kVolumeAlignment;
      continue;
    }
    if (!EFI_ERROR(SearchVolume(volume, *first, name, depth, found))) return EFI_SUCCESS;
    // The next volume is looked for at the same steps, from the end of this one. The volume covers its header, so
    // this always moves on.
    at += volume.size();
  }
  return EFI_NOT_FOUND;
}

}  // namespace

[[nodiscard]] EFI_STATUS FindFfsFileInVolumes(const void* buffer, uint64_t size, const EFI_GUID& name,
                                              const EFI_FFS_FILE_HEADER** file) {
  if (!buffer || !file) return EFI_INVALID_PARAMETER;
  gKept->Clear();
  FoundFile found;
  const EFI_STATUS status = SearchVolumes(ViewBytes(buffer, size), name, 0, found);
  if (!EFI_ERROR(status)) *file = found.header;
  return status;
}

[[nodiscard]] EFI_STATUS FindFfsFileSection(const void* buffer, uint64_t size, const EFI_GUID* name,
                                            EFI_SECTION_TYPE type, const void** section, uint32_t* sectionSize) {
  if (!buffer || !section || !sectionSize) return EFI_INVALID_PARAMETER;
  gKept->Clear();
  ByteView list = ViewBytes(buffer, size);
  int depth = 0;
  if (name) {
    FoundFile file;
    if (const EFI_STATUS status = SearchVolumes(list, *name, 0, file); EFI_ERROR(status)) return status;
    if (file.type == EFI_FV_FILETYPE_RAW || file.type == EFI_FV_FILETYPE_FFS_PAD) return EFI_NOT_FOUND;
    list = file.contents;
    depth = 1;
  }
  FoundSection found;
  const EFI_STATUS status = SearchSections(list, type, depth, found);
  if (EFI_ERROR(status)) return status;
  *section = found.bytes.data();
  *sectionSize = found.bytes.size();
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS DecompressSection(const void* section, uint32_t size, EFI_SECTION_TYPE type,
                                           const void** found, uint32_t* foundSize) {
  if (!section || !found || !foundSize) return EFI_INVALID_PARAMETER;
  gKept->Clear();
  const auto compression = SectionAt(ViewBytes(section, size), 0);
  if (!compression) return EFI_INVALID_PARAMETER;
  FoundSection result;
  const EFI_STATUS status = OpenCompressionSection(*compression, type, 1, result);
  if (EFI_ERROR(status)) return status;
  *found = result.bytes.data();
  *foundSize = result.bytes.size();
  return EFI_SUCCESS;
}
