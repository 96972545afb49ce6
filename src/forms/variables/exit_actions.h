// What the user can do with the working values as a whole: discard them, replace them by defaults, save them.
// A null `confirmation` asks nothing.
#pragma once

#include "forms/variables/variable_cache.h"

struct MessageDescriptor;

// Set while a default set is loaded, and around driver callbacks.
inline constinit bool LoadingDefaults = false;

// True when everything was saved.
struct [[nodiscard]] SaveResult {
  // EFI_ABORTED when the user declined or a form's check refused: nothing was written, and the user knows why.
  // Any other error is that of the first changed value that could not be stored; all others were.
  EFI_STATUS status;

  explicit operator bool() const { return !EFI_ERROR(status); }
  bool Refused() const { return status == EFI_ABORTED; }
};

SaveResult SaveChanges(const MessageDescriptor* confirmation);
SaveResult SaveAllVariables();
// Asks, saves, and leaves the reset to the end of setup.
SaveResult SaveChangesAndReset();

// Takes every value back from storage. When the user declines, the result is the button chosen.
EFI_STATUS LoadPreviousValues(bool confirm);
// Asks and discards; true when the user agreed. Leaving setup is the caller's step.
bool DiscardChangesAndExit();

// `set` is StdDefaultsCache or MfgDefaultsCache.
void LoadDefaultValues(const VarCacheArray& set, const MessageDescriptor* confirmation);
