#include "tools/setup_data/content.h"

#include <stdexcept>

#include "platform/bytes.h"

namespace setup_data {
namespace {

class Writer {
 public:
  std::vector<uint8_t> Take() { return std::move(bytes_); }

  // Gives the offset of what is put next.
  uint32_t Align() {
    bytes_.resize((bytes_.size() + kAlignment - 1) / kAlignment * kAlignment);
    return bytes_.size();
  }

  void PutBytes(ByteView bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

  template <class T>
  uint32_t Put(const T& record) {
    const uint32_t offset = Align();
    PutBytes(BytesOf(record));
    return offset;
  }

  template <class T>
  void Patch(size_t offset, const T& value) {
    WriteAt(bytes_, offset, value);
  }

  enum class Base { List, Header };

  // An OffsetList, and then its records: `put` writes one and gives its offset.
  template <class PutRecord>
  uint32_t PutList(size_t count, Base base, PutRecord put) {
    const uint32_t list = Put(OffsetList{static_cast<uint32_t>(count)});
    bytes_.resize(bytes_.size() + count * sizeof(uint32_t));
    for (size_t i = 0; i < count; ++i) {
      const uint32_t offset = put(i) - (base == Base::List ? list : 0);
      Patch(list + sizeof(OffsetList) + i * sizeof(uint32_t), offset);
    }
    return list;
  }

  template <class Record>
  uint32_t PutList(const std::vector<Record>& records) {
    return PutList(records.size(), Base::List, [&](size_t i) { return Put(records[i]); });
  }

 private:
  static constexpr size_t kAlignment = 8;

  std::vector<uint8_t> bytes_;
};

uint32_t PutControl(Writer& out, const Control& control) {
  ControlRecord head = control.head;
  head.handle = nullptr;
  head.opcode = reinterpret_cast<const IfrOpcode*>(control.opcodeOffset);
  head.condition =
      reinterpret_cast<const IfrOpcode*>(control.conditionOffset ? control.conditionOffset - control.opcodeOffset : 0);
  const uint32_t offset = out.Put(head);
  out.PutBytes(control.values);
  return offset;
}

void PutPages(Writer& out, const std::vector<Page>& pages, SetupDataHeader& header) {
  // The first control is what the root page shows between its links, so it must do nothing.
  header.controlArea = PutControl(out, {.head = {.targetPageId = kNoPage}});
  std::vector<std::vector<uint32_t>> offsets(pages.size());
  for (size_t id = 0; id < pages.size(); ++id) {
    for (const Control& control : pages[id].controls)
      offsets[id].push_back(PutControl(out, control) - header.controlArea);
  }

  header.pageList = out.PutList(pages.size(), Writer::Base::Header, [&](size_t id) {
    PageRecord record = pages[id].record;
    record.handle = nullptr;
    record.pageId = id;
    record.controlCount = offsets[id].size();
    const uint32_t offset = out.Put(record);
    for (const uint32_t controlOffset : offsets[id]) out.PutBytes(BytesOf(controlOffset));
    return offset;
  });
}

}  // namespace

std::vector<uint8_t> Serialize(const Content& content) {
  SetupDataHeader header{.signature = "KOVA setup data 1", .rootFormsetGuid = content.formsets.front().record.guid};
  Writer out;
  out.Put(header);
  header.titleRecord = out.Put(TitleRecord{});
  PutPages(out, content.pages, header);
  header.variableList = out.PutList(content.variables);
  header.formsetSizeTable = out.Align();
  for (size_t i = 1; i < content.formsets.size(); ++i) out.Put(uint64_t{content.formsets[i].packageLength});
  header.specialVariableList = out.PutList(content.specialVariables);
  header.formsetList = out.PutList(content.formsets.size(), Writer::Base::List,
                                   [&](size_t i) { return out.Put(content.formsets[i].record); });
  out.Patch(0, header);
  return out.Take();
}

void Install(const Content& content) {
  if (EFI_ERROR(SetSetupData(Serialize(content))) || EFI_ERROR(IndexSetupData())) {
    throw std::runtime_error("the setup data is not sound");
  }
}

}  // namespace setup_data
