// Typed access to the handle database. A protocol struct names itself with a `kGuid` member.
#pragma once

#include "platform/pool.h"

// The first instance, or null.
template <class Protocol>
Protocol* LocateProtocol() {
  void* interface = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&Protocol::kGuid, nullptr, &interface))) return nullptr;
  return static_cast<Protocol*>(interface);
}

// The instance on `handle`, or null.
template <class Protocol>
Protocol* HandleProtocol(EFI_HANDLE handle) {
  void* interface = nullptr;
  if (!handle || EFI_ERROR(gBS->HandleProtocol(handle, &Protocol::kGuid, &interface))) return nullptr;
  return static_cast<Protocol*>(interface);
}

// A null `handle` is replaced by a new one.
template <class Protocol>
[[nodiscard]] EFI_STATUS InstallProtocol(EFI_HANDLE& handle, Protocol* interface) {
  return gBS->InstallProtocolInterface(&handle, &Protocol::kGuid, EFI_NATIVE_INTERFACE, interface);
}

// On a new handle that nobody needs to remember.
template <class Protocol>
[[nodiscard]] EFI_STATUS InstallProtocol(Protocol* interface) {
  EFI_HANDLE handle = nullptr;
  return InstallProtocol(handle, interface);
}

template <class Protocol>
[[nodiscard]] EFI_STATUS UninstallProtocol(EFI_HANDLE handle, Protocol* interface) {
  return gBS->UninstallProtocolInterface(handle, &Protocol::kGuid, interface);
}

// The handles that carry a protocol at this moment (all handles for null); empty when the search fails.
class HandleList {
 public:
  explicit HandleList(const EFI_GUID* protocol) {
    status_ = gBS->LocateHandleBuffer(protocol ? ByProtocol : AllHandles, protocol, nullptr, &count_, Out(handles_));
    if (EFI_ERROR(status_)) count_ = 0;
  }

  [[nodiscard]] EFI_STATUS Status() const { return status_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const EFI_HANDLE* begin() const { return handles_.get(); }
  const EFI_HANDLE* end() const { return begin() + count_; }
  EFI_HANDLE operator[](size_t index) const { return handles_[index]; }

 private:
  PoolPtr<EFI_HANDLE[]> handles_;
  UINTN count_ = 0;
  EFI_STATUS status_;
};

template <class Protocol>
HandleList HandlesWith() {
  return HandleList(&Protocol::kGuid);
}
