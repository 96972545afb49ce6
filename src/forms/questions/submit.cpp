#include "forms/questions/submit.h"

#include "forms/config/varstore_access.h"
#include "forms/questions/stored_field.h"
#include "forms/records/form_tables.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "lib/variables.h"

namespace {

constinit Global<Vector<uint32_t>> gVisitedPages;

// Gets the field, and the whole variable as it is stored.
using FieldAction = StatusFunction<EFI_STATUS (*)(const StoredField& field, MutableBytes stored)>;

[[nodiscard]] EFI_STATUS SubmitField(const StoredField& field, MutableBytes stored) {
  const EFI_STATUS status = GetVariableValue(field.variable, field.offset, field.width, &stored[field.offset]);
  VariableRecord& record = *FindVariable(field.variable);
  if (EFI_ERROR(status) || (record.flags & kVariableNoWrite)) return status;
  if (!UsesVariableServices(field.variable, record)) return RouteVarstoreData(record, stored);
  return WriteVariable(record.name, record.guid, record.attributes, stored);  // reading it has set the attributes
}

[[nodiscard]] EFI_STATUS DiscardField(const StoredField& field, MutableBytes stored) {
  const ByteView value = stored.subspan(field.offset, field.width);
  return CopyVariableBytes(kWriteBytes, *VariableCache, field.variable, field.offset, value);
}

// Questions do not see these as they are stored, so copying one question's bytes either way would corrupt them.
// The language is stored when it is set, and the orders by a save.
bool IsTranslatedVariable(uint32_t index) { return IsListVariable(index) || index == VARIDX_DRIVER_ORDER; }

// A driver that will not hand over its store takes nothing into it either, so the values did not reach it.
bool IsWrittenThroughDriver(uint32_t index) {
  const VariableRecord* record = FindVariable(index);
  return record && !(record->flags & (kVariableNoWrite | kVariableCacheOnly)) && !UsesVariableServices(index, *record);
}

// Setup opens a store that it cannot read with its defaults, and zeros where there are none.
VarCacheEntry OpeningValue(uint32_t index) {
  VarCacheEntry value = CopyOfBytes(StdDefaultsCache->Bytes(index));
  const VariableRecord* record = FindVariable(index);
  if (record && value.size() < record->size && !value.Resize(record->size)) return {};
  return value;
}

[[nodiscard]] EFI_STATUS ApplyToControl(const ControlRecord& control, FieldAction action) {
  const StoredField field = GetStoredField(control);
  if (field.width == 0 || IsTranslatedVariable(field.variable)) return EFI_SUCCESS;
  VarCacheEntry stored = ReadVariableByIndex(field.variable);
  if (stored.empty() && action == DiscardField) stored = OpeningValue(field.variable);
  if (FitsIn(field.offset, field.width, stored.size())) return action(field, stored);
  const bool refused = stored.empty() && action == SubmitField && IsWrittenThroughDriver(field.variable);
  return refused ? EFI_NOT_FOUND : EFI_SUCCESS;
}

bool IsReference(const ControlRecord& control) {
  return control.type == ControlType::Reference || control.type == ControlType::EngineReference;
}

// Depth first, in control order. The path is a list, as forms can link deeper than the stack would reach.
class PageWalk {
 public:
  explicit PageWalk(FieldAction action) : action_(action) {}

  [[nodiscard]] EFI_STATUS Run(uint32_t pageIndex) {
    Enter(pageIndex);
    while (!path_.empty()) Step();
    return result_;
  }

 private:
  struct Position {
    uint32_t page;
    uint32_t control;
  };

  void Note(EFI_STATUS status) {
    if (!EFI_ERROR(result_)) result_ = status;
  }

  void Enter(uint32_t page) {
    if (!NoteVisitedPage(page) || !path_.Append({page, 0})) Note(EFI_OUT_OF_RESOURCES);
  }

  // Null at the end of the page. A link to a page that is absent is no error.
  const ControlRecord* NextControl() {
    Position& position = path_.back();
    uint32_t count = 0;
    ControlRecord* control = nullptr;
    EFI_STATUS status = GetPageControlCount(position.page, count);
    if (position.control < count) status = GetPageControl(position.page, position.control++, control);
    if (path_.size() == 1) Note(status);
    return control;
  }

  void Step() {
    const ControlRecord* control = NextControl();
    if (!control) return path_.Truncate(path_.size() - 1);
    if (!control->opcode) return;
    if (!IsReference(*control)) return Note(ApplyToControl(*control, action_));
    if (!IsPageVisited(control->targetPageId)) Enter(control->targetPageId);
  }

  FieldAction action_;
  Vector<Position> path_;
  EFI_STATUS result_ = EFI_SUCCESS;
};

}  // namespace

[[nodiscard]] EFI_STATUS SubmitPage(uint32_t pageIndex) { return PageWalk(SubmitField).Run(pageIndex); }

[[nodiscard]] EFI_STATUS DiscardPage(uint32_t pageIndex) { return PageWalk(DiscardField).Run(pageIndex); }

bool IsPageVisited(uint32_t pageIndex) { return gVisitedPages->Contains(pageIndex); }

bool NoteVisitedPage(uint32_t pageIndex) { return gVisitedPages->Append(pageIndex); }

void ClearVisitedPages() { gVisitedPages->Clear(); }
