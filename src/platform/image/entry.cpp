// Where the firmware enters an image.
#include <elf.h>

#include "platform/efi/system.h"

#pragma GCC visibility push(hidden)
extern "C" {
extern char ImageBase[];
extern const Elf64_Rela RelocationsStart[], RelocationsEnd[];

// The linker points this at the image's own entry function.
[[nodiscard]] EFI_STATUS ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
}
#pragma GCC visibility pop

namespace {

// A static position-independent image has relative relocations only.
void Relocate() {
  for (const Elf64_Rela* relocation = RelocationsStart; relocation != RelocationsEnd; ++relocation) {
    if (ELF64_R_TYPE(relocation->r_info) != R_X86_64_RELATIVE) continue;
    *reinterpret_cast<char**>(ImageBase + relocation->r_offset) = ImageBase + relocation->r_addend;
  }
  asm volatile("" : : : "memory");
}

}  // namespace

extern "C" EFIAPI EFI_STATUS StartImage(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
  Relocate();
  BindServiceTables(image, system);
  return ImageMain(image, system);
}
