#pragma once

#include <array>

#include "gui/controls/choices/list_box_item.h"

class CScrollViewport;

// A framed, scrolling list of texts, one of which is highlighted.
//
// Its value is an OptionList. Its text, of the kind OptionText, is the uint16_t index of the selected entry.
// While it is focusable it raises Activated with the int32_t index of an entry (but see list_selection.h), and
// Cancelled, without data, for Esc.
class CListBox final : public CControl {
 public:
  const OptionList* GetOptions() const { return std::get_if<OptionList>(&value_); }
  int32_t GetSelectedIndex() const { return selected_; }
  int32_t GetHighlightedIndex() const { return highlightedIndex_; }
  // Takes the highlight back to the selected entry, and shows that at once.
  void HighlightSelection();

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  void SetValue(ControlValue value) override;
  void SetState(ControlState state) override;
  CElement* GetChildHost() override { return list_; }

  void OnPointerCancel(const PointerEvent& event) override;
  void OnClick(const PointerEvent&) override {}
  bool OnKey(ActionCode action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;

 private:
  enum class Scroll { Slide, Jump };
  static constexpr int32_t kMaxRows = 10;
  static constexpr size_t kMaxColumnStops = 4;

  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
  int32_t RowCount() const { return std::min(EntryCount(), kMaxRows); }
  int32_t ClampIndex(int32_t index) const { return std::max(std::min(index, EntryCount() - 1), 0); }

  void StoreColumnStop(const ATTRIBUTE_RECORD& attribute);
  void StoreEntryColor(const ATTRIBUTE_RECORD& attribute);
  void SetEntryCount(size_t count);
  bool AppendEntry();
  void FillEntry(CListBoxItem& entry, const CHAR16* text);
  void FitToRows();
  void MarkSelection();

  void Light(int32_t index);
  void Unlight();
  void MoveHighlight(int32_t index, Scroll scroll = Scroll::Slide);
  std::optional<Edge> EdgeCutting(int32_t index) const;
  void TurnPage(Edge edge);
  void StepSelection(int32_t step);
  void Choose(int32_t index);
  void Cancel();

  CScrollViewport* viewport_ = nullptr;
  CElement* list_ = nullptr;
  Vector<CListBoxItem*> entries_;
  Ref<CClickAction> entryAction_;

  int32_t selected_ = 0;
  int32_t highlightedIndex_ = 0;  // where the keys go on from
  WeakRef<CListBoxItem> lit_;     // the entry that looks highlighted; after Esc that is the selected one

  ByLook<gfx::Color> entryTextColors_;  // 0: the list's own
  ByLook<gfx::Color> entryFillColors_;
  std::array<ColumnStop, kMaxColumnStops> columnStops_{};
  size_t columnStopCount_ = 0;
  int32_t frameHeight_ = 0;  // what the frame has added to a height that was given
  bool fitsRows_ = true;
  bool oneLineEntries_ = false;
  bool cancelsOnClickElsewhere_ = false;
  bool marksSelection_ = false;
};
