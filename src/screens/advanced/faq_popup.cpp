#include "screens/advanced/faq_popup.h"

#include "screens/core/item_keys.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_store.h"
#include "screens/core/style_table.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "string_ids.h"

namespace {

enum Key : ItemKey { kPopup = item_keys::kFaqPopup.first, kFace, kContent, kPicture, kNote };

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kPopup, 0, ItemType::Dialog},
    {kFace, kPopup, ItemType::Image},
    {kContent, kPopup, ItemType::Page},
    {kPicture, kContent, ItemType::Image},
    {kNote, kContent, ItemType::Label, STR_FAQ_NOTE},
};

constexpr auto kWhole = style::Of({{Attr::Width, 300}, {Attr::Height, 100}});
constexpr auto kNoteText = style::Text(theme::kBodySize, theme::kTextOnAccent);

constexpr STYLE_ENTRY kStyles[] = {
    {kPopup, kWhole, {{Attr::X, 700}, {Attr::Y, 609}}},
    {kFace, kWhole, {{Attr::FillColor, theme::kTextMuted}}},
    {kContent, kWhole},
    {kPicture, {}, {{Attr::X, 10}, {Attr::Y, 10}, {Attr::Width, 81}, {Attr::Height, 81}, {Attr::Image, kImageFaq}}},
    {kNote, kNoteText, {{Attr::X, 101}, {Attr::Y, 30}, {Attr::Width, 189}}},
};

constinit Global<WeakRef<ITEM_NODE>> gPopup;

void BuildFaqPopup() {
  if (!*gPopup) *gPopup = KeepScreen(BuildScreen(kItems, kStyles));
}

}  // namespace

void BuildSimpleFaqPopup() { BuildFaqPopup(); }

void BuildAdvancedFaqPopup() { BuildFaqPopup(); }

// It takes neither the focus nor the keys, so the frame stays the page on screen.
void ShowFaqPopup(ITEM_RECORD&, void*) {
  if (!*gPopup) return;
  CreateItemWidgets(**gPopup);
  SyncItemWidgets(*gPopup);
}

void HideFaqPopup(ITEM_RECORD&, void*) {
  if (*gPopup) DestroyItemWidgets(**gPopup);
}
