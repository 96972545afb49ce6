// What a firmware image of the board says of itself, in a raw file of its volume: a magic number, then the model, the
// version, its second part and the build date, each an ASCII text with its terminator.
#pragma once

#include <optional>

#include "platform/bytes.h"
#include "platform/efi/base.h"

namespace vboard {

inline constexpr EFI_GUID kFirmwareFactsFile = "2D6F3B8A-95C1-4E07-B4A9-7C1E0F5D83B6"_guid;

// Texts of the facts file, each with its terminator in the image, so that they can be handed out as C strings.
struct FirmwareFacts {
  const char* model = nullptr;
  const char* version = nullptr;  // "1.20"
  const char* build = nullptr;    // ".B3"
  const char* date = nullptr;     // "2026/12/29"
};

// The raw section's contents, after its header. Nothing when they are not well formed.
std::optional<FirmwareFacts> ParseFirmwareFacts(ByteView record);

}  // namespace vboard
