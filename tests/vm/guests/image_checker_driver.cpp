// Tells what the resident image checker says of the running firmware, then has it check and write "\NEW.CAP" from the
// first drive that holds one.
#include <cstring>

#include "platform/efi/storage.h"
#include "platform/pool.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"
#include "update/image/image_checker.h"

namespace {

int gProgressCalls = 0;
void EFIAPI CountProgress() { ++gProgressCalls; }

PoolPtr<uint8_t[]> ReadCapsule(UINTN& size) {
  for (EFI_HANDLE handle : HandleList(&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid)) {
    auto* volume = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(handle);
    EFI_FILE_PROTOCOL* root = nullptr;
    EFI_FILE_PROTOCOL* file = nullptr;
    if (!volume || EFI_ERROR(volume->OpenVolume(volume, &root))) continue;
    const EFI_STATUS opened = root->Open(root, &file, u"\\NEW.CAP", EFI_FILE_MODE_READ, 0);
    IgnoreStatus(root->Close(root), "the test judges what follows, not this status");
    if (EFI_ERROR(opened)) continue;
    alignas(8) uint8_t infoBytes[512];
    UINTN infoSize = sizeof(infoBytes);
    PoolPtr<uint8_t[]> data;
    if (!EFI_ERROR(file->GetInfo(file, &EFI_FILE_INFO::kGuid, &infoSize, infoBytes))) {
      size = reinterpret_cast<EFI_FILE_INFO*>(infoBytes)->FileSize;
      data = PoolArray<uint8_t>(size);
      if (data && EFI_ERROR(file->Read(file, &size, data.get()))) data.reset();
    }
    IgnoreStatus(file->Close(file), "the test judges what follows, not this status");
    return data;
  }
  return nullptr;
}

}  // namespace

EFI_STATUS GuestMain() {
  auto* checker = LocateProtocol<ImageCheckerProtocol>();
  if (!checker) {
    Log(u"checker: none");
    return EFI_SUCCESS;
  }
  const ImageCheckerInfo& info = *checker->info;
  Log(u"checker: running %a %a%a %a", info.modelText, info.versionText, info.buildText, info.dateText);
  UINTN size = 0;
  const PoolPtr<uint8_t[]> capsule = ReadCapsule(size);
  if (!capsule) {
    Log(u"checker: no capsule");
    return EFI_SUCCESS;
  }
  // The checker trusts the capsule's size field, so the caller sees that the buffer holds that much.
  uint32_t announced = 0;
  if (size >= 28) memcpy(&announced, capsule.get() + 24, sizeof(announced));
  if (size < 28 || announced > size) {
    Log(u"checker: not whole");
    return EFI_SUCCESS;
  }
  *info.controlWord = kCheckerControlWord;
  if (checker->Validate(capsule.get(), CountProgress, kCheckerArgument) != 0) {
    const uint32_t flashed = checker->Flash(capsule.get(), CountProgress, kCheckerArgument);
    Log(u"checker: refused, flash gave %d after %d steps", flashed, gProgressCalls);
    return EFI_SUCCESS;
  }
  Log(u"checker: accepted %a %a%a, %d blocks", info.modelText, info.versionText, info.buildText, *info.progressCounter);
  const uint32_t flashed = checker->Flash(capsule.get(), CountProgress, kCheckerArgument);
  Log(u"checker: flashed %d after %d steps", flashed, gProgressCalls);
  return EFI_SUCCESS;
}
