#include "engine/boot/launch.h"

#include "base/signal_guids.h"
#include "base/state.h"
#include "engine/board_calls.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/device_path_text.h"
#include "engine/boot/special_controls.h"
#include "engine/hook_table.h"
#include "engine/logo/logo.h"
#include "forms/variables/exit_actions.h"
#include "lib/services.h"
#include "platform/efi/usb.h"
#include "platform/events.h"
#include "platform/partners/fast_boot.h"
#include "platform/protocol.h"
#include "tests/host/support/boot_options_fixture.h"
#include "tests/host/support/fake_legacy_bios.h"
#include "tests/host/uefi/display.h"
#include "tests/host/uefi/drive.h"
#include "tests/host/uefi/events.h"
#include "tests/host/uefi/firmware_volume.h"
#include "tests/host/uefi/images.h"
#include "tests/host/uefi/status_codes.h"
#include "tests/host/uefi/text_console.h"
#include "textui/graphics_screen.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Path = host::DevicePath;

constexpr EFI_STATUS_CODE_VALUE kReadyToBoot = 0x03051001, kLoadError = 0x03051002, kStartError = 0x03051003;

class Launch : public BootOptionsTest {
 protected:
  host::Bytes Loader(std::string name, EFI_STATUS result = EFI_SUCCESS) {
    return host::ImageFile([=, this](EFI_HANDLE) {
      started.push_back(name);
      return result;
    });
  }

  static EFI_STATUS Start(const Path& path) { return LaunchDevicePath(path.get(), {}, LaunchErrors::Report); }

  host::TextConsole console;
  host::Drive drive{Path().Pci(0x1F, 2).Sata(3).Partition(2)};
  std::vector<std::string> started;
};

TEST_F(Launch, AnOptionSeesItsNumberAndDataAtApplicationLevelAndLeavesNothingBehind) {
  bool ready = false, before = false, after = false;
  Event group, first, last;
  EXPECT_EQ(group.JoinGroup(kReadyToBootEventGroup, SetFlagNotify, &ready), EFI_SUCCESS);
  EXPECT_EQ(first.WatchProtocol(kBeforeBootSignal, SetFlagNotify, &before), EFI_SUCCESS);
  EXPECT_EQ(last.WatchProtocol(kAfterBootSignal, SetFlagNotify, &after), EFI_SUCCESS);
  drive.AddFile(u"\\a.efi", host::ImageFile([&](EFI_HANDLE image) {
                  const auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image);
                  EXPECT_THAT(host::CopyBytes(loaded->LoadOptions, loaded->LoadOptionsSize), ElementsAre(7, 8));
                  EXPECT_EQ(host::StoredValue<uint16_t>(u"BootCurrent"), 5);
                  EXPECT_EQ(host::CurrentTpl(), TPL_APPLICATION);
                  EXPECT_EQ(PostState, PostPhase::Booting);
                  EXPECT_TRUE(ready && before && !after);
                  started.push_back(host::HandlesOf(kManualBootGuid).empty() ? "by order" : "by hand");
                  return EFI_SUCCESS;
                }));
  StoreBootOption(5, {u"A", drive.Path().File(u"\\a.efi"), LOAD_OPTION_ACTIVE, {7, 8}});
  EXPECT_EQ(BootEntryByIndex(0), EFI_NOT_FOUND);
  Enumerate();
  SetPostState(PostPhase::SetupRunning);
  const size_t events = host::OpenEventCount();

  EXPECT_EQ(BootOptionByNumber(5), EFI_SUCCESS);
  EXPECT_TRUE(std::exchange(after, false));
  {
    const ScopedTpl raised(TPL_CALLBACK);
    EXPECT_EQ(BootEntryByIndex(0), EFI_SUCCESS);
    EXPECT_EQ(host::CurrentTpl(), TPL_CALLBACK);
  }
  EXPECT_EQ(BootOptionByNumber(6), EFI_NOT_FOUND);
  EXPECT_EQ(BootEntryByIndex(1), EFI_OUT_OF_RESOURCES);

  EXPECT_THAT(started, ElementsAre("by order", "by hand"));
  EXPECT_EQ(PostState, PostPhase::SetupRunning);
  EXPECT_EQ(host::StoredVariable(u"BootCurrent"), std::nullopt);
  EXPECT_THAT(host::HandlesOf(kManualBootGuid), IsEmpty());
  EXPECT_EQ(host::OpenEventCount(), events);
}

TEST_F(Launch, FindsWhatAShortPathMeansButNeverAnotherFile) {
  drive.AddFile(u"\\a.efi", Loader("a"));
  drive.AddFile(kRemovableMediaLoader, Loader("removable"));
  EXPECT_EQ(Start(Path().Partition(2).File(u"\\a.efi")), EFI_SUCCESS);
  EXPECT_EQ(Start(Path().Partition(2)), EFI_SUCCESS);
  EXPECT_EQ(Start(drive.Path()), EFI_SUCCESS);
  EXPECT_EQ(Start(drive.Path().File(u"\\missing.efi")), EFI_NOT_FOUND);
  EXPECT_EQ(Start(Path().Partition(1).File(u"\\a.efi")), EFI_NOT_FOUND);
  EXPECT_EQ(Start(Path().Node(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, {2})), EFI_NOT_FOUND);
  EXPECT_THAT(started, ElementsAre("a", "removable", "removable"));
}

TEST_F(Launch, FindsAUsbStickByItsClassOrSerialNumber) {
  EFI_USB_IO_PROTOCOL usb{};
  uint16_t language = 0x409;
  host::Implement(usb.UsbGetDeviceDescriptor, [](auto*, EFI_USB_DEVICE_DESCRIPTOR* device) {
    *device = {.DeviceClass = 8, .IdVendor = 0x1234, .IdProduct = 0x5678};
    return EFI_SUCCESS;
  });
  host::Implement(usb.UsbGetSupportedLanguages, [&](auto*, uint16_t** languages, uint16_t* size) {
    *languages = &language;
    *size = sizeof(language);
    return EFI_SUCCESS;
  });
  host::Implement(usb.UsbGetStringDescriptor, [](auto*, uint16_t, uint8_t, CHAR16** text) {
    return host::ReturnInPool(host::ToBytes(std::u16string(u"42")), text);
  });
  host::Disk stick(Path().Pci(2).Usb(3));
  stick.device.Install(&usb);
  host::Drive volume(stick.Path().Partition(1));
  volume.AddFile(kRemovableMediaLoader, Loader("stick"));
  void* diskIo;
  ASSERT_EQ(gBS->OpenProtocol(stick.Handle(), &EFI_DISK_IO_PROTOCOL::kGuid, &diskIo, gImageHandle, volume.Handle(),
                              EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER),
            EFI_SUCCESS);

  const auto ofClass = [](uint8_t deviceClass) {
    return Path().Node(USB_CLASS_DEVICE_PATH{
        .VendorId = 0xFFFF, .ProductId = 0x5678, .DeviceClass = deviceClass, .DeviceSubClass = 0xFF});
  };
  const auto withSerial = [](host::Bytes serial) {
    serial.insert(serial.begin(), {0, 0, 0x34, 0x12, 0x78, 0x56});
    return Path().Node(MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, serial);
  };
  EXPECT_EQ(Start(ofClass(8)), EFI_SUCCESS);
  EXPECT_EQ(Start(ofClass(3)), EFI_NOT_FOUND);
  EXPECT_EQ(Start(withSerial({'4', 0, '2', 0})), EFI_SUCCESS);
  EXPECT_EQ(Start(withSerial({'4', 0})), EFI_NOT_FOUND);
  EXPECT_EQ(Start(withSerial({})), EFI_NOT_FOUND);
  EXPECT_THAT(started, ElementsAre("stick", "stick"));
  EXPECT_EQ(host::LoadedImageCount(), 0u);
  EXPECT_EQ(gBS->CloseProtocol(stick.Handle(), &EFI_DISK_IO_PROTOCOL::kGuid, gImageHandle, volume.Handle()),
            EFI_SUCCESS);
}

TEST_F(Launch, ReportsFailuresOnlyWhenAskedTo) {
  drive.AddFile(u"\\bad.efi", Loader("bad", EFI_ABORTED));
  EXPECT_EQ(Start(drive.Path().File(u"\\bad.efi")), EFI_ABORTED);
  EXPECT_EQ(console.State().Attribute, 0x0F);
  EXPECT_EQ(Start(Path().Pci(9)), EFI_NOT_FOUND);
  EXPECT_EQ(BootFilePathOnVolumes(u"\\bad.efi"), EFI_ABORTED);
  EXPECT_THAT(host::StatusCodeValues(), ElementsAre(kReadyToBoot, kStartError, kReadyToBoot, kLoadError, kReadyToBoot));

  host::Implement(gBS->CreateEventEx, [](auto...) { return EFI_OUT_OF_RESOURCES; });
  EXPECT_EQ(Start(drive.Path()), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(PostState, PostPhase::Loaded);
}

TEST_F(Launch, TriesVolumesUntilOneStarts) {
  EXPECT_EQ(BootFvFileByGuid(kTestStoreGuid), EFI_UNSUPPORTED);
  host::FirmwareVolume firmware;
  firmware.AddSection(kTestStoreGuid, EFI_SECTION_PE32, Loader("firmware"));
  host::Drive second(Path().Pci(3).Partition(1)), third(Path().Pci(4).Partition(3));
  second.AddFile(u"\\b.efi", Loader("second"));
  third.AddFile(u"\\b.efi", Loader("third"));

  SpecialVariableRecord shell{kTestStoreGuid, u"\\a.efi||\\b.efi", kSpecialLaunchFile | kSpecialLaunchPaths};
  EXPECT_EQ(LaunchSpecialFile(shell), EFI_SUCCESS);
  shell.guid = kDriverStoreGuid;
  EXPECT_EQ(LaunchSpecialFile(shell), EFI_SUCCESS);
  EXPECT_THAT(started, ElementsAre("firmware", "second"));
}

TEST_F(Launch, ALoaderGetsTheLogosResolutionAndAShellACleanConsole) {
  HookTable = {};  // the board would choose a mode of its own
  host::Display display;
  LocateGraphicsOutput();
  drive.AddFile(u"\\shell.efi", host::ImageFile([&](EFI_HANDLE) {
                  EXPECT_EQ(gST->ConOut->OutputString(gST->ConOut, u"POST"), EFI_SUCCESS);
                  EXPECT_FALSE(console.State().CursorVisible);
                  EXPECT_EQ(SignalProtocolEvent("6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid), EFI_SUCCESS);
                  EXPECT_TRUE(console.State().CursorVisible);
                  EXPECT_FALSE(console.Shows(u"POST"));
                  return EFI_SUCCESS;
                }));
  EXPECT_EQ(BootFilePathOnVolumes(u"\\shell.efi"), EFI_SUCCESS);
  EXPECT_EQ(display.modeChanges, 0u) << "no logo was drawn";
  LastLogoScreenSize = {1024, 768};
  EXPECT_EQ(BootFilePathOnVolumes(u"\\shell.efi"), EFI_SUCCESS);
  EXPECT_EQ(display.Size(), (host::Display::Resolution{1024, 768}));
}

TEST_F(Launch, ALegacyEntryReachesTheBiosWithItsDeviceFirst) {
  FakeLegacyBios bios;
  StoreLegacyOrder({{BBS_HARDDISK, {bios.AddDevice(BBS_HARDDISK, "A"), bios.AddDevice(BBS_HARDDISK, "B")}}});
  StoreBootOption(1, {u"UEFI"});
  StoreBootOption(2, {u"Disks", LegacyPath(BBS_HARDDISK)});
  Enumerate();
  EXPECT_EQ(BootEntryByIndex(2), EFI_DEVICE_ERROR);
  EXPECT_THAT(bios.boots.back(), ElementsAre(1, 0));
  EXPECT_EQ(BootOptionByNumber(2), EFI_DEVICE_ERROR);
  EXPECT_THAT(bios.boots.back(), ElementsAre(0, 1));
  EXPECT_THAT(host::ImageLoadAttempts(), IsEmpty());
}

TEST_F(Launch, AFastBootIsLeftToThePlatform) {
  BootFlowValue = BootFlow::FastBoot;
  EXPECT_EQ(Start(drive.Path()), EFI_UNSUPPORTED);
  FastBootProtocol platform;
  host::Implement(platform.Launch, [] { return EFI_NO_MEDIA; });
  host::Install(&platform);
  EXPECT_EQ(Start(drive.Path()), EFI_NO_MEDIA);
  EXPECT_EQ(PostState, PostPhase::Booting);
  EXPECT_THAT(host::ImageLoadAttempts(), IsEmpty());
}

TEST_F(Launch, ABootNowRowBootsUnlessTheFlowStaysInSetup) {
  drive.AddFile(u"\\a.efi", Loader("a"));
  StoreBootOption(1, {u"Other"});
  StoreBootOption(2, {u"A", drive.Path().File(u"\\a.efi")});
  Enumerate();
  Open(Ifr()
           .Formset()
           .EfiVarstore(1, kBootNowCountGuid, "BootNowCount", 2)
           .Form(1)
           .Numeric({.id = 1}, 2)
           .End()
           .SuppressIf()
           .EqIdVal(1, 1)
           .Ref(1, {.id = 2, .store = 0}));
  EXPECT_FALSE(ActivateSpecialControl(Question(1)));
  StayInSetup = true;
  EXPECT_TRUE(ActivateSpecialControl(Question(2)));
  EXPECT_THAT(started, IsEmpty());
  StayInSetup = false;
  EXPECT_TRUE(ActivateSpecialControl(Question(2)));
  EXPECT_THAT(started, ElementsAre("a"));
}

TEST_F(Launch, APathHasAShortText) {
  const auto text = [](const Path& path) { return std::u16string(DevicePathToShortText(path.get()).get()); };
  EXPECT_EQ(text(Path().Pci(0x1F, 2).Node(ATAPI_DEVICE_PATH{.SlaveMaster = 1}).Usb(10).Sata(0)),
            u"PCI(1F|2)\\ATA(Pri,Sl)\\USB(a,0)\\DevicePath(Type 3, SubType 12)");
  EXPECT_EQ(
      text(Path().Node(HARDDRIVE_DEVICE_PATH{.PartitionNumber = 2, .Signature = {0xCD, 0xAB}, .SignatureType = 1})),
      u"HD(Part2,Sig0000ABCD)");
  EXPECT_EQ(text(Path().Vendor(kTestStoreGuid)), u"VenHw(aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee)\\");
  EXPECT_EQ(text(Path().Node(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, {'a', 0, 'b'})), u"a\\");
  EXPECT_EQ(text(Path().File(std::u16string(600, u'x')).Pci(1)), std::u16string(511, u'x'));
}

}  // namespace
