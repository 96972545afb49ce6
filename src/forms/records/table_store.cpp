#include "forms/records/table_store.h"

PageRecord* TableStore::AddPageRecord(const PageRecord& head) {
  if (pages_.size() >= kNoPage || !pages_.Reserve(pages_.size() + 1)) return nullptr;
  std::unique_ptr<StoredPage> stored(new StoredPage);
  if (!stored) return nullptr;
  PageRecord* page = &stored->record;
  *page = head;
  page->pageId = pages_.size();
  return storedPages_.Append(std::move(stored)) && pages_.Append(page) ? page : nullptr;
}

void TableStore::SetControls(PageRecord& page, ControlList controls) {
  page.controlCount = controls.size();
  for (ControlRecord* control : controls) control->pageId = page.pageId;
  storedPages_[page.pageId]->controls = std::move(controls);
}

bool TableStore::AppendControl(PageRecord& page, ControlRecord* control) {
  ControlList& controls = storedPages_[page.pageId]->controls;
  if (!control || !controls.Append(control)) return false;
  page.controlCount = controls.size();
  return true;
}

ControlRecord* TableStore::AddControlRecord(const ControlRecord& head, bool reuse) {
  ControlRecord* record = reuse ? TakeFreeControl(head.Size()) : nullptr;
  if (!record) record = TakeControlRoom(head.Size());
  if (!record) return nullptr;
  *record = head;
  std::fill_n(record->Values(), head.Size() - sizeof(head), 0);
  return record;
}

void TableStore::FreeControls(PageRecord& page) {
  const ControlList controls = std::move(storedPages_[page.pageId]->controls);
  page.controlCount = 0;
  for (ControlRecord* control : controls) {
    control->handle = nullptr;
    control->opcode = control->condition = nullptr;
  }
  // Without room on this list the records are merely not used again.
  (void)freeControls_.AppendAll(controls);
}

ControlRecord* TableStore::TakeControlRoom(size_t size) {
  if (size > controlRoom_.size()) {
    const size_t blockSize = std::max(size, kControlBlockSize);
    auto* block = static_cast<uint8_t*>(PoolAllocate(blockSize));
    if (!block || !controlBlocks_.Append(PoolPtr<uint8_t>{block})) return nullptr;
    controlRoom_ = {block, blockSize};
  }
  return reinterpret_cast<ControlRecord*>(std::exchange(controlRoom_, controlRoom_.subspan(size)).data());
}

ControlRecord* TableStore::TakeFreeControl(size_t size) {
  for (size_t i = freeControls_.size(); i-- > 0;) {
    if (freeControls_[i]->Size() != size) continue;
    ControlRecord* record = std::exchange(freeControls_[i], freeControls_.back());
    freeControls_.Truncate(freeControls_.size() - 1);
    return record;
  }
  return nullptr;
}

std::optional<uint16_t> TableStore::AddFormsetGuid(const FormsetGuidRecord& record) {
  const size_t index = std::find(formsets_.begin(), formsets_.end(), record) - formsets_.begin();
  if (index > UINT16_MAX || (index == formsets_.size() && !formsets_.Append(record))) return std::nullopt;
  return index;
}
