// A page of the text-mode setup: its six frames, and what Esc and the memo frames do.
#include <algorithm>

#include "engine/hooks.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/packages/package_notify.h"
#include "forms/questions/conditions.h"
#include "forms/records/form_tables.h"
#include "forms/records/setup_data.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "platform/scope_exit.h"
#include "textui/application.h"
#include "textui/controls/setup_controls.h"
#include "textui/objects/made_up_opcodes.h"
#include "textui/objects/memo_control.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_screen.h"

namespace {

constexpr EFI_STRING_ID kVersionLine = 4;
constexpr EFI_STRING_ID kNoHelp = 75;
constexpr EFI_STRING_ID kKeyLegend = 151;

// The prompts and help texts of the built-in exit page.
struct ExitEntry {
  EFI_STRING_ID prompt;
  EFI_STRING_ID help;
};
constexpr ExitEntry kExitEntries[] = {{34, 35}, {37, 38}, {40, 41}, {48, 153}, {43, 44}, {50, 154}};

// A made-up statement whose second and third words are its prompt and help.
struct LabelOpcode {
  EFI_IFR_OP_HEADER header;
  EFI_STRING_ID prompt;
  EFI_STRING_ID help;
  uint8_t end[2];
};
constexpr LabelOpcode MakeLabel(const ExitEntry& entry) {
  return {{EFI_IFR_SUBTITLE_OP, sizeof(EFI_IFR_SUBTITLE)}, entry.prompt, entry.help, {}};
}
constexpr LabelOpcode kExitLabels[] = {MakeLabel(kExitEntries[0]), MakeLabel(kExitEntries[1]),
                                       MakeLabel(kExitEntries[2]), MakeLabel(kExitEntries[3]),
                                       MakeLabel(kExitEntries[4]), MakeLabel(kExitEntries[5])};

// What the memo frames show. A page sets the texts before it draws.
constinit MadeUpOpcode<EFI_IFR_SUBTITLE> gMemoOpcodes[kFrameCount] = {};
constinit MadeUpOpcode<EFI_IFR_SUBTITLE> gTabOpcode = MakeUpSubtitle(0);

EFI_STATUS FillControlFrame(FrameObject& frame, const PageRecord& page) {
  if (frame.pageId == kRootPage) {
    for (const LabelOpcode& label : kExitLabels) {
      const ControlRecord record = MakeUpRecord(kEngineStrings, label.header, ControlType::EngineEntry);
      if (const EFI_STATUS status = frame.AddControl(record); status == EFI_OUT_OF_RESOURCES) return status;
    }
  } else {
    for (const ControlRecord* record : PageControls(page)) {
      if (const EFI_STATUS status = frame.AddControl(*record); status == EFI_OUT_OF_RESOURCES) return status;
    }
  }
  for (uint32_t index = 0; index < frame.controls.size(); ++index) {
    if (!EFI_ERROR(frame.controls[index]->SetFocus(1))) {
      frame.focused = index;
      break;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS FillMemoFrame(FrameObject& frame) {
  const size_t slot = static_cast<size_t>(frame.style.kind);
  gMemoOpcodes[slot] = MakeUpSubtitle(frame.style.kind == FrameKind::BottomLine ? kVersionLine : kNoHelp);
  if (const EFI_STATUS status =
          frame.AddControl(MakeUpRecord(kEngineStrings, gMemoOpcodes[slot].opcode.Header, ControlType::Subtitle));
      EFI_ERROR(status)) {
    return status;
  }
  auto& memo = static_cast<MemoControl&>(*frame.controls.back());
  const bool left = frame.style.kind == FrameKind::Help || frame.style.kind == FrameKind::Legend;
  memo.SetJustify(uint8_t(left ? TextAlignment::Left : TextAlignment::Centre));
  memo.SetColors(frame.style.foreground, frame.style.background);
  memo.SetSize(frame.style.width - (frame.style.kind == FrameKind::Help), frame.style.height);
  memo.SetPosition(frame.style.column, frame.style.row);
  return EFI_SUCCESS;
}

EFI_STATUS FillTabFrame(FrameObject& frame) {
  const ScopedValue accentBack(DefaultColours.accentBackground, uint8_t{0x70});
  const ScopedValue accentFore(DefaultColours.accentForeground, uint8_t{0x01});
  const ScopedValue popupFore(DefaultColours.popupForeground, uint8_t{0x07});
  const ScopedValue popupBack(DefaultColours.popupBackground, uint8_t{0x10});
  const EFI_STATUS status =
      frame.AddControl(MakeUpRecord(kEngineStrings, gTabOpcode.opcode.Header, ControlType::EngineItem));
  if (EFI_ERROR(status)) return status;
  frame.focused = 0;
  frame.controls[0]->SetFocus(1);
  return EFI_SUCCESS;
}

EFI_STATUS FillFrame(FrameObject& frame, const PageRecord& page) {
  const uint8_t background = frame.style.background;
  ColorScheme& colours = DefaultColours;
  const ScopedValue b1(colours.background, background), b3(colours.accentBackground, background),
      b5(colours.focusedBackground, background), b7(colours.unfocusedBackground, background),
      b9(colours.promptBackground, background), b15(colours.popupBackground, background);
  switch (frame.style.kind) {
    case FrameKind::Controls: return FillControlFrame(frame, page);
    case FrameKind::Tabs: return FillTabFrame(frame);
    default: return FillMemoFrame(frame);
  }
}

MemoControl* MemoOf(const PageObject& page, FrameKind kind) {
  FrameObject* frame = page.FrameOf(kind);
  return frame && !frame->controls.empty() ? static_cast<MemoControl*>(frame->controls[0].get()) : nullptr;
}

void SetMemoText(const PageObject& page, FrameKind kind, EFI_HII_HANDLE handle, EFI_STRING_ID text) {
  MemoControl* memo = MemoOf(page, kind);
  if (!memo) return;
  auto& opcode = gMemoOpcodes[static_cast<size_t>(kind)];
  if (memo->record.handle != handle || opcode.opcode.Statement.Prompt != text) memo->scrollOffset = 0;
  opcode = MakeUpSubtitle(text);
  memo->record.handle = handle;
  memo->record.opcode = &opcode.opcode.Header;
}

void SetHelpText(const PageObject& page) {
  const FrameObject* frame = page.FrameOf(FrameKind::Controls);
  const ControlBase* focused = frame ? frame->Focused() : nullptr;
  const auto* setup = static_cast<const SetupControl*>(focused);
  const bool hasHelp = focused && focused->focus && focused->record.type != ControlType::Subtitle &&
                       setup->helpString && setup->helpString != kNoString;
  if (hasHelp) {
    SetMemoText(page, FrameKind::Help, focused->record.handle, setup->helpString);
  } else {
    SetMemoText(page, FrameKind::Help, kEngineStrings, kNoHelp);
  }
}

EFI_STATUS PageObjectDraw(PageObject& page) {
  const bool ownTitle = page.head.handle && page.head.title && page.head.title != kNoString;
  SetMemoText(page, FrameKind::Title, ownTitle ? page.head.handle : kEngineStrings,
              ownTitle ? page.head.title : SetupTitleRecord().title);
  SetMemoText(page, FrameKind::Legend, kEngineStrings, kKeyLegend);
  SetHelpText(page);
  FrameObject* controls = page.FrameOf(FrameKind::Controls);
  if (controls && controls->IsEditing()) return controls->Draw();
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t focusBefore = controls ? controls->focused : UINT32_MAX;
    for (auto& frame : page.frames) {
      if (frame) frame->Draw();
    }
    if (!controls || controls->focused == focusBefore) break;
    SetHelpText(page);
  }
  return EFI_SUCCESS;
}

bool HasParent(const PageObject& page) { return page.head.parentPageId != kRootPage && page.head.pageId != kRootPage; }

}  // namespace

EFI_STATUS LeavePage(PageObject& page, ApplicationObject& application) {
  const uint32_t from = application.currentPage;
  if (!HasParent(page)) {
    const uint32_t previous = FindHistoryPredecessor(from);
    if (previous == kNoPage) return EFI_ABORTED;
    return application.ShowPage(previous);
  }
  if (CheckInconsistentIf(page.head)) return EFI_SUCCESS;
  if (FrameObject* frame = page.FrameOf(FrameKind::Controls)) {
    for (uint32_t index = 0; index < frame->controls.size(); ++index) {
      if (!EFI_ERROR(frame->controls[index]->SetFocus(1))) {
        if (ControlBase* old = frame->Focused(); old && frame->focused != index) old->SetFocus(0);
        frame->focused = index;
        frame->firstVisible = 0;
        break;
      }
    }
  }
  const uint32_t previous = FindHistoryPredecessor(from);
  const EFI_STATUS status = application.ShowPage(previous != kNoPage ? previous : page.head.parentPageId);
  if (EFI_ERROR(status)) return status;
  application.redraw = true;
  application.navigation = NavigationKind::PageOpenedOrLeft;
  return EFI_SUCCESS;
}

namespace {

EFI_STATUS OfferInput(PageObject& page, InputAction& action) {
  for (size_t kind = 0; kind < kFrameCount; ++kind) {
    FrameObject* frame = page.FrameOf(FrameKind(kind));
    if (frame && frame->HandleInput(action) != EFI_UNSUPPORTED) return EFI_SUCCESS;
  }
  if (page.head.flags & kPageModal) {
    if (action.IsKey()) action = {};
    return EFI_UNSUPPORTED;
  }
  for (auto& object : page.hotObjects) {
    if (object->HandleInput(action) != EFI_UNSUPPORTED) return EFI_SUCCESS;
  }
  const bool escape = (action.IsKey() || action.kind == InputKind::Pointer) && action.Code() == ACTION_ESCAPE;
  if (!escape || !RunningApplication) return EFI_UNSUPPORTED;
  return LeavePage(page, *RunningApplication);
}

EFI_STATUS PageObjectHandleInput(PageObject& page, InputAction& action) {
  const ApplicationInputScope busy;
  const uint32_t from = RunningApplication ? RunningApplication->currentPage : 0;
  const EFI_STATUS status = OfferInput(page, action);
  // Forms that other drivers changed meanwhile take effect between inputs, but never under an edit.
  if (PackageNotifyPending() && !IsPageEditing(page)) DrainPackageNotifyQueue();
  if (!EFI_ERROR(status) && RunningApplication && RunningApplication->currentPage != from) {
    RecordPageVisit(from, RunningApplication->currentPage);
  }
  return status;
}

void DropFrames(PageObject& page) {
  for (auto& frame : page.frames) frame.reset();
  page.hotObjects.Clear();
}

}  // namespace

EFI_STATUS PageObjectInitialize(PageObject& page, const PageRecord& record) {
  page.head = record;
  page.head.controlCount = 0;
  for (size_t index = 0; index < kFrameCount; ++index) {
    const FrameStyle& style = CurrentFrameStyles()[index];
    auto frame = MakeObject<FrameObject>();
    if (!frame) return EFI_OUT_OF_RESOURCES;
    frame->Initialize({});
    frame->style = style;
    frame->pageId = record.pageId;
    if (frame->pageId != kRootPage) {
      frame->blankLine = PoolString(style.width);
      if (!frame->blankLine) return EFI_OUT_OF_RESOURCES;
      std::fill_n(frame->blankLine.get(), style.width, u' ');
    }
    if (const EFI_STATUS status = FillFrame(*frame, record); EFI_ERROR(status)) return status;
    for (size_t pair = 0; pair < sizeof(frame->style.colours); pair += 2) {
      frame->style.colours[pair] = 0x01;
      frame->style.colours[pair + 1] = 0x70;
    }
    page.frames[index] = std::move(frame);
  }
  return EFI_SUCCESS;
}

FrameObject* PageObject::FrameOf(FrameKind kind) const {
  for (const auto& frame : frames) {
    if (frame && frame->style.kind == kind) return frame.get();
  }
  return nullptr;
}

bool IsPageEditing(const PageObject& page) {
  return std::any_of(std::begin(page.frames), std::end(page.frames),
                     [](const auto& frame) { return frame && frame->IsEditing(); });
}

constinit PageObject::Methods PageObject::Class = [] {
  auto methods = InheritMethods<PageObject>();
  methods.Destroy = DestroyObject<PageObject, DropFrames>;
  methods.Draw = Method<PageObjectDraw>;
  methods.HandleInput = Method<PageObjectHandleInput>;
  return methods;
}();
