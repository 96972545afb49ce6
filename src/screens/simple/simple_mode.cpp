// Simple mode: the state of the machine on one screen, with the few choices that most people make.
#include "screens/simple/simple_mode.h"

#include "board/fan/fan_curves.h"
#include "board/info/board_info.h"
#include "board/info/oc_mode.h"
#include "board/info/platform_kind.h"
#include "board/info/setup_bytes.h"
#include "board/memory/memory_controller.h"
#include "engine/boot/boot_options.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/option_kinds.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "gui/controls/containers/group_container.h"
#include "gui/controls/containers/page_container.h"
#include "gui/controls/containers/reorder_list_container.h"
#include "gui/controls/display/icon_carousel.h"
#include "gui/controls/display/spinner.h"
#include "gui/controls/graphs/fan_curve_graph.h"
#include "gui/controls/graphs/gauge.h"
#include "gui/controls/layouts/orientation.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/partners/legacy_bios.h"
#include "platform/partners/memory_profiles.h"
#include "screens/advanced/faq_popup.h"
#include "screens/advanced/language_popup.h"
#include "screens/advanced/menu_tooltips.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/setup_entry.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/exit_actions.h"
#include "screens/engine_pages/navigation.h"
#include "screens/events/screen_keys.h"
#include "screens/fan/fan_page.h"
#include "screens/front/boot_menu_popup.h"
#include "screens/front/boot_pages.h"
#include "screens/front/date_time_dialog.h"
#include "screens/search/search.h"
#include "screens/simple/simple_mode_keys.h"
#include "string_ids.h"

namespace {

using enum ItemType;
using namespace theme;
using style::Join;
using style::Of;

// What the rotating refresh reads: an index of GetSimpleModeInfoText, and the label that shows it. Fans come first.
struct InfoEntry {
  uint32_t index;
  ItemKey value;
};
// The two fans have no key: their labels sit in rows built at run time, and RefreshSimpleModeInfo
// finds the row from the index. The order is the order of reading, one entry a tick.
constexpr InfoEntry kRotation[] = {{kCpuFanText, 0},
                                   {kChassisFanText, 0},
                                   {kCoreVoltageText, kVoltageValue},
                                   {kBoardTemperatureText, kBoardTemperatureValue}};
// In the order of the fan rows. Its length also limits the rows that are built and sizes the array
// of speeds.
constexpr EFI_STRING_ID kFanNames[] = {STR_SIMPLE_CPU_FAN, STR_SIMPLE_CHASSIS_FAN};

// The names, pictures, marks and colours of the presets are read with one common index and must
// keep the same order and length. "Customized" comes last, which StepPreset relies on to leave it
// out.
constexpr EFI_STRING_ID kPresetNames[] = {STR_PRESET_POWER_SAVING, STR_PRESET_NORMAL, STR_PRESET_OPTIMAL,
                                          STR_PRESET_CUSTOMIZED};
constexpr uint16_t kPresetPictures[] = {kImagePresetSaving, kImagePresetNormal, kImagePresetOptimal,
                                        kImagePresetCustom};
constexpr uint16_t kPresetMarks[] = {kImageSmallPresetSaving, kImageSmallPresetNormal, kImageSmallPresetOptimal,
                                     kImageSmallPresetCustom};
constexpr gfx::Color kPresetColours[] = {0xFF6CE55A, 0xFFFFFFFF, 0xFFFF0037, 0xFF1CECFE};
// Means "none yet" in shownPreset and firstChange. It lies far above the four looks, so it cannot
// be mistaken for one of them.
constexpr uint8_t kNoPreset = 255;

// The small curve graph, in its pixels.
constexpr uint32_t kFanGraphWidth = 236;
// PrepareSimpleFanGraph scales the curve to this width and height. They must agree with the plot
// area that kCurvePlace leaves.
constexpr uint32_t kFanGraphHeight = 143;
constexpr uint32_t kSpinnerStopped = kImageFanStopped;
constexpr uint64_t kSlowFan = 1000;  // RPM

// The boot panel under the tuning panel, and alone in the whole column after "Switch all".
constexpr int32_t kBootPanelY = 236;
constexpr int32_t kBootPanelHeight = 305;
// The boot panel's offset and height together, 236 + 305, so that the expanded panel ends where
// the small one did.
constexpr int32_t kWholeColumnHeight = 541;
constexpr int32_t kBootListY = 78;  // under the title, and the hint beside the button
// Keeps 4 pixels free under the list: 305 - 78 - 4 = 223 in the small panel, and 541 - 78 - 4 =
// 459 in the whole column.
constexpr int32_t BootListHeight(int32_t panelHeight) { return panelHeight - kBootListY - 4; }

// The state of the one simple mode screen. CreateSimpleMode resets it before it builds the nodes,
// and some of them then point into it, so it has to stay where it is for as long as they live.
struct SimpleState {
  // Weak, as the screen store owns the page. Item searches from here, so it finds nothing until
  // BuildSimpleModePage has set it.
  WeakRef<ITEM_NODE> root;
  bool shownBefore = false;
  // Whether the boot panel fills the whole right column. "Switch all" flips it.
  bool expanded = false;
  // The entry of kRotation that the next tick reads.
  size_t rotation = 0;
  // The last speeds read, by row. UpdateFanSpinners chooses each fan's motion from them.
  uint64_t fanSpeeds[std::size(kFanNames)] = {};
  // The preset chosen on the screen. It reaches the board only through CommitSimpleModeOcMode.
  uint8_t preset = 0;
  // Counts "Customized" too, so the last preset that the buttons reach is presetCount - 2.
  uint8_t presetCount = 4;
  // The preset whose pictures are on the screen now, which tells ShowTuningPreset whether there is
  // anything to slide.
  uint8_t shownPreset = kNoPreset;
  // Set at every step, not just the first. What counts is whether it is still kNoPreset: until
  // then ShowTuningPreset takes the preset from the board, and afterwards from `preset`.
  uint8_t firstChange = kNoPreset;
  // The processor fan's curve, already scaled to the pixels of the small graph.
  FanCurveTable fanTable{};
  CHAR8 languageOnEntry[sizeof CurrentLanguage] = {};  // the language that advanced mode was left in
  // The graphs' nodes keep pointers to these two setups. The range of 0 to 100 is also the limit
  // that RefreshSimpleModeInfo puts on a temperature sample.
  GaugeSetup historySetup = {.kind = GaugeKind::History, .samples = {0, 100}};
  GaugeSetup curveSetup = {.kind = GaugeKind::FanCurve, .samples = {0, 100}, .duties = {0, 100}};
};
constinit Global<SimpleState> gSimple;

ITEM_NODE* Item(ItemKey key) { return FindItemNode(gSimple->root.get(), key); }

void SetInfoText(ItemKey key, uint32_t index, uint64_t* raw = nullptr) {
  PoolPtr<CHAR16> text;
  IgnoreStatus(GetSimpleModeInfoText(index, text, raw), "a failed read leaves the value that was set before it");
  // Without a text the label is left alone, so a line shows its last reading, or "not available"
  // if there has been none.
  if (text) SetItemLabel(Item(key), std::move(text));
}

// "Speed: 3600 MHz": the name in the language on screen, before the board's text. Without one, the item's own string.
template <EFI_STRING_ID kName>
ItemData NamedInfo(const ITEM_RECORD& record) {
  if (!record.label) return TextData(GetHiiString(kEngineStrings, record.stringId).get());
  const PoolPtr<CHAR16> name = GetHiiString(kEngineStrings, kName);
  const PoolPtr<CHAR16> line = FormatUnicodeAlloc(u"%s%s", name ? name.get() : u"", record.label.get());
  // If the line cannot be put together, the board's text is shown without its name.
  return line ? TextData(line.get()) : TextData(record.label.get());
}

void SyncItem(ItemKey key) {
  ITEM_NODE* node = Item(key);
  if (!node) return;
  RefreshItemTexts(node);
  SyncItemWidgets(node);
}

// Tuning presets

bool SkipsPowerSaving() {
  uint8_t kind = 0, flag = 0;
  // When the kind cannot be read, the first test counts as no, and the processor's family and
  // model decide alone.
  const bool known = !EFI_ERROR(ReadPlatformKind(&kind, &flag));
  return (known && static_cast<memory::ProcessorKind>(kind) == memory::ProcessorKind::SmnUnit0A) ||
         IsAmdFamily17Model08();
}

void ReadTuningPreset() {
  // These values stand when the read fails: the first preset of four.
  uint8_t mode = 0, count = 4;
  IgnoreStatus(GetOcMode(&mode, &count), "a failed read leaves the value that was set before it");
  // With a count of 0, the count - 1 below would turn into 255 and limit nothing. With 4 presets,
  // a mode of 5 becomes 3.
  if (count == 0) count = 1;
  gSimple->presetCount = count;
  gSimple->preset = std::min<uint8_t>(mode, count - 1);
}

void ShowPresetImage(ItemKey key, uint16_t image, bool slide) {
  ITEM_NODE* node = Item(key);
  // An item without a control is skipped. ShowSimpleMode therefore calls ShowTuningPreset after
  // the page is shown.
  if (!node || !node->Control()) return;
  auto* carousel = static_cast<CIconCarousel*>(node->Control());
  carousel->SetTransition(CIconCarousel::Transition::Zoom);  // the preset's icons grow in place
  carousel->SetImageIndex(image);
  if (slide) carousel->StartSlide();
}

void ShowPresetLook(uint8_t preset, bool slide) {
  ITEM_NODE* name = Item(kPresetName);
  // The board gives the number of presets, and it may be more than the four looks here. Presets
  // beyond the table share the last look.
  const size_t look = std::min<size_t>(preset, std::size(kPresetNames) - 1);
  SetItemString(name, kPresetNames[look]);
  if (name && name->Control()) {
    // Each preset's name stands in its own colour; the face keeps the look of the other buttons.
    name->Control()->ApplyAttributes(std::array{ATTRIBUTE_RECORD{Attr::TextColor, kPresetColours[look]}});
  }
  ShowPresetImage(kPresetPicture, kPresetPictures[look], slide);
  ShowPresetImage(kPresetMark, kPresetMarks[look], slide);
}

// Until the user has stepped, the board's preset is read and shown without movement. After a step
// the pictures slide, but only if the preset differs from the one shown. In both cases the name is
// synced at the end.
void ShowTuningPreset() {
  if (gSimple->firstChange == kNoPreset) {
    ReadTuningPreset();
    ShowPresetLook(gSimple->preset, false);
    gSimple->shownPreset = gSimple->preset;
  } else if (gSimple->preset != gSimple->shownPreset) {
    ShowPresetLook(gSimple->preset, true);
    gSimple->shownPreset = gSimple->preset;
  }
  SyncItem(kPresetName);
}

void StepPreset(ITEM_RECORD& record, bool forward) {
  // With four presets this is 2, the index of "Optimal". With fewer than two it is 0, and the
  // subtraction cannot wrap.
  const uint8_t last = gSimple->presetCount >= 2 ? gSimple->presetCount - 2 : 0;  // "Customized" is never chosen
  uint8_t& preset = gSimple->preset;
  if (forward) {
    preset = preset < last ? preset + 1 : 0;
    // Going forward from 2 wraps to 0, or to 1 on a processor that skips power saving.
    if (preset == 0 && SkipsPowerSaving()) preset = 1;
  } else {
    // Going back from 0 gives 2, and from 1 gives 0, which becomes 2 where power saving is
    // skipped. There the buttons only go between 1 and 2.
    preset = preset == 0 ? last : preset - 1;
    if (preset == 0 && SkipsPowerSaving()) preset = 2;
  }
  gScreens->focusedItem = &record;
  // Must be set before ShowTuningPreset, which would otherwise read the preset from the board
  // again and lose this step.
  gSimple->firstChange = preset;
  ShowTuningPreset();
}

void OnTuningNextButton(ITEM_RECORD& record, void*) { StepPreset(record, true); }
void OnTuningPreviousButton(ITEM_RECORD& record, void*) { StepPreset(record, false); }

// Memory profile

EFI_STRING_ID ProfileOption(MemoryProfileKind kind, uint8_t index) {
  // The index counts the profiles on offer, not the profile numbers: with only the second profile,
  // index 0 is "Profile 2". An index past the last profile gives "Disabled".
  switch (kind) {
    case MemoryProfileKind::FirstOnly: return index == 0 ? STR_PROFILE_1 : STR_PROFILE_DISABLED;
    case MemoryProfileKind::SecondOnly: return index == 0 ? STR_PROFILE_2 : STR_PROFILE_DISABLED;
    case MemoryProfileKind::Both: return index == 0 ? STR_PROFILE_1 : index == 1 ? STR_PROFILE_2 : STR_PROFILE_DISABLED;
    default: return STR_PROFILE_DISABLED;
  }
}

// "Disabled" comes after the profiles, so this is also the highest valid index. ProfileOptions
// ends its loop at it, and OnMemoryProfileOption checks the choice against it. With both profiles
// the indexes are 0, 1 and 2.
uint8_t DisabledIndex(MemoryProfileKind kind) {
  switch (kind) {
    case MemoryProfileKind::FirstOnly:
    case MemoryProfileKind::SecondOnly: return 1;
    case MemoryProfileKind::Both: return 2;
    default: return 0;
  }
}

// A missing driver or a missing function reads as None, which leaves "Disabled" as the only
// choice. Any other kind therefore proves that gMemoryProfiles is not null.
MemoryProfileKind ProfileKind() {
  return gMemoryProfiles && gMemoryProfiles->GetKind ? gMemoryProfiles->GetKind() : MemoryProfileKind::None;
}

void ShowProfile(uint8_t index) {
  const MemoryProfileKind kind = ProfileKind();
  ITEM_NODE* choice = Item(kProfileChoice);
  if (!choice) return;
  // CurrentProfileIndex gives this number to the option box, so it has to go together with the
  // string set below.
  choice->record->data = index;
  SetItemString(choice, ProfileOption(kind, index));
  // The driver's own English "Disabled" is caught as well, so that the label shows the word in the
  // language of setup.
  const bool disabled =
      !gMemoryProfiles || index == DisabledIndex(kind) || StrEqual(gMemoryProfiles->description, u"Disabled");
  if (disabled) {
    SetItemString(Item(kProfileValue), STR_PROFILE_DISABLED);
  } else {
    SetItemLabel(Item(kProfileValue), DuplicateString(gMemoryProfiles->description));
  }
}

// Shows the profile that the driver reports as selected. With `force` the driver is not asked and
// "Disabled" is shown, as ReloadSimpleMode wants it.
void RefreshMemoryProfileOption(bool force) {
  const MemoryProfileKind kind = ProfileKind();
  uint8_t index = DisabledIndex(kind);
  if (!force && kind != MemoryProfileKind::None && gMemoryProfiles->GetSelected) {
    uint8_t selected = MemoryProfileProtocol::kNoneSelected;
    // A failed read, or a driver with nothing selected, keeps the index of "Disabled".
    if (!EFI_ERROR(gMemoryProfiles->GetSelected(&selected)) && selected != MemoryProfileProtocol::kNoneSelected) {
      index = selected;
    }
  }
  ShowProfile(index);
}

// The profiles that the modules offer, then "Disabled".
ControlValue ProfileOptions(const ITEM_RECORD&) {
  const MemoryProfileKind kind = ProfileKind();
  OptionList list;
  // The bound is included, as it is the entry for "Disabled". With no profiles the list has this
  // one entry, with both it has three.
  for (uint8_t index = 0; index <= DisabledIndex(kind); ++index) {
    if (!list.entries.Append(GetHiiString(kEngineStrings, ProfileOption(kind, index)))) break;
  }
  return list;
}

ItemData CurrentProfileIndex(const ITEM_RECORD& record) { return ValueData(static_cast<uint16_t>(record.data)); }

void OnMemoryProfileOption(ITEM_RECORD& record, void* data) {
  if (!data) return;
  const int32_t chosen = *static_cast<const int32_t*>(data);
  const MemoryProfileKind kind = ProfileKind();
  // Checked before the number is narrowed to a byte, where 256 would become 0 and choose the first
  // profile.
  if (chosen < 0 || chosen > DisabledIndex(kind)) return;
  gScreens->focusedItem = &record;
  const auto index = static_cast<uint8_t>(chosen);
  // Without the profiles' driver there is nothing to choose, and nobody to tell.
  if (gMemoryProfiles && gMemoryProfiles->Select) LogIfFailed(gMemoryProfiles->Select(index), u"Select");
  // Comes after Select, because ShowProfile reads the driver's description of the profile.
  ShowProfile(index);
  // The whole group, as the label beside the option box has changed too.
  SyncItem(kProfileGroup);
}

// Fans

void UpdateFanSpinners(bool running) {
  ITEM_NODE* rows = Item(kFanRows);
  if (!rows) return;
  for (size_t fan = 0; fan < rows->children.size() && fan < std::size(kFanNames); ++fan) {
    // Each row has a spinner with this same key, so the search starts at the row and not at the
    // root.
    ITEM_NODE* spinnerNode = FindItemNode(rows->children[fan].get(), kFanSpinner);
    auto* spinner = spinnerNode ? static_cast<CSpinner*>(spinnerNode->Control()) : nullptr;
    if (!spinner) continue;
    const uint64_t speed = gSimple->fanSpeeds[fan];
    if (speed == 0 || !running) {
      // Only a fan that reads 0 gets the picture of a stopped fan. One that is merely halted by
      // `running` keeps 0 as its still image.
      spinner->SetStillImage(speed == 0 ? kSpinnerStopped : 0);
      spinner->SetRunning(false);
    } else {
      spinner->SetStillImage(0);
      // At 999 RPM the picture turns slowly, and from 1000 on it turns fast.
      spinner->SetSpeed(speed < kSlowFan ? SpinnerSpeed::Slow : SpinnerSpeed::Fast);
      spinner->SetRunning(true);
    }
    spinnerNode->element->Invalidate();
  }
}

void BuildSimpleFanRows();

// The periodic refresh: one reading a tick, and the temperature graph every fourth. Its page ticks also while advanced
// mode is shown, where it must not set the hidden fans turning again.
void RefreshSimpleModeInfo(ITEM_RECORD&, void*) {
  if (gScreens->pageOnScreen.get() != SimpleModeRoot()) return;
  SimpleState& state = *gSimple;
  // The fourth tick leaves the counter one past the end, and the next tick starts the round again
  // here.
  if (state.rotation >= std::size(kRotation)) state.rotation = 0;
  const InfoEntry& entry = kRotation[state.rotation];
  uint64_t raw = 0;
  PoolPtr<CHAR16> text;
  IgnoreStatus(GetSimpleModeInfoText(entry.index, text, &raw), "a failed read leaves the value that was set before it");
  if (text) {
    // Gives the fan's row, 0 or 1, so the chassis fan's index has to follow the processor fan's
    // directly. The subtraction is unsigned: an index below kCpuFanText wraps to a huge number and
    // is not taken for a fan.
    const size_t fan = entry.index - kCpuFanText;
    if (fan < std::size(kFanNames)) {
      ITEM_NODE* rows = Item(kFanRows);
      if (rows && fan < rows->children.size())
        SetItemLabel(FindItemNode(rows->children[fan].get(), kFanValue), std::move(text));
      // Kept even when the fan has no row. If no text comes back, the speed of the last round
      // stays.
      state.fanSpeeds[fan] = raw;
    } else {
      SetItemLabel(Item(entry.value), std::move(text));
    }
  }
  SyncItem(kFanRows);
  SyncItem(kTemperatureGroup);
  SyncItem(kVoltageGroup);
  // The first three ticks of a round end here. On the fourth both fans have been read again, so
  // the spinners can be set and the temperature sampled.
  if (++state.rotation < std::size(kRotation)) return;
  UpdateFanSpinners(true);
  uint64_t degrees = 0;
  IgnoreStatus(GetHwMonitorValue(kCpuTemperature, &degrees), "a failed read leaves the value that was set before it");
  if (ITEM_NODE* graph = Item(kTemperatureGraph); graph && graph->Control()) {
    // Limited to 100, the top of the graph, before it is narrowed. When the read fails, `degrees`
    // is still 0 and that is the sample added.
    static_cast<CGauge*>(graph->Control())->AddSample(static_cast<uint16_t>(std::min<uint64_t>(degrees, 100)));
  }
  SetInfoText(kTemperatureValue, kCpuTemperatureText);
  SyncItem(kTemperatureValue);
}

// Boot priority

ItemKey BootRowKey(const BootOptionRecord& option) {
  if (option.IsLegacy()) {
    switch (option.LegacyType()) {
      case BBS_CDROM: return kOpticalRow;
      case BBS_USB: return kUsbRow;
      default: return kHardDiskRow;
    }
  }
  // The first node that fits decides. A disc drive whose path passes a USB node before its CD-ROM
  // node therefore counts as a USB drive.
  for (const DevicePath& node : DevicePathNodes(option.Path())) {
    if (node.Type == MEDIA_DEVICE_PATH && node.SubType == MEDIA_CDROM_DP) return kOpticalRow;
    if (node.Type == MESSAGING_DEVICE_PATH && node.SubType == MSG_USB_DP) return kUsbRow;
  }
  // What is neither a disc nor USB, a network option for instance, gets the hard disk's row.
  return kHardDiskRow;
}

// The ids are the option numbers as raw 16-bit values, in the order of the rows.
ItemData BootRowIds(const ITEM_RECORD&) {
  ItemData ids;
  ITEM_NODE* list = Item(kBootList);
  if (!list) return ids;
  for (const Ref<ITEM_NODE>& row : list->children) {
    const auto number = static_cast<uint16_t>(row->record->data);
    // If memory runs out the answer is an empty list, not one with some of the rows missing.
    if (!ids.AppendAll(BytesOf(number))) return {};
  }
  return ids;
}

// A row's id is its own option's number, so a drop rearranges only the numbers that are shown.
void OnBootPriorityList(ITEM_RECORD& record, void* data) {
  gScreens->focusedItem = &record;
  const VarCacheEntry cached = GetCachedVariableCopy(VARIDX_BOOT_ORDER);
  // Starts from the cached order at every drop, not from the pending one. That loses nothing, as
  // `data` holds the numbers of the rows in their new order. The cache itself changes only in
  // ApplySimpleModeBootOrder.
  if (!gPendingBootOrder->Assign(OptionNumbers(ByteView(cached)))) return;
  RearrangeBootOrder(*gPendingBootOrder, *static_cast<const std::span<const uint16_t>*>(data));
}

void BuildBootPriorityRows();

void OnSwitchAllButton(ITEM_RECORD& record, void*) {
  gScreens->focusedItem = &record;
  SimpleState& state = *gSimple;
  state.expanded = !state.expanded;
  ITEM_NODE* tuning = Item(kTuningPanel);
  ITEM_NODE* boot = Item(kBootPanel);
  ITEM_NODE* list = Item(kBootList);
  if (!tuning || !boot || !list || !tuning->element || !boot->element || !list->element) return;
  // The hidden panel also stops taking the pointer and gives up its height, as the boot panel now
  // lies over its place.
  tuning->element->SetHitTestable(!state.expanded);
  tuning->element->SetVisible(!state.expanded);
  // The same 228 as in kTuningPlace. If one changes, the panel comes back from "Switch all" with
  // another height than it began with.
  tuning->element->SetHeight(state.expanded ? 0 : 228);
  const int32_t height = state.expanded ? kWholeColumnHeight : kBootPanelHeight;
  boot->element->SetY(state.expanded ? 0 : kBootPanelY);
  boot->element->SetHeight(height);
  list->element->SetHeight(BootListHeight(height));
  // The position belonged to the old height, so it is reset once the new one is set.
  static_cast<CReorderListContainer*>(list->Control())->ResetPosition();
}

// Makes an item's handler out of a function without parameters. The item and its data are dropped.
template <void (*Action)()>
void Run(ITEM_RECORD&, void*) {
  Action();
}

void OnSimpleDefaultButton(ITEM_RECORD&, void*) {
  ITEM_NODE* shown = gScreens->pageOnScreen.get();
  // Answers only on the two main screens, so it does nothing while a popup or dialog is the page
  // on the screen.
  if (shown && (shown == gScreens->advancedFrame.get() || shown == SimpleModeRoot())) ConfirmLoadDefaults();
}

void ShowAdvancedMode() {
  // RefreshSimpleModeInfo does nothing once another page is shown, so no later tick would stop the
  // fans.
  UpdateFanSpinners(false);
  // The boot order and the preset are handed over before advanced mode is shown, so that its pages
  // find the new values.
  ApplySimpleModeBootOrder();
  CommitSimpleModeOcMode();
  if (!gScreens->advancedFrame) return;
  gScreens->currentPage = gScreens->advancedFrame;
  // The item that had the focus when advanced mode was left may be gone by now. Then the focus
  // goes to the frame itself.
  gScreens->focusedItem =
      gScreens->advancedFocus ? gScreens->advancedFocus.get() : gScreens->advancedFrame->record.get();
  // In the same language the existing rows are still right and only need a refresh.
  if (std::string_view(gSimple->languageOnEntry) == CurrentLanguage) {
    RefreshCurrentPage();
    return ShowCurrentPage();
  }
  // The language was changed here: the engine page's rows are made anew in it, and the frame reads its texts again.
  OpenEnginePage(gScreens->enginePage);
  RefreshItemTexts(gScreens->advancedFrame);
  RefreshCurrentPage();
}

void OnSimpleSaveExitButton(ITEM_RECORD&, void*) { OnSaveKey(); }

void OnSimpleLanguageButton(ITEM_RECORD& button, void* data) { OnLanguageButton(button, data); }

// Pressed or pointed at. The pointer leaving takes the note away again.
void OnSimpleFaqButton(ITEM_RECORD& button, void* data) { ShowFaqPopup(button, data); }

constexpr ItemBehaviour kFaqBehaviour = {
    .activate = OnSimpleFaqButton, .hoverIn = OnSimpleFaqButton, .hoverOut = HideFaqPopup};
constexpr ItemBehaviour kLanguageBehaviour = Explained<STR_LANGUAGE_TIP, false>(OnSimpleLanguageButton);
constexpr ItemBehaviour kSearchBehaviour = Explained<STR_SEARCH_TITLE, true>(OnSearchButton);
constexpr ItemBehaviour kFanBehaviour = Explained<STR_FAN_CONTROL_TIP, false>(Run<OpenFanControlPage>);

// Parents stand above their children. The memory and port lines, the fan rows and the boot rows
// are missing here: their number depends on the machine, and they are appended at run time.
constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kSimpleRoot, 0, Page, 0, {.tick = RefreshSimpleModeInfo}},
    {kBackdrop, kSimpleRoot, Page},

    {kTopBar, kSimpleRoot, Page},
    {kWordmark, kTopBar, Image},
    {kTitle, kTopBar, Image},
    {kTopRule, kTopBar, Image},
    {kClock, kTopBar, Clock, 0, {.activate = Run<OpenDateTimeDialog>}},
    {kMenu, kTopBar, HorizontalList},
    {kLanguageButton, kMenu, Button, STR_LANGUAGE_BUTTON, kLanguageBehaviour},
    {kSearchButton, kMenu, Button, STR_SEARCH_BUTTON, kSearchBehaviour},

    {kInfoPanel, kSimpleRoot, Page},
    {kInfoGroup, kInfoPanel, Page},
    {kInfoTitle, kInfoGroup, Label, STR_SIMPLE_INFORMATION},
    {kModelLine, kInfoGroup, Label, STR_NOT_AVAILABLE},
    {kProcessorLine, kInfoGroup, Label, STR_NOT_AVAILABLE},
    {kSpeedLine, kInfoGroup, Label, STR_NOT_AVAILABLE, {.text = NamedInfo<STR_SIMPLE_SPEED>}},
    {kMemoryLine, kInfoGroup, Label, STR_NOT_AVAILABLE, {.text = NamedInfo<STR_SIMPLE_MEMORY>}},
    {kTemperatureGroup, kInfoPanel, Page},
    {kTemperatureTitle, kTemperatureGroup, Label, STR_SIMPLE_CPU_TEMPERATURE},
    {kTemperatureGraph, kTemperatureGroup, Gauge},
    {kTemperatureValue, kTemperatureGroup, Label, STR_NOT_AVAILABLE},
    {kVoltageGroup, kInfoPanel, Page},
    {kVoltageName, kVoltageGroup, Label, STR_SIMPLE_CPU_VOLTAGE},
    {kVoltageValue, kVoltageGroup, Label, STR_NOT_AVAILABLE},
    {kBoardTemperatureName, kVoltageGroup, Label, STR_SIMPLE_BOARD_TEMPERATURE},
    {kBoardTemperatureValue, kVoltageGroup, Label, STR_NOT_AVAILABLE},

    {kStoragePanel, kSimpleRoot, Page},
    {kDramGroup, kStoragePanel, VerticalList},
    {kDramTitle, kDramGroup, Label, STR_SIMPLE_DRAM_STATUS},
    {kSataGroup, kStoragePanel, Page},
    {kSataTitle, kSataGroup, Label, STR_SIMPLE_SATA_INFORMATION},
    {kPortList, kSataGroup, VerticalList},
    {kProfileGroup, kStoragePanel, Page},
    {kProfileTitle, kProfileGroup, Label, STR_SIMPLE_MEMORY_PROFILE},
    {kProfileChoice,
     kProfileGroup,
     OptionBox,
     STR_PROFILE_DISABLED,
     {.activate = OnMemoryProfileOption, .text = CurrentProfileIndex, .value = ProfileOptions},
     ValueKind::OptionText},
    {kProfileValue, kProfileGroup, Label, STR_NOT_AVAILABLE},

    {kFanPanel, kSimpleRoot, Page},
    {kFanTitle, kFanPanel, Label, STR_SIMPLE_FAN_PROFILE},
    {kFanRows, kFanPanel, VerticalList},
    {kCurveTitle, kFanPanel, Label, STR_SIMPLE_CPU_FAN},
    {kCurveGraph, kFanPanel, Gauge},
    {kFanButton, kFanPanel, Button, STR_SIMPLE_FAN_CONTROL, kFanBehaviour},

    {kRightColumn, kSimpleRoot, Page},
    {kTuningPanel, kRightColumn, Page},
    {kTuningTitle, kTuningPanel, Label, STR_SIMPLE_TUNING},
    {kTuningText, kTuningPanel, Label, STR_SIMPLE_TUNING_TEXT},
    {kPresetPicture, kTuningPanel, IconCarousel, 0, {.activate = OnTuningNextButton}},
    {kPresetMark, kTuningPanel, IconCarousel, 0, {.activate = OnTuningNextButton}},
    {kPreviousPreset, kTuningPanel, Button, 0, {.activate = OnTuningPreviousButton}},
    {kPresetName, kTuningPanel, Button, STR_PRESET_NORMAL, {.activate = OnTuningNextButton}},
    {kNextPreset, kTuningPanel, Button, 0, {.activate = OnTuningNextButton}},
    {kBootPanel, kRightColumn, Page},
    {kBootTitle, kBootPanel, Label, STR_SIMPLE_BOOT_PRIORITY},
    {kBootHint, kBootPanel, Label, STR_SIMPLE_BOOT_HINT},
    {kSwitchAll, kBootPanel, Button, STR_SIMPLE_SWITCH_ALL, {.activate = OnSwitchAllButton}},
    {kBootList, kBootPanel, ReorderList, 0, {.activate = OnBootPriorityList, .text = BootRowIds}, ValueKind::IdList},
    {kBootMenuPanel, kRightColumn, Page},
    {kBootMenuButton, kBootMenuPanel, Button, STR_SIMPLE_BOOT_MENU, {.activate = Run<ShowBootMenuPopup>}},

    {kBottomBar, kSimpleRoot, Group},
    {kDefaultButton, kBottomBar, Button, STR_SIMPLE_DEFAULT, {.activate = OnSimpleDefaultButton}},
    {kBottomRule, kBottomBar, Image},
    {kSaveExitButton, kBottomBar, Button, STR_SIMPLE_SAVE_EXIT, {.activate = OnSimpleSaveExitButton}},
    {kBottomRule, kBottomBar, Image},
    {kAdvancedButton, kBottomBar, Button, STR_SIMPLE_ADVANCED_MODE, {.activate = Run<ShowAdvancedMode>}},
    {kBottomRule, kBottomBar, Image},
    {kFaqButton, kBottomBar, Button, STR_FAQ_BUTTON, kFaqBehaviour},
};

// The screen's geometry, on 1024 x 768: two columns of panels between the bars.
constexpr int32_t kEdge = 16;
constexpr int32_t kTopHeight = 75;
// The panels are placed from the top down, each from the one before it. The fan panel takes what
// is left above the bottom bar, so a higher panel above makes it lower.
constexpr int32_t kPanelTop = kTopHeight + kGap;
constexpr int32_t kLeftWidth = 700;
constexpr int32_t kRightX = kEdge + kLeftWidth + kGap;
// 1024 - (16 + 700 + kGap) - 16, which leaves 292 - kGap pixels.
constexpr int32_t kRightWidth = kDesignWidth - kRightX - kEdge;
constexpr int32_t kInfoHeight = 150;
constexpr int32_t kStorageY = kPanelTop + kInfoHeight + kGap;
constexpr int32_t kStorageHeight = 200;
constexpr int32_t kFanY = kStorageY + kStorageHeight + kGap;
constexpr int32_t kBottomY = 708;
constexpr int32_t kFanHeight = kBottomY - kGap - kFanY;
constexpr int32_t kInset = 14;
constexpr int32_t kColumnGap = 20;
// (700 - 28 - 40) / 3 = 210. The division drops two pixels, which stay free at the right.
constexpr int32_t kThird = (kLeftWidth - 2 * kInset - 2 * kColumnGap) / 3;

constexpr auto At(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Of({{Attr::Width, width}, {Attr::Height, height}, {Attr::X, x}, {Attr::Y, y}});
}
constexpr auto Panel(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Join(At(x, y, width, height), Of({{Attr::FillColor, kSurface}}));
}
constexpr auto TextAt(int32_t x, int32_t y, int32_t width, int32_t size, gfx::Color color) {
  return Join(style::Text(size, color), Of({{Attr::X, x}, {Attr::Y, y}, {Attr::Width, width}}));
}

constexpr auto kScreen = At(0, 0, kDesignWidth, kDesignHeight);
constexpr auto kTop = At(0, 0, kDesignWidth, kTopHeight);
constexpr auto kUnderTop = At(0, kTopHeight - 1, kDesignWidth, 1);
constexpr auto kWordmarkPlace = At(24, 13, 67, 14);
constexpr auto kTitlePlace = At(107, 11, 360, 19);
constexpr auto kMenuPlace = At(220, 40, kDesignWidth - 220 - 24, kFieldHeight);

constexpr auto kInfoPlace = Panel(kEdge, kPanelTop, kLeftWidth, kInfoHeight);
// The first column takes 40 pixels from the third, as its lines are the longest: 250, 210 and 170
// wide, at 14, 284 and 514. The last one ends at 684, inside the inset at 686.
constexpr auto kInfoColumn = At(kInset, kInset, kThird + 40, kInfoHeight - 2 * kInset);
constexpr auto kTemperaturePlace = At(kInset + kThird + 40 + kColumnGap, kInset, kThird, kInfoHeight - 2 * kInset);
constexpr auto kVoltagePlace =
    At(kInset + 2 * kThird + 40 + 2 * kColumnGap, kInset, kThird - 40, kInfoHeight - 2 * kInset);
constexpr auto kPanelTitle = TextAt(0, 0, kThird + 40, kTitleSize, kAccent);
constexpr auto kGroupTitle = TextAt(0, 0, kThird, kTitleSize, kAccent);
constexpr auto kLine0 = TextAt(0, 30, kThird + 40, kBodySize, kText);
constexpr auto kLine1 = TextAt(0, 52, kThird + 40, kBodySize, kText);
constexpr auto kLine2 = TextAt(0, 74, kThird + 40, kBodySize, kTextMuted);
constexpr auto kLine3 = TextAt(0, 96, kThird + 40, kBodySize, kTextMuted);
constexpr auto kGraphPlace = At(0, 30, 200, 80);
constexpr auto kGraphValue = TextAt(kSmallGap, 30 + kSmallGap, 100, kTitleSize, kText);
constexpr auto kVoltageNamePlace = TextAt(0, 0, kThird - 40, kSmallSize, kTextMuted);
constexpr auto kVoltageValuePlace = TextAt(0, 20, kThird - 40, kTitleSize, kText);
constexpr auto kBoardNamePlace = TextAt(0, 56, kThird - 40, kSmallSize, kTextMuted);
constexpr auto kBoardValuePlace = TextAt(0, 76, kThird - 40, kTitleSize, kText);

// (700 - 28 - 20) / 2 = 326 pixels for each half of the storage panel.
constexpr int32_t kHalf = (kLeftWidth - 2 * kInset - kColumnGap) / 2;
constexpr auto kStoragePlace = Panel(kEdge, kStorageY, kLeftWidth, kStorageHeight);
constexpr auto kDramPlace = Join(At(kInset, kInset, kHalf, 110), Of({{Attr::ListSpacing, kSmallGap}}));
constexpr auto kSataPlace = At(kInset + kHalf + kColumnGap, kInset, kHalf, kStorageHeight - 2 * kInset);
constexpr auto kSataTitlePlace = TextAt(0, 0, kHalf, kTitleSize, kAccent);
constexpr auto kPortListPlace =
    Join(At(0, 30, kHalf, kStorageHeight - 2 * kInset - 30), Of({{Attr::ListSpacing, kSmallGap}}));
constexpr auto kListTitle = Join(style::Text(kTitleSize, kAccent), Of({{Attr::Width, kHalf}}));
constexpr auto kListLine = Join(style::Text(kSmallSize, kText), Of({{Attr::Width, kHalf}}));
// The memory lines above end at 14 + 110 = 124, so the profile starts just under them at 128.
constexpr auto kProfilePlace = At(kInset, 128, kHalf, kStorageHeight - 128 - kSmallGap);
constexpr auto kProfileTitlePlace = TextAt(0, 8, 90, kBodySize, kTextMuted);
constexpr auto kProfileChoicePlace = Join(style::kOptionBox, Of({{Attr::X, 90}, {Attr::Y, 0}, {Attr::Width, 140}}));
constexpr auto kProfileValuePlace = TextAt(240, 8, kHalf - 240, kSmallSize, kTextMuted);

constexpr auto kFanPlace = Panel(kEdge, kFanY, kLeftWidth, kFanHeight);
constexpr auto kFanTitlePlace = TextAt(kInset, kInset, kHalf, kTitleSize, kAccent);
constexpr auto kFanRowsPlace = Join(At(kInset, kInset + 36, 300, 120), Of({{Attr::ListSpacing, kGap}}));
constexpr auto kFanRowPlace = Of({{Attr::Width, 300}, {Attr::Height, 40}});
constexpr auto kSpinnerPlace = Join(At(0, 0, 36, 36), Of({{Attr::Image, kImageFanFast}}));
constexpr auto kFanNamePlace = TextAt(48, 2, 200, kBodySize, kTextMuted);
constexpr auto kFanValuePlace = TextAt(48, 20, 200, kBodySize, kText);
// 700 - 14 - 270 = 416, well clear of the fan rows, which end at 314.
constexpr int32_t kCurveX = kLeftWidth - kInset - 270;
constexpr auto kCurveTitlePlace = TextAt(kCurveX, kInset, 270, kBodySize, kTextMuted);
// The plot of 236 x 143 pixels has 17 pixels to the left and right and 13 above and below: 17 +
// 236 + 17 = 270, and 13 + 143 + 13 = 169. Changing the size here means changing kFanGraphWidth or
// kFanGraphHeight with it.
constexpr auto kCurvePlace = Join(At(kCurveX, kInset + 24, 270, 169),
                                  Of({{Attr::FillColor, kField}, {Attr::PlotOffsetX, 17}, {Attr::PlotOffsetY, 13}}));
constexpr auto kFanButtonPlace =
    Join(style::kButton, Of({{Attr::X, kInset}, {Attr::Y, kFanHeight - kInset - 35}, {Attr::Width, 160}}));

constexpr auto kRightPlace = At(kRightX, kPanelTop, kRightWidth, kBottomY - kGap - kPanelTop);
// OnSwitchAllButton sets this height again by its number.
constexpr auto kTuningPlace = Panel(0, 0, kRightWidth, 228);
constexpr auto kTuningTitlePlace = TextAt(kInset, kInset, kRightWidth - 2 * kInset, kTitleSize, kAccent);
constexpr auto kTuningTextPlace = TextAt(kInset, 42, kRightWidth - 2 * kInset, kSmallSize, kTextMuted);
// The preset's picture, and its small mark beside it, centred as a pair.
constexpr int32_t kPresetPairX = (kRightWidth - 90 - kGap - 50) / 2;
constexpr auto kPresetPicturePlace = At(kPresetPairX, 96, 90, 80);
// Centred on the picture's height: 111 + 25 and 96 + 40 are both 136.
constexpr auto kPresetMarkPlace = At(kPresetPairX + 90 + kGap, 111, 50, 50);
constexpr auto kArrow = Join(style::kButton, Of({{Attr::Y, 186}, {Attr::Width, 32}, {Attr::Height, 32}}));
constexpr auto kPresetNamePlace =
    Join(style::kButton, Of({{Attr::X, 60}, {Attr::Y, 186}, {Attr::Width, kRightWidth - 120}, {Attr::Height, 32}}));
constexpr auto kBootPlace = Panel(0, kBootPanelY, kRightWidth, kBootPanelHeight);
constexpr auto kBootTitlePlace = TextAt(kInset, kInset, kRightWidth - 2 * kInset, kTitleSize, kAccent);
constexpr int32_t kSwitchAllWidth = 110;
constexpr auto kBootHintPlace =
    TextAt(kInset, 42, kRightWidth - 2 * kInset - kSwitchAllWidth - kGap, kSmallSize, kTextMuted);
constexpr auto kSwitchAllPlace = Join(style::kButton, Of({{Attr::X, kRightWidth - kInset - kSwitchAllWidth},
                                                          {Attr::Y, 42},
                                                          {Attr::Width, kSwitchAllWidth},
                                                          {Attr::Height, 26},
                                                          {Attr::FontSize, kSmallSize}}));
constexpr auto kBootListPlace = Of({{Attr::X, kInset},
                                    {Attr::Y, kBootListY},
                                    {Attr::Width, kRightWidth - 2 * kInset},
                                    {Attr::Height, BootListHeight(kBootPanelHeight)},
                                    {Attr::ListDirection, Orientation::Vertical},
                                    {Attr::ListSpacing, kSmallGap}});
constexpr auto kBootRow = Of({
    {Attr::Width, kRightWidth - 2 * kInset},
    {Attr::Height, 44},
    {Attr::FontSize, kSmallSize},  // a drive's whole name fits
    {Attr::IconLayout, IconLayout::Left},
    {Attr::IconSize, 26},
    {Attr::MarginX, kGap},
    {Attr::TextX, kGap},
    {Attr::TextColor, kText},
    {Attr::TextColorHover, kText},
    {Attr::TextColorFocused, kAccent},
    {Attr::TextColorHoverFocused, kAccent},
    {Attr::FillColor, kField},
    {Attr::FillColorHover, kHoverFill},
    {Attr::FillColorFocused, kFocusFill},
    {Attr::FillColorHoverFocused, kFocusFill},
});
// The lit icon goes with the focus and not with the pointer, so a row that is only pointed at
// keeps the plain one.
constexpr auto BootRow(uint16_t icon, uint16_t lit) {
  return Join(
      kBootRow,
      Of({{Attr::Icon, icon}, {Attr::IconHover, icon}, {Attr::IconFocused, lit}, {Attr::IconHoverFocused, lit}}));
}
constexpr auto kHardDiskStyle = BootRow(kImageHardDisk, kImageHardDiskLit);
constexpr auto kOpticalStyle = BootRow(kImageOpticalDisc, kImageOpticalDiscLit);
constexpr auto kUsbStyle = BootRow(kImageUsbDrive, kImageUsbDriveLit);
// Starts at 549, under the 541 that the column above can fill, so it stays in view when the boot
// panel is expanded.
constexpr auto kBootMenuPlace = Panel(0, 549, kRightWidth, kBottomY - kGap - kPanelTop - 549);
constexpr auto kBootMenuButtonPlace =
    Join(style::kButton, Of({{Attr::X, kInset}, {Attr::Y, 12}, {Attr::Width, kRightWidth - 2 * kInset}}));

// Ends kEdge before the right side of the screen, and the buttons, aligned to the right, end with
// it.
constexpr auto kBottomPlace = At(0, kBottomY, kDesignWidth - kEdge, 29);
constexpr auto kSearchLink = style::Link(kImageSearch, kImageSearchLit);
constexpr auto kModeLink = style::Link(kImageSwitchMode, kImageSwitchModeLit);
constexpr auto kLanguageLink = style::Link(kImageLanguage, kImageLanguageLit);
constexpr auto kSaveLink = style::Link(kImageHistory, kImageHistoryLit);

// Holds styles for the rows made at run time too, such as kDimmLine, kFanRow and kUsbRow. Their
// builders apply this table again to the list they have filled.
constexpr STYLE_ENTRY kStyles[] = {
    {kSimpleRoot, kScreen, {{Attr::Navigation, NavigationMode::TabCycles}, {Attr::RefreshTicks, 10}}},
    {kBackdrop, kScreen, {{Attr::FillColor, theme::kBackground}}},
    {kTopBar, kTop, {{Attr::FillColor, kBar}, {Attr::Navigation, NavigationMode::ClosedRow}}},
    {kWordmark, kWordmarkPlace, {{Attr::Image, kImageWordmark}}},
    {kTitle, kTitlePlace, {{Attr::Image, kImageTitleSimple}}},
    {kTopRule, kUnderTop, {{Attr::FillColor, 0xFF12585F}}},
    {kClock, style::kClock, {{Attr::X, 24}, {Attr::Y, 32}, {Attr::Width, 172}, {Attr::Height, 40}}},
    {kMenu, kMenuPlace, {{Attr::ListSpacing, 24}, {Attr::StopAtEnds, true}}},
    {kLanguageButton, kLanguageLink, {{Attr::ReportHover, true}}},
    {kSearchButton, kSearchLink, {{Attr::ReportHover, true}}},

    {kInfoPanel, kInfoPlace},
    {kInfoGroup, kInfoColumn},
    {kInfoTitle, kPanelTitle},
    {kModelLine, kLine0},
    {kProcessorLine, kLine1},
    {kSpeedLine, kLine2},
    {kMemoryLine, kLine3},
    {kTemperatureGroup, kTemperaturePlace},
    {kTemperatureTitle, kGroupTitle},
    {kTemperatureGraph, kGraphPlace, {{Attr::FillColor, kField}}},
    {kTemperatureValue, kGraphValue},
    {kVoltageGroup, kVoltagePlace},
    {kVoltageName, kVoltageNamePlace},
    {kVoltageValue, kVoltageValuePlace},
    {kBoardTemperatureName, kBoardNamePlace},
    {kBoardTemperatureValue, kBoardValuePlace},

    {kStoragePanel, kStoragePlace},
    {kDramGroup, kDramPlace},
    {kDramTitle, kListTitle},
    {kDimmLine, kListLine},
    {kSataGroup, kSataPlace},
    {kSataTitle, kSataTitlePlace},
    {kPortList, kPortListPlace},
    {kPortLine, kListLine},
    {kProfileGroup, kProfilePlace},
    {kProfileTitle, kProfileTitlePlace},
    {kProfileChoice, kProfileChoicePlace},
    {kProfileValue, kProfileValuePlace},

    {kFanPanel, kFanPlace},
    {kFanTitle, kFanTitlePlace},
    {kFanRows, kFanRowsPlace},
    {kFanRow, kFanRowPlace},
    {kFanSpinner, kSpinnerPlace},
    {kFanName, kFanNamePlace},
    {kFanValue, kFanValuePlace},
    {kCurveTitle, kCurveTitlePlace},
    {kCurveGraph, kCurvePlace},
    {kFanButton, kFanButtonPlace, {{Attr::ReportHover, true}}},

    {kRightColumn, kRightPlace},
    {kTuningPanel, kTuningPlace},
    {kTuningTitle, kTuningTitlePlace},
    {kTuningText, kTuningTextPlace},
    {kPresetPicture, kPresetPicturePlace},
    {kPresetMark, kPresetMarkPlace},
    {kPreviousPreset,
     kArrow,
     {{Attr::X, kInset},
      {Attr::Image, kImageDecrement},
      {Attr::ImageHover, kImageDecrementLit},
      {Attr::ImageFocused, kImageDecrementLit},
      {Attr::ImageHoverFocused, kImageDecrementLit}}},
    {kPresetName, kPresetNamePlace},
    {kNextPreset,
     kArrow,
     {{Attr::X, kRightWidth - kInset - 32},
      {Attr::Image, kImageIncrement},
      {Attr::ImageHover, kImageIncrementLit},
      {Attr::ImageFocused, kImageIncrementLit},
      {Attr::ImageHoverFocused, kImageIncrementLit}}},
    {kBootPanel, kBootPlace},
    {kBootTitle, kBootTitlePlace},
    {kBootHint, kBootHintPlace},
    {kSwitchAll, kSwitchAllPlace},
    {kBootList, kBootListPlace},
    {kHardDiskRow, kHardDiskStyle},
    {kOpticalRow, kOpticalStyle},
    {kUsbRow, kUsbStyle},
    {kBootMenuPanel, kBootMenuPlace},
    {kBootMenuButton, kBootMenuButtonPlace},

    {kBottomBar, kBottomPlace, {{Attr::Grouping, GroupMode::RightAligned}}},
    {kBottomRule, {}, {{Attr::Width, 1}, {Attr::Height, kFieldHeight}, {Attr::FillColor, kHoverFill}}},
    {kDefaultButton, kSaveLink},
    {kSaveExitButton, kSaveLink},
    {kAdvancedButton, kModeLink},
    {kFaqButton, kSearchLink, {{Attr::ReportHover, true}}},
};

// Appends `count` labels with the same key, which is enough as none of them is looked up later.
// `text` is called with the index of each line and may return null.
template <class MakeText>
void AddLines(ItemKey parentKey, ItemKey key, size_t count, const MakeText& text) {
  ITEM_NODE* parent = Item(parentKey);
  if (!parent) return;
  for (size_t index = 0; index < count; ++index) {
    ITEM_NODE* line = AppendItemNode(*parent, MakeItem({key, parentKey, Label, STR_NOT_AVAILABLE}));
    if (!line) return;
    // A line without a text stays and says "not available", so the lines below it keep their
    // places.
    if (PoolPtr<CHAR16> made = text(index)) SetItemLabel(line, std::move(made));
  }
  // The table was applied to the page before these lines existed, so the parent needs it again.
  ApplyStyleTable(*parent, kStyles);
}

void BuildSimpleFanRows() {
  ITEM_NODE* rows = Item(kFanRows);
  if (!rows) return;
  // The board may name more fans than there are names and speeds for, and the smaller number
  // counts.
  const size_t count = std::min<size_t>(BoardInfoProviderTable.SimpleModeFanCount, std::size(kFanNames));
  for (size_t fan = 0; fan < count; ++fan) {
    ITEM_NODE* row = AppendItemNode(*rows, MakeItem({kFanRow, kFanRows, Group}));
    if (!row) return;
    AppendItemNode(*row, MakeItem({kFanSpinner, kFanRow, Spinner}));
    AppendItemNode(*row, MakeItem({kFanName, kFanRow, Label, kFanNames[fan]}));
    AppendItemNode(*row, MakeItem({kFanValue, kFanRow, Label, STR_NOT_AVAILABLE}));
  }
  ApplyStyleTable(*rows, kStyles);
}

void BuildSimpleModePage() {
  // First, so that the curve is ready in gSimple->fanTable before a graph is given a pointer to
  // it.
  PrepareSimpleFanGraph();
  Ref<ITEM_NODE> root = BuildScreen(kItems, kStyles);
  if (!root) return;
  // Searched from the local root, as Item works only after gSimple->root is set at the end.
  if (ITEM_NODE* graph = FindItemNode(root.get(), kTemperatureGraph)) {
    AppendItemAttribute(*graph, {Attr::GaugeSetup, &gSimple->historySetup});
  }
  if (ITEM_NODE* graph = FindItemNode(root.get(), kCurveGraph)) {
    AppendItemAttribute(*graph, {Attr::GaugeSetup, &gSimple->curveSetup});
    // A pointer and not a copy, so fanTable must outlive the node.
    AppendItemAttribute(*graph, {Attr::CurveTable, &gSimple->fanTable});
  }
  // KeepScreen takes over the page, and the state keeps just a weak reference to it.
  gSimple->root = KeepScreen(std::move(root));
}

void FreeBootPriorityRows() {
  if (ITEM_NODE* list = Item(kBootList)) RemoveItemChildren(*list);
}

// Only appends rows, so the list has to be emptied first. Both callers run FreeBootPriorityRows
// before it.
void BuildBootPriorityRows() {
  ITEM_NODE* list = Item(kBootList);
  if (!list) return;
  // Kept in a local, because the numbers in the loop are read through a view of its bytes.
  const VarCacheEntry order = GetCachedVariableCopy(VARIDX_BOOT_ORDER);
  for (const uint16_t number : OptionNumbers(ByteView(order))) {
    if (number == kHighestOptionNumber) continue;  // "Disabled" while no option has that number
    const BootOptionRecord* option = FindBootOption(number);
    // A number without an option, or with a hidden one, gets no row but stays in the boot order,
    // since a drop rearranges only the numbers of the rows.
    if (!option || option->IsHidden()) continue;
    ITEM_NODE* row = AppendItemNode(*list, MakeItem({BootRowKey(*option), kBootList, Button}));
    if (!row) break;
    // The id by which BootRowIds reports this row and a drop returns it.
    row->record->data = number;
    SetItemLabel(row, DuplicateString(GetBootOptionDisplayName(*option)));
  }
  ApplyStyleTable(*list, kStyles);
  list->Raise(DirtyLevel::Rebuild);
}

}  // namespace

void PrepareSimpleFanGraph() {
  // Copied afresh each time, as TableToGraph changes the table in place. Scaling a table that is
  // already in pixels would distort it.
  gSimple->fanTable = WorkingFanCurves().cpu;
  TableToGraph(gSimple->fanTable, kFanGraphWidth, kFanGraphHeight);
}

void RefreshSimpleFanGraph() {
  // Done even when the graph has no control yet, as its node points to this table.
  PrepareSimpleFanGraph();
  ITEM_NODE* node = Item(kCurveGraph);
  if (!node || !node->Control()) return;
  static_cast<CGauge*>(node->Control())->SetCurveTable(gSimple->fanTable);
  node->element->Invalidate();
}

ITEM_NODE* SimpleModeRoot() { return gSimple->root.get(); }

void CreateSimpleMode() {
  *gSimple = {};
  // Before the preset is read, here and in ShowSimpleMode, so that ReadTuningPreset finds the mode
  // already brought up to date.
  SyncOcModeFromOcmr();
  ReadTuningPreset();
  BuildSimpleModePage();
  // The remaining steps fill in the page's items, so without the page there is nothing for them to
  // do.
  if (!SimpleModeRoot()) return;
  SetInfoText(kModelLine, kBoardName);
  SetInfoText(kProcessorLine, kProcessorName);
  SetInfoText(kSpeedLine, kProcessorClockText);
  SetInfoText(kMemoryLine, kMemoryText);
  AddLines(kDramGroup, kDimmLine, BoardInfoProviderTable.DimmSlotCount, [](size_t slot) {
    PoolPtr<CHAR16> text;
    GetDimmInfoText(static_cast<uint8_t>(slot), text);
    // Null for a slot that has no text, and AddLines then leaves the line at "not available".
    return text;
  });
  const std::span<const uint8_t> setup = SetupVariable();
  // The size is compared first, as a short or missing setup variable has no such byte. It then
  // counts as not disabled, and the ports are listed.
  const bool noPorts = setup.size() > setup_bytes::sataDisabled && setup[setup_bytes::sataDisabled] == 1;
  AddLines(kPortList, kPortLine, noPorts ? 0 : BoardInfoProviderTable.StoragePortCount, [](size_t port) {
    const CHAR16* text = nullptr;
    IgnoreStatus(GetStoragePortRecord(static_cast<uint8_t>(port), &text),
                 "a failed read leaves the value that was set before it");
    // The record's text is only borrowed, while a label owns its text, so it is duplicated.
    return text ? DuplicateString(text) : PoolPtr<CHAR16>();
  });
  BuildSimpleFaqPopup();
  BuildSimpleFanRows();
}

void ShowSimpleMode() {
  ITEM_NODE* root = SimpleModeRoot();
  if (!root) return;
  // The boot order may have changed in advanced mode, so the rows are made anew at each showing.
  FreeBootPriorityRows();
  BuildBootPriorityRows();
  RefreshMemoryProfileOption(false);
  SyncOcModeFromOcmr();
  ReadTuningPreset();
  // The language may have changed as well, so the texts are read again before the page is shown.
  RefreshItemTexts(root);
  root->Raise(DirtyLevel::Value);
  gScreens->currentPage = root;
  ShowPage(root);
  // The tables are set up before the graph copies from them. The graph, the spinners and the
  // preset's pictures skip an item without a control, so all of them come after ShowPage.
  InitFanCurveTables();
  RefreshSimpleFanGraph();
  // ShowAdvancedMode halted the fans. They start again with the last speeds read, without waiting
  // for a full round of ticks.
  UpdateFanSpinners(true);
  ShowTuningPreset();
  gSimple->shownBefore = true;
  gScreens->focusedItem = root->record.get();
  // ShowAdvancedMode compares this with the language at that time to see whether it was changed
  // here. The terminator is copied along.
  std::copy_n(CurrentLanguage, sizeof CurrentLanguage, gSimple->languageOnEntry);
}

void ApplySimpleModeBootOrder() {
  // Once applied it is dropped, or a later save would undo a change made meanwhile in advanced mode.
  const Vector<uint16_t> pending = std::move(*gPendingBootOrder);
  // A vector that has been moved from need not be empty, so it is cleared explicitly.
  gPendingBootOrder->Clear();
  if (pending.empty()) return;
  MutableBytes cached = VariableCache->Bytes(VARIDX_BOOT_ORDER);
  // The sizes differ when options were added or removed since the drop: five pending numbers fit
  // only a variable of 10 bytes. The pending order no longer fits then and is given up.
  if (cached.size() != pending.size() * sizeof(uint16_t)) return;
  // Overwrites the cached variable in place, and its length stays the same.
  std::copy_n(reinterpret_cast<const uint8_t*>(pending.data()), cached.size(), cached.begin());
}

// Writes the preset whether or not it was stepped. A failure is only logged.
void CommitSimpleModeOcMode() { LogIfFailed(SetOcMode(gSimple->preset), u"SetOcMode"); }

// Compares the mode in the snapshot taken on entry with the board's mode now. A preset chosen on
// the screen counts only after CommitSimpleModeOcMode. There is no answer when either cannot be
// read, and the two names are equal when nothing changed.
std::optional<PresetChange> TuningPresetChange() {
  const std::optional<uint8_t> before = OcModeOf(gEntrySnapshot->Bytes(VARIDX_SETUP));
  uint8_t now = 0, count = 0;
  if (!before || EFI_ERROR(GetOcMode(&now, &count))) return std::nullopt;
  // As simple mode shows them.
  const size_t last = std::min<size_t>(std::max<uint8_t>(count, 1) - 1, std::size(kPresetNames) - 1);
  // Both are limited as in ReadTuningPreset and ShowPresetLook: with four presets the last index
  // is 3, and with a count of 0 it is 0.
  return PresetChange{kPresetNames[std::min<size_t>(*before, last)], kPresetNames[std::min<size_t>(now, last)]};
}

void ReloadSimpleMode() {
  // An order dropped before the reload must not be applied over the reloaded one.
  gPendingBootOrder->Clear();
  ReadTuningPreset();
  // Without this, ShowTuningPreset would treat the reloaded preset as a step of the user and slide
  // to it.
  gSimple->firstChange = kNoPreset;
  RefreshMemoryProfileOption(true);
  if (ITEM_NODE* root = SimpleModeRoot()) {
    // The rows' widgets are destroyed before the nodes they were made from are removed.
    DestroyItemWidgets(*Item(kBootList));
    FreeBootPriorityRows();
    BuildBootPriorityRows();
    RefreshItemTexts(root);
  }
  ShowTuningPreset();
}

void OnModeToggleKey() {
  ITEM_NODE* shown = gScreens->pageOnScreen.get();
  if (!shown || !SimpleModeRoot()) return;
  if (shown == SimpleModeRoot()) return ShowAdvancedMode();
  // On a page that is neither of the two modes, such as an open dialog, the key does nothing.
  if (shown != gScreens->advancedFrame.get()) return;
  // Noted before ShowSimpleMode, which moves the focus to its own root.
  gScreens->advancedFocus = gScreens->focusedItem;  // F7 brings the user back to it
  ShowSimpleMode();
}
