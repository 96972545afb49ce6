// The handle database. There are no drivers to bind: connecting a controller is only recorded.
#pragma once

#include <utility>
#include <vector>

#include "platform/efi/system.h"
#include "tests/host/uefi/device_path.h"

namespace host {

// A handle, and the protocols that a test puts on it. They go when this does.
class Device {
 public:
  Device() = default;
  explicit Device(DevicePath path) : path_(std::move(path)) { Install(path_.get()); }
  Device(const Device&) = delete;
  ~Device() { Unplug(); }

  template <typename Protocol>
  void Install(const Protocol* interface) {
    Install(Protocol::kGuid, interface);
  }
  void Install(const EFI_GUID& protocol, const void* interface);
  void Unplug();

  // Null until something is installed.
  EFI_HANDLE Handle() const { return handle_; }
  const DevicePath& Path() const { return path_; }

 private:
  EFI_HANDLE handle_ = nullptr;
  DevicePath path_;
  std::vector<std::pair<EFI_GUID, void*>> installed_;
};

// Puts a protocol on `handle`, or on a new one, for good.
EFI_HANDLE Install(const EFI_GUID& protocol, const void* interface, EFI_HANDLE handle = nullptr);
template <typename Protocol>
EFI_HANDLE Install(const Protocol* interface, EFI_HANDLE handle = nullptr) {
  return Install(Protocol::kGuid, interface, handle);
}

// The handles that carry a protocol, found without touching the pool.
std::vector<EFI_HANDLE> HandlesOf(const EFI_GUID& protocol);

// For finding what a driver left behind: the opens that have not been closed (each counted as often as it was
// made), the interfaces installed now, and whether a driver holds this protocol of the handle.
size_t OpenProtocolCount();
size_t InstalledInterfaceCount();
bool IsOpenedByDriver(EFI_HANDLE handle, const EFI_GUID& protocol);

// The controllers given to ConnectController and DisconnectController so far.
const std::vector<EFI_HANDLE>& ConnectedControllers();
const std::vector<EFI_HANDLE>& DisconnectedControllers();

}  // namespace host
