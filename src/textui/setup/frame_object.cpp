// A frame of a page: its controls, which of them has the focus, and the window of those that fit.
#include <algorithm>

#include "engine/hooks.h"
#include "engine/passwords/hdd_security.h"
#include "engine/passwords/passwords.h"
#include "forms/questions/conditions.h"
#include "forms/questions/question_helpers.h"
#include "forms/records/form_tables.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "forms/variables/variable_index.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "textui/application.h"
#include "textui/controls/setup_controls.h"
#include "textui/objects/memo_control.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_drawing.h"
#include "textui/text_screen.h"

namespace {

constexpr uint8_t kScrollBarAttribute = 0x71;
constexpr uint16_t kFrameBorder = 2;

// What a frame does with the reports of its controls

[[nodiscard]] EFI_STATUS OnPageChosen(void*, RootObject&, const CallbackData* data) {
  if (!data || !RunningApplication) return EFI_SUCCESS;
  const EFI_STATUS status = RunningApplication->ShowPage(data->index);
  if (!EFI_ERROR(status)) RunningApplication->navigation = NavigationKind::TabChosen;
  return status;
}

[[nodiscard]] EFI_STATUS OnOpenPage(void*, RootObject&, const CallbackData* data) {
  if (!data || !RunningApplication) return EFI_SUCCESS;
  if (data->index == RunningApplication->currentPage) return EFI_SUCCESS;
  const EFI_STATUS status = RunningApplication->ShowPage(data->index);
  if (!EFI_ERROR(status)) RunningApplication->navigation = NavigationKind::PageOpenedOrLeft;
  return status;
}

[[nodiscard]] EFI_STATUS OnValueChanged(void*, RootObject& object, const CallbackData* data) {
  if (!data || data->variableIndex >= Variables().size()) return EFI_SUCCESS;
  const auto& control = static_cast<ControlBase&>(object);
  LogIfFailed(SetVariableValue(data->variableIndex, data->offset, data->width, data->value), u"SetVariableValue");
  if (data->variableIndex == VARIDX_LANGUAGE) {
    LogIfFailed(SetVariableValueQuiet(data->variableIndex, data->offset, data->width, data->value),
                u"SetVariableValueQuiet");
  }
  if (control.record.flags & kControlResetRequired) SetResetOnExit(ResetReason::SettingNeedsReset);
  return EFI_SUCCESS;
}

// A drive password goes to the drive alone; any other into the cache.
[[nodiscard]] EFI_STATUS OnPasswordEntered(void*, RootObject& object, const CallbackData* data) {
  if (!data) return EFI_SUCCESS;
  const auto& control = static_cast<ControlBase&>(object);
  const auto* password = static_cast<const CHAR16*>(data->value);
  EFI_STATUS status = HddPasswordControlSet(control.record, password);
  if (status == EFI_UNSUPPORTED) {
    const bool encoded = IsEncodedPasswordQuestion(control.record);
    SecretString stored{encoded ? EncodePassword(password, data->width).release() : nullptr};
    Vector<CHAR16> field;
    if (!field.Resize(data->width / sizeof(CHAR16) + 1)) return EFI_OUT_OF_RESOURCES;
    if (encoded && !stored) return EFI_OUT_OF_RESOURCES;
    const CHAR16* source = encoded ? stored.get() : password;
    std::copy_n(
        source,
        std::min<size_t>(encoded ? data->width / sizeof(CHAR16) : StrLength(password), data->width / sizeof(CHAR16)),
        field.begin());
    status = SetVariableValue(data->variableIndex, data->offset, data->width, field.data());
    WipeBytes(field.data(), field.size() * sizeof(CHAR16));
  }
  RefreshHddSecurityConfig();
  return status;
}

[[nodiscard]] EFI_STATUS IgnoreReport(void*, RootObject&, const CallbackData*) { return EFI_SUCCESS; }

struct ControlTypeMapEntry {
  ControlType type;
  EFI_NODISCARD EFI_STATUS (*create)(RootObject*& object);
  bool hasCallback;
  RootObject::Callback callback;
  CallbackData data;
};

constexpr CallbackData kNoTemplate{ObjectCallbackKind{0}};
constexpr CallbackData kValueTemplate{ObjectCallbackKind::ValueChanged};

constexpr ControlTypeMapEntry kControlTypeMap[] = {
    {ControlType::EngineItem,
     [](RootObject*& o) { return MenuTabStrip::Class.Create(o); },
     true,
     OnPageChosen,
     {ObjectCallbackKind::PageChosen}},
    {ControlType::Reference,
     [](RootObject*& o) { return SubmenuControl::Class.Create(o); },
     true,
     OnOpenPage,
     {ObjectCallbackKind::OpenPage}},
    {ControlType::EngineEntry, [](RootObject*& o) { return LabelControl::Class.Create(o); }, true, IgnoreReport,
     kNoTemplate},
    {ControlType::Text, [](RootObject*& o) { return TextControl::Class.Create(o); }, false, nullptr, kNoTemplate},
    {ControlType::String, [](RootObject*& o) { return StringControl::Class.Create(o); }, true, OnValueChanged,
     kValueTemplate},
    {ControlType::Date, [](RootObject*& o) { return DateControl::Class.Create(o); }, false, nullptr, kNoTemplate},
    {ControlType::Time, [](RootObject*& o) { return TimeControl::Class.Create(o); }, false, nullptr, kNoTemplate},
    {ControlType::OneOf, [](RootObject*& o) { return OptionControl::Class.Create(o); }, true, OnValueChanged,
     kValueTemplate},
    {ControlType::Checkbox, [](RootObject*& o) { return OptionControl::Class.Create(o); }, true, OnValueChanged,
     kValueTemplate},
    {ControlType::Subtitle, [](RootObject*& o) { return MemoControl::Class.Create(o); }, false, nullptr, kNoTemplate},
    {ControlType::Numeric, [](RootObject*& o) { return NumericControl::Class.Create(o); }, true, OnValueChanged,
     kValueTemplate},
    {ControlType::OrderedList, [](RootObject*& o) { return OrderedListControl::Class.Create(o); }, true, OnValueChanged,
     kValueTemplate},
    {ControlType::Password,
     [](RootObject*& o) { return PasswordControl::Class.Create(o); },
     true,
     OnPasswordEntered,
     {ObjectCallbackKind::PasswordEntered}},
    {ControlType::Action, [](RootObject*& o) { return ActionButtonControl::Class.Create(o); }, true, IgnoreReport,
     kNoTemplate},
    {ControlType::ResetButton, [](RootObject*& o) { return ResetButtonControl::Class.Create(o); }, true, IgnoreReport,
     kNoTemplate},
};

const ControlTypeMapEntry* FindClass(ControlType type) {
  for (const ControlTypeMapEntry& entry : kControlTypeMap) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

uint16_t ControlWidth(const FrameObject& frame) {
  return frame.style.kind == FrameKind::Tabs ? frame.style.width
                                             : frame.style.width - ControlLayout.leftMargin - kFrameBorder;
}

bool IsShown(const ControlBase& control) {
  const ConditionCode code = EvaluateControlCondition(control.record);
  return code == ConditionCode::None || code == ConditionCode::GrayedOut;
}

uint16_t HeightOf(ControlBase& control, const FrameObject& frame) {
  const FrameExtent extent{frame.style.width, ControlLayout.leftMargin};
  uint16_t lines = 1;
  if (EFI_ERROR(control.GetHeight(&extent, lines))) lines = 1;
  return std::max<uint16_t>(lines, 1);
}

// The last control that fits when the window starts at `first`.
uint32_t LastFitting(FrameObject& frame, uint32_t first) {
  uint32_t rows = 0, last = first;
  for (uint32_t index = first; index < frame.controls.size(); ++index) {
    if (frame.style.kind == FrameKind::Controls && !IsShown(*frame.controls[index])) continue;
    rows += frame.style.kind == FrameKind::Controls ? HeightOf(*frame.controls[index], frame) : 1;
    if (rows > frame.style.height) break;
    last = index;
  }
  return last;
}

void Unfocus(FrameObject& frame) {
  if (ControlBase* control = frame.Focused())
    IgnoreStatus(control->SetFocus(0), "a text object's callback and focus are plain fields, set whatever the result");
  frame.focused = UINT32_MAX;
}

bool TryFocus(FrameObject& frame, uint32_t index) {
  ControlBase& control = *frame.controls[index];
  if (!IsShown(control)) return false;
  const uint32_t previous = frame.focused;
  if (previous == index) return true;
  if (ControlBase* old = frame.Focused())
    IgnoreStatus(old->SetFocus(0), "a text object's callback and focus are plain fields, set whatever the result");
  if (EFI_ERROR(control.SetFocus(1))) {
    if (ControlBase* old = frame.Focused())
      IgnoreStatus(old->SetFocus(1), "a text object's callback and focus are plain fields, set whatever the result");
    return false;
  }
  frame.focused = index;
  return true;
}

bool FocusFirstIn(FrameObject& frame, uint32_t first, uint32_t last) {
  for (uint32_t index = first; index <= last && index < frame.controls.size(); ++index) {
    if (TryFocus(frame, index)) return true;
  }
  return false;
}

bool FocusLastIn(FrameObject& frame, uint32_t first, uint32_t last) {
  for (uint32_t index = std::min<uint32_t>(last, frame.controls.size() - 1) + 1; index-- > first;) {
    if (TryFocus(frame, index)) return true;
  }
  return false;
}

void ScrollToFocus(FrameObject& frame) {
  if (frame.focused >= frame.controls.size()) return;
  if (frame.focused < frame.firstVisible) frame.firstVisible = frame.focused;
  while (frame.firstVisible < frame.focused && LastFitting(frame, frame.firstVisible) < frame.focused) {
    ++frame.firstVisible;
  }
  frame.lastVisible = LastFitting(frame, frame.firstVisible);
}

[[nodiscard]] EFI_STATUS FrameObjectInitialize(FrameObject& frame, const ControlRecord&) {
  frame.controls.Clear();
  frame.controlData.Clear();
  frame.focused = UINT32_MAX;
  frame.firstVisible = frame.lastVisible = 0;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS FrameObjectAddControl(FrameObject& frame, const ControlRecord& record) {
  const ControlTypeMapEntry* entry = FindClass(record.type);
  if (!entry) {
    ++frame.skippedCount;
    return EFI_UNSUPPORTED;
  }
  RootObject* created = nullptr;
  const EFI_STATUS made = entry->create(created);
  ObjectPtr<ControlBase> control{static_cast<ControlBase*>(created)};
  if (EFI_ERROR(made)) return made;
  if (!frame.controlData.Append(entry->data)) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS status = control->Initialize(record); EFI_ERROR(status)) {
    frame.controlData.Truncate(frame.controls.size());
    return status;
  }
  IgnoreStatus(control->SetSize(ControlWidth(frame), 1),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  control->frameKind = frame.style.kind;
  IgnoreStatus(
      control->SetPosition(frame.style.column + ControlLayout.leftMargin, frame.style.row + frame.controls.size()),
      "a text object that cannot lay itself out or draw leaves the screen as it was");
  if (!frame.controls.Append(std::move(control))) {
    frame.controlData.Truncate(frame.controls.size());
    return EFI_OUT_OF_RESOURCES;
  }
  // The copies may have moved.
  for (uint32_t index = 0; index < frame.controls.size(); ++index) {
    const ControlTypeMapEntry* type = FindClass(frame.controls[index]->record.type);
    if (type->hasCallback)
      IgnoreStatus(frame.controls[index]->SetCallback(&frame, type->callback, &frame.controlData[index]),
                   "a text object's callback and focus are plain fields, set whatever the result");
  }
  frame.lastVisible = LastFitting(frame, frame.firstVisible);
  return EFI_SUCCESS;
}

void DrawScrollBar(const FrameObject& frame, uint32_t shownFirst, uint32_t shownCount, uint32_t total) {
  const UINTN column = frame.style.column + frame.style.width;
  const UINTN top = frame.style.row, rows = frame.style.height;
  DrawTextAt(column, top, GEOMETRICSHAPE_UP_TRIANGLE, kScrollBarAttribute);
  DrawTextAt(column, top + rows - 1, GEOMETRICSHAPE_DOWN_TRIANGLE, kScrollBarAttribute);
  const UINTN track = rows > 2 ? rows - 2 : 0;
  const UINTN thumbStart = track * shownFirst / total;
  const UINTN thumbEnd = std::max(track * (shownFirst + shownCount) / total, thumbStart + 1);
  for (UINTN cell = 0; cell < track; ++cell) {
    const CHAR16 glyph = cell >= thumbStart && cell < thumbEnd ? BLOCKELEMENT_FULL_BLOCK : BLOCKELEMENT_LIGHT_SHADE;
    DrawTextAt(column, top + 1 + cell, glyph, kScrollBarAttribute);
  }
}

void ClearRows(const FrameObject& frame) {
  for (uint8_t row = 0; row < frame.style.height; ++row) {
    DrawTextAt(frame.style.column, frame.style.row + row, frame.blankLine ? frame.blankLine.get() : u"",
               frame.style.foreground | frame.style.background);
  }
}

// Places the shown controls from the window's first one down, and gives their count.
uint32_t LayOutControls(FrameObject& frame) {
  uint32_t rows = 0, shown = 0;
  frame.lastVisible = frame.firstVisible;
  for (uint32_t index = frame.firstVisible; index < frame.controls.size(); ++index) {
    ControlBase& control = *frame.controls[index];
    if (!IsShown(control)) {
      if (frame.focused == index) Unfocus(frame);
      continue;
    }
    const uint16_t height = HeightOf(control, frame);
    if (rows + height > frame.style.height) break;
    IgnoreStatus(control.SetSize(ControlWidth(frame), height),
                 "a text object that cannot lay itself out or draw leaves the screen as it was");
    IgnoreStatus(control.SetPosition(frame.style.column + ControlLayout.leftMargin, frame.style.row + rows),
                 "a text object that cannot lay itself out or draw leaves the screen as it was");
    rows += height;
    frame.lastVisible = index;
    ++shown;
  }
  if (frame.focused != UINT32_MAX && (frame.focused < frame.firstVisible || frame.focused > frame.lastVisible)) {
    Unfocus(frame);
  }
  return shown;
}

uint32_t ShownCount(const FrameObject& frame) {
  uint32_t count = 0;
  for (const auto& control : frame.controls) count += IsShown(*control);
  return count;
}

[[nodiscard]] EFI_STATUS FrameObjectDraw(FrameObject& frame) {
  if (frame.controls.empty()) return EFI_UNSUPPORTED;
  if (frame.IsEditing()) return frame.Focused()->Draw();
  if (ControlBase* focused = frame.Focused(); focused && !IsShown(*focused)) Unfocus(frame);
  ClearRows(frame);
  if (frame.style.kind != FrameKind::Controls) {
    for (auto& control : frame.controls)
      IgnoreStatus(control->Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
    MarkRowsDirty(frame.style.row, frame.style.row + frame.style.height - 1);
    return EFI_SUCCESS;
  }
  const uint32_t shown = LayOutControls(frame);
  if (frame.focused == UINT32_MAX) FocusFirstIn(frame, frame.firstVisible, frame.lastVisible);
  for (uint32_t index = frame.firstVisible; index <= frame.lastVisible && index < frame.controls.size(); ++index) {
    if (IsShown(*frame.controls[index]))
      IgnoreStatus(frame.controls[index]->Draw(),
                   "a text object that cannot lay itself out or draw leaves the screen as it was");
  }
  const uint32_t total = ShownCount(frame);
  frame.overflow = total > shown;
  if (frame.overflow) {
    uint32_t before = 0;
    for (uint32_t index = 0; index < frame.firstVisible; ++index) before += IsShown(*frame.controls[index]);
    DrawScrollBar(frame, before, shown, total);
  }
  MarkRowsDirty(frame.style.row, frame.style.row + frame.style.height - 1);
  return EFI_SUCCESS;
}

bool IsFunctionKey(const KeyCodeData& key) {
  for (size_t index = 0; index < std::min(HotKeyTable.size(), kHotKeyCount); ++index) {
    if (HotKeyTable[index].key.Matches(key)) return true;
  }
  return false;
}

bool PageIsInconsistent(const FrameObject& frame) {
  const PageRecord* page = FindPage(frame.pageId);
  return page && CheckInconsistentIf(*page);
}

void MoveFocus(FrameObject& frame, int direction) {
  const uint32_t count = frame.controls.size();
  const uint32_t start = frame.focused < count ? frame.focused : (direction > 0 ? count - 1 : 0);
  for (uint32_t step = 1; step <= count; ++step) {
    const uint32_t index = (start + count + direction * static_cast<int>(step)) % count;
    if (TryFocus(frame, index)) break;
  }
  ScrollToFocus(frame);
}

void TurnPage(FrameObject& frame, int direction) {
  if (direction < 0) {
    uint32_t rows = 0, first = frame.firstVisible;
    while (first > 0 && (rows += HeightOf(*frame.controls[first - 1], frame)) <= frame.style.height) --first;
    frame.firstVisible = first;
  } else if (frame.lastVisible + 1 < frame.controls.size()) {
    frame.firstVisible = frame.lastVisible + 1;
    while (frame.firstVisible > 0 && LastFitting(frame, frame.firstVisible - 1) == frame.controls.size() - 1 &&
           LastFitting(frame, frame.firstVisible) == frame.controls.size() - 1) {
      --frame.firstVisible;
    }
  }
  frame.lastVisible = LastFitting(frame, frame.firstVisible);
  if (direction < 0) {
    FocusFirstIn(frame, frame.firstVisible, frame.lastVisible);
  } else {
    FocusLastIn(frame, frame.firstVisible, frame.lastVisible);
  }
}

[[nodiscard]] EFI_STATUS HandleNavigation(FrameObject& frame, ActionCode code) {
  if (frame.style.kind != FrameKind::Controls || frame.controls.empty()) return EFI_UNSUPPORTED;
  switch (code) {
    case ACTION_UP:
    case ACTION_DOWN: MoveFocus(frame, code == ACTION_UP ? -1 : 1); return EFI_SUCCESS;
    case ACTION_PAGE_UP:
    case ACTION_PAGE_DOWN: TurnPage(frame, code == ACTION_PAGE_UP ? -1 : 1); return EFI_SUCCESS;
    case ACTION_HOME:
      while (frame.firstVisible > 0) TurnPage(frame, -1);
      FocusFirstIn(frame, frame.firstVisible, frame.lastVisible);
      return EFI_SUCCESS;
    case ACTION_END:
      for (uint32_t guard = frame.controls.size(); frame.lastVisible + 1 < frame.controls.size() && guard; --guard) {
        TurnPage(frame, 1);
      }
      FocusLastIn(frame, frame.firstVisible, frame.lastVisible);
      return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

[[nodiscard]] EFI_STATUS FrameObjectHandleInput(FrameObject& frame, InputAction& action) {
  if (action.kind == InputKind::Tick) {
    bool taken = false;
    for (auto& control : frame.controls) taken |= !EFI_ERROR(control->HandleInput(action));
    return taken ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  if (frame.style.kind != FrameKind::Controls) {
    for (auto& control : frame.controls) {
      if (control->HandleInput(action) != EFI_UNSUPPORTED) return EFI_SUCCESS;
    }
    return EFI_UNSUPPORTED;
  }
  if (ControlBase* focused = frame.Focused(); focused && focused->HandleInput(action) != EFI_UNSUPPORTED) {
    return EFI_SUCCESS;
  }
  const ActionCode code = action.Code();
  if (action.IsKey() && (code != ACTION_NONE || IsFunctionKey(action.key)) && PageIsInconsistent(frame)) {
    action = {};
    return EFI_SUCCESS;
  }
  return HandleNavigation(frame, code);
}

void DropControls(FrameObject& frame) {
  frame.controls.Clear();
  frame.controlData.Clear();
}

}  // namespace

constinit FrameObject::Methods FrameObject::Class = [] {
  auto methods = InheritMethods<FrameObject>();
  methods.Destroy = DestroyObject<FrameObject, DropControls>;
  methods.Initialize = Method<FrameObjectInitialize>;
  methods.Draw = Method<FrameObjectDraw>;
  methods.HandleInput = Method<FrameObjectHandleInput>;
  methods.AddControl = FrameObjectAddControl;
  return methods;
}();
