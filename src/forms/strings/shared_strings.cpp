#include "forms/strings/shared_strings.h"

#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

struct SharedString {
  EFI_HII_HANDLE handle;
  EFI_STRING_ID id;
  PoolPtr<CHAR16> text;
};

constinit Global<Vector<SharedString>> gSharedStrings;

// The package list may have been replaced since.
bool StillReads(const SharedString& shared) {
  const PoolPtr<CHAR16> text = GetHiiString(shared.handle, shared.id);
  return text && StrEqual(text.get(), shared.text.get());
}

}  // namespace

EFI_STRING_ID ShareString(EFI_HII_HANDLE handle, const CHAR16* text) {
  if (!text) return kNoString;
  for (SharedString& shared : *gSharedStrings) {
    if (shared.handle != handle || !StrEqual(shared.text.get(), text)) continue;
    if (!StillReads(shared)) shared.id = AddStringAllLanguages(handle, text);
    return shared.id;
  }
  PoolPtr<CHAR16> copy = DuplicateString(text);
  if (!copy || !gSharedStrings->Append({handle, kNoString, std::move(copy)})) return kNoString;
  return gSharedStrings->back().id = AddStringAllLanguages(handle, text);
}

EFI_STRING_ID ShareStringOf(EFI_HII_HANDLE from, EFI_STRING_ID id, EFI_HII_HANDLE to) {
  return ShareString(to, GetHiiString(from, id).get());
}
