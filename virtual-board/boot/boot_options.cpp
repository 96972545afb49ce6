#include "virtual-board/boot/boot_options.h"

#include "engine/boot/load_option.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/partners/factory_defaults.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

// "BoardBootOptions" lists the options that the board made. An operating system may delete one and use its number
// again, so each is known by its path as well.
constexpr EFI_GUID kBoardOptionsGuid = "9D3E5A71-04C8-4B6F-8E12-7AC4F0B95D36"_guid;

struct OptionKey {
  uint32_t number;
  uint32_t pathCrc;

  bool operator==(const OptionKey&) const = default;
};

struct OptionName {
  explicit OptionName(uint32_t number) { FormatUnicode(text, u"Boot%04X", number); }
  CHAR16 text[sizeof("Boot####")];
};

ByteView PathBytes(const DevicePath* path) { return ViewBytes(path, DevicePathSize(path)); }

uint32_t PathCrc(const DevicePath* path) {
  uint32_t crc = 0;
  IgnoreStatus(gBS->CalculateCrc32(path, DevicePathSize(path), &crc),
               "a checksum that cannot be computed stays zero, and only costs a comparison");
  return crc;
}

// 0 when there is no such variable.
UINTN VariableSize(const CHAR16* name, const EFI_GUID& guid) {
  UINTN size = 0;
  return gRT->GetVariable(name, &guid, nullptr, &size, nullptr) == EFI_BUFFER_TOO_SMALL ? size : 0;
}

// A variable that does not exist is an empty list; one that cannot be read is a failure.
template <class T>
bool ReadList(const CHAR16* name, const EFI_GUID& guid, Vector<T>& list) {
  UINTN size = VariableSize(name, guid);
  if (size == 0) return true;
  return list.Resize(size / sizeof(T) + 1) && !EFI_ERROR(gRT->GetVariable(name, &guid, nullptr, &size, list.data())) &&
         list.Resize(size / sizeof(T));
}

template <class T>
void WriteList(const CHAR16* name, const EFI_GUID& guid, uint32_t attributes, const Vector<T>& list) {
  const EFI_STATUS status = WriteVariable(name, guid, attributes, ViewBytes(list.data(), list.size() * sizeof(T)));
  // An empty list deletes the variable, and one that was never there is as deleted as can be.
  if (EFI_ERROR(status) && !(list.empty() && status == EFI_NOT_FOUND))
    StatusCodeDebugPrint(u"Writing \"%s\" failed: %r\n", name, status);
}

[[nodiscard]] EFI_STATUS WriteOption(uint32_t number, const BootDevice& device) {
  const ByteView path = PathBytes(device.path.get());
  const auto pathSize = static_cast<uint16_t>(path.size());
  const ByteView description = ViewBytes(device.description.get(), StrSize(device.description.get()));
  Vector<uint8_t> option;
  for (const ByteView field : {BytesOf(LOAD_OPTION_ACTIVE), BytesOf(pathSize), description, path})
    if (!option.AppendAll(field)) return EFI_OUT_OF_RESOURCES;
  return WriteVariable(OptionName(number).text, kGlobalVariableGuid, kStoredRuntimeVariable, option);
}

class OptionUpdate {
 public:
  void Run(std::span<const BootDevice> devices) {
    Vector<OptionKey> madeEarlier;
    if (!ReadList(u"BootOrder", kGlobalVariableGuid, order_) ||
        !ReadList(u"BoardBootOptions", kBoardOptionsGuid, madeEarlier) || !ReadPaths())
      return;
    for (const OptionKey& option : madeEarlier)
      if (stored_.Contains(option)) KeepOrRemove(option, devices);
    for (const BootDevice& device : devices) AddIfNew(device);
    // The variable driver leaves the flash alone when the data is the same.
    WriteList(u"BoardBootOptions", kBoardOptionsGuid, kStoredBootVariable, own_);
    WriteList(u"BootOrder", kGlobalVariableGuid, kStoredRuntimeVariable, order_);
  }

  // Operating systems' options first, then the board's.
  void PublishDefaultOrder() const {
    Vector<uint16_t> numbers = ListOptionNumbers(u"Boot");
    const auto rank = [this](uint16_t number) { return std::pair(IsOwn(number), number); };
    std::sort(numbers.begin(), numbers.end(), [&](uint16_t a, uint16_t b) { return rank(a) < rank(b); });
    WriteList(u"DefaultBootOrder", kDefaultBootOrderGuid, kVolatileBootVariable, numbers);
  }

 private:
  bool ReadPaths() {
    for (const uint16_t number : ListOptionNumbers(u"Boot")) {
      const VariableData data = ReadVariableAlloc(OptionName(number).text, kGlobalVariableGuid);
      const auto option = ParseLoadOption(data.Bytes());
      if (!stored_.Append({number, option ? PathCrc(option->Path()) : 0})) return false;
    }
    return true;
  }

  void KeepOrRemove(const OptionKey& option, std::span<const BootDevice> devices) {
    const auto isItsDevice = [&](const BootDevice& device) { return PathCrc(device.path.get()) == option.pathCrc; };
    if (std::any_of(devices.begin(), devices.end(), isItsDevice)) {
      (void)own_.Append(option);  // if forgotten, it counts as someone else's and stays
      return;
    }
    LogIfFailed(DeleteVariable(OptionName(option.number).text, kGlobalVariableGuid),
                u"Deleting OptionName(option.number).text");
    (void)order_.Resize(std::remove(order_.begin(), order_.end(), option.number) - order_.begin());
    Log(u"boot option %04X removed", option.number);
  }

  void AddIfNew(const BootDevice& device) {
    const uint32_t crc = PathCrc(device.path.get());
    if (std::any_of(stored_.begin(), stored_.end(), [&](const OptionKey& key) { return key.pathCrc == crc; })) return;
    const OptionKey option{FreeNumber(), crc};
    if (!stored_.Append(option) || EFI_ERROR(WriteOption(option.number, device))) return;
    if (own_.Append(option) && order_.Append(option.number))
      Log(u"boot option %04X added: %s", option.number, device.description.get());
  }

  // Not one removed in this boot either: a BootNext that names it must not start another device.
  uint16_t FreeNumber() const {
    uint16_t number = 0;
    while (order_.Contains(number) || HasNumber(stored_, number) ||
           VariableSize(OptionName(number).text, kGlobalVariableGuid))
      ++number;
    return number;
  }

  bool IsOwn(uint16_t number) const { return HasNumber(own_, number); }

  static bool HasNumber(const Vector<OptionKey>& options, uint16_t number) {
    return std::any_of(options.begin(), options.end(), [&](const OptionKey& key) { return key.number == number; });
  }

  Vector<uint16_t> order_;
  Vector<OptionKey> stored_;
  Vector<OptionKey> own_;
};

}  // namespace

void UpdateBootOptions() {
  Vector<BootDevice> devices;
  AppendLoaderDevices(devices);
  AppendLegacyDevices(devices);
  OptionUpdate update;
  update.Run(devices);
  update.PublishDefaultOrder();
  WriteList(u"DefaultDriverOrder", kDefaultDriverOrderGuid, kVolatileBootVariable, ListOptionNumbers(u"Driver"));
}

}  // namespace vboard
