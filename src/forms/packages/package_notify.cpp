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

// One notification; once the queue is collapsed, all that has happened to its package list since the last drain. The
// forms are exported when the queue is drained, so only the outcome matters.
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
  const PackageNotifyNode node{handle, type == EFI_HII_DATABASE_NOTIFY_NEW_PACK,
                               type != EFI_HII_DATABASE_NOTIFY_REMOVE_PACK};
  return gQueue->Append(node) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

void UnlinkPackageNotifyNode(NotifyQueue& queue, size_t index) { queue.RemoveAt(index); }

// The nodes of the kept node's package list that were queued after it.
void RemovePackageNotifyNodes(NotifyQueue& queue, size_t kept) {
  for (size_t i = queue.size(); i-- > kept + 1;) {
    if (queue[i].handle == queue[kept].handle) UnlinkPackageNotifyNode(queue, i);
  }
}

// Leaves one node for each package list, in the order of their first notifications, holding the outcome of them all.
void CollapsePackageNotifyQueue(NotifyQueue& queue) {
  for (size_t kept = 0; kept < queue.size(); ++kept) {
    PackageNotifyNode& outcome = queue[kept];
    for (const PackageNotifyNode& later : std::span(queue).subspan(kept + 1)) {
      if (later.handle != outcome.handle) continue;
      outcome.installed |= later.installed;
      outcome.present = later.present;
    }
    RemovePackageNotifyNodes(queue, kept);
  }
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
  NotifyQueue queue = TakeQueue();
  CollapsePackageNotifyQueue(queue);
  for (const PackageNotifyNode& node : queue) Apply(node);
}

void DiscardPackageNotifyQueue() { TakeQueue(); }
