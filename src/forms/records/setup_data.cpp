#include "forms/records/setup_data.h"

#include "forms/records/stored_controls.h"
#include "forms/records/table_store.h"
#include "platform/efi/device_path.h"
#include "platform/efi/image.h"
#include "platform/global.h"

namespace {

struct SetupData {
  Vector<uint8_t> bytes;
  SetupDataHeader header;
  TitleRecord title;
  Vector<SpecialVariableRecord> specialVariables;
  Vector<ByteView> controlOffsets;  // by page
};

constinit Global<SetupData> gData;

// Empty when the offset lies outside.
ByteView BytesFrom(ByteView bytes, size_t offset) { return bytes.subspan(std::min(offset, bytes.size())); }

ByteView DataFrom(size_t offset) { return BytesFrom(gData->bytes, offset); }

uint32_t OffsetAt(ByteView offsets, size_t index) { return *ReadAt<uint32_t>(offsets, index * sizeof(uint32_t)); }

// Calls `add` with each record of the list, and the bytes that follow the record. The list's offsets count from `base`.
template <class Record, class Add>
EFI_STATUS ForEachRecord(uint32_t list, uint32_t base, Add add) {
  ByteReader in(DataFrom(list));
  const auto count = in.Read<uint32_t>();
  const ByteView offsets = in.Take(size_t{count} * sizeof(uint32_t));
  if (in.Failed()) return EFI_VOLUME_CORRUPTED;
  for (uint32_t i = 0; i < count; ++i) {
    ByteReader recordIn(BytesFrom(DataFrom(base), OffsetAt(offsets, i)));
    const auto record = recordIn.Read<Record>();
    if (recordIn.Failed()) return EFI_VOLUME_CORRUPTED;
    if (const EFI_STATUS status = add(record, recordIn.TakeRest()); EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

EFI_STATUS Added(bool added) { return added ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES; }

EFI_STATUS Sound(bool sound) { return sound ? EFI_SUCCESS : EFI_VOLUME_CORRUPTED; }

bool IsTerminated(const CHAR16 (&name)[kVariableNameCapacity]) {
  return std::find(std::begin(name), std::end(name), u'\0') != std::end(name);
}

std::optional<StoredControl> ReadControl(uint32_t offset) {
  ByteReader in(BytesFrom(DataFrom(gData->header.controlArea), offset));
  StoredControl control{.head = in.Read<ControlRecord>(), .values = {}, .opcodeOffset = 0, .conditionOffset = 0};
  ControlRecord& head = control.head;
  control.values = in.Take(head.FurtherDefaultOffset(head.furtherDefaultCount));
  if (in.Failed()) return std::nullopt;

  head.handle = nullptr;
  control.opcodeOffset = reinterpret_cast<uint64_t>(std::exchange(head.opcode, nullptr));
  // Stored as a distance from the opcode, which wraps for the usual condition that lies before it.
  const auto distance = reinterpret_cast<uint64_t>(std::exchange(head.condition, nullptr));
  if (distance != 0) control.conditionOffset = control.opcodeOffset + distance;
  return control;
}

EFI_STATUS IndexHeader() {
  const auto header = ReadAt<SetupDataHeader>(gData->bytes, 0);
  const auto title = header ? ReadAt<TitleRecord>(gData->bytes, header->titleRecord) : std::nullopt;
  if (!title) return EFI_VOLUME_CORRUPTED;
  gData->header = *header;
  gData->title = *title;
  return EFI_SUCCESS;
}

EFI_STATUS IndexVariables() {
  const uint32_t list = gData->header.variableList;
  return ForEachRecord<VariableRecord>(list, list, [](VariableRecord record, ByteView) {
    if (!IsTerminated(record.name)) return EFI_VOLUME_CORRUPTED;
    record.handle = nullptr;
    return Added(PrecompiledTables().Variables().Append(record));
  });
}

EFI_STATUS IndexSpecialVariables() {
  const uint32_t list = gData->header.specialVariableList;
  return ForEachRecord<SpecialVariableRecord>(list, list, [](const SpecialVariableRecord& record, ByteView) {
    return IsTerminated(record.name) ? Added(gData->specialVariables.Append(record)) : EFI_VOLUME_CORRUPTED;
  });
}

EFI_STATUS IndexFormsets() {
  const uint32_t list = gData->header.formsetList;
  return ForEachRecord<FormsetGuidRecord>(list, list, [](const FormsetGuidRecord& record, ByteView) {
    return Added(PrecompiledTables().AddFormsetGuidRecord(record));
  });
}

EFI_STATUS IndexPages() {
  return ForEachRecord<PageRecord>(gData->header.pageList, 0, [](PageRecord page, ByteView rest) {
    TableStore& tables = PrecompiledTables();
    const size_t offsetsSize = size_t{page.controlCount} * sizeof(uint32_t);
    if (offsetsSize > rest.size() || page.pageId != tables.Pages().size()) return EFI_VOLUME_CORRUPTED;
    page.handle = nullptr;
    return Added(gData->controlOffsets.Append(rest.first(offsetsSize)) && tables.AddPageRecord(page));
  });
}

bool IsSoundControl(uint32_t offset) {
  TableStore& tables = PrecompiledTables();
  const auto control = ReadControl(offset);
  return control && control->head.variableIndex < tables.Variables().Records().size() &&
         (control->head.targetPageId == kNoPage || control->head.targetPageId < tables.Pages().size());
}

bool LeadsToRoot(const PageRecord& page) {
  const auto pages = PrecompiledTables().Pages();
  uint16_t id = page.parentPageId;
  for (size_t steps = 0; id != kRootPage && id < pages.size() && steps < pages.size(); ++steps) {
    id = pages[id]->parentPageId;
  }
  return id == kRootPage;
}

bool IsSoundPage(const PageRecord* page) {
  if (page->formsetIndex >= PrecompiledTables().Formsets().size() || !LeadsToRoot(*page)) return false;
  for (uint32_t i = 0; i < page->controlCount; ++i) {
    if (!IsSoundControl(OffsetAt(gData->controlOffsets[page->pageId], i))) return false;
  }
  return true;
}

EFI_STATUS CheckReferences() {
  const auto pages = PrecompiledTables().Pages();
  if (pages.empty() || pages[kRootPage]->parentPageId != kRootPage || !IsSoundControl(0) ||
      !std::all_of(pages.begin(), pages.end(), IsSoundPage)) {
    return EFI_VOLUME_CORRUPTED;
  }
  const size_t sizeEntries = PrecompiledTables().Formsets().size() - 1;
  return Sound(FitsIn(gData->header.formsetSizeTable, sizeEntries * sizeof(uint64_t), gData->bytes.size()));
}

void ForgetIndex() {
  PrecompiledTables() = {};
  gData->specialVariables.Clear();
  gData->controlOffsets.Clear();
}

template <class Protocol>
EFI_STATUS OpenProtocolOn(EFI_HANDLE handle, Protocol*& protocol) {
  return gBS->HandleProtocol(handle, &Protocol::kGuid, reinterpret_cast<void**>(&protocol));
}

}  // namespace

EFI_STATUS ReadSetupData(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file) {
  for (UINTN instance = 0;; ++instance) {
    PoolPtr<uint8_t> section;
    UINTN size = 0;
    uint32_t authentication = 0;
    const EFI_STATUS status = volume.ReadSection(&volume, &file, EFI_SECTION_FREEFORM_SUBTYPE_GUID, instance,
                                                 Out(section), &size, &authentication);
    if (EFI_ERROR(status)) return status;
    ByteReader in({section.get(), size});
    if (in.Read<EFI_GUID>() == kSetupDataGuid) return SetSetupData(in.TakeRest());
  }
}

EFI_STATUS LocateSetupData(EFI_HANDLE image) {
  EFI_LOADED_IMAGE_PROTOCOL* loaded = nullptr;
  if (const EFI_STATUS status = OpenProtocolOn(image, loaded); EFI_ERROR(status)) return status;
  EFI_FIRMWARE_VOLUME2_PROTOCOL* volume = nullptr;
  if (const EFI_STATUS status = OpenProtocolOn(loaded->DeviceHandle, volume); EFI_ERROR(status)) return status;

  using FileNode = MEDIA_FW_VOL_FILEPATH_DEVICE_PATH;
  const FileNode* node = loaded->FilePath ? loaded->FilePath->As<FileNode>() : nullptr;
  if (!node) return EFI_NOT_FOUND;
  return ReadSetupData(*volume, *ReadAt<EFI_GUID>(BytesOf(*node), offsetof(FileNode, FvFileName)));
}

EFI_STATUS SetSetupData(ByteView bytes) {
  ForgetIndex();
  return Added(gData->bytes.Assign(bytes));
}

EFI_STATUS IndexSetupData() {
  ForgetIndex();
  SelectTables(CurrentTables::Precompiled);
  for (const auto step :
       {IndexHeader, IndexVariables, IndexSpecialVariables, IndexFormsets, IndexPages, CheckReferences}) {
    if (const EFI_STATUS status = step(); EFI_ERROR(status)) {
      ForgetIndex();
      return status;
    }
  }
  return EFI_SUCCESS;
}

TitleRecord& SetupTitleRecord() { return gData->title; }

std::span<const SpecialVariableRecord> SpecialVariables() { return gData->specialVariables; }

StoredControl GetStoredControl(uint16_t pageId, uint32_t index) {
  return *ReadControl(OffsetAt(gData->controlOffsets[pageId], index));
}

StoredControl GetFirstStoredControl() { return *ReadControl(0); }

uint32_t GetStoredPackageLength(uint16_t formsetIndex) {
  if (formsetIndex == 0) return 0;
  return *ReadAt<uint32_t>(DataFrom(gData->header.formsetSizeTable), (formsetIndex - 1) * sizeof(uint64_t));
}
