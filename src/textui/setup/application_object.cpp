// The text-mode setup application: its pages, its function keys and the screen regions that take clicks.
#include <algorithm>

#include "base/keyboard.h"
#include "engine/hook_table.h"
#include "engine/hooks.h"
#include "engine/setup_calls.h"
#include "forms/records/form_tables.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "textui/application.h"
#include "textui/message_calls.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_screen.h"

namespace {

enum LegendRow : uint32_t { kHelpRow = 4, kPreviousRow = 5, kDefaultsRow = 6, kSaveRow = 7, kEscRow = 8 };

[[nodiscard]] EFI_STATUS OnMainAreaClick(void* context, RootObject&, const CallbackData* data);
[[nodiscard]] EFI_STATUS OnLegendClick(void* context, RootObject& object, const CallbackData* data);
[[nodiscard]] EFI_STATUS IgnoreClick(void*, RootObject&, const CallbackData*) { return EFI_SUCCESS; }

constexpr size_t kWideRegions = 0;
constexpr size_t kNarrowRegions = 3;
constexpr size_t kRegionsPerLayout = 3;

const HotClickRegion kHotClickRegions[kHotClickCount] = {
    {1, 3, 65, 29, OnMainAreaClick, 0}, {67, 3, 99, 14, IgnoreClick, 1}, {67, 16, 99, 29, OnLegendClick, 1},
    {1, 3, 52, 21, OnMainAreaClick, 0}, {54, 3, 78, 11, IgnoreClick, 1}, {54, 13, 78, 21, OnLegendClick, 1},
    {0, 0, 0, 0, nullptr, 0},
};

ApplicationObject& ApplicationOf(void* context) { return *static_cast<ApplicationObject*>(context); }

// The main area takes the pointer's first kind of event as a wish to leave.
// A region reports the pointer action that it took.
const InputAction* ClickOf(const CallbackData* data) {
  return data ? static_cast<const InputAction*>(data->value) : nullptr;
}

[[nodiscard]] EFI_STATUS OnMainAreaClick(void* context, RootObject&, const CallbackData* data) {
  ApplicationObject& application = ApplicationOf(context);
  const InputAction* action = ClickOf(data);
  if (action && action->pointer.kind == TextPointerKind::RightClick) application.exit = DiscardChangesAndExit();
  return EFI_SUCCESS;
}

// The legend's Esc leaves a subpage as the Esc key does, unless the page is its own parent.
void LegendEscape(ApplicationObject& application) {
  PageObject* page = application.CurrentPage();
  if (!page) return;
  if (page->head.parentPageId == kRootPage || page->head.pageId == kRootPage) {
    application.exit = DiscardChangesAndExit();
    return;
  }
  if (page->head.parentPageId == application.currentPage) return;
  const uint32_t from = application.currentPage;
  if (EFI_ERROR(LeavePage(*page, application))) return;
  RecordPageVisit(from, application.currentPage);
}

[[nodiscard]] EFI_STATUS OnLegendClick(void* context, RootObject& object, const CallbackData* data) {
  ApplicationObject& application = ApplicationOf(context);
  const InputAction* action = ClickOf(data);
  if (!action) return EFI_SUCCESS;
  const ActionCode code = action->Code();
  if (code != ACTION_CLICK && code != ACTION_ENTER) return EFI_SUCCESS;
  const uint32_t row = action->pointer.row - static_cast<HotClickObject&>(object).top;
  const bool onPage = application.currentPage != kRootPage;
  switch (row) {
    case kHelpRow:
      if (onPage) ShowMessageBoxFromDescriptor(GetEngineMessage(EngineMessage::GeneralHelp), 0x11);
      break;
    case kPreviousRow:
      if (onPage)
        IgnoreStatus(LoadPreviousValues(true),
                     "its status is only that of the notice to other drivers, and the reload itself is logged");
      break;
    case kDefaultsRow:
      if (onPage) HookLoadOptimalDefaults(*StdDefaultsCache, &GetEngineMessage(EngineMessage::LoadOptimizedDefaults));
      break;
    case kSaveRow:
      if (SaveChanges(&GetEngineMessage(EngineMessage::SaveAndExit))) {
        SetSavedSinceEntry(SaveEvent::Saved);
        application.exit = true;
      }
      break;
    case kEscRow: LegendEscape(application); break;
    default: break;
  }
  return EFI_SUCCESS;
}

// Hot keys and clickable regions

[[nodiscard]] EFI_STATUS HotKeyObjectHandleInput(HotKeyObject& hotKey, InputAction& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  if (action.key.scanCode != hotKey.key.scanCode || action.key.unicodeChar != hotKey.key.unicodeChar ||
      !MatchKeyShiftState(action.key.shiftState, hotKey.key.shiftState)) {
    return EFI_UNSUPPORTED;
  }
  IgnoreStatus(hotKey.Report(hotKey.callbackData), "what the owner made of the report is its own affair");
  action = {};
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS HotClickObjectHandleInput(HotClickObject& region, InputAction& action) {
  if (action.kind != InputKind::Pointer) return EFI_UNSUPPORTED;
  if (RunningApplication && IsPageModal(RunningApplication->currentPage)) return EFI_UNSUPPORTED;
  const TextPointerEvent& pointer = action.pointer;
  if (pointer.column < region.left || pointer.column > region.right || pointer.row < region.top ||
      pointer.row > region.bottom) {
    return EFI_UNSUPPORTED;
  }
  const CallbackData data{.kind = ObjectCallbackKind{0}, .value = &action};
  IgnoreStatus(region.Report(&data), "what the owner made of the report is its own affair");
  action = {};
  return EFI_SUCCESS;
}

// The function key table's handlers take no arguments.
[[nodiscard]] EFI_STATUS RunFunctionKey(void* context, RootObject&, const CallbackData*) {
  reinterpret_cast<void (*)()>(context)();
  return EFI_SUCCESS;
}

// Caps Lock, Num Lock and Scroll Lock, as EFI_KEY positions.
constexpr uint32_t kLockKeyPositions[] = {31, 85, 103};

bool IsLockKey(const KeyCodeData& key) {
  return std::find(std::begin(kLockKeyPositions), std::end(kLockKeyPositions), key.keyPosition) !=
         std::end(kLockKeyPositions);
}

[[nodiscard]] EFI_STATUS ApplicationObjectHandleInput(ApplicationObject& application, InputAction& action) {
  const ApplicationInputScope busy;
  for (auto& hotKey : application.hotKeys) {
    if (hotKey && hotKey->HandleInput(action) != EFI_UNSUPPORTED) return EFI_SUCCESS;
  }
  const size_t first = TextColumns == kMaxTextColumns ? kWideRegions : kNarrowRegions;
  for (size_t index = first; index < first + kRegionsPerLayout && index < application.hotClicks.size(); ++index) {
    if (application.hotClicks[index]->HandleInput(action) != EFI_UNSUPPORTED) return EFI_SUCCESS;
  }
  if (action.IsKey() && (IsLockKey(action.key) || (!action.key.scanCode && !action.key.unicodeChar))) {
    return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

[[nodiscard]] EFI_STATUS ApplicationObjectAddPage(ApplicationObject& application, const PageRecord& record) {
  if (!application.pages.Append(nullptr)) return EFI_OUT_OF_RESOURCES;
  if (!record.handle) return EFI_SUCCESS;
  auto page = MakeObject<PageObject>();
  if (!page) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS status = PageObjectInitialize(*page, record); EFI_ERROR(status)) return status;
  application.pages.back() = std::move(page);
  return EFI_SUCCESS;
}

void DestroyParts(ApplicationObject& application) {
  if (application.action) {
    if (CurrentAction == application.action) CurrentAction = nullptr;
    IgnoreStatus(application.action->methods->Destroy(std::exchange(application.action, nullptr), true),
                 "released on the way out: nothing is left to undo");
  }
  application.pages.Clear();
  application.hotKeys.Clear();
  application.hotClicks.Clear();
  if (RunningApplication == &application) RunningApplication = nullptr;
  ForgetPageHistory();
}

[[nodiscard]] EFI_STATUS ApplicationObjectDestroy(RootObject* object, bool free) {
  return DestroyObject<ApplicationObject, DestroyParts>(object, free);
}

}  // namespace

[[nodiscard]] EFI_STATUS ApplicationObjectInitialize(ApplicationObject& application,
                                                     std::span<PageRecord* const> pages) {
  ActionObject* action = nullptr;
  if (const EFI_STATUS status = ActionObject::Class.Create(action); EFI_ERROR(status)) return status;
  application.action = action;
  RunningApplication = &application;
  for (uint32_t index = 0; index < pages.size(); ++index) {
    application.currentPage = index;
    if (application.AddPage(*pages[index]) == EFI_OUT_OF_RESOURCES) return EFI_OUT_OF_RESOURCES;
  }
  application.currentPage = 0;
  for (size_t index = 0; index < kHotKeyCount; ++index) {
    auto hotKey = MakeObject<HotKeyObject>();
    if (!hotKey || !application.hotKeys.Append(nullptr)) return EFI_OUT_OF_RESOURCES;
    if (index < HotKeyTable.size()) {
      hotKey->key = HotKeyTable[index].key;
      IgnoreStatus(hotKey->SetCallback(reinterpret_cast<void*>(HotKeyTable[index].handler), RunFunctionKey, nullptr),
                   "a text object's callback and focus are plain fields, set whatever the result");
    }
    application.hotKeys.back() = std::move(hotKey);
  }
  for (const HotClickRegion& region : kHotClickRegions) {
    auto click = MakeObject<HotClickObject>();
    if (!click) return EFI_OUT_OF_RESOURCES;
    click->left = region.left, click->top = region.top, click->right = region.right, click->bottom = region.bottom;
    click->flag = region.flag;
    if (region.handler)
      IgnoreStatus(click->SetCallback(&application, region.handler, nullptr),
                   "a text object's callback and focus are plain fields, set whatever the result");
    if (!application.hotClicks.Append(std::move(click))) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ApplicationObject::ShowPage(uint32_t pageIndex) {
  if (pageIndex >= pages.size() || !pages[pageIndex]) return EFI_ABORTED;
  currentPage = pageIndex;
  redraw = true;
  return EFI_SUCCESS;
}

bool IsPageModal(uint32_t pageIndex) {
  PageRecord* page = nullptr;
  return !EFI_ERROR(GetPageRecord(pageIndex, page)) && (page->flags & kPageModal);
}

ControlBase* FindControlOnCurrentPage(EFI_HII_HANDLE handle, ControlType type, EFI_QUESTION_ID questionId) {
  const PageObject* page = RunningApplication ? RunningApplication->CurrentPage() : nullptr;
  const FrameObject* frame = page ? page->FrameOf(FrameKind::Controls) : nullptr;
  if (!frame) return nullptr;
  for (const auto& control : frame->controls) {
    const ControlRecord& record = control->record;
    if (record.handle == handle && record.type == type && record.questionId == questionId) return control.get();
  }
  return nullptr;
}

// Something that an input set off may end setup, while the page that took the input is still at work.
void EndTextModeApplication() {
  if (!RunningApplication) return;
  if (ApplicationInputScope::Active()) {
    RunningApplication->exit = true;
    return;
  }
  IgnoreStatus(ApplicationObject::Class.Destroy(std::exchange(RunningApplication, nullptr), true),
               "released on the way out: nothing is left to undo");
}

constinit HotKeyObject::Methods HotKeyObject::Class = [] {
  auto methods = InheritMethods<HotKeyObject>();
  methods.HandleInput = Method<HotKeyObjectHandleInput>;
  return methods;
}();

constinit HotClickObject::Methods HotClickObject::Class = [] {
  auto methods = InheritMethods<HotClickObject>();
  methods.HandleInput = Method<HotClickObjectHandleInput>;
  return methods;
}();

constinit ApplicationObject::Methods ApplicationObject::Class = [] {
  auto methods = InheritMethods<ApplicationObject>();
  methods.Destroy = ApplicationObjectDestroy;
  methods.HandleInput = Method<ApplicationObjectHandleInput>;
  methods.AddPage = ApplicationObjectAddPage;
  return methods;
}();
