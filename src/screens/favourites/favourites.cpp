#include "screens/favourites/favourites.h"

#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/efi/system.h"
#include "screens/core/screen_state.h"
#include "screens/engine_pages/page_lookup.h"

namespace {

// The list may grow by this much in one visit to setup.
constexpr size_t kRoomToAdd = 100;

constinit size_t gCapacity = kRoomToAdd;

void StoreDeletedFlag(uint8_t deleted) {
  LogIfFailed(WriteVariable(kFavouritesDeletedName, kFavouritesGuid, kStoredBootVariable, BytesOf(deleted)),
              u"Writing kFavouritesDeletedName");
}

const FAVORITE_RECORD* Find(const FAVORITE_RECORD& wanted) {
  const auto found = std::find_if(gFavourites->begin(), gFavourites->end(), [&](const FAVORITE_RECORD& each) {
    return each.control == wanted.control && each.pageKey == wanted.pageKey;
  });
  return found == gFavourites->end() ? nullptr : found;
}

// The save-and-reset dialog stores the buffer only once there is one, also when it is empty.
void KeepBuffer() {
  gCapacity = std::max(gCapacity, gFavourites->size() + kRoomToAdd);
  LogIfOutOfMemory(gFavourites->Reserve(gFavourites->size() + 1), u"Keeping the favourites' buffer");
}

}  // namespace

std::optional<FAVORITE_RECORD> FavouriteOf(const ControlRecord& control) {
  const PageRecord* page = FindPage(control.pageId);
  if (!page) return std::nullopt;
  return FAVORITE_RECORD{ControlIdentity::Of(control), page->formId};
}

ControlRecord* FindFavouriteControl(const FAVORITE_RECORD& favourite) {
  const PageRecord* page = FindPageByKey(favourite.pageKey);
  if (!page) return nullptr;
  for (ControlRecord* control : PageControls(*page)) {
    if (ControlIdentity::Of(*control) != favourite.control) continue;
    return GetConditionCompareValue(*control) == kTemplateCompareValue ? nullptr : control;
  }
  return nullptr;
}

Vector<ControlRecord*> FavouriteControls() {
  Vector<ControlRecord*> controls;
  for (const FAVORITE_RECORD& favourite : *gFavourites) {
    ControlRecord* control = FindFavouriteControl(favourite);
    if (control && !controls.Append(control)) break;
  }
  return controls;
}

bool IsFavouritesTabPage(const PageRecord& page) {
  return page.formId == kFavouritesPageKey && FormsetOf(page).guid == kBoardFormsetGuid;
}

void LoadFavorites() {
  if (!gFavourites->data()) {
    const VariableData stored = ReadVariableAlloc(kFavouritesName, kFavouritesGuid);
    const size_t count = stored.size / sizeof(FAVORITE_RECORD);
    if (stored && gFavourites->Reserve(count + kRoomToAdd)) {
      for (size_t i = 0; i < count; ++i) {
        if (!gFavourites->Append(*ReadAt<FAVORITE_RECORD>(stored.Bytes(), i * sizeof(FAVORITE_RECORD)))) break;
      }
    }
  }
  gCapacity = gFavourites->size() + kRoomToAdd;
  KeepBuffer();
}

bool AddFavorite(const ControlRecord& control) {
  const std::optional<FAVORITE_RECORD> favourite = FavouriteOf(control);
  if (!favourite || Find(*favourite)) return false;
  if (gFavourites->size() >= gCapacity || !gFavourites->Append(*favourite)) return false;
  StoreDeletedFlag(0);
  return true;
}

bool RemoveFavorite(const ControlRecord& control) {
  const std::optional<FAVORITE_RECORD> favourite = FavouriteOf(control);
  const FAVORITE_RECORD* found = favourite ? Find(*favourite) : nullptr;
  if (!found) return false;
  gFavourites->RemoveAt(found - gFavourites->begin());
  return true;
}

// Favourites whose setting is gone stay, as they may come back with their driver.
void DeleteAllFavorites() {
  StoreDeletedFlag(1);
  gFavourites->RemoveIf([](const FAVORITE_RECORD& each) { return FindFavouriteControl(each) != nullptr; });
  KeepBuffer();
}

void RestoreDefaultFavorites() {
  DeleteAllFavorites();
  BuildDefaultFavorites(true);
  KeepBuffer();
  StoreDeletedFlag(0);
}
