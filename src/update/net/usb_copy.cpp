// Leaves a copy of the downloaded update on the user's USB drives.
#include "lib/device_path.h"
#include "lib/status_codes.h"
#include "platform/efi/device_path.h"
#include "platform/efi/storage.h"
#include "platform/protocol.h"
#include "update/net/http_client.h"

namespace {

// A drive on a USB port of a PCI controller: ACPI, PCI, then USB.
bool IsUsbVolume(EFI_HANDLE handle) {
  const auto* path = HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle);
  if (!path) return false;
  constexpr std::pair<uint8_t, uint8_t> kLeadingNodes[] = {
      {ACPI_DEVICE_PATH, 1}, {HARDWARE_DEVICE_PATH, HW_PCI_DP}, {MESSAGING_DEVICE_PATH, 5}};
  size_t matched = 0;
  for (const DevicePath& node : DevicePathNodes(path)) {
    if (matched == std::size(kLeadingNodes)) break;
    if (!node.Is(kLeadingNodes[matched].first, kLeadingNodes[matched].second)) return false;
    ++matched;
  }
  return matched == std::size(kLeadingNodes);
}

[[nodiscard]] EFI_STATUS WriteWhole(EFI_HANDLE volume, const CHAR16* name, ByteView data) {
  auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume);
  EFI_FILE_PROTOCOL* root = nullptr;
  if (!fileSystem || EFI_ERROR(fileSystem->OpenVolume(fileSystem, &root)) || !root) return EFI_NOT_FOUND;
  constexpr uint64_t kMode = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE;
  EFI_FILE_PROTOCOL* file = nullptr;
  // An older file of that name goes first, so that none of its tail survives a shorter copy.
  if (!EFI_ERROR(root->Open(root, &file, name, kMode, 0)) && file) LogIfFailed(file->Delete(file), u"Delete");
  file = nullptr;
  EFI_STATUS status = root->Open(root, &file, name, kMode, 0);
  if (!EFI_ERROR(status) && file) {
    UINTN size = data.size();
    status = file->Write(file, &size, data.data());
    if (!EFI_ERROR(status) && size != data.size()) status = EFI_VOLUME_FULL;
    IgnoreStatus(file->Close(file), "released on the way out: nothing is left to undo");
  }
  IgnoreStatus(root->Close(root), "released on the way out: nothing is left to undo");
  return status;
}

}  // namespace

[[nodiscard]] EFI_STATUS CopyFileToUSB(HttpContext& context, bool unzipped) {
  if (context.usbCopyName[0] == 0) {
    StatusCodeDebugPrint(u"No copy of the download: its name is not a plain capsule name\n");
    return EFI_SUCCESS;
  }
  const ByteView data = unzipped ? ByteView{context.image.data.get(), context.image.size}
                                 : ByteView{context.file.get(), context.fileSize};
  EFI_STATUS status = EFI_NOT_FOUND;
  for (const EFI_HANDLE volume : HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (!IsUsbVolume(volume)) continue;
    status = WriteWhole(volume, context.usbCopyName, data);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Copy to USB drive fail %r\n", status);
  }
  return status;
}
