#include "tests/host/uefi/hii/database.h"

#include <algorithm>

#include "platform/events.h"
#include "platform/protocol.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

using Self = const EFI_HII_DATABASE_PROTOCOL;

struct Listener {
  uint8_t packageType;
  EFI_HII_DATABASE_NOTIFY_TYPE change;
  EFI_HII_DATABASE_NOTIFY notify;
};

struct Database {
  EFI_HII_DATABASE_PROTOCOL protocol;
  std::map<EFI_HII_HANDLE, StoredList> lists;
  std::map<EFI_HANDLE, Listener> listeners;
} gDatabase;

Bytes WithHeader(const Package& package) {
  const auto length = static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_HEADER) + package.body.size());
  Bytes bytes = ToBytes(EFI_HII_PACKAGE_HEADER{length, package.type});
  Append(bytes, package.body);
  return bytes;
}

const EFI_HII_PACKAGE_LIST_HEADER* AsList(const Bytes& bytes) {
  return reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(bytes.data());
}

std::vector<Package> AllPackages(const StoredList& list) {
  std::vector<Package> packages = list.packages;
  for (const StringPackage& strings : list.languages)
    packages.push_back({EFI_HII_PACKAGE_STRINGS, EncodeStrings(strings)});
  return packages;
}

bool Has(const StoredList& list, uint8_t type) {
  if (type == EFI_HII_PACKAGE_STRINGS) return !list.languages.empty();
  return std::any_of(list.packages.begin(), list.packages.end(),
                     [&](const Package& other) { return other.type == type; });
}

std::optional<StoredList> Parse(const EFI_HII_PACKAGE_LIST_HEADER* header) {
  if (header == nullptr) return std::nullopt;
  StoredList list{header->PackageListGuid, nullptr, {}, {}};
  const auto* bytes = reinterpret_cast<const uint8_t*>(header);
  for (size_t at = sizeof(*header); at + sizeof(EFI_HII_PACKAGE_HEADER) <= header->PackageLength;) {
    const auto* package = reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(bytes + at);
    if (package->Type == EFI_HII_PACKAGE_END) return list;
    at += package->Length;
    if (package->Length < sizeof(*package) || at > header->PackageLength) break;
    Bytes body = CopyBytes(package + 1, package->Length - sizeof(*package));
    if (package->Type != EFI_HII_PACKAGE_STRINGS) {
      list.packages.push_back({static_cast<uint8_t>(package->Type), std::move(body)});
    } else if (auto strings = DecodeStrings(body)) {
      list.languages.push_back(std::move(*strings));
    } else {
      break;
    }
  }
  return std::nullopt;
}

// As on real firmware, a listener runs under the database's lock, and the package that it sees is a passing copy.
void Announce(EFI_HII_HANDLE handle, const std::vector<Package>& packages, EFI_HII_DATABASE_NOTIFY_TYPE change) {
  const ScopedTpl lock(TPL_NOTIFY);
  for (const Package& package : packages) {
    for (const auto& [key, listener] : std::map(gDatabase.listeners)) {
      if (listener.packageType != package.type || listener.change != change) continue;
      const Bytes copy = WithHeader(package);
      IgnoreStatus(listener.notify(package.type, nullptr, reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(copy.data()),
                                   handle, change),
                   "the stand-in has no one to tell");
    }
  }
}

EFI_STATUS NewList(Self*, const EFI_HII_PACKAGE_LIST_HEADER* header, EFI_HANDLE driver, EFI_HII_HANDLE* handle) {
  std::optional<StoredList> list = Parse(header);
  if (!list || handle == nullptr) return EFI_INVALID_PARAMETER;
  for (const auto& [key, other] : gDatabase.lists) {
    if (other.guid == list->guid && other.driver == driver) return EFI_INVALID_PARAMETER;
  }
  list->driver = driver;
  const auto* path = HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(driver);
  if (path != nullptr && !Has(*list, EFI_HII_PACKAGE_DEVICE_PATH)) {
    list->packages.push_back({EFI_HII_PACKAGE_DEVICE_PATH, DevicePath(path).bytes()});
  }
  const EFI_HII_HANDLE added = NewOpaqueHandle();
  gDatabase.lists[added] = *list;
  Announce(added, AllPackages(*list), EFI_HII_DATABASE_NOTIFY_NEW_PACK);
  *handle = added;
  return EFI_SUCCESS;
}

EFI_STATUS RemoveList(Self*, EFI_HII_HANDLE handle) {
  const StoredList* list = FindPackageList(handle);
  if (list == nullptr) return EFI_NOT_FOUND;
  Announce(handle, AllPackages(*list), EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  gDatabase.lists.erase(handle);
  return EFI_SUCCESS;
}

EFI_STATUS UpdateList(Self*, EFI_HII_HANDLE handle, const EFI_HII_PACKAGE_LIST_HEADER* header) {
  const std::optional<StoredList> update = Parse(header);
  if (!update) return EFI_INVALID_PARAMETER;
  StoredList* list = FindPackageList(handle);
  if (list == nullptr) return EFI_NOT_FOUND;

  const ScopedTpl lock(TPL_NOTIFY);
  std::vector<Package> replaced = AllPackages(*list);
  std::erase_if(replaced, [&](const Package& package) { return !Has(*update, package.type); });
  Announce(handle, replaced, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  std::erase_if(list->packages, [&](const Package& package) { return Has(*update, package.type); });
  list->packages.insert(list->packages.begin(), update->packages.begin(), update->packages.end());
  if (!update->languages.empty()) list->languages = update->languages;
  Announce(handle, AllPackages(*update), EFI_HII_DATABASE_NOTIFY_ADD_PACK);
  return EFI_SUCCESS;
}

EFI_STATUS ListLists(Self*, uint8_t type, const EFI_GUID* guid, UINTN* size, EFI_HII_HANDLE* handles) {
  if ((type == EFI_HII_PACKAGE_TYPE_GUID) != (guid != nullptr)) return EFI_INVALID_PARAMETER;
  Bytes found;
  for (const auto& [handle, list] : gDatabase.lists) {
    if (type == EFI_HII_PACKAGE_TYPE_ALL || Has(list, type)) Append(found, CopyBytes(&handle, sizeof(handle)));
  }
  return found.empty() ? EFI_NOT_FOUND : CopyOut(found, size, handles);
}

EFI_STATUS ExportLists(Self*, EFI_HII_HANDLE wanted, UINTN* size, EFI_HII_PACKAGE_LIST_HEADER* buffer) {
  Bytes exported;
  for (const auto& [handle, list] : gDatabase.lists) {
    if (wanted != nullptr && handle != wanted) continue;
    PackageList copy(list.guid);
    for (const Package& package : AllPackages(list)) copy.Package(package.type, package.body);
    Append(exported, copy.Build());
  }
  return exported.empty() ? EFI_NOT_FOUND : CopyOut(exported, size, buffer);
}

EFI_STATUS Listen(Self*, uint8_t type, const EFI_GUID*, EFI_HII_DATABASE_NOTIFY notify,
                  EFI_HII_DATABASE_NOTIFY_TYPE change, EFI_HANDLE* registration) {
  if (notify == nullptr || registration == nullptr) return EFI_INVALID_PARAMETER;
  *registration = NewOpaqueHandle();
  gDatabase.listeners[*registration] = {type, change, notify};
  return EFI_SUCCESS;
}

EFI_STATUS StopListening(Self*, EFI_HANDLE registration) {
  return gDatabase.listeners.erase(registration) != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS GetDriver(Self*, EFI_HII_HANDLE handle, EFI_HANDLE* driver) {
  const StoredList* list = FindPackageList(handle);
  if (list == nullptr || driver == nullptr) return EFI_INVALID_PARAMETER;
  *driver = list->driver;
  return EFI_SUCCESS;
}

}  // namespace

StoredList* FindPackageList(EFI_HII_HANDLE handle) {
  const auto found = gDatabase.lists.find(handle);
  return found != gDatabase.lists.end() ? &found->second : nullptr;
}

PackageList& PackageList::Package(uint8_t type, const Bytes& body) {
  Append(packages_, WithHeader({type, body}));
  return *this;
}

PackageList& PackageList::Strings(const std::string& language, const StringTable& strings) {
  return Package(EFI_HII_PACKAGE_STRINGS, EncodeStrings({language, strings}));
}

Bytes PackageList::Build() const {
  const Bytes end = WithHeader({EFI_HII_PACKAGE_END, {}});
  const auto length = static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + packages_.size() + end.size());
  Bytes bytes = ToBytes(EFI_HII_PACKAGE_LIST_HEADER{guid_, length});
  Append(bytes, packages_);
  Append(bytes, end);
  return bytes;
}

EFI_HII_HANDLE PackageList::Register(EFI_HANDLE driver) const {
  EFI_HII_HANDLE handle = nullptr;
  if (EFI_ERROR(NewList(nullptr, AsList(Build()), driver, &handle)))
    Fail("this driver has a package list of this GUID");
  return handle;
}

void PackageList::Update(EFI_HII_HANDLE handle) const {
  if (EFI_ERROR(UpdateList(nullptr, handle, AsList(Build())))) Fail("no such package list");
}

void RemovePackageList(EFI_HII_HANDLE handle) {
  if (EFI_ERROR(RemoveList(nullptr, handle))) Fail("no such package list");
}

void StartHiiDatabase() {
  gDatabase = {};
  EFI_HII_DATABASE_PROTOCOL& protocol = gDatabase.protocol;
  Implement<NewList>(protocol.NewPackageList);
  Implement<RemoveList>(protocol.RemovePackageList);
  Implement<UpdateList>(protocol.UpdatePackageList);
  Implement<ListLists>(protocol.ListPackageLists);
  Implement<ExportLists>(protocol.ExportPackageLists);
  Implement<Listen>(protocol.RegisterPackageNotify);
  Implement<StopListening>(protocol.UnregisterPackageNotify);
  Implement<GetDriver>(protocol.GetPackageListHandle);
  Install(&protocol);
}

}  // namespace host
