// One-ofs and check boxes, ordered lists, and the strip of page titles.
#include <algorithm>

#include "engine/hooks.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "forms/variables/variable_index.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "textui/application.h"
#include "textui/controls/control_drawing.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

bool IsOrderVariable(uint32_t index) {
  return index == VARIDX_BOOT_ORDER || index == VARIDX_LEGACY_DEV_ORDER || index == VARIDX_DRIVER_ORDER;
}

std::optional<uint32_t> FindOption(const OptionControl& control, uint64_t value) {
  for (uint32_t index = 0; index < control.options.size(); ++index) {
    if (control.options[index].value == value) return index;
  }
  return std::nullopt;
}

void WriteOptionValue(const OptionControl& control, uint64_t value) {
  const UINTN width = std::min<UINTN>(GetQuestionWidth(control.record.opcode), sizeof(uint16_t));
  LogIfFailed(SetVariableValue(control.record.variableIndex, GetQuestionOffset(control.record), width, &value),
              u"SetVariableValue");
}

// A stored value that no option has gives way to a valid one, which the cache then holds.
void FindCurrentOption(OptionControl& control) {
  if (control.options.empty()) return;
  const uint16_t width = GetQuestionWidth(control.record.opcode);
  if (const auto index = FindOption(control, ReadQuestionValue(control, width))) {
    control.current = *index;
    return;
  }
  const uint32_t variable = control.record.variableIndex;
  if (variable == VARIDX_BOOT_ORDER || variable == VARIDX_DRIVER_ORDER) {
    control.current = 0;
    return;
  }
  if (control.record.valueWidthCopy && control.record.valueWidthCopy != width) {
    if (const auto index = FindOption(control, ReadQuestionValue(control, control.record.valueWidthCopy))) {
      control.current = *index;
      WriteOptionValue(control, control.options[*index].value);
      return;
    }
  }
  const auto smallest = std::min_element(control.options.begin(), control.options.end(),
                                         [](const auto& a, const auto& b) { return a.value < b.value; });
  control.current = smallest - control.options.begin();
  WriteOptionValue(control, smallest->value);
}

[[nodiscard]] EFI_STATUS OptionControlInitialize(OptionControl& control, const ControlRecord& record) {
  if (const EFI_STATUS status = SetupControl::Class.Initialize(control, record); EFI_ERROR(status)) return status;
  QuestionOptions list;
  if (const EFI_STATUS status = GetOptionList(record, list); EFI_ERROR(status)) return status;
  control.optionStrings = list.handle;
  control.options = std::move(list.options);
  control.interactive = record.IsInteractive();
  control.questionId = record.questionId;
  control.promptString = GetPromptStringId(record.opcode);
  const ColorScheme colours = GetColourScheme();
  control.background = colours.background;
  control.foreground = colours.foreground;
  control.list.reset();
  return EFI_SUCCESS;
}

uint8_t ValueAttribute(const OptionControl& control, uint8_t foreground) {
  return control.focus ? control.focusForeground | control.focusBackground : foreground | control.valueBackground;
}

void DrawOption(const OptionControl& control, uint32_t index, UINTN row, UINTN rows, uint8_t foreground) {
  if (control.width <= control.labelColumn || index >= control.options.size()) return;
  const auto text = GetHiiString(control.optionStrings, control.options[index].text);
  const auto shown = FormatUnicodeAlloc(u"[%s]", text ? text.get() : u"");
  if (!shown) return;
  DrawTextInCell(control.column + control.labelColumn, row, control.width - control.labelColumn, rows, shown.get(),
                 ValueAttribute(control, foreground));
}

[[nodiscard]] EFI_STATUS OptionControlDraw(OptionControl& control) {
  if (control.list) return control.list->Draw();
  const auto foreground = ShownForeground(control, control.valueForeground);
  if (!foreground) return EFI_UNSUPPORTED;
  FindCurrentOption(control);
  DrawLabelPrompt(control, *foreground);
  DrawOption(control, control.current, control.row, control.height, *foreground);
  return DrawResult(control);
}

[[nodiscard]] EFI_STATUS OnListAnswer(void* context, RootObject&, const CallbackData* data) {
  auto& control = *static_cast<OptionControl*>(context);
  control.listAnswered = true;
  control.listChose = data != nullptr;
  if (data) control.list->selected = data->index;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS OpenList(OptionControl& control) {
  auto list = MakeObject<PopupSelectionList>();
  if (!list) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS status = list->Initialize(control.record); EFI_ERROR(status)) return status;
  list->width = std::min<uint16_t>(list->width, TextColumns - 5);
  list->selected = control.current;
  IgnoreStatus(list->SetCallback(&control, OnListAnswer, nullptr),
               "a text object's callback and focus are plain fields, set whatever the result");
  control.list = std::move(list);
  control.listAnswered = false;
  control.editing = true;
  return control.list->Draw();
}

void ReportOption(OptionControl& control) {
  const uint64_t value = control.options[control.current].value;
  ReportValue(control, &value, GetQuestionWidth(control.record.opcode));
}

// The boot, legacy and driver orders move the entry instead: it takes its neighbour's place, which the cache
// rearranges around.
void MoveOrderEntry(OptionControl& control, int direction) {
  const uint32_t offset = GetQuestionOffset(control.record);
  const int target = static_cast<int>(offset) + direction * static_cast<int>(sizeof(uint16_t));
  const VarCacheEntry copy = GetCachedVariableCopy(control.record.variableIndex);
  if (target < 0 || static_cast<size_t>(target) + sizeof(uint16_t) > copy.size()) return;
  uint16_t entry = 0;
  IgnoreStatus(GetVariableValue(control.record.variableIndex, offset, sizeof(entry), &entry),
               "a failed read leaves the zero the buffer was filled with");
  if (control.callbackData) {
    *control.callbackData = {.kind = ObjectCallbackKind::ValueChanged,
                             .variableIndex = control.record.variableIndex,
                             .offset = static_cast<uint32_t>(target),
                             .width = sizeof(entry),
                             .value = &entry};
  }
  IgnoreStatus(control.Report(control.callbackData), "what the owner made of the report is its own affair");
}

[[nodiscard]] EFI_STATUS HandleListAnswer(OptionControl& control, InputAction& action) {
  IgnoreStatus(control.list->HandleInput(action),
               "a key that the object declines is dropped: nothing else here takes it");
  if (!control.listAnswered) return EFI_SUCCESS;
  const bool changed = control.listChose && control.list->selected != control.current;
  const uint16_t chosen = control.list->selected;
  control.list.reset();
  control.editing = false;
  if (changed) {
    control.current = chosen;
    ReportOption(control);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS OptionControlHandleInput(OptionControl& control, InputAction& action) {
  if (action.kind == InputKind::Tick) return control.list ? EFI_UNSUPPORTED : CountRefreshDown(control);
  if (!AcceptsInput(control)) return EFI_UNSUPPORTED;
  if (control.list) return HandleListAnswer(control, action);
  if (control.options.empty()) return EFI_UNSUPPORTED;
  FindCurrentOption(control);  // the value may have changed since the control was drawn
  if (IsActivation(control, action)) return OpenList(control);
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  const ActionCode code = action.Code();
  if (code != ACTION_PLUS && code != ACTION_MINUS) return EFI_UNSUPPORTED;
  if (IsOrderVariable(control.record.variableIndex)) {
    MoveOrderEntry(control, code == ACTION_PLUS ? -1 : 1);
    return EFI_SUCCESS;
  }
  const uint32_t count = control.options.size();
  control.current = (control.current + (code == ACTION_PLUS ? 1 : count - 1)) % count;
  ReportOption(control);
  return EFI_SUCCESS;
}

void CloseList(OptionControl& control) { control.list.reset(); }

// Ordered lists

uint64_t ReadEntry(const uint8_t* bytes, uint8_t width) {
  uint64_t value = 0;
  memcpy(&value, bytes, std::min<size_t>(width, sizeof(value)));
  return value;
}

// The options in the order that storage holds.
void SortToStoredOrder(OrderedListControl& control) {
  const size_t bytes = size_t{control.entryWidth} * control.maxEntries;
  Vector<uint8_t> stored;
  if (!stored.Resize(bytes)) return;
  IgnoreStatus(CopyVariableBytes(kReadBytes, *VariableCache, control.record.variableIndex,
                                 GetQuestionOffset(control.record), {stored.data(), bytes}),
               "a failed read leaves the value that was set before it");
  size_t placed = 0;
  for (size_t entry = 0; entry < control.maxEntries && placed < control.options.size(); ++entry) {
    const uint64_t value = ReadEntry(stored.data() + entry * control.entryWidth, control.entryWidth);
    const auto found = std::find_if(control.options.begin() + placed, control.options.end(),
                                    [&](const QuestionOption& option) { return option.value == value; });
    if (found != control.options.end()) std::rotate(control.options.begin() + placed, found, found + 1), ++placed;
  }
}

[[nodiscard]] EFI_STATUS OrderedListControlInitialize(OrderedListControl& control, const ControlRecord& record) {
  if (const EFI_STATUS status = OptionControl::Class.Initialize(control, record); EFI_ERROR(status)) return status;
  const auto width = GetOptionValueWidth(record);
  control.entryWidth = width ? width->width : 1;
  const bool order = record.variableIndex == VARIDX_BOOT_ORDER || record.variableIndex == VARIDX_LEGACY_DEV_ORDER;
  if (order) control.entryWidth = sizeof(uint16_t);
  control.maxEntries = reinterpret_cast<const EFI_IFR_ORDERED_LIST*>(record.opcode)->MaxContainers;
  SortToStoredOrder(control);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS OrderedListControlDraw(OrderedListControl& control) {
  if (control.list) return control.list->Draw();
  const auto foreground = ShownForeground(control, control.valueForeground);
  if (!foreground) return EFI_UNSUPPORTED;
  SortToStoredOrder(control);
  DrawLabelPrompt(control, *foreground);
  for (uint32_t index = 0; index < control.options.size() && index < control.height; ++index) {
    DrawOption(control, index, control.row + index, 1, *foreground);
  }
  return DrawResult(control);
}

void ReportOrder(OrderedListControl& control) {
  const size_t bytes = size_t{control.entryWidth} * control.maxEntries;
  Vector<uint8_t> packed;
  if (!packed.Resize(bytes)) return;
  for (size_t index = 0; index < control.options.size() && index < control.maxEntries; ++index) {
    memcpy(packed.data() + index * control.entryWidth, &control.options[index].value, control.entryWidth);
  }
  ReportValue(control, packed.data(), bytes);
}

void SwapSelected(OrderedListControl& control, int direction) {
  PopupSelectionList& list = *control.list;
  const int target = list.selected + direction;
  if (target < 0 || target >= static_cast<int>(list.items.size())) return;
  std::swap(list.items[list.selected], list.items[target]);
  std::swap(control.options[list.selected], control.options[target]);
  list.selected = target;
}

// The list shows the entries in the stored order, the first one selected.
[[nodiscard]] EFI_STATUS OpenOrder(OrderedListControl& control) {
  control.current = 0;
  if (const EFI_STATUS status = OpenList(control); EFI_ERROR(status)) return status;
  for (size_t index = 0; index < control.options.size() && index < control.list->items.size(); ++index) {
    control.list->items[index].string = control.options[index].text;
  }
  return control.list->Draw();
}

[[nodiscard]] EFI_STATUS OrderedListControlHandleInput(OrderedListControl& control, InputAction& action) {
  if (!control.list) {
    if (action.kind == InputKind::Tick) return CountRefreshDown(control);
    if (!AcceptsInput(control) || control.options.empty() || !IsActivation(control, action)) return EFI_UNSUPPORTED;
    return OpenOrder(control);
  }
  if (!AcceptsInput(control)) return EFI_UNSUPPORTED;
  const ActionCode code = action.Code();
  if (code == ACTION_PLUS || code == ACTION_MINUS) {
    SwapSelected(control, code == ACTION_PLUS ? 1 : -1);
  } else if (code == ACTION_POINTER_DRAG) {
    const int row = static_cast<int>(action.pointer.row) - control.list->row - 1;
    if (row != control.list->selected) SwapSelected(control, row < control.list->selected ? -1 : 1);
  } else {
    IgnoreStatus(control.list->HandleInput(action),
                 "a key that the object declines is dropped: nothing else here takes it");
  }
  if (!control.listAnswered) return EFI_SUCCESS;
  const bool chose = control.listChose;
  control.list.reset();
  control.editing = false;
  if (chose) ReportOrder(control);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS OrderedListControlGetHeight(OrderedListControl& control, const FrameExtent*, uint16_t& lines) {
  const auto prompt = LoadPrompt(control);
  uint16_t promptLines = 1;
  if (prompt) WrapTextToWidth(prompt.get(), control.labelColumn, promptLines);
  lines = std::max<uint16_t>({promptLines, static_cast<uint16_t>(control.options.size()), 1});
  return EFI_SUCCESS;
}

// The strip of page titles

bool IsTopPage(const PageRecord& page) {
  return page.pageId != kRootPage && page.IsPresent() && page.parentPageId == kRootPage;
}

[[nodiscard]] EFI_STATUS MenuTabStripInitialize(MenuTabStrip& strip, const ControlRecord& record) {
  strip.record = record;
  const ColorScheme colours = GetColourScheme();
  strip.background = colours.popupBackground;
  strip.foreground = colours.popupForeground;
  strip.focusBackground = colours.accentBackground;
  strip.focusForeground = colours.accentForeground;
  strip.topPages.Clear();
  for (const PageRecord* page : Pages()) {
    if (IsTopPage(*page) && !strip.topPages.Append(page->pageId)) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

uint32_t CurrentTab(const MenuTabStrip& strip) {
  const uint32_t page = RunningApplication ? RunningApplication->currentPage : 0;
  for (uint32_t index = 0; index < strip.topPages.size(); ++index) {
    if (strip.topPages[index] == page) return index;
  }
  return UINT32_MAX;
}

[[nodiscard]] EFI_STATUS MenuTabStripDraw(MenuTabStrip& strip) {
  FillTextArea(strip.column, strip.row, strip.width, 1, strip.Attribute());
  const uint32_t current = CurrentTab(strip);
  if (current != UINT32_MAX && current < strip.firstShown) strip.firstShown = current;
  UINTN column = strip.column;
  const UINTN end = strip.column + strip.width;
  if (strip.firstShown > 0) column = DrawTextAt(column, strip.row, std::u16string_view(u"\u25C4 "), strip.Attribute());
  for (uint32_t index = strip.firstShown; index < strip.topPages.size(); ++index) {
    const PageRecord* page = FindPage(strip.topPages[index]);
    if (!page) continue;  // a driver took its forms away
    const auto title = GetHiiString(page->handle, page->title);
    const auto text = FormatUnicodeAlloc(u" %s ", title ? title.get() : u"");
    if (!text) break;
    const UINTN room = end - column - 1;
    if (GetTextColumns(text.get()) > room && index > strip.firstShown) {
      if (index <= current && current != UINT32_MAX) {
        ++strip.firstShown;
        return MenuTabStripDraw(strip);
      }
      DrawTextAt(end - 1, strip.row, u'\u25BA', strip.Attribute());
      break;
    }
    const uint8_t attribute = index == current ? strip.focusForeground | strip.focusBackground : strip.Attribute();
    DrawTextInCell(column, strip.row, room, 1, text.get(), attribute);
    column += std::min(GetTextColumns(text.get()), room);
  }
  MarkControlDirty(strip);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS MenuTabStripHandleInput(MenuTabStrip& strip, InputAction& action) {
  if (!action.IsKey() || strip.topPages.empty()) return EFI_UNSUPPORTED;
  const ActionCode code = action.Code();
  if (code != ACTION_LEFT && code != ACTION_RIGHT) return EFI_UNSUPPORTED;
  if (!RunningApplication || IsPageModal(RunningApplication->currentPage)) return EFI_UNSUPPORTED;
  const uint32_t current = CurrentTab(strip);
  if (current == UINT32_MAX) return EFI_SUCCESS;  // a page below the top ones
  const uint32_t count = strip.topPages.size();
  const uint32_t next = (current + (code == ACTION_RIGHT ? 1 : count - 1)) % count;
  if (strip.callbackData) *strip.callbackData = {.kind = ObjectCallbackKind::PageChosen, .index = strip.topPages[next]};
  IgnoreStatus(strip.Report(strip.callbackData), "what the owner made of the report is its own affair");
  return EFI_SUCCESS;
}

}  // namespace

constinit OptionControl::Methods OptionControl::Class = [] {
  auto methods = InheritMethods<OptionControl>();
  methods.Destroy = DestroyObject<OptionControl, CloseList>;
  methods.Initialize = Method<OptionControlInitialize>;
  methods.Draw = Method<OptionControlDraw>;
  methods.HandleInput = Method<OptionControlHandleInput>;
  methods.GetHeight = OneLineHigh;
  return methods;
}();

constinit OrderedListControl::Methods OrderedListControl::Class = [] {
  auto methods = InheritMethods<OrderedListControl>();
  methods.Initialize = Method<OrderedListControlInitialize>;
  methods.Draw = Method<OrderedListControlDraw>;
  methods.HandleInput = Method<OrderedListControlHandleInput>;
  methods.GetHeight = Method<OrderedListControlGetHeight>;
  return methods;
}();

constinit MenuTabStrip::Methods MenuTabStrip::Class = [] {
  auto methods = InheritMethods<MenuTabStrip>();
  methods.Initialize = Method<MenuTabStripInitialize>;
  methods.Draw = Method<MenuTabStripDraw>;
  methods.HandleInput = Method<MenuTabStripHandleInput>;
  methods.SetFocus = StoreFocus;
  return methods;
}();
