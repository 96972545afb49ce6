#include "forms/packages/package_notify.h"

#include <array>

#include "forms/packages/dynamic_pages.h"
#include "forms/packages/package_lists.h"
#include "forms/questions/driver_call.h"
#include "forms/strings/hii_protocols.h"
#include "lib/status_codes.h"
#include "platform/events.h"
#include "platform/global.h"

namespace {

constexpr std::array kNotifyTypes = {EFI_HII_DATABASE_NOTIFY_NEW_PACK, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK,
                                     EFI_HII_DATABASE_NOTIFY_ADD_PACK};

// All that has happened to one package list since the last drain. The forms are exported when the queue is drained, so
// only the outcome matters.
struct PackageNotifyNode {
  EFI_HII_HANDLE handle;
  bool installed;  // there was a NEW_PACK
  bool present;    // the last notification was no REMOVE_PACK
};

using NotifyQueue = Vector<PackageNotifyNode>;

constinit Global<NotifyQueue> gQueue;
constinit std::array<EFI_HANDLE, kNotifyTypes.size()> gRegistrations{};

[[nodiscard]] EFI_STATUS EFIAPI PackageNotifyCallback(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*,
                                                      EFI_HII_HANDLE handle, EFI_HII_DATABASE_NOTIFY_TYPE type) {
  auto* node = std::find_if(gQueue->begin(), gQueue->end(),
                            [&](const PackageNotifyNode& queued) { return queued.handle == handle; });
  if (node == gQueue->end()) {
    if (!gQueue->Append({handle, false, false})) return EFI_OUT_OF_RESOURCES;
    node = &gQueue->back();
  }
  node->installed |= type == EFI_HII_DATABASE_NOTIFY_NEW_PACK;
  node->present = type != EFI_HII_DATABASE_NOTIFY_REMOVE_PACK;
  return EFI_SUCCESS;
}

// Drivers also change their forms from timer events.
NotifyQueue TakeQueue() {
  const ScopedTpl guard(TPL_NOTIFY);
  return std::move(*gQueue);
}

// An update of a package list that setup never had, such as one that SendForm was not given, is none of its business.
void Apply(const PackageNotifyNode& node) {
  if (!node.present) {
    LogIfFailed(RemoveDynamicPackageList(node.handle), u"RemoveDynamicPackageList");
  } else if (node.installed || FindPackageList(node.handle)) {
    LogIfFailed(AddDynamicPackageList(node.handle), u"AddDynamicPackageList");
  }
}

}  // namespace

[[nodiscard]] EFI_STATUS RegisterPackageNotifications() {
  for (size_t i = 0; i < kNotifyTypes.size(); ++i) {
    const EFI_STATUS status = gHiiDatabase->RegisterPackageNotify(
        gHiiDatabase, EFI_HII_PACKAGE_FORMS, nullptr, PackageNotifyCallback, kNotifyTypes[i], &gRegistrations[i]);
    if (EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

void UnregisterPackageNotifications() {
  for (EFI_HANDLE& registration : gRegistrations) {
    if (registration)
      IgnoreStatus(gHiiDatabase->UnregisterPackageNotify(gHiiDatabase, std::exchange(registration, nullptr)),
                   "released on the way out: nothing is left to undo");
  }
  DiscardPackageNotifyQueue();
}

bool PackageNotifyPending() { return !gQueue->empty(); }

void DrainPackageNotifyQueue() {
  if (!PackageNotifyPending() || InDriverCall) return;
  for (const PackageNotifyNode& node : TakeQueue()) Apply(node);
}

void DiscardPackageNotifyQueue() { TakeQueue(); }
