/*
 * Keeps the handle database as one list of installed interfaces; a handle exists exactly as long
 * as an entry of that list carries it. Installing ends in Add, which numbers the entry and signals
 * the events registered for its protocol. A locate call with a registration key compares those
 * numbers to give each instance to that registration once. Opens are recorded as users on the
 * interface itself. Device and the free functions for tests work on the same list as the boot
 * services, and StartHandles empties it.
 */
#include "tests/host/uefi/handles.h"

#include <algorithm>
#include <list>
#include <map>
#include <set>

#include "tests/host/uefi/memory.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

// One protocol on one handle. Serials only rise until the next StartHandles and are not reused
// after a removal, so a higher one is always a later installation.
struct Interface {
  EFI_HANDLE handle;
  EFI_GUID protocol;
  void* pointer;
  uint64_t serial;
  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> users;
};

// Stays in the map after its event is closed, so whoever uses `event` has to ask IsOpenEvent
// first.
struct Registration {
  EFI_GUID protocol;
  EFI_EVENT event;
  uint64_t lastSerial;  // like real firmware, it starts before the instances that are already there
};

struct Database {
  // A list, because its entries keep their addresses while others come and go: ProtocolsPerHandle
  // gives out pointers to the GUIDs inside them.
  std::list<Interface> interfaces;  // in the order of installation
  std::map<void*, Registration> registrations;
  uint64_t lastSerial = 0;
  std::vector<EFI_HANDLE> connected;
  std::vector<EFI_HANDLE> disconnected;
} gDatabase;

// The earliest installed match wins, and null means none. The result is good until that entry is
// removed.
template <typename Predicate>
Interface* FindIf(Predicate matches) {
  const auto found = std::find_if(gDatabase.interfaces.begin(), gDatabase.interfaces.end(), matches);
  return found != gDatabase.interfaces.end() ? &*found : nullptr;
}

Interface* Find(EFI_HANDLE handle, const EFI_GUID& protocol) {
  return FindIf([&](const Interface& entry) { return entry.handle == handle && entry.protocol == protocol; });
}

bool Exists(EFI_HANDLE handle) {
  return FindIf([&](const Interface& entry) { return entry.handle == handle; }) != nullptr;
}

// Copies raw bytes, so T has to be trivially copyable. An interface that nobody has opened gets
// here with no items and reports a count of 0.
template <typename T>
EFI_STATUS ReturnArray(const std::vector<T>& items, T** result, UINTN* count) {
  *count = items.size();
  return ReturnInPool(CopyBytes(items.data(), items.size() * sizeof(T)), result);
}

void Add(EFI_HANDLE handle, const EFI_GUID& protocol, void* pointer) {
  // The entry goes in before any event is signalled, so that a notification looking for the
  // protocol finds it.
  gDatabase.interfaces.push_back({handle, protocol, pointer, ++gDatabase.lastSerial, {}});
  // At this level notifications are held back until RestoreTPL. Otherwise one that registers or
  // installs something could change the map in the middle of the loop.
  const EFI_TPL level = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  for (const auto& [key, registration] : gDatabase.registrations) {
    if (registration.protocol == protocol && IsOpenEvent(registration.event))
      IgnoreStatus(gBS->SignalEvent(registration.event), "a notice to whoever listens: nothing here waits for them");
  }
  gBS->RestoreTPL(level);
}

// A null *handle asks for a new handle, which is written back. An existing one must still carry
// something, but not this protocol: Find relies on there being one entry at most for a handle and
// protocol.
EFI_STATUS InstallInterface(EFI_HANDLE* handle, const EFI_GUID* protocol, EFI_INTERFACE_TYPE, void* pointer) {
  if (handle == nullptr || protocol == nullptr) return EFI_INVALID_PARAMETER;
  if (*handle != nullptr && (!Exists(*handle) || Find(*handle, *protocol))) return EFI_INVALID_PARAMETER;
  if (*handle == nullptr) *handle = NewOpaqueHandle();
  Add(*handle, *protocol, pointer);
  return EFI_SUCCESS;
}

// The caller must name the very pointer that was installed. Removing a handle's last interface
// ends the handle as well, and later calls with it get EFI_INVALID_PARAMETER.
EFI_STATUS UninstallInterface(EFI_HANDLE handle, const EFI_GUID* protocol, void* pointer) {
  if (protocol == nullptr || !Exists(handle)) return EFI_INVALID_PARAMETER;
  const Interface* found = Find(handle, *protocol);
  if (found == nullptr || found->pointer != pointer) return EFI_NOT_FOUND;
  gDatabase.interfaces.remove_if([&](const Interface& entry) { return &entry == found; });
  return EFI_SUCCESS;
}

EFI_STATUS ReinstallInterface(EFI_HANDLE handle, const EFI_GUID* protocol, void* old, void* replacement) {
  const EFI_STATUS status = UninstallInterface(handle, protocol, old);
  // Calls Add directly, since InstallInterface would refuse a handle whose only interface has just
  // been removed. The replacement counts as new even if the pointer is the same: it moves to the
  // end of the list with a fresh serial and no users, and listeners are signalled.
  if (!EFI_ERROR(status)) Add(handle, *protocol, replacement);
  return status;
}

// A handle that is gone gives EFI_INVALID_PARAMETER, while a live one without the protocol gives
// EFI_UNSUPPORTED and a null pointer.
EFI_STATUS HandleProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, void** pointer) {
  if (protocol == nullptr || pointer == nullptr || !Exists(handle)) return EFI_INVALID_PARAMETER;
  const Interface* found = Find(handle, *protocol);
  *pointer = found ? found->pointer : nullptr;
  return found ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

// An interface has at most one user with BY_DRIVER or EXCLUSIVE. A second such open gets
// EFI_ALREADY_STARTED if it comes from the same agent and EFI_ACCESS_DENIED if from another; opens
// of other kinds live beside the owner. Repeating a non-owning open with the same agent,
// controller and attributes raises OpenCount instead of adding a user.
EFI_STATUS AddUser(Interface& interface, const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& user) {
  constexpr uint32_t kOwning = EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE;
  for (auto& other : interface.users) {
    const bool sameAgent = other.AgentHandle == user.AgentHandle;
    if (user.Attributes & kOwning && other.Attributes & kOwning)
      return sameAgent ? EFI_ALREADY_STARTED : EFI_ACCESS_DENIED;
    if (sameAgent && other.ControllerHandle == user.ControllerHandle && other.Attributes == user.Attributes) {
      ++other.OpenCount;
      return EFI_SUCCESS;
    }
  }
  interface.users.push_back(user);
  return EFI_SUCCESS;
}

EFI_STATUS OpenProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, void** pointer, EFI_HANDLE agent,
                        EFI_HANDLE controller, uint32_t attributes) {
  // A caller that only tests for the protocol may pass a null `pointer`, which HandleProtocol
  // would refuse, so the result goes here.
  void* unwanted = nullptr;
  const bool testOnly = attributes == EFI_OPEN_PROTOCOL_TEST_PROTOCOL;
  const EFI_STATUS status = HandleProtocol(handle, protocol, testOnly ? &unwanted : pointer);
  // Tests and opens without an agent leave no user behind, so OpenProtocolCount does not see them.
  if (EFI_ERROR(status) || testOnly || agent == nullptr) return status;
  // Find cannot return null here, as HandleProtocol has just found the same entry.
  return AddUser(*Find(handle, *protocol), {agent, controller, attributes, 1});
}

EFI_STATUS CloseProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, EFI_HANDLE agent, EFI_HANDLE controller) {
  if (protocol == nullptr || !Exists(handle) || !Exists(agent)) return EFI_INVALID_PARAMETER;
  Interface* found = Find(handle, *protocol);
  // Attributes and OpenCount play no part: one close ends all the opens of this agent and
  // controller, even one made three times.
  const auto matches = [&](const auto& user) {
    return user.AgentHandle == agent && user.ControllerHandle == controller;
  };
  return found && std::erase_if(found->users, matches) != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS OpenProtocolInformation(EFI_HANDLE handle, const EFI_GUID* protocol,
                                   EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, UINTN* count) {
  const Interface* found = Find(handle, *protocol);
  return found ? ReturnArray(found->users, entries, count) : EFI_NOT_FOUND;
}

// The array belongs to the caller, but the GUIDs it points to lie in the database and last only as
// long as their interfaces. Finding none means that the handle does not exist, hence the invalid
// parameter.
EFI_STATUS ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** protocols, UINTN* count) {
  std::vector<EFI_GUID*> found;
  for (Interface& entry : gDatabase.interfaces) {
    if (entry.handle == handle) found.push_back(&entry.protocol);
  }
  return found.empty() ? EFI_INVALID_PARAMETER : ReturnArray(found, protocols, count);
}

EFI_STATUS RegisterProtocolNotify(const EFI_GUID* protocol, EFI_EVENT event, void** key) {
  if (protocol == nullptr || event == nullptr || key == nullptr) return EFI_INVALID_PARAMETER;
  *key = NewOpaqueHandle();
  gDatabase.registrations[*key] = {*protocol, event, 0};
  return EFI_SUCCESS;
}

// The next instance that this registration has not been given.
const Interface* TakeNew(void* key) {
  const auto entry = gDatabase.registrations.find(key);
  // The lines below use `entry` without another check and so count on Fail not returning.
  if (entry == gDatabase.registrations.end() || !IsOpenEvent(entry->second.event)) Fail("use of a stale registration");
  Registration& registration = entry->second;
  // The list is in serial order, so this finds the oldest instance not given yet. With serials 3
  // and 7 a new registration gets 3, then 7, then null until something more is installed.
  const Interface* found = FindIf([&](const Interface& candidate) {
    return candidate.protocol == registration.protocol && candidate.serial > registration.lastSerial;
  });
  if (found) registration.lastSerial = found->serial;
  return found;
}

// With a key, the registration's own protocol decides and *protocol is not looked at, though it
// still may not be null.
EFI_STATUS LocateProtocol(const EFI_GUID* protocol, void* key, void** pointer) {
  if (protocol == nullptr || pointer == nullptr) return EFI_INVALID_PARAMETER;
  const Interface* found =
      key ? TakeNew(key) : FindIf([&](const Interface& entry) { return entry.protocol == *protocol; });
  *pointer = found ? found->pointer : nullptr;
  return found ? EFI_SUCCESS : EFI_NOT_FOUND;
}

// A handle with several interfaces comes up several times in the list, and the set names it once,
// at the price of the installation order that ByProtocol keeps. A search by key yields one handle
// at most and uses that instance up.
std::vector<EFI_HANDLE> Search(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* key) {
  if (type == ByProtocol) return HandlesOf(*protocol);
  std::set<EFI_HANDLE> handles;
  if (type == AllHandles) {
    for (const Interface& entry : gDatabase.interfaces) handles.insert(entry.handle);
  } else if (const Interface* found = TakeNew(key)) {
    handles.insert(found->handle);
  }
  return {handles.begin(), handles.end()};
}

EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* key, UINTN* size,
                        EFI_HANDLE* buffer) {
  const std::vector<EFI_HANDLE> found = Search(type, protocol, key);
  return found.empty() ? EFI_NOT_FOUND
                       : CopyOut(CopyBytes(found.data(), found.size() * sizeof(EFI_HANDLE)), size, buffer);
}

// The results are cleared before the search, so EFI_NOT_FOUND leaves a count of 0 and a null
// array.
EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE type, const EFI_GUID* protocol, void* key, UINTN* count,
                              EFI_HANDLE** handles) {
  if (count == nullptr || handles == nullptr) return EFI_INVALID_PARAMETER;
  *count = 0;
  *handles = nullptr;
  const std::vector<EFI_HANDLE> found = Search(type, protocol, key);
  return found.empty() ? EFI_NOT_FOUND : ReturnArray(found, handles, count);
}

// Picks the device whose path covers the longest beginning of *path, then moves *path on to what
// is left, inside the caller's own memory. If paths with 12 and 30 bytes of nodes both match, the
// second wins and *path moves by 30. Without a match neither output is touched.
EFI_STATUS LocateDevicePath(const EFI_GUID* protocol, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* device) {
  if (protocol == nullptr || path == nullptr || *path == nullptr || device == nullptr) return EFI_INVALID_PARAMETER;
  const DevicePath wanted(*path);
  // Being empty tells "no match yet" from a match whose nodes take 0 bytes.
  std::optional<size_t> longest;
  for (EFI_HANDLE handle : HandlesOf(*protocol)) {
    const Interface* own = Find(handle, EFI_DEVICE_PATH_PROTOCOL::kGuid);
    if (own == nullptr) continue;
    const DevicePath candidate(static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(own->pointer));
    if (!wanted.StartsWith(candidate) || (longest && candidate.NodesSize() <= *longest)) continue;
    longest = candidate.NodesSize();
    *device = handle;
  }
  if (!longest) return EFI_NOT_FOUND;
  *path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const uint8_t*>(*path) + *longest);
  return EFI_SUCCESS;
}

EFI_STATUS Record(std::vector<EFI_HANDLE>& log, EFI_HANDLE controller) {
  if (!Exists(controller)) return EFI_INVALID_PARAMETER;
  log.push_back(controller);
  return EFI_SUCCESS;
}

}  // namespace

// The first call turns the null handle_ into a new handle, and later calls add to that one.
void Device::Install(const EFI_GUID& protocol, const void* interface) {
  installed_.emplace_back(protocol, const_cast<void*>(interface));
  if (EFI_ERROR(InstallInterface(&handle_, &protocol, EFI_NATIVE_INTERFACE, installed_.back().second))) {
    Fail("the device has this protocol already");
  }
}

// Statuses are ignored because an interface may be gone already, for instance after StartHandles.
// Clearing both members makes a second call, such as the destructor's, do nothing, and lets a
// later Install begin with a new handle.
void Device::Unplug() {
  for (const auto& [protocol, interface] : installed_)
    IgnoreStatus(UninstallInterface(handle_, &protocol, interface), "released on the way out: nothing is left to undo");
  installed_.clear();
  handle_ = nullptr;
}

// Nothing here takes the interface off again, so the object behind it must live until the database
// is emptied.
EFI_HANDLE Install(const EFI_GUID& protocol, const void* interface, EFI_HANDLE handle) {
  if (EFI_ERROR(InstallInterface(&handle, &protocol, EFI_NATIVE_INTERFACE, const_cast<void*>(interface)))) {
    Fail("the handle is gone, or has this protocol already");
  }
  return handle;
}

// In order of installation and without duplicates, as a handle carries a protocol only once.
std::vector<EFI_HANDLE> HandlesOf(const EFI_GUID& protocol) {
  std::vector<EFI_HANDLE> handles;
  for (const Interface& entry : gDatabase.interfaces) {
    if (entry.protocol == protocol) handles.push_back(entry.handle);
  }
  return handles;
}

size_t OpenProtocolCount() {
  size_t count = 0;
  for (const Interface& entry : gDatabase.interfaces) {
    for (const auto& user : entry.users) count += user.OpenCount;
  }
  return count;
}

size_t InstalledInterfaceCount() { return gDatabase.interfaces.size(); }

// Tests the bit rather than the whole value, so an open with BY_DRIVER and EXCLUSIVE together
// counts too.
bool IsOpenedByDriver(EFI_HANDLE handle, const EFI_GUID& protocol) {
  const Interface* found = Find(handle, protocol);
  return found && std::any_of(found->users.begin(), found->users.end(),
                              [](const auto& user) { return (user.Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER) != 0; });
}

// Refers to the live log: later calls to ConnectController show up in it, and StartHandles empties
// it.
const std::vector<EFI_HANDLE>& ConnectedControllers() { return gDatabase.connected; }

const std::vector<EFI_HANDLE>& DisconnectedControllers() { return gDatabase.disconnected; }

void StartHandles() {
  gDatabase = {};
  Implement<InstallInterface>(gBS->InstallProtocolInterface);
  Implement<ReinstallInterface>(gBS->ReinstallProtocolInterface);
  Implement<UninstallInterface>(gBS->UninstallProtocolInterface);
  Implement<HandleProtocol>(gBS->HandleProtocol);
  Implement<OpenProtocol>(gBS->OpenProtocol);
  Implement<CloseProtocol>(gBS->CloseProtocol);
  Implement<OpenProtocolInformation>(gBS->OpenProtocolInformation);
  Implement<ProtocolsPerHandle>(gBS->ProtocolsPerHandle);
  Implement<RegisterProtocolNotify>(gBS->RegisterProtocolNotify);
  Implement<LocateProtocol>(gBS->LocateProtocol);
  Implement<LocateHandle>(gBS->LocateHandle);
  Implement<LocateHandleBuffer>(gBS->LocateHandleBuffer);
  Implement<LocateDevicePath>(gBS->LocateDevicePath);
  // Only the controller is used; the drivers, the remaining path and the recursion flag are
  // ignored.
  Implement(gBS->ConnectController, [](EFI_HANDLE handle, auto...) { return Record(gDatabase.connected, handle); });
  Implement(gBS->DisconnectController,
            [](EFI_HANDLE handle, auto...) { return Record(gDatabase.disconnected, handle); });
}

}  // namespace host
