#include "lib/format.h"

namespace {

using Names = std::span<const CHAR8* const>;

constexpr EFI_STATUS kOemBit = kErrorBit >> 1;
constexpr EFI_STATUS kPlatformBit = kErrorBit >> 2;

// Each table is indexed by the code's number.
constexpr const CHAR8* kWarnings[] = {"EFI_SUCCESS", "EFI_WARN_UNKNOWN_GLYPH", "EFI_WARN_DELETE_FAILURE",
                                      "EFI_WARN_WRITE_FAILURE", "EFI_WARN_BUFFER_TOO_SMALL"};
constexpr const CHAR8* kPlatformWarnings[] = {"EFI_WARN_INTERRUPT_SOURCE_PENDING",
                                              "EFI_WARN_INTERRUPT_SOURCE_QUIESCED"};
constexpr const CHAR8* kPlatformErrors[] = {"EFI_INTERRUPT_PENDING", "EFI_REQUEST_UNLOAD_IMAGE",
                                            "EFI_NOT_AVAILABLE_YET"};
constexpr const CHAR8* kOemErrors[] = {nullptr, "EFI_DBE_EOF", "EFI_DBE_BOF"};
constexpr const CHAR8* kErrors[] = {
    nullptr,
    "EFI_LOAD_ERROR",
    "EFI_INVALID_PARAMETER",
    "EFI_UNSUPPORTED",
    "EFI_BAD_BUFFER_SIZE",
    "EFI_BUFFER_TOO_SMALL",
    "EFI_NOT_READY",
    "EFI_DEVICE_ERROR",
    "EFI_WRITE_PROTECTED",
    "EFI_OUT_OF_RESOURCES",
    "EFI_VOLUME_CORRUPTED",
    "EFI_VOLUME_FULL",
    "EFI_NO_MEDIA",
    "EFI_MEDIA_CHANGED",
    "EFI_NOT_FOUND",
    "EFI_ACCESS_DENIED",
    "EFI_NO_RESPONSE",
    "EFI_NO_MAPPING",
    "EFI_TIMEOUT",
    "EFI_NOT_STARTED",
    "EFI_ALREADY_STARTED",
    "EFI_ABORTED",
    "EFI_ICMP_ERROR",
    "EFI_TFTP_ERROR",
    "EFI_PROTOCOL_ERROR",
    "EFI_INCOMPATIBLE_VERSION",
    "EFI_SECURITY_VIOLATION",
    "EFI_CRC_ERROR",
    "EFI_END_OF_MEDIA",
    "EFI_UNDEFINED_29",
    "EFI_UNDEFINED_30",
};

Names NamesOfClass(EFI_STATUS status) {
  if (status & kPlatformBit) return EFI_ERROR(status) ? Names(kPlatformErrors) : Names(kPlatformWarnings);
  if (status & kOemBit) return EFI_ERROR(status) ? Names(kOemErrors) : Names();
  return EFI_ERROR(status) ? Names(kErrors) : Names(kWarnings);
}

}  // namespace

const CHAR8* StatusCodeToName(EFI_STATUS status) {
  const Names names = NamesOfClass(status);
  const UINTN number = status & (kPlatformBit - 1);
  return number < names.size() ? names[number] : nullptr;
}
