#include "lib/format.h"
#include "platform/efi/disk_info.h"
#include "platform/protocol.h"
#include "virtual-board/boot/boot_options.h"

namespace vboard {
namespace {

constexpr size_t kLongestModel = 40;
using Model = std::array<char, kLongestModel + 1>;

struct AtaIdentity {
  uint16_t before[27];
  char model[kLongestModel];  // each pair of characters is swapped
  uint16_t after[209];
};
static_assert(sizeof(AtaIdentity) == 512);

struct ScsiInquiry {
  uint8_t before[16];
  char product[16];
  uint8_t after[224];
};

// Empty when the drive does not say.
Model ReadModel(const DevicePath* path) {
  Model model{};
  EFI_HANDLE drive;
  if (EFI_ERROR(gBS->LocateDevicePath(&EFI_DISK_INFO_PROTOCOL::kGuid, &path, &drive))) return model;
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(drive);
  AtaIdentity identity{};
  ScsiInquiry inquiry{};
  uint32_t identitySize = sizeof(identity), inquirySize = sizeof(inquiry);
  if (!EFI_ERROR(info->Identify(info, &identity, &identitySize))) {
    for (size_t i = 0; i < kLongestModel; ++i) model[i] = identity.model[i ^ 1];
  } else if (!EFI_ERROR(info->Inquiry(info, &inquiry, &inquirySize))) {
    std::copy(std::begin(inquiry.product), std::end(inquiry.product), model.begin());
  }
  for (auto last = model.rbegin(); last != model.rend() && *last <= ' '; ++last) *last = 0;
  return model;
}

PoolPtr<CHAR16> DescribeConnection(const DevicePath* path) {
  for (const DevicePath& node : DevicePathNodes(path)) {
    if (const auto* sata = node.As<SATA_DEVICE_PATH>()) return FormatUnicodeAlloc(u"SATA %d", sata->HBAPortNumber + 1);
    if (node.Is(MESSAGING_DEVICE_PATH, MSG_USB_DP)) return FormatUnicodeAlloc(u"USB");
    if (node.Is(MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP)) return FormatUnicodeAlloc(u"NVMe");
  }
  return FormatUnicodeAlloc(u"Drive");
}

}  // namespace

PoolPtr<CHAR16> DescribeDrive(const DevicePath* path) {
  PoolPtr<CHAR16> connection = DescribeConnection(path);
  const Model model = ReadModel(path);
  if (!connection || !model[0]) return connection;
  return FormatUnicodeAlloc(u"%s: %a", connection.get(), model.data());
}

}  // namespace vboard
