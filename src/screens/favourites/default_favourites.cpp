#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "platform/efi/system.h"
#include "screens/core/templates.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/favourites/favourites.h"

namespace {

struct DefaultFavourite {
  EFI_STRING_ID prompt;
  EFI_FORM_ID pageKey;

  bool operator==(const DefaultFavourite&) const = default;
};

// The board's forms pin these ids.
constexpr DefaultFavourite kDefaults[] = {
    {1950, 10009}, {1995, 10009}, {1814, 10009}, {1818, 10009}, {1817, 10009}, {1821, 10009},
    {1824, 10009}, {1913, 10009}, {195, 10038},  {502, 10010},  {2839, 10010}, {39, 10015},
    {2290, 10015}, {37, 10082},   {1748, 10082}, {1193, 10015},
};

bool AreFavouritesStored() {
  UINTN size = 0;
  return gRT->GetVariable(kFavouritesName, &kFavouritesGuid, nullptr, &size, nullptr) == EFI_BUFFER_TOO_SMALL;
}

bool IsDefault(const ControlRecord& control, const PageRecord& page) {
  const DefaultFavourite wanted{GetPromptStringId(control.opcode), page.formId};
  return std::find(std::begin(kDefaults), std::end(kDefaults), wanted) != std::end(kDefaults) && !IsTemplate(control);
}

}  // namespace

void BuildDefaultFavorites(bool restore) {
  if (!restore && AreFavouritesStored()) return;
  gFavourites->Clear();
  for (const PageRecord* page : Pages()) {
    if (!IsShowablePage(*page) || FormsetOf(*page).guid != kBoardFormsetGuid) continue;
    for (const ControlRecord* control : PageControls(*page)) {
      if (IsDefault(*control, *page) && !gFavourites->Append({ControlIdentity::Of(*control), page->formId})) return;
    }
  }
}
