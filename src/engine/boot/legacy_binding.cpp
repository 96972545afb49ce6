#include "engine/boot/legacy_binding.h"

#include "engine/boot/boot_order.h"
#include "engine/boot/legacy_names.h"
#include "engine/boot/legacy_order.h"
#include "engine/boot/option_kinds.h"
#include "lib/status_codes.h"
#include "platform/protocol.h"

namespace {

// Builds the new orders beside the old ones, so that a failure changes nothing.
class Binder {
 public:
  Binder(const BbsInfo& info, ByteView oldGroups) : info_(info), oldGroups_(oldGroups) {}

  [[nodiscard]] EFI_STATUS Add(BootOptionRecord& option) {
    if (option.IsLegacy()) {
      const auto group = FindUnclaimedGroup(option);
      if (!group) return IsWellFormedLegacyOrder(oldGroups_) ? EFI_SUCCESS : EFI_VOLUME_CORRUPTED;
      if (!Claim(option, *group)) return EFI_OUT_OF_RESOURCES;
    }
    return bootOrder_.Append(option.number) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
  }

  void Commit(const VariableData& oldOrder) {
    for (Binding& binding : bindings_) {
      binding.option->groupOffset = binding.newOffset;
      binding.option->devices = std::move(binding.devices);
    }
    LogIfFailed(WriteStoredLegacyOrder(groups_, oldOrder), u"WriteStoredLegacyOrder");
    LogIfFailed(kBootOptions.WriteStoredOrder(bootOrder_), u"WriteStoredOrder");
  }

  uint16_t GroupCount() const { return bindings_.size(); }

 private:
  struct Binding {
    BootOptionRecord* option;
    size_t oldOffset;
    size_t newOffset;
    Vector<LegacyDeviceEntry> devices;
  };

  std::optional<LegacyDevOrderGroup> FindUnclaimedGroup(const BootOptionRecord& option) const {
    for (const LegacyDevOrderGroup& group : LegacyGroups(oldGroups_)) {
      const auto claims = [&group](const Binding& binding) { return binding.oldOffset == group.offset; };
      if (group.type != option.LegacyType() || std::any_of(bindings_.begin(), bindings_.end(), claims)) continue;
      const auto first = std::find_if(group.entries.begin(), group.entries.end(),
                                      [this](uint16_t entry) { return info_.Device(BbsIndexOf(entry)); });
      if (first == group.entries.end()) continue;
      if (IsLegacyGroupForOption(option, info_.DeviceHandle(BbsIndexOf(*first)))) return group;
    }
    return std::nullopt;
  }

  // Without the devices that the table lacks, and with those that are still disabled at the back.
  bool TidyEntries(const LegacyDevOrderGroup& group, Vector<uint16_t>& entries) const {
    for (const uint16_t entry : group.entries) {
      const BBS_TABLE* device = info_.Device(BbsIndexOf(entry));
      if (!device) continue;
      const bool disabled =
          !IsEnabledLegacyEntry(entry) && group.type != BBS_EMBED_NETWORK && IsLegacyDeviceDisabled(*device);
      if (!entries.Append(disabled ? entry : BbsIndexOf(entry))) return false;
    }
    SwapToBack(entries, [](uint16_t entry) { return !IsEnabledLegacyEntry(entry); });
    return true;
  }

  bool Claim(BootOptionRecord& option, const LegacyDevOrderGroup& group) {
    Vector<uint16_t> entries;
    if (!TidyEntries(group, entries)) return false;
    Binding binding{&option, group.offset, groups_.size(), {}};
    for (const uint16_t entry : entries) {
      if (!binding.devices.Append(NameLegacyDevice(BbsIndexOf(entry), info_))) return false;
    }

    const ByteView entryBytes = ViewBytes(entries.data(), entries.size() * sizeof(uint16_t));
    const LegacyDevOrderHeader header{group.type, static_cast<uint16_t>(sizeof(header.length) + entryBytes.size())};
    return groups_.AppendAll(BytesOf(header)) && groups_.AppendAll(entryBytes) && bindings_.Append(std::move(binding));
  }

  BbsInfo info_;
  ByteView oldGroups_;
  Vector<uint16_t> bootOrder_;
  Vector<uint8_t> groups_;
  Vector<Binding> bindings_;
};

void PublishGroupCount(uint16_t count) {
  LogIfFailed(WriteVariable(u"LegacyDev", kLegacyDevOrderGuid, kVolatileBootVariable, BytesOf(count)),
              u"Writing \"LegacyDev\"");
  LogIfFailed(WriteVariable(u"LegacyGroup", kLegacyDevOrderGuid, kVolatileBootVariable, BytesOf(uint16_t{0})),
              u"Writing \"LegacyGroup\"");
}

// The first of the device paths packed in `bytes`; empty when it is malformed.
ByteView FirstPackedPath(ByteView bytes) {
  return IsWellFormedDevicePath(bytes) ? DevicePathBytes(reinterpret_cast<const DevicePath*>(bytes.data()))
                                       : ByteView();
}

}  // namespace

[[nodiscard]] EFI_STATUS BuildLegacyBootGroups() {
  BbsInfo info;
  if (const EFI_STATUS status = GetBbsInfo(info); EFI_ERROR(status)) return status;

  const VariableData groups = ReadStoredLegacyOrder();
  const VariableData bootOrder = kBootOptions.ReadStoredOrder();
  Binder binder(info, groups.Bytes());
  if (groups && bootOrder) {
    for (const uint16_t number : OptionNumbers(bootOrder.Bytes())) {
      BootOptionRecord* option = FindBootOption(number);
      if (const EFI_STATUS status = option ? binder.Add(*option) : EFI_SUCCESS; EFI_ERROR(status)) return status;
    }
    binder.Commit(groups);
  }
  PublishGroupCount(binder.GroupCount());
  return EFI_SUCCESS;
}

bool IsLegacyGroupForOption(const BootOptionRecord& option, EFI_HANDLE firstDevice) {
  const ByteView rest = ByteView(option.filePathList).subspan(DevicePathSize(option.Path()));
  const DevicePath* devicePath = HandleProtocol<DevicePath>(firstDevice);
  return rest.empty() || !devicePath || SameBytes(FirstPackedPath(rest), DevicePathBytes(devicePath));
}

bool IsLegacyDeviceDisabled(const BBS_TABLE& device) {
  const DevicePath* devicePath = HandleProtocol<DevicePath>(device.DeviceHandle);
  if (!devicePath) return true;

  const VariableData disabled = ReadVariableAlloc(u"DisabledDevs", kBootManagerGuid);
  for (ByteView rest = disabled.Bytes();;) {
    const ByteView path = FirstPackedPath(rest);
    if (path.empty()) return false;
    if (SameBytes(path, DevicePathBytes(devicePath))) return true;
    rest = rest.subspan(path.size());
  }
}
