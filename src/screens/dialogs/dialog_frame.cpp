#include "screens/dialogs/dialog_frame.h"

#include "gui/app/application.h"
#include "gui/controls/choices/list_selection.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/scope_exit.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/show_page.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"

namespace {

// With a body of the usual height. What is above a taller one moves up, and what is below it moves down.
constexpr int32_t kColumnX = 225;
constexpr int32_t kBandY = 229;
constexpr int32_t kTitleY = 249;
constexpr int32_t kBodyY = 283;
constexpr int32_t kFooterY = 524;
constexpr int32_t kButtonsY = 534;
constexpr int32_t kBandEnd = 579;

constexpr int32_t kEdgeHeight = 2;
constexpr int32_t kOkX = 520;
constexpr int32_t kLoneOkX = 480;
constexpr int32_t kCancelX = 660;

constexpr auto kStripe = style::Of({{Attr::Width, kDesignWidth}});

struct Wait {
  WeakRef<ITEM_NODE> dialog;
  bool ended = false;
};

constinit Global<WeakRef<ITEM_NODE>> gShownDialog;
constinit Wait* gInnermostWait = nullptr;

bool AppendButton(ITEM_NODE& root, ItemKey key, const DialogButton& button) {
  if (!button.text) return true;
  return AppendItemNode(root, MakeItem({key, kDialogRoot, ItemType::Button, button.text, {.activate = button.press}}));
}

// The body stands before the buttons, which is the order of the focus.
Ref<ITEM_NODE> BuildItems(const DialogDescription& description) {
  const ITEM_TABLE_ENTRY frame[] = {
      {kDialogRoot, 0, ItemType::Dialog, 0, description.on},
      {kDialogDimmer, kDialogRoot, ItemType::Image},
      {kDialogBand, kDialogRoot, ItemType::Image},
      {kDialogEdge, kDialogRoot, ItemType::Image},
      {kDialogFooter, kDialogRoot, ItemType::Image},
      {kDialogTitle, kDialogRoot, ItemType::Label, description.title},
  };
  const Ref<ITEM_NODE> root = BuildItemTree(frame);
  if (!root) return nullptr;
  for (const ITEM_TABLE_ENTRY& entry : description.body) {
    ITEM_NODE* parent = entry.parent == kDialogRoot ? root.get() : FindItemNode(root.get(), entry.parent);
    if (!parent || !AppendItemNode(*parent, MakeItem(entry))) return nullptr;
  }
  const bool whole =
      AppendButton(*root, kDialogOk, description.ok) && AppendButton(*root, kDialogCancel, description.cancel);
  return whole ? root : nullptr;
}

void StyleFrame(ITEM_NODE& root, const DialogDescription& description, int32_t up, int32_t down) {
  using enum Attr;
  const int32_t top = kBandY - up, footerY = kFooterY + down, buttonsY = kButtonsY + down;
  const bool hasButtons = description.ok.text || description.cancel.text;
  const STYLE_ENTRY styles[] = {
      {kDialogRoot, {}, {{Width, kDesignWidth}, {Height, kDesignHeight}}},
      {kDialogDimmer, style::kDimmer},
      {kDialogBand, style::kDialogPanel, {{Y, top}, {Width, kDesignWidth}, {Height, kBandEnd + down - top}}},
      {kDialogEdge, kStripe, {{Y, top}, {Height, kEdgeHeight}, {FillColor, theme::kAccent}}},
      {kDialogFooter, kStripe, {{Y, footerY}, {Height, hasButtons ? 1 : 0}, {FillColor, theme::kLine}}},
      {kDialogTitle, style::kTitleText, {{X, kColumnX}, {Y, kTitleY - up}, {Width, kDialogBodyWidth}}},
      {kDialogOk, style::kDialogButton, {{X, description.cancel.text ? kOkX : kLoneOkX}, {Y, buttonsY}}},
      {kDialogCancel, style::kDialogButton, {{X, kCancelX}, {Y, buttonsY}}},
  };
  ApplyStyleTable(root, styles);
}

void MoveItem(ITEM_NODE& node, Attr axis, int32_t pixels) {
  int32_t place = 0;
  for (const ATTRIBUTE_RECORD& attribute : node.attributes) {
    if (attribute.id == axis) place = attribute.Int();
  }
  node.attributes.RemoveIf([axis](const ATTRIBUTE_RECORD& attribute) { return attribute.id == axis; });
  LogIfOutOfMemory(node.attributes.Append({axis, place + pixels}), u"Moving a dialog's item");
}

void StyleBody(ITEM_NODE& root, const DialogDescription& description, int32_t up) {
  ApplyStyleTable(root, description.styles);
  for (const ITEM_TABLE_ENTRY& entry : description.body) {
    if (entry.parent != kDialogRoot) continue;
    ITEM_NODE& node = *FindItemNode(&root, entry.key);
    MoveItem(node, Attr::X, ScaleX(kColumnX));
    MoveItem(node, Attr::Y, ScaleY(kBodyY - up));
  }
}

// The end of an inner dialog's loop ends this one too, which then has to begin again.
void WaitForAnswer(ITEM_NODE& dialog, const bool* answered) {
  Wait wait{&dialog};
  const ScopedValue innermost(gInnermostWait, &wait);
  const ScopedValue modal(gModalDialogActive, true);
  CApplication& application = CApplication::GetInstance();
  ShowPage(&dialog);
  application.ForgetLeftDown();
  while (!wait.ended && !(answered && *answered)) application.RunModal();
}

}  // namespace

Ref<ITEM_NODE> BuildDialog(const DialogDescription& description) {
  const Ref<ITEM_NODE> root = BuildItems(description);
  if (!root) return nullptr;
  const int32_t growth = std::min(description.bodyHeight, kMaxDialogBodyHeight) - kDialogBodyHeight;
  const int32_t down = std::min(growth / 2, kDesignHeight - theme::kMargin - kBandEnd);
  StyleFrame(*root, description, growth - down, down);
  StyleBody(*root, description, growth - down);
  return root;
}

int32_t MeasureDialogText(const CHAR16* text) {
  static constexpr ITEM_TABLE_ENTRY kLabel[] = {{kDialogTitle, 0, ItemType::Label}};
  const STYLE_ENTRY styles[] = {{kDialogTitle, style::kBodyText, {{Attr::Width, kDialogBodyWidth}}}};
  const Ref<ITEM_NODE> label = BuildScreen(kLabel, styles);
  if (!label) return 0;
  SetItemLabel(label.get(), DuplicateString(text));
  CreateItemWidgets(*label);
  UpdateItemText(*label);
  return label->element ? label->element->GetHeight() * kDesignHeight / gScreenHeight : 0;
}

void ShowDialog(Ref<ITEM_NODE> dialog, ItemKey focus) {
  if (!KeepScreen(dialog, KeyboardRule::Parked)) return;
  DismissDialog();
  *gShownDialog = dialog.get();
  const ITEM_NODE* focused = FindItemNode(dialog.get(), focus);
  ShowPage(dialog.get(), focused ? focused->record.get() : nullptr);
}

ITEM_NODE* ShownDialog() { return *gShownDialog; }

void DismissDialog() { DropScreen(std::exchange(*gShownDialog, nullptr)); }

void RunDialog(Ref<ITEM_NODE> dialog, const bool* answered) {
  if (!KeepScreen(dialog, KeyboardRule::Parked)) return;
  DismissDialog();
  const WeakRef<ITEM_NODE> before = gScreens->pageOnScreen;
  WaitForAnswer(*dialog, answered);
  DropScreen(dialog.get());
  // The boot menu runs without a current page.
  gInnermostWait || gScreens->currentPage ? ShowPageBehindDialog() : ShowPage(before);
}

void ShowPageBehindDialog() { gInnermostWait ? ShowPage(gInnermostWait->dialog) : ShowCurrentPage(); }

void CloseDialog(ITEM_RECORD& record, void*) {
  if (gInnermostWait && FindItemNodeByRecord(&record, gInnermostWait->dialog)) {
    gInnermostWait->ended = true;
    return CApplication::GetInstance().EndModal();
  }
  DismissDialog();
  ShowPageBehindDialog();
}
