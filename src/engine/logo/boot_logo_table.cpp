// The ACPI boot graphics resource table (BGRT), by which an operating system keeps the logo on screen while it starts.
#include <algorithm>
#include <numeric>
#include <string_view>

#include "engine/logo/decoders.h"
#include "engine/logo/logo.h"
#include "platform/build_settings.h"
#include "platform/efi/acpi.h"
#include "platform/protocol.h"

namespace {

constexpr uint32_t kOemRevision = 0x01072009;
constexpr uint32_t kCreatorRevision = 0x00010013;
constexpr size_t kBytesPerPixel = 3;

struct InstalledLogo {
  EFI_ACPI_BGRT table;
  UINTN key;  // 0 after the table could not be installed again
  uint8_t* bmp;
};
constinit std::optional<InstalledLogo> gLogo;

// Cut to the field, without a terminator.
void SetName(std::span<char> field, std::string_view name) { name.copy(field.data(), field.size()); }

EFI_ACPI_BGRT BuildBgrt(const uint8_t* bmp, UINTN x, UINTN y) {
  EFI_ACPI_BGRT table{.Header = {.Length = sizeof table,
                                 .Revision = 1,
                                 .OemRevision = kOemRevision,
                                 .CreatorRevision = kCreatorRevision},
                      .Version = 1,
                      .Status = EFI_ACPI_BGRT::kDisplayed,
                      .ImageType = EFI_ACPI_BGRT::kBitmap,
                      .ImageAddress = reinterpret_cast<uintptr_t>(bmp),
                      .ImageOffsetX = static_cast<uint32_t>(x),
                      .ImageOffsetY = static_cast<uint32_t>(y)};
  SetName(table.Header.Signature, "BGRT");
  SetName(table.Header.OemId, kAcpiOemId);
  SetName(table.Header.OemTableId, kAcpiOemTableId);
  SetName(table.Header.CreatorId, "OXA ");
  return table;
}

bool Install(InstalledLogo& logo) {
  const ByteView bytes = BytesOf(logo.table);
  logo.table.Header.Checksum -= std::accumulate(bytes.begin(), bytes.end(), 0);
  auto* acpi = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
  return acpi && !EFI_ERROR(acpi->InstallAcpiTable(acpi, bytes.data(), bytes.size(), &logo.key));
}

bool Uninstall(InstalledLogo& logo) {
  auto* acpi = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
  if (!acpi || EFI_ERROR(acpi->UninstallAcpiTable(acpi, logo.key))) return false;
  logo.key = 0;
  return true;
}

BmpHeader HeaderFor(PixelSize size) {
  const auto imageSize = static_cast<uint32_t>((size.width + size.width % 4) * size.height * kBytesPerPixel);
  return {.signature = BmpHeader::kSignature,
          .fileSize = static_cast<uint32_t>(sizeof(BmpHeader) + imageSize),
          .pixelOffset = sizeof(BmpHeader),
          .infoHeaderSize = BmpHeader::kInfoHeaderSize,
          .width = static_cast<uint32_t>(size.width),
          .height = static_cast<uint32_t>(size.height),
          .planes = 1,
          .bitsPerPixel = 8 * kBytesPerPixel,
          .imageSize = imageSize};
}

}  // namespace

PoolPtr<uint8_t> ScreenRegionToBmp() {
  const PixelImage capture = CaptureScreen(GetCollectedLogoRect());
  if (!capture) return nullptr;
  const BmpHeader header = HeaderFor(capture.size);
  // Only the picture is the operating system's to read, and a larger block takes the firmware far longer to hand out.
  PoolPtr<uint8_t> bmp{PoolArray<uint8_t>(header.fileSize).release()};
  if (!bmp) return nullptr;

  memcpy(bmp.get(), &header, sizeof header);
  for (UINTN row = 0; row < header.height; ++row) {
    uint8_t* to = bmp.get() + header.pixelOffset + row * header.RowSize();
    // Byte by byte: a copy of three would be a call for each pixel.
    for (const BltPixel& pixel : capture.Row(header.height - 1 - row)) {
      *to++ = pixel.Blue;
      *to++ = pixel.Green;
      *to++ = pixel.Red;
    }
  }
  return bmp;
}

void InstallBgrt(PoolPtr<uint8_t> bmp, UINTN x, UINTN y) {
  InstalledLogo logo{BuildBgrt(bmp.get(), x, y)};
  if (!bmp || !Install(logo)) return;
  RemoveBgrt();  // there can be only one
  logo.bmp = bmp.release();
  gLogo = logo;
}

void InvalidateBootLogo() {
  if (!gLogo) return;
  gLogo->table.Status = 0;
  if (Uninstall(*gLogo)) Install(*gLogo);
}

void RemoveBgrt() {
  if (!gLogo || !Uninstall(*gLogo)) return;
  IgnoreStatus(PoolFree(gLogo->bmp),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  gLogo.reset();
}

BootLogoTable GetBootLogoTable() { return gLogo ? BootLogoTable{&gLogo->table, gLogo->key} : BootLogoTable{}; }
