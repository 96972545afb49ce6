// The fan page: a tab per fan, its curve, the five profiles, and the manual curve's points to drag.
#include "screens/fan/fan_page.h"

#include <algorithm>
#include <array>

#include "board/fan/fan_chip.h"
#include "board/fan/fan_curves.h"
#include "board/info/board_info.h"
#include "gui/app/application.h"
#include "gui/controls/choices/check_box.h"
#include "gui/controls/containers/page_container.h"
#include "gui/controls/graphs/fan_curve_graph.h"
#include "gui/controls/graphs/fan_plot.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/protocol.h"
#include "platform/scope_exit.h"
#include "screens/core/item_keys.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/events/screen_keys.h"
#include "screens/simple/simple_mode.h"
#include "string_ids.h"

namespace {

using enum ItemType;
using namespace theme;
using style::Join;
using style::Of;

enum FanPageKey : ItemKey {
  kFanPage = item_keys::kFanPage.first,
  kFanBackground = 0xA803,
  kFanBackgroundGreyed = 0xA804,
  kFanTitle = 0xA84B,
  kFanNote = 0xA84C,
  kFanColumn = 0xA805,
  kOptimizeAll = 0xA807,
  kFanColumnRule = 0xA808,
  kFanTabs = 0xA806,
  kFanTab = 0xA809,
  kModeHolder = 0xA80B,
  kModeSwitch = 0xA80C,
  kGraphArea = 0xA80D,
  kProfileRow = 0xA80E,
  kStandardButton = 0xA811,
  kSilentButton = 0xA812,
  kTurboButton = 0xA813,
  kFullSpeedButton = 0xA814,
  kManualButton = 0xA815,
  kFanOffBox = 0xA816,
  kFanOffLabel = 0xA817,
  kBottomRow = 0xA818,
  kUndoButton = 0xA819,
  kApplyButton = 0xA848,
  kExitButton = 0xA84A,
  kDutyAxis = 0xA81A,
  kTemperatureAxis = 0xA81B,
  kAxisLabel = 0xA81C,
  kGridLine = 0xA81D,
  kFanGraph = 0xE000,
  kFirstPoint = 0xE001,  // and one key for each of the curve's points
};
// The last point's key must still lie in the page's own range. A curve with too many points stops
// the build here instead of taking keys from outside it.
static_assert(item_keys::kFanPage.Holds(kFirstPoint + FanCurve::kPoints - 1));

// Another driver answers it, by calibrating the fans for instance.
struct FanOptimizeRequestProtocol {
  static constexpr EFI_GUID kGuid = "11E1E16E-6536-45B2-B4BD-1BD92C0516DC"_guid;
};

struct FanEntry {
  FanId fan;
  EFI_STRING_ID tab;
};
constexpr FanEntry kFans[] = {{FanId::Cpu, STR_FAN_TAB_CPU}, {FanId::Chassis, STR_FAN_TAB_CHASSIS}};

// Indexed by the value of FanProfile, so the order must follow that enum and not the order on
// screen. FillFanControlPage stores each index in its button's record, OnFanProfileButton casts it
// back to a profile, and FocusProfileButton goes from profile to button.
constexpr ItemKey kProfileButtons[] = {kStandardButton, kSilentButton, kTurboButton, kManualButton, kFullSpeedButton};

// Of the graph's table: what the chassis fan's mode-1 table allows, and the mode of a fan that has no choice.
constexpr uint32_t kNoModeChoice = 2;

// PageItem searches from here, so this is set before anything looks up an item. OpenFanControlPage
// clears it when it drops the old page.
constinit Global<WeakRef<ITEM_NODE>> gFanPage;
// A profile button chooses its profile as it takes the focus. While the page itself puts the focus there, the button
// only shows its profile: nothing is applied.
constinit bool gPlacingFocus = false;
// The graph of the chosen fan. The handlers reach it through SelectedGraph and return early when
// there is none, as on a board without fan curves.
constinit Global<WeakRef<ITEM_NODE>> gSelectedGraph;
// The tables that the graphs were given, in their pixels.
constinit Global<std::array<FanCurveTable, std::size(kFans)>> gGraphTables;

// The board's count is capped at the size of kFans, because both kFans and gGraphTables are
// indexed up to it. A board that reports 3 fans gets 2 tabs.
size_t FanCount() { return std::min<size_t>(BoardInfoProviderTable.FanCurveCount, std::size(kFans)); }

// A reference into the shared tables, in degrees and duty rather than pixels. Callers that need
// pixels convert a copy.
FanCurveTable& WorkingTable(FanId fan) {
  FanCurveTableProtocol& tables = WorkingFanCurves();
  return fan == FanId::Chassis ? tables.chassis : tables.cpu;
}

ITEM_NODE* PageItem(ItemKey key) { return FindItemNode(gFanPage->get(), key); }

// The type check guards the cast: an item of another type gives null, as does no item at all.
CFanCurveGraph* GraphOf(const ITEM_NODE* node) {
  return node && node->type == FanCurveGraph ? static_cast<CFanCurveGraph*>(node->Control()) : nullptr;
}
CFanCurveGraph* SelectedGraph() { return GraphOf(gSelectedGraph->get()); }

void Invalidate(ITEM_NODE* node) {
  if (node && node->element) node->element->Invalidate();
}
void InvalidateWithParent(ITEM_NODE* node) {
  Invalidate(node);
  if (node) Invalidate(node->parent);
}

// The page's own items have no conditions to work their state out from: it is set here.
void SetControlState(ITEM_NODE& node, ControlState state) {
  node.record->state = state;
  if (CControl* control = node.Control()) {
    control->SetState(state);
    control->RegisterFocus();
  }
}

// A control that looks as it should and takes the pointer only while it can be used.
void SetUsable(ITEM_NODE* node, bool usable) {
  if (!node) return;
  SetControlState(*node, usable ? ControlState::Normal : ControlState::Disabled);
  if (node->element) node->element->SetHitTestable(usable);
  Invalidate(node);
}

void SetGreyed(ITEM_NODE* node, bool greyed) {
  CControl* control = node ? node->Control() : nullptr;
  if (!control) return;
  control->SetGreyedLook(greyed);
  control->UpdateStateColors();
  node->element->SetHitTestable(!greyed);
  Invalidate(node);
}

void Show(ITEM_NODE* node, bool visible) {
  if (node && node->element) node->element->SetVisible(visible);
}

// The graphs all have the key kFanGraph and differ by string, which is that of their tab. Two fans
// with the same tab string could not be told apart.
ITEM_NODE* FindFanGraph(EFI_STRING_ID tab) {
  ITEM_NODE* area = PageItem(kGraphArea);
  if (!area) return nullptr;
  for (const Ref<ITEM_NODE>& child : area->children) {
    if (child->key == kFanGraph && child->record->stringId == tab) return child.get();
  }
  return nullptr;
}

void HideFanGraphs() {
  if (ITEM_NODE* area = PageItem(kGraphArea)) {
    for (const Ref<ITEM_NODE>& child : area->children) {
      if (child->key == kFanGraph) Show(child.get(), false);
    }
  }
}

// Quiet: the page shows the profile in force, and looking at it must not choose it again, which would store the
// fan's control mode as well.
enum class Choosing : bool { Quiet, Activate };

void FocusProfileButton(FanProfile profile, Choosing choosing = Choosing::Activate) {
  const auto index = static_cast<size_t>(profile);
  ITEM_NODE* button = index < std::size(kProfileButtons) ? PageItem(kProfileButtons[index]) : nullptr;
  if (!button || !button->element) return;
  // Taking the focus activates a profile button, so SetFocus can lead into OnFanProfileButton. The
  // flag covers just that call and returns to its former value at the end of the scope.
  const ScopedValue placing(gPlacingFocus, choosing == Choosing::Quiet);
  CApplication::GetInstance().SetFocus(*button->element);
}

void ShowFanModeSwitch(bool visible) {
  for (const ItemKey key : {kModeSwitch, kModeHolder}) {
    ITEM_NODE* node = PageItem(key);
    Show(node, visible);
    InvalidateWithParent(node);
  }
}

void ShowModeOf(const CFanCurveGraph& graph) {
  if (graph.curveForm == kNoModeChoice) return ShowFanModeSwitch(false);
  ShowFanModeSwitch(true);
  ITEM_NODE* modeSwitch = PageItem(kModeSwitch);
  if (!modeSwitch) return;
  // The switch runs opposite to the mode: mode 0 is shown as 1 and mode 1 as 0. OnFanModeSwitch
  // turns it round again, so the two must change together.
  modeSwitch->record->data = graph.curveForm == 0 ? 1 : 0;
  modeSwitch->Raise(DirtyLevel::Value);
  SyncItemWidgets(modeSwitch);
}

// For a fan that cannot stop, the box and its label are hidden. For one that can, they are shown
// in every profile but can be used in the manual one alone.
void UpdateFanOffControls(bool available, FanProfile profile) {
  for (const ItemKey key : {kFanOffBox, kFanOffLabel}) {
    ITEM_NODE* node = PageItem(key);
    if (!node) continue;
    if (!available) {
      SetControlState(*node, ControlState::Hidden);
      Show(node, false);
    } else {
      Show(node, true);
      SetUsable(node, profile == FanProfile::Manual);
    }
    InvalidateWithParent(node);
  }
}

void SetUndoApplyDisabled(bool disabled) {
  SetUsable(PageItem(kUndoButton), !disabled);
  SetUsable(PageItem(kApplyButton), !disabled);
}

void SetFanControlsGreyed(bool greyed) {
  Show(PageItem(kFanBackgroundGreyed), greyed);
  Show(PageItem(kFanBackground), !greyed);
  CFanCurveGraph* graph = SelectedGraph();
  if (graph && graph->GetMode() == FanProfile::Manual) {
    // The first and the last point are left out. With the five points of kPointStyles, the loop
    // runs over the keys kFirstPoint + 1 to kFirstPoint + 3.
    for (ItemKey key = kFirstPoint + 1; key < kFirstPoint + FanCurve::kPoints - 1; ++key) {
      SetUsable(FindItemNode(gSelectedGraph->get(), key), !greyed);
    }
  }
  for (const ItemKey key : {kModeSwitch, kUndoButton, kApplyButton}) SetGreyed(PageItem(key), greyed);
  for (const ItemKey key : kProfileButtons) SetGreyed(PageItem(key), greyed);
  // For a fan that cannot stop, UpdateFanOffControls has set these two to Hidden. SetUsable would
  // overwrite that state, so they are passed over.
  if (graph && graph->table.canStop) {
    SetGreyed(PageItem(kFanOffBox), greyed);
    SetUsable(PageItem(kFanOffLabel), !greyed);
  }
}

// The widget's points as degrees and duty. The conversion works on a copy, so the points on screen
// stay in pixels.
FanCurve GraphPoints(const CFanCurveGraph& graph) {
  FanCurve curve = graph.GetPoints();
  GraphToCurve(curve);
  return curve;
}

bool IsFanCurveEdited() {
  const CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return false;
  // Both sides are turned from pixels into whole degrees and percent before they are compared. A
  // drag too small to change either does not count as an edit. The fan-off choice is not looked
  // at.
  FanCurve stored = graph->table.manual;
  GraphToCurve(stored);
  return stored != GraphPoints(*graph);
}

void ApplyCurrentFan() {
  CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return;
  graph->GetElement().Invalidate();
  const FanCurve curve = GraphPoints(*graph);
  // The curve goes along in every profile, not in the manual one alone. It is in degrees and duty,
  // not in the pixels of the widget.
  ApplyFanSettings(graph->fan, graph->GetMode(), &curve, graph->curveForm, graph->fanOff);
  RefreshSimpleFanGraph();
}

// The working table with its manual curve lifted to the least that the fan allows, in the graph's pixels.
FanCurveTable ClampedGraphTable(FanId fan) {
  // Works on a copy, so the working table keeps its own values and units. With a base of 20
  // degrees, for example, a stored point at 15 degrees moves to 20, and one at 30 stays.
  FanCurveTable table = WorkingTable(fan);
  for (size_t index = 0; index < FanCurve::kPoints; ++index) {
    table.manual.temperatures[index] = std::max(table.manual.temperatures[index], table.baseTemperature);
    table.manual.duties[index] = std::max(table.manual.duties[index], table.minimumDuty);
  }
  // The hottest point is put at full duty whatever was stored.
  table.manual.duties[FanCurve::kPoints - 1] = kFullDuty;
  // Must come after the limits above, which are in degrees and duty. In pixels a higher duty has a
  // smaller y, so the same max would lower the curve.
  TableToGraph(table, fan_plot::kWidth, fan_plot::kHeight);
  return table;
}

// The table must already be in pixels, and the caller puts the graph in manual mode first, because
// the points do not move in any other.
void ChangeFanToWorkingTable(CFanCurveGraph& graph, const FanCurveTable& table) {
  graph.table = table;
  graph.RestorePoints();
  graph.GetElement().Invalidate();
}

// Runs when a profile button is pressed or takes the focus. It brings the graph, the fan-off box
// and the Undo and Apply buttons in line with the profile, and then applies it, unless the page
// itself placed the focus.
void OnFanProfileButton(ITEM_RECORD& record, void*) {
  CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return;
  const auto profile = static_cast<FanProfile>(record.data);
  if (profile == FanProfile::Manual) {
    SetFanControlMode(graph->fan, graph->curveForm);
    // The working table holds degrees and duty, so a copy is converted to pixels before the point
    // widgets are placed by it.
    FanCurve curve = WorkingTable(graph->fan).manual;
    CurveToGraph(curve, fan_plot::kWidth, fan_plot::kHeight);
    for (size_t index = 0; index < FanCurve::kPoints; ++index) {
      if (ITEM_NODE* point = FindItemNode(gSelectedGraph->get(), kFirstPoint + index); point && point->element) {
        point->element->SetX(curve.temperatures[index]);
        point->element->SetY(curve.duties[index]);
      }
    }
  }
  graph->SetMode(profile);
  if (auto* box = static_cast<CCheckBox*>(PageItem(kFanOffBox)->Control())) box->SetTicked(graph->fanOff);
  // OnFanOffCheck flips this value, so it has to agree with the tick that was just set. Otherwise
  // the next click would seem to do nothing.
  PageItem(kFanOffBox)->record->data = graph->fanOff;
  UpdateFanOffControls(graph->table.canStop != 0, profile);
  // Undo and Apply are enabled only for a manual curve that is marked as modified and really
  // differs from the stored one. In the standard profile, for example, the argument is true and
  // both are disabled.
  SetUndoApplyDisabled(profile == FanProfile::Manual && graph->modified ? !IsFanCurveEdited() : true);
  if (!gPlacingFocus) ApplyCurrentFan();
}

void OnFanApply(ITEM_RECORD&, void*) {
  CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return;
  // The points are stored for the manual profile only. In another profile there is no curve of the
  // user's to keep.
  if (graph->GetMode() == FanProfile::Manual) graph->StorePoints();
  ApplyCurrentFan();
  // Moving the focus can run OnFanProfileButton, which sets Undo and Apply by its own rule. They
  // are therefore disabled after this call and not before.
  FocusProfileButton(graph->GetMode());
  SetUndoApplyDisabled(true);
  graph->GetElement().Invalidate();
}

// A change of mode takes effect at once, without the Apply button. The graph is loaded again from
// the working table for the new mode, and OnFanApply at the end stores and applies the result.
void OnFanModeSwitch(ITEM_RECORD& record, void* data) {
  CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return;
  // With data, the switch reports its new position; without, the position in the record counts. A
  // report of 1 gives mode 0, and a report of 0 gives mode 1.
  if (data) record.data = *static_cast<const int32_t*>(data) != 0;
  const uint32_t mode = record.data != 0 ? 0 : 1;
  // Fan-off does not survive a change to mode 0. It is cleared before the value is saved below, so
  // the restored value is the cleared one.
  if (mode == 0) graph->fanOff = false;
  // Comes before ClampedGraphTable, so that the working table is read after the change of mode.
  SetFanControlMode(graph->fan, mode);
  graph->curveForm = mode;
  if (ITEM_NODE* node = PageItem(kModeSwitch)) {
    node->Raise(DirtyLevel::Value);
    SyncItemWidgets(node);
  }
  // The choice and the profile are kept aside while the graph takes its new table, and the profile
  // is set again once the points have moved.
  const bool fanOff = graph->fanOff;
  const FanProfile profile = graph->GetMode();
  graph->table = ClampedGraphTable(graph->fan);
  graph->fanOff = fanOff;
  graph->curveForm = mode;
  graph->SetMode(FanProfile::Manual);  // the points move only in manual mode
  graph->RestorePoints();
  graph->SetMode(profile);
  UpdateFanOffControls(graph->table.canStop != 0, profile);
  OnFanApply(record, nullptr);
}

void OnFanOffCheck(ITEM_RECORD& record, void*) {
  CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return;
  // The record itself is flipped, and box and graph follow it. The data argument is not used.
  record.data = !record.data;
  if (auto* box = static_cast<CCheckBox*>(PageItem(kFanOffBox)->Control())) box->SetTicked(record.data != 0);
  graph->fanOff = record.data != 0;
  graph->modified = true;
  // Enabled directly, because IsFanCurveEdited compares the points alone and would not see this
  // change. The fan keeps its setting until Apply.
  SetUndoApplyDisabled(false);
  graph->GetElement().Invalidate();
}

// Runs on the graph's own events. Putting a point back where it was stored disables Undo and Apply
// again.
void OnFanGraphEvent(ITEM_RECORD&, void*) { SetUndoApplyDisabled(!IsFanCurveEdited()); }

void OnFanUndo(ITEM_RECORD&, void*) {
  CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return;
  // The fan-off choice is saved across RestorePoints, so Undo takes back the points and leaves
  // that choice as it stands.
  const bool fanOff = graph->fanOff;
  graph->RestorePoints();
  graph->fanOff = fanOff;
  FocusProfileButton(graph->GetMode(), Choosing::Quiet);  // Undo changes nothing outside the page
  SetUndoApplyDisabled(true);
  graph->GetElement().Invalidate();
}

// Applies nothing. Points that were moved without Apply are gone once OpenFanControlPage builds
// the page again from the working tables.
void OnFanExit(ITEM_RECORD&, void*) {
  RefreshItemTexts(gScreens->currentPage);
  ShowCurrentPage();
}

// The tab of the fan whose curve is shown stays lit while the focus is elsewhere.
void MarkFanTab(EFI_STRING_ID shown) {
  ITEM_NODE* tabs = PageItem(kFanTabs);
  if (!tabs) return;
  for (const Ref<ITEM_NODE>& tab : tabs->children) {
    CControl* control = tab->Control();
    if (tab->key != kFanTab || !control) continue;
    tab->element->SetHighlighted(tab->record->stringId == shown);
    control->UpdateHighlight();
  }
}

// The selected graph must be set before the focus moves to a profile button, because the handler
// that this can run works on SelectedGraph. With the old graph still selected, it would act on the
// other fan.
void SelectFan(EFI_STRING_ID tab) {
  HideFanGraphs();
  MarkFanTab(tab);
  *gSelectedGraph = FindFanGraph(tab);
  CFanCurveGraph* graph = SelectedGraph();
  if (!graph) return;
  graph->GetElement().SetVisible(true);
  graph->GetElement().BringToFront();
  FocusProfileButton(graph->GetMode(), Choosing::Quiet);
  ShowModeOf(*graph);
}

// Moving over the tabs greys the rest of the page but does not change the curve shown. That waits
// until a tab is activated and OnFanTab runs.
void OnFanTabFocus(ITEM_RECORD&, void*) { SetFanControlsGreyed(true); }
void OnFanTabLeft(ITEM_RECORD&, void*) {
  SetUsable(PageItem(kApplyButton), true);
  SetFanControlsGreyed(false);
}
void OnFanTab(ITEM_RECORD& record, void*) { SelectFan(record.stringId); }

void OnOptimizeAll(ITEM_RECORD&, void*) {
  // Static, because the interface stays installed after this handler has returned.
  static FanOptimizeRequestProtocol request;
  // A failure is logged and no more: the tables are read and the graphs filled again all the same.
  LogIfFailed(InstallProtocol(&request), u"Installing request");
  InitFanCurveTables();
  PrepareSimpleFanGraph();
  ShowPage(gFanPage->get());
  for (const FanEntry& entry : std::span(kFans).first(FanCount())) {
    CFanCurveGraph* graph = GraphOf(FindFanGraph(entry.tab));
    if (!graph) continue;
    const FanCurveTable& working = WorkingTable(entry.fan);
    // Manual mode is needed just while the points move. The profile from the working table
    // replaces it right after.
    graph->SetMode(FanProfile::Manual);
    ChangeFanToWorkingTable(*graph, ClampedGraphTable(entry.fan));
    graph->SetMode(working.profile);
    graph->fanOff = working.fanOff != 0;
    graph->curveForm = working.curveForm;
  }
  // Not quiet: the button's handler applies the profile of the selected fan, which may have
  // changed with the tables.
  if (CFanCurveGraph* graph = SelectedGraph()) FocusProfileButton(graph->GetMode());
}

ItemData SwitchPosition(const ITEM_RECORD& record) { return ValueData(static_cast<uint8_t>(record.data)); }

constexpr ItemBehaviour kProfile = {.activate = OnFanProfileButton};

// Each row names its parent by key, and the parent's row stands before it. Tabs, graphs, points
// and scales are missing here, because FillFanControlPage adds them once the page exists.
constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kFanPage, 0, Page, 0, {.cancel = OnFanExit}},
    {kFanBackground, kFanPage, Image},
    {kFanBackgroundGreyed, kFanPage, Image},
    {kFanTitle, kFanPage, Label, STR_FAN_PAGE_TITLE},
    {kFanNote, kFanPage, Label, STR_FAN_PAGE_NOTE},
    {kFanColumn, kFanPage, Page},
    {kOptimizeAll, kFanColumn, Button, STR_FAN_OPTIMIZE_ALL, {.activate = OnOptimizeAll}},
    {kFanColumnRule, kFanColumn, Separator},
    {kFanTabs, kFanColumn, VerticalList},
    {kGraphArea, kFanPage, Page},
    {kDutyAxis, kFanPage, Page},
    {kTemperatureAxis, kFanPage, Page},
    {kModeHolder, kFanPage, Page},
    {kModeSwitch, kModeHolder, ToggleSwitch, 0, {.activate = OnFanModeSwitch, .text = SwitchPosition}, ValueKind::Flag},
    {kProfileRow, kFanPage, HorizontalList},
    {kStandardButton, kProfileRow, Button, STR_FAN_STANDARD, kProfile},
    {kSilentButton, kProfileRow, Button, STR_FAN_SILENT, kProfile},
    {kTurboButton, kProfileRow, Button, STR_FAN_TURBO, kProfile},
    {kFullSpeedButton, kProfileRow, Button, STR_FAN_FULL_SPEED, kProfile},
    {kManualButton, kProfileRow, Button, STR_FAN_MANUAL, kProfile},
    {kFanOffBox, kFanPage, CheckBox, 0, {.activate = OnFanOffCheck}},
    {kFanOffLabel, kFanPage, Label, STR_FAN_OFF},
    {kBottomRow, kFanPage, HorizontalList},
    {kUndoButton, kBottomRow, Button, STR_FAN_UNDO, {.activate = OnFanUndo}},
    {kApplyButton, kBottomRow, Button, STR_FAN_APPLY, {.activate = OnFanApply}},
    {kExitButton, kBottomRow, Button, STR_EXIT_ESC, {.activate = OnFanExit}},
};

// The pattern for every tab: AddFanTabs copies it and puts in the fan's string. Focus and
// activation have handlers of their own, so a tab can be passed over without being chosen.
constexpr ITEM_TABLE_ENTRY kTabEntry = {
    kFanTab, 0, Button, 0, {.activate = OnFanTab, .focusIn = OnFanTabFocus, .focusOut = OnFanTabLeft}};
constexpr ITEM_TABLE_ENTRY kGraphEntry = {kFanGraph, 0, FanCurveGraph, 0, {.activate = OnFanGraphEvent}};

// The page's geometry, on a screen of 1024 x 768.
constexpr int32_t kLeft = 40;
constexpr int32_t kColumnWidth = 170;
constexpr int32_t kGraphX = kLeft + kColumnWidth + 60;  // room for the duty scale
constexpr int32_t kGraphY = 140;
constexpr int32_t kGraphWidth = 515;
constexpr int32_t kGraphHeight = 266;
constexpr int32_t kRowY = kGraphY + kGraphHeight + 40;  // under the temperature scale
constexpr int32_t kProfileWidth = 95;
// Spreads what five buttons leave of the graph's width over the four gaps: 515 - 5 * 95 = 40, so
// 10 each. The row then ends flush with the graph.
constexpr int32_t kProfileGap = (kGraphWidth - 5 * kProfileWidth) / 4;
constexpr int32_t kFanOffY = kRowY + kButtonHeight + kMargin;
// Right under the fan-off choice, which only some fans have.
constexpr int32_t kBottomY = kFanOffY + kIconSize + kMargin + kGap;
constexpr int32_t kSideX = kGraphX + kGraphWidth + 30;

constexpr auto At(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Of({{Attr::Width, width}, {Attr::Height, height}, {Attr::X, x}, {Attr::Y, y}});
}

constexpr auto kTabStyle = Join(style::kButton, Of({{Attr::Width, kColumnWidth},
                                                    {Attr::Height, kFieldHeight + kGap},
                                                    {Attr::TextAlign, TextHAlign::Left},
                                                    {Attr::TextX, kFieldTextInset},
                                                    {Attr::FillColor, kSurface},
                                                    {Attr::ExtraColor, kAccent}}));
// ActivateOnFocus makes the arrow keys choose a profile as they move along the row. This is why
// the page needs gPlacingFocus when it moves the focus itself.
constexpr auto kProfileStyle = Join(style::kButton, Of({{Attr::Width, kProfileWidth}, {Attr::ActivateOnFocus, true}}));

constexpr auto kScreen = At(0, 0, kDesignWidth, kDesignHeight);
constexpr auto kHeading = style::Text(24, kText);
constexpr auto kColumn = At(kLeft, kGraphY, kColumnWidth, 400);
constexpr auto kTabList = At(0, kButtonHeight + 3 * kGap, kColumnWidth, 200);
constexpr auto kGraphPlace = At(kGraphX, kGraphY, kGraphWidth, kGraphHeight);
constexpr auto kGraphInArea = At(0, 0, kGraphWidth, kGraphHeight);
constexpr auto kModePlace = At(kSideX, kGraphY, kSwitchWidth, kFieldHeight);
constexpr auto kProfilePlace = At(kGraphX, kRowY, kGraphWidth, kButtonHeight);

// The scales around the graph: where its plot starts inside it, and the steps that they mark.
constexpr int32_t kPlotInset = 10;
constexpr int32_t kScaleWidth = 44;
constexpr int32_t kScaleText = 16;
constexpr gfx::Color kGridColour = 0xFF2A2F35;
constexpr auto kDutyAxisPlace = At(kGraphX - kScaleWidth - kGap, kGraphY, kScaleWidth, kGraphHeight);
// Starts half a label to the left of the plot, at 270 + 10 - 22 = 258. A label put at x in this
// strip is 44 wide, so its centre falls at 280 + x, right under the grid line for x.
constexpr auto kTemperatureAxisPlace = At(kGraphX + kPlotInset - kScaleWidth / 2, kGraphY + kGraphHeight + 4,
                                          fan_plot::kWidth + kScaleWidth, kScaleText + 4);
constexpr auto kAxisLabelStyle = Join(style::kSmallText, Of({{Attr::Width, kScaleWidth}, {Attr::Height, kScaleText}}));

struct ScaleMark {
  int32_t value;
  const CHAR16* text;
};
// The value places the mark and the text is shown as it is, so the two have to be changed
// together.
constexpr ScaleMark kDutyMarks[] = {{0, u"0%"}, {25, u"25%"}, {50, u"50%"}, {75, u"75%"}, {100, u"100%"}};
constexpr ScaleMark kTemperatureMarks[] = {{0, u"0°C"},   {20, u"20°C"}, {40, u"40°C"},
                                           {60, u"60°C"}, {80, u"80°C"}, {100, u"100°C"}};
constexpr auto kBottomPlace = At(kGraphX, kBottomY, kGraphWidth, kButtonHeight);

// Also holds rows for items that are added later, such as tabs, graphs, grid lines and labels,
// which get them from their own call of ApplyStyleTable. The plot offsets of kFanGraph must equal
// kPlotInset, or the grid lines no longer match the curves.
constexpr STYLE_ENTRY kStyles[] = {
    {kFanPage, style::kFullScreen, {{Attr::Navigation, NavigationMode::TabCycles}}},
    {kFanBackground, kScreen, {{Attr::FillColor, kBackground}}},
    {kFanBackgroundGreyed, kScreen, {{Attr::FillColor, kBar}}},
    {kFanTitle, kHeading, {{Attr::X, kLeft}, {Attr::Y, 36}, {Attr::Width, 944}}},
    {kFanNote, style::kMutedText, {{Attr::X, kLeft}, {Attr::Y, 76}, {Attr::Width, 944}}},
    {kFanColumn, kColumn},
    {kOptimizeAll, style::kButton, {{Attr::Width, kColumnWidth}}},
    {kFanColumnRule, style::kSeparator, {{Attr::Y, kButtonHeight + kGap}, {Attr::Width, kColumnWidth}}},
    {kFanTabs, kTabList, {{Attr::ListSpacing, kGap}}},
    {kFanTab, kTabStyle},
    {kGraphArea, kGraphPlace, {{Attr::FillColor, kSurface}}},
    {kGridLine, {}, {{Attr::FillColor, kGridColour}}},
    {kDutyAxis, kDutyAxisPlace},
    {kTemperatureAxis, kTemperatureAxisPlace},
    {kAxisLabel, kAxisLabelStyle},
    {kFanGraph, kGraphInArea, {{Attr::PlotOffsetX, 10}, {Attr::PlotOffsetY, 10}}},
    {kModeHolder, kModePlace},
    {kModeSwitch, style::kSwitch, {{Attr::Legends, static_cast<int32_t>(SwitchLegends::PwmDc)}}},
    {kProfileRow, kProfilePlace, {{Attr::ListSpacing, kProfileGap}, {Attr::StopAtEnds, true}}},
    {kStandardButton, kProfileStyle},
    {kSilentButton, kProfileStyle},
    {kTurboButton, kProfileStyle},
    {kFullSpeedButton, kProfileStyle},
    {kManualButton, kProfileStyle},
    {kFanOffBox, style::kCheckBox, {{Attr::X, kGraphX}, {Attr::Y, kFanOffY}}},
    {kFanOffLabel, style::kBodyText, {{Attr::X, kGraphX + kIconSize + kGap}, {Attr::Y, kFanOffY}, {Attr::Width, 300}}},
    {kBottomRow, kBottomPlace, {{Attr::ListSpacing, kMargin}}},
    {kUndoButton, style::kButton},
    {kApplyButton, style::kButton},
    {kExitButton, style::kButton},
};

constexpr auto kPoint = Join(At(0, 0, 21, 21), Of({{Attr::Image, kImageCurvePoint},
                                                   {Attr::ImageHover, kImageCurvePointHover},
                                                   {Attr::ImageFocused, kImageCurvePointFocused},
                                                   {Attr::ImageHoverFocused, kImageCurvePointFocused}}));
// One row for each point by its key. A curve with more points would need more rows here, or the
// added ones would have neither size nor image.
constexpr STYLE_ENTRY kPointStyles[] = {
    {kFirstPoint + 0, kPoint}, {kFirstPoint + 1, kPoint}, {kFirstPoint + 2, kPoint},
    {kFirstPoint + 3, kPoint}, {kFirstPoint + 4, kPoint},
};

void AddFanTabs(ITEM_NODE& tabs) {
  for (size_t index = 0; const FanEntry& entry : std::span(kFans).first(FanCount())) {
    ITEM_TABLE_ENTRY line = kTabEntry;
    line.stringId = entry.tab;
    Ref<ITEM_NODE> tab = MakeItem(line);
    if (!tab) return;
    tab->record->data = index++;
    AppendItemNode(tabs, std::move(tab));
  }
}

// The index picks the fan in kFans and its slot in gGraphTables, so it must be below FanCount. The
// point buttons become children of the graph, where the handlers look for them.
void AddFanGraph(ITEM_NODE& area, size_t index) {
  const FanEntry& entry = kFans[index];
  ITEM_TABLE_ENTRY line = kGraphEntry;
  line.stringId = entry.tab;
  ITEM_NODE* graph = AppendItemNode(area, MakeItem(line));
  if (!graph) return;
  graph->record->data = index;
  const FanCurveTable& working = WorkingTable(entry.fan);
  for (size_t point = 0; point < FanCurve::kPoints; ++point) {
    AppendItemNode(*graph, MakeItem({static_cast<ItemKey>(kFirstPoint + point), 0, Button}));
  }
  // Styles come first and the points' own positions after them, because kPoint carries an X and Y
  // of its own.
  ApplyStyleTable(*graph, kStyles);
  ApplyStyleTable(*graph, kPointStyles);
  // The points start where the stored curve lies, in whole pixels.
  for (size_t point = 0; point < FanCurve::kPoints && point < graph->children.size(); ++point) {
    ITEM_NODE& node = *graph->children[point];
    // Adding 0.5 before the cast rounds to the nearest percent. Half of kFullDuty gives 50.5,
    // which is cut to 50.
    const auto percent =
        static_cast<int32_t>(static_cast<float>(working.manual.duties[point]) * 100.0f / kFullDuty + 0.5f);
    AppendItemAttribute(node, {Attr::X, static_cast<int32_t>(working.manual.temperatures[point]) * fan_plot::kWidth /
                                            fan_plot::kFullScale});
    // Screen y grows downwards, so the height is taken off: a duty of 0 lies at kHeight, the
    // bottom of the plot.
    AppendItemAttribute(node, {Attr::Y, fan_plot::kHeight - percent * fan_plot::kHeight / fan_plot::kFullScale});
  }
  (*gGraphTables)[index] = working;
  // Converts the graph's copy. The working table must stay in degrees and duty, as ApplyCurrentFan
  // and the other pages' code deal in these.
  TableToGraph((*gGraphTables)[index], fan_plot::kWidth, fan_plot::kHeight);
  // The attribute is a pointer, so the table lives in a global and not on this function's stack.
  AppendItemAttribute(*graph, {Attr::CurveTable, &(*gGraphTables)[index]});
}

// Adds an item with its style and then its own place. A width or height of 0 leaves the style's
// value, as AddScaleLabel uses it.
ITEM_NODE* AppendPlaced(ITEM_NODE& parent, ItemKey key, ItemType type, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
  ITEM_NODE* node = AppendItemNode(parent, MakeItem({key, 0, type}));
  if (!node) return nullptr;
  ApplyStyleTable(*node, kStyles);
  AppendItemAttribute(*node, {Attr::X, x});
  AppendItemAttribute(*node, {Attr::Y, y});
  if (width) AppendItemAttribute(*node, {Attr::Width, width});
  if (height) AppendItemAttribute(*node, {Attr::Height, height});
  return node;
}

void AddScaleLabel(ITEM_NODE& axis, const CHAR16* text, int32_t x, int32_t y, TextHAlign align) {
  ITEM_NODE* label = AppendPlaced(axis, kAxisLabel, Label, x, y, 0, 0);
  if (!label) return;
  AppendItemAttribute(*label, {Attr::TextAlign, align});
  SetItemLabel(label, DuplicateString(text));
}

// Faint lines behind the curves at every mark of the scales, and the scales' texts beside them.
void AddScales() {
  ITEM_NODE* area = PageItem(kGraphArea);
  ITEM_NODE* duties = PageItem(kDutyAxis);
  ITEM_NODE* temperatures = PageItem(kTemperatureAxis);
  if (!area || !duties || !temperatures) return;
  for (const ScaleMark& mark : kDutyMarks) {
    // The line for 0% lies at 10 + kHeight, the bottom of the plot, and higher duties move up from
    // there.
    const int32_t y = kPlotInset + fan_plot::kHeight - mark.value * fan_plot::kHeight / fan_plot::kFullScale;
    AppendPlaced(*area, kGridLine, Image, kPlotInset, y, fan_plot::kWidth, 1);
    // The label starts half its height, 8 pixels, above the line, so that its middle is level with
    // it. The axis has the same top as the graph area, so y holds in both.
    AddScaleLabel(*duties, mark.text, 0, y - kScaleText / 2, TextHAlign::Right);
  }
  for (const ScaleMark& mark : kTemperatureMarks) {
    const int32_t x = fan_plot::XOfTemperature(mark.value);
    AppendPlaced(*area, kGridLine, Image, kPlotInset + x, kPlotInset, 1, fan_plot::kHeight);
    // Takes x without the inset, which the position of the temperature strip already includes.
    AddScaleLabel(*temperatures, mark.text, x, 0, TextHAlign::Centre);
  }
}

// Sets gFanPage before it returns, because FillFanControlPage finds its items through PageItem
// right away.
ITEM_NODE* BuildFanControlPage() { return *gFanPage = KeepScreen(BuildScreen(kItems, kStyles)); }

void FillFanControlPage() {
  ITEM_NODE* root = BuildFanControlPage();
  if (!root) return;
  for (size_t profile = 0; profile < std::size(kProfileButtons); ++profile) {
    PageItem(kProfileButtons[profile])->record->data = profile;
  }
  // The grid lines are added to the area before the graphs, so that they lie behind the curves.
  AddScales();
  // Without fans the page keeps its frame and scales but gets no tabs or graphs.
  if (FanCount() == 0) return;
  ITEM_NODE* tabs = PageItem(kFanTabs);
  AddFanTabs(*tabs);
  // BuildScreen has run before the tabs were there, so their styles are applied now.
  ApplyStyleTable(*tabs, kStyles);
  ITEM_NODE* area = PageItem(kGraphArea);
  for (size_t index = 0; index < FanCount(); ++index) AddFanGraph(*area, index);
}

}  // namespace

ITEM_NODE* FanPageRoot() { return gFanPage->get(); }

// The board's curves are taken as they come, so a point may lie outside the plot: below 0 degrees where a shift
// wrapped, beyond 100 degrees or above full duty. Such a point is drawn on the plot's edge.
void CurveToGraph(FanCurve& curve, uint32_t width, uint32_t height) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  for (size_t index = 0; index < FanCurve::kPoints; ++index) {
    // The cast to a signed number brings a wrapped value back below zero: 0xFFFFFFFB becomes -5,
    // which the clamp raises to 0.
    const int32_t degrees = std::clamp(static_cast<int32_t>(curve.temperatures[index]), 0, fan_plot::kFullScale);
    curve.temperatures[index] = static_cast<uint32_t>(static_cast<float>(degrees) * w / 100 + 0.5f);
    const uint32_t duty = std::min(curve.duties[index], uint32_t{kFullDuty});
    // The duty passes through a whole percent, so finer steps are lost here. GraphToCurve goes
    // through the same steps backwards.
    const auto percent = static_cast<uint32_t>(static_cast<float>(duty) * 100 / kFullDuty + 0.5f);
    // On a plot 200 high, 25 percent gives 200 - 50 = 150, a quarter of the way up from the
    // bottom.
    curve.duties[index] = static_cast<uint32_t>(h - static_cast<float>(percent) * h / 100 + 0.5f);
  }
}

// Takes no size: it reverses CurveToGraph only for curves made with the width and height of
// fan_plot. On a plot 200 high, a y of 150 would give 25 percent and so a quarter of kFullDuty.
void GraphToCurve(FanCurve& curve) {
  constexpr auto w = static_cast<float>(fan_plot::kWidth), h = static_cast<float>(fan_plot::kHeight);
  for (size_t index = 0; index < FanCurve::kPoints; ++index) {
    curve.temperatures[index] = static_cast<uint32_t>(static_cast<float>(curve.temperatures[index]) * 100 / w + 0.5f);
    const auto percent = static_cast<uint32_t>((h - static_cast<float>(curve.duties[index])) * 100 / h + 0.5f);
    curve.duties[index] = static_cast<uint32_t>(static_cast<float>(percent) * kFullDuty / 100 + 0.5f);
  }
}

// To be run once on a table. A second run would take the pixels for degrees and duty and spoil
// every curve.
void TableToGraph(FanCurveTable& table, uint32_t width, uint32_t height) {
  for (FanCurve* curve : {&table.standard, &table.turbo, &table.silent, &table.fullSpeed, &table.manual}) {
    CurveToGraph(*curve, width, height);
  }
}

// Builds the page anew each time, so it starts from the working tables and not from what an
// earlier visit left on screen.
void OpenFanControlPage() {
  if (ITEM_NODE* old = gFanPage->get()) {
    // Focus groups and hover are cleared while the old page still exists, since they may refer to
    // its items.
    CApplication::GetInstance().ClearFocusGroups();
    CApplication::GetInstance().ClearHover();
    DropScreen(old);
  }
  *gFanPage = nullptr;
  *gSelectedGraph = nullptr;
  // Comes before the page is filled, because AddFanGraph places the points by the working tables.
  InitFanCurveTables();
  FillFanControlPage();
  ITEM_NODE* root = gFanPage->get();
  if (!root) return;
  // The page is shown before the graphs are set up, as the steps below work on the items' widgets.
  ShowPage(root);
  if (ITEM_NODE* tab = PageItem(kFanTab)) FocusItem(tab);
  HideFanGraphs();
  MarkFanTab(kFans[0].tab);
  *gSelectedGraph = FindFanGraph(kFans[0].tab);
  if (CFanCurveGraph* graph = SelectedGraph()) {
    graph->GetElement().SetVisible(true);
    graph->GetElement().BringToFront();
  }
  // Every graph gets its profile and fan-off choice, not just the one on screen, because SelectFan
  // later reads the mode from the graph. This precedes the focus below, whose handler reads both
  // values.
  for (const FanEntry& entry : std::span(kFans).first(FanCount())) {
    if (CFanCurveGraph* graph = GraphOf(FindFanGraph(entry.tab))) {
      const FanCurveTable& working = WorkingTable(entry.fan);
      graph->SetMode(working.profile);
      graph->fanOff = working.fanOff != 0;
    }
  }
  if (CFanCurveGraph* graph = SelectedGraph()) {
    // Quiet, so that opening the page does not send the shown profile through ApplyCurrentFan.
    FocusProfileButton(graph->GetMode(), Choosing::Quiet);
    ShowModeOf(*graph);
  }
  // Focusing the tab above can have greyed the page, so the normal background is put back last.
  Show(PageItem(kFanBackground), true);
  Show(PageItem(kFanBackgroundGreyed), false);
}

void OnFanControlKey() {
  ITEM_NODE* shown = gScreens->pageOnScreen.get();
  // The key works from the advanced frame and from simple mode. With any other page on screen, or
  // none, it does nothing.
  if (shown && (shown == gScreens->advancedFrame.get() || shown == SimpleModeRoot())) OpenFanControlPage();
}
