/*
 * Runs the firmware service helpers against simulated firmware: variables, device paths, protocol
 * signals, the HOB list, controller names and debug output. Each test installs the handles, tables
 * or protocols it needs, calls the helper and compares what comes back or what a fake protocol was
 * asked. Several tests also make allocations fail, to see that the helpers then return an error or
 * nothing at all.
 */
#include "lib/services.h"

#include "lib/device_path.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/efi/driver_model.h"
#include "platform/efi/storage.h"
#include "platform/events.h"
#include "tests/host/support/firmware_fixture.h"

namespace {

using testing::ElementsAre;
using ServicesTest = FirmwareTest;

constexpr EFI_GUID kGuid = "11111111-2222-3333-4444-555555555555"_guid;

TEST_F(ServicesTest, ReadsVariablesOfAnySize) {
  EXPECT_FALSE(ReadVariableAlloc(u"Name", kGuid));
  WriteVariable(u"Name", kGuid, kStoredBootVariable, ViewBytes("abc", 3));
  const VariableData data = ReadVariableAlloc(u"Name", kGuid);
  EXPECT_EQ(data.size, 3u);
  EXPECT_EQ(data.attributes, kStoredBootVariable);
  // Only three bytes were stored, so comparing as a C string also shows that a zero follows the
  // data, which the size leaves out.
  EXPECT_STREQ(reinterpret_cast<const char*>(data.buffer.get()), "abc");
  // Three stored bytes do not fit a two-byte type, so no value comes back instead of a part of
  // one.
  EXPECT_EQ(ReadVariableAs<uint16_t>(u"Name", kGuid), std::nullopt);

  // One byte is too small for the value; the call replaces the buffer and updates both the pointer
  // and the size.
  UINTN size = 1;
  void* buffer = PoolAllocate(size);
  EXPECT_EQ(ReadVariableRealloc(u"Name", kGuid, nullptr, &size, &buffer), EFI_SUCCESS);
  EXPECT_EQ(std::string(static_cast<char*>(buffer), size), "abc");
  // Claims a smaller buffer than there is, to force another replacement. When that fails the
  // pointer becomes null, so a caller must not go on using the old one.
  size = 1;
  host::FailAllocation(1);
  EXPECT_EQ(ReadVariableRealloc(u"Name", kGuid, nullptr, &size, &buffer), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(ServicesTest, BuildsDevicePaths) {
  using Path = host::DevicePath;
  const Path disk = Path().Pci(2).Sata(1), file = Path().File(u"a");
  const host::Device device(disk);
  // Two nulls give an empty path, not null.
  EXPECT_EQ(Path(DevicePathAppend(nullptr, nullptr).get()), Path());
  EXPECT_EQ(Path(DevicePathAppend(disk.get(), file.get()).get()), disk.File(u"a"));
  // Here file.Usb(1) is a file node followed by a USB node, and only its first node is appended.
  EXPECT_EQ(Path(DevicePathAppendNode(disk.get(), file.Usb(1).get()).get()), disk.File(u"a"));
  EXPECT_EQ(Path(BuildFileDevicePath(device.Handle(), u"a").get()), disk.File(u"a"));
  // A file node of 4 bytes of header and 4 for "a" with its terminator, then an end node of 4.
  // With no device handle there is nothing before it.
  EXPECT_EQ(DevicePathSize(BuildFileDevicePath(nullptr, u"a").get()), 12u);
  host::FailAllocationsFrom(1);
  EXPECT_FALSE(DevicePathDuplicate(disk.get()) || BuildFileDevicePath(nullptr, u"a"));
}

TEST_F(ServicesTest, MalformedDevicePathsEndTheWalk) {
  const host::Bytes whole = host::DevicePath().Usb(1).Usb(2).bytes();
  EXPECT_TRUE(IsWellFormedDevicePath(whole));
  // Each shorter piece is malformed, down to the empty one, because the end node is then cut or
  // lacking.
  for (size_t size = 0; size < whole.size(); ++size) EXPECT_FALSE(IsWellFormedDevicePath({whole.data(), size}));

  host::Bytes broken = whole;
  // Clears the low byte of the second node's length. A walk that trusted a length of zero would
  // never move on.
  broken[sizeof(USB_DEVICE_PATH) + offsetof(DevicePath, Length)] = 0;
  const auto* path = reinterpret_cast<const DevicePath*>(broken.data());
  EXPECT_FALSE(IsWellFormedDevicePath(broken));
  // The walk stops at the broken node and counts only the first. The duplicate gets an end node
  // there and so equals a path of one USB node.
  EXPECT_EQ(DevicePathSize(path), sizeof(USB_DEVICE_PATH));
  EXPECT_EQ(host::DevicePath(DevicePathDuplicate(path).get()), host::DevicePath().Usb(1));
}

TEST_F(ServicesTest, ASignalReachesListenersAndLeavesNothing) {
  bool heard = false;
  Event listener;
  listener.WatchProtocol(kGuid, SetFlagNotify, &heard);
  SignalProtocolEvent(kGuid);
  EXPECT_TRUE(heard);
  // The protocol instance that carried the signal must be gone afterwards.
  EXPECT_TRUE(host::HandlesOf(kGuid).empty());
}

TEST_F(ServicesTest, FindsTheCapsulesOfTheHobList) {
  constexpr uint16_t kLength = sizeof(EFI_HOB_GENERIC_HEADER);
  // The second block is twice as long as a header, so it covers the third entry, and a walk by
  // lengths goes from the second straight to the fourth.
  EFI_HOB_GENERIC_HEADER list[] = {{EFI_HOB_TYPE_UEFI_CAPSULE, kLength},
                                   {EFI_HOB_TYPE_HANDOFF, 2 * kLength},
                                   {EFI_HOB_TYPE_UEFI_CAPSULE, kLength},  // only data of the block before
                                   {EFI_HOB_TYPE_UEFI_CAPSULE, kLength},
                                   {EFI_HOB_TYPE_END_OF_HOB_LIST, kLength}};
  EXPECT_EQ(FindConfigurationTable(kHobListGuid), nullptr);
  gBS->InstallConfigurationTable(&kHobListGuid, list);
  const auto* hob = static_cast<const EFI_HOB_GENERIC_HEADER*>(FindConfigurationTable(kHobListGuid));
  // The search begins after the block it is given: list[0] is itself a capsule but is passed over,
  // and list[3] is the first hit. From there only the end of the list follows.
  EXPECT_EQ(FindNextCapsuleHob(&hob), EFI_SUCCESS);
  EXPECT_EQ(hob, &list[3]);
  EXPECT_EQ(FindNextCapsuleHob(&hob), EFI_NOT_FOUND);
}

TEST_F(ServicesTest, AsksTheManagingDriverForAControllersName) {
  std::vector<std::string> asked;
  EFI_COMPONENT_NAME2_PROTOCOL names{};
  host::Implement(names.GetControllerName, [&](auto*, EFI_HANDLE, EFI_HANDLE child, const char* language, auto** name) {
    asked.push_back(language);
    *name = child ? u"Drive" : u"Controller";
    // Accepts only the oldest language form, so the helper has to try "en-US", "en" and "eng" in
    // this order. The name is set even when the call fails, so the status has to decide.
    return asked.back() == "eng" ? EFI_SUCCESS : EFI_UNSUPPORTED;
  });
  const EFI_HANDLE driver = host::Install(EFI_COMPONENT_NAME_PROTOCOL::kGuid, &names, host::Install(&names));
  const EFI_HANDLE controller = host::Install(kGuid, &names, host::Install(EFI_DISK_IO_PROTOCOL::kGuid, &names));
  const EFI_HANDLE child = host::Install(kGuid, &names);
  const auto open = [&](const EFI_GUID& protocol, EFI_HANDLE user, uint32_t how) {
    void* interface;
    gBS->OpenProtocol(controller, &protocol, &interface, driver, user, how);
  };
  const CHAR16* name = nullptr;
  bool isChild = false;

  // A driver that has opened only the disk I/O protocol does not count as the managing one; the
  // name is found once it holds another protocol of the controller as well.
  open(EFI_DISK_IO_PROTOCOL::kGuid, controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  EXPECT_FALSE(GetDiskControllerName(controller, nullptr, &name));
  open(kGuid, controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
  ASSERT_TRUE(GetDiskControllerName(controller, nullptr, &name));
  EXPECT_EQ(host::ToUtf8(name), "Controller");
  EXPECT_THAT(asked, ElementsAre("en-US", "en", "eng"));

  open(kGuid, child, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  // The driver's handle is no child of the controller, so the call must fail and leave the flag
  // false; the || checks both at once.
  EXPECT_FALSE(GetDiskControllerName(controller, driver, &name, &isChild) || isChild);
  ASSERT_TRUE(GetDiskControllerName(controller, child, &name, &isChild) && isChild);
  EXPECT_EQ(host::ToUtf8(name), "Drive");
}

TEST_F(ServicesTest, OverlongDebugTextEndsWithANotice) {
  // Takes away the status code services already installed, so that the first report finds nobody
  // and later ones reach only the fake below.
  for (EFI_HANDLE handle : host::HandlesOf(EFI_STATUS_CODE_PROTOCOL::kGuid)) {
    void* interface;
    gBS->HandleProtocol(handle, &EFI_STATUS_CODE_PROTOCOL::kGuid, &interface);
    gBS->UninstallProtocolInterface(handle, &EFI_STATUS_CODE_PROTOCOL::kGuid, interface);
  }
  EXPECT_EQ(ReportStatusCodeValue(EFI_PROGRESS_CODE, 1), EFI_NOT_FOUND);

  std::string text;
  EFI_STATUS_CODE_PROTOCOL service{};
  host::Implement(service.ReportStatusCode, [&](auto, auto, auto, auto, const EFI_STATUS_CODE_DATA* data) {
    text = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data)->Ascii;
    return EFI_SUCCESS;
  });
  host::Install(&service);
  // 2007 characters are the most that pass whole: 2006 blanks and the digit. With one more the
  // text keeps that length, but its end gives way to the notice.
  StatusCodeDebugPrint(u"%2007d", 7);
  EXPECT_EQ(text, std::string(2006, ' ') + "7");
  StatusCodeDebugPrint(u"%2008d", 7);
  EXPECT_EQ(text.size(), 2007u);
  EXPECT_THAT(text, testing::EndsWith(" ... DEBUG BUFFER OVERFLOW!!!\n"));
}

}  // namespace
