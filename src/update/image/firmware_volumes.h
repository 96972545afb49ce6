// Files and sections of firmware volumes held in memory, as a new firmware image brings them.
//
// Everything here comes from a file that anybody may have written, so every length and offset must cover its own
// header and fit in its container, nesting is bounded, and so is what a compressed section may grow to. A section of
// a kind that the build does not list is stepped over. A find may point into decompressed data, which stays until
// the next search: use the find before searching again.
//
//   const void* checker; uint32_t size;
//   if (!EFI_ERROR(FindFfsFileSection(image, imageSize, &kCheckerFile, EFI_SECTION_PE32, &checker, &size))) ...
#pragma once

#include "platform/efi/firmware_volume.h"

// Volumes start at multiples of this from the start of the buffer.
inline constexpr uint64_t kVolumeAlignment = 4096;

// The file named `name` in the volumes of the buffer, or in volumes nested in their volume-image files.
[[nodiscard]] EFI_STATUS FindFfsFileInVolumes(const void* buffer, uint64_t size, const EFI_GUID& name,
                                              const EFI_FFS_FILE_HEADER** file);

// With `name`, the first section of `type` in that file; without, in the buffer taken as a list of sections.
// Compression and GUID-defined sections are opened on the way. `section` points at the section's header, and
// `sectionSize` counts that header.
[[nodiscard]] EFI_STATUS FindFfsFileSection(const void* buffer, uint64_t size, const EFI_GUID* name,
                                            EFI_SECTION_TYPE type, const void** section, uint32_t* sectionSize);

// The first section of `type` inside the compression section `section` of `size` bytes.
[[nodiscard]] EFI_STATUS DecompressSection(const void* section, uint32_t size, EFI_SECTION_TYPE type,
                                           const void** found, uint32_t* foundSize);
