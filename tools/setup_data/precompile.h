#pragma once

#include "forms/ifr/forms_package.h"
#include "tools/setup_data/content.h"

namespace setup_data {

// Runs the program's own parser on a formset, and adds its pages and variables. `strings` is the package list with the
// formset's texts. It uses, and frees, the form tables of this process. Throws when the parser refuses the formset.
void Precompile(Content& content, FormsPackage package, EFI_HII_HANDLE strings);

}  // namespace setup_data
