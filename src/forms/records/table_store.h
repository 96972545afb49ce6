// The owner of the records, for the code that builds them. Readers use form_tables.h.
#pragma once

#include <optional>

#include "forms/records/variable_table.h"
#include "platform/vector.h"

using ControlList = Vector<ControlRecord*>;

class TableStore {
 public:
  std::span<PageRecord* const> Pages() const { return pages_; }
  std::span<ControlRecord* const> Controls(uint16_t pageId) const { return storedPages_[pageId]->controls; }
  std::span<const FormsetGuidRecord> Formsets() const { return formsets_; }
  VariableTable& Variables() { return variables_; }

  // Gives the page the next id. Null when there is no memory or no id left.
  PageRecord* AddPageRecord(const PageRecord& head);
  void SetControls(PageRecord& page, ControlList controls);
  [[nodiscard]] bool AppendControl(PageRecord& page, ControlRecord* control);

  // A copy of `head` with zero-filled values behind it, or null. With `reuse`, it takes the place of a freed record of
  // the same size.
  ControlRecord* AddControlRecord(const ControlRecord& head, bool reuse = false);
  // Takes the page's controls from it. The records stay readable, as screens may still hold them.
  void FreeControls(PageRecord& page);

  [[nodiscard]] bool AddFormsetGuidRecord(const FormsetGuidRecord& record) { return formsets_.Append(record); }
  // The index of the record, which is added when it is new.
  std::optional<uint16_t> AddFormsetGuid(const FormsetGuidRecord& record);

 private:
  struct StoredPage : PoolObject {
    PageRecord record;
    ControlList controls;
  };

  // Control records are many and small, and are only freed all together, so they share pool blocks.
  static constexpr size_t kControlBlockSize = 4096;

  ControlRecord* TakeControlRoom(size_t size);
  ControlRecord* TakeFreeControl(size_t size);

  Vector<std::unique_ptr<StoredPage>> storedPages_;
  Vector<PageRecord*> pages_;
  Vector<PoolPtr<uint8_t>> controlBlocks_;
  std::span<uint8_t> controlRoom_;  // what is left of the last block
  ControlList freeControls_;
  VariableTable variables_;
  Vector<FormsetGuidRecord> formsets_;
};

TableStore& PrecompiledTables();
TableStore& RuntimeTables();

// Which of the two the readers see.
enum class CurrentTables { Precompiled, Runtime, PrecompiledWithoutPages };
void SelectTables(CurrentTables tables);
