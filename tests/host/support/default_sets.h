// The driver keeps its default sets for as long as it runs; a test that counts what a load leaves behind lets go of
// them itself.
#pragma once

#include "forms/variables/default_sets.h"

namespace host {

inline void FreeDefaultSets() {
  MfgDefaultsCache->Clear();
  StdDefaultsCache->Clear();
  StoredLanguage->Clear();
}

}  // namespace host
