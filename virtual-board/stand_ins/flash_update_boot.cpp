// A boot that an operating system's update tool asked for before the reset: the early phase's boot mode says flash
// update, and the capsule that the switch "update-capsule" brings, if any, is handed over in a capsule block.
//
// The blocks are copied, with the new mode and the capsule block, and the copy takes the place of the list in the
// configuration table. OVMF's drivers keep the list they found when they started, and go on as in a normal boot.
#include <string.h>

#include "lib/services.h"
#include "platform/bytes.h"
#include "platform/global.h"
#include "platform/pool.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr EFI_HOB_GENERIC_HEADER kEndOfList{EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(EFI_HOB_GENERIC_HEADER)};

// Stays for the rest of the boot, as the early phase's list would, unless a later copy replaces it.
constinit Global<PoolPtr<uint8_t[]>> gList;

// The blocks before the end of the list; without one, the hand-off block alone.
ByteView BlocksBeforeEnd(const EFI_HOB_HANDOFF_INFO_TABLE* list, const EFI_HOB_HANDOFF_INFO_TABLE& fresh) {
  if (!list) return BytesOf(fresh);
  const auto* start = reinterpret_cast<const uint8_t*>(list);
  const auto* at = reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(start);
  while (at->HobType != EFI_HOB_TYPE_END_OF_HOB_LIST && at->HobLength >= sizeof(*at))
    at = reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(reinterpret_cast<const uint8_t*>(at) + at->HobLength);
  return ViewBytes(start, reinterpret_cast<const uint8_t*>(at) - start);
}

}  // namespace

[[nodiscard]] EFI_STATUS FakeFlashUpdateBoot() {
  const std::optional<std::string_view> capsule = SwitchValue("update-capsule");
  const auto* list = static_cast<const EFI_HOB_HANDOFF_INFO_TABLE*>(FindConfigurationTable(kHobListGuid));
  const EFI_HOB_HANDOFF_INFO_TABLE fresh{.Header = {EFI_HOB_TYPE_HANDOFF, sizeof(fresh)}, .Version = 9};
  const ByteView blocks = BlocksBeforeEnd(list, fresh);
  const EFI_HOB_UEFI_CAPSULE block{{EFI_HOB_TYPE_UEFI_CAPSULE, sizeof(block)},
                                   capsule ? reinterpret_cast<uintptr_t>(capsule->data()) : 0,
                                   capsule ? capsule->size() : 0};
  const size_t blockSize = capsule ? sizeof(block) : 0;

  PoolPtr<uint8_t[]> held = PoolArray<uint8_t>(blocks.size() + blockSize + sizeof(kEndOfList));
  if (!held) return EFI_OUT_OF_RESOURCES;
  uint8_t* copy = held.get();
  memcpy(copy, blocks.data(), blocks.size());
  memcpy(copy + blocks.size(), &block, blockSize);
  uint8_t* end = copy + blocks.size() + blockSize;
  memcpy(end, &kEndOfList, sizeof(kEndOfList));
  auto* handOff = reinterpret_cast<EFI_HOB_HANDOFF_INFO_TABLE*>(copy);
  handOff->BootMode = BOOT_ON_FLASH_UPDATE;
  handOff->EfiEndOfHobList = reinterpret_cast<uintptr_t>(end);

  Log(u"flash-update boot: %a", capsule ? "with a capsule" : "without a capsule");
  const EFI_STATUS status = gBS->InstallConfigurationTable(&kHobListGuid, copy);
  if (!EFI_ERROR(status)) *gList = std::move(held);
  return status;
}

}  // namespace vboard
