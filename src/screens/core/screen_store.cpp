#include "screens/core/screen_store.h"

#include "gui/app/main_window.h"
#include "gui/app/screen_calls.h"
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"

namespace {

struct KeptScreen {
  Ref<ITEM_NODE> root;
  KeyboardRule keyboard = KeyboardRule::Stays;
};

constinit Global<Vector<KeptScreen>> gKeptScreens;
constinit Global<WeakRef<ITEM_NODE>> gBlankPage;

constexpr ItemKey kBlankPage = 1;
constexpr ITEM_TABLE_ENTRY kBlankItems[] = {{kBlankPage, 0, ItemType::Page}};
constexpr auto kBlankStyle =
    style::Of({{Attr::Width, kDesignWidth}, {Attr::Height, kDesignHeight}, {Attr::FillColor, theme::kBackground}});
constexpr STYLE_ENTRY kBlankStyles[] = {{kBlankPage, kBlankStyle}};

// A screen that is built again gets fresh nodes, so its records and attribute lists go with the old ones. The store
// holds the only strong reference to them.
void FreeItemRecords(const ITEM_NODE& root) {
  gKeptScreens->RemoveIf([&root](const KeptScreen& screen) { return screen.root.get() == &root; });
}

}  // namespace

ITEM_NODE* KeepScreen(Ref<ITEM_NODE> root, KeyboardRule rule) {
  return root && gKeptScreens->Append({root, rule}) ? root.get() : nullptr;
}

void DropScreen(ITEM_NODE* root) {
  if (!root) return;
  const Ref keepAlive(root);
  // A control that is destroyed under the pointer never hears it leave.
  if (root == gScreens->pageOnScreen && CMainWindow::IsOpen()) {
    CMainWindow::GetInstance().SetCursorShape(CursorShape::Arrow);
  }
  DestroyItemWidgets(*root);
  FreeItemRecords(*root);
}

void DropAllScreens() {
  while (!gKeptScreens->empty()) DropScreen(gKeptScreens->back().root.get());
  gKeptScreens->Clear();
}

bool ParksKeyboard(const ITEM_NODE& root) {
  return std::any_of(gKeptScreens->begin(), gKeptScreens->end(), [&](const KeptScreen& screen) {
    return screen.root.get() == &root && screen.keyboard == KeyboardRule::Parked;
  });
}

void ShowBlankPage() {
  if (!*gBlankPage) *gBlankPage = KeepScreen(BuildScreen(kBlankItems, kBlankStyles));
  ShowPage(*gBlankPage);
}

void HideBlankPage() {
  if (*gBlankPage) DestroyItemWidgets(**gBlankPage);
}
