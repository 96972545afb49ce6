#include "engine/passwords/hdd_security.h"

#include <map>

#include "base/signal_guids.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "platform/efi/disk_info.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/implement.h"
#include "tests/host/uefi/memory.h"
#include "tests/host/uefi/status_codes.h"
#include "textui/objects/control_base.h"
#include "textui/objects/made_up_opcodes.h"

namespace {

using testing::ElementsAre;

// A drive with ATA security, whose passwords are kept as the drive would see them.
struct FakeDrive {
  HddSecurityProtocol security{};
  EFI_DISK_INFO_PROTOCOL info{};
  std::string user = "SECRET", master = "BOSSKEY";
  bool locked = true, frozen = false, refuseSet = false;
  size_t exhaustedAfter = SIZE_MAX;  // wrong passwords before the drive takes no more
  uint32_t port = 2, flags = HddSecurityProtocol::kMasterAllowed | HddSecurityProtocol::kUserPasswordSet;
  std::vector<std::string> sent;  // the passwords given to the drive, in order

  static inline std::map<const void*, FakeDrive*> drives;  // by either of its protocols
  static FakeDrive& Of(const void* protocol) { return *drives.at(protocol); }
  size_t wrong = 0;

  static std::string Text(const uint8_t* password) {
    return std::string(reinterpret_cast<const char*>(password), strnlen(reinterpret_cast<const char*>(password), 33));
  }
  explicit FakeDrive(uint32_t busKind) {
    drives[&security] = this;
    drives[&info] = this;
    security.busKind = busKind;
    host::Implement(security.ReturnSecurityStatus, [](HddSecurityProtocol* self, uint16_t* status) {
      const FakeDrive& current = Of(self);
      *status = HddSecurityProtocol::kSupported | HddSecurityProtocol::kEnabled |
                (current.locked ? HddSecurityProtocol::kLocked : 0) |
                (current.frozen ? HddSecurityProtocol::kFrozen : 0) |
                (current.wrong >= current.exhaustedAfter ? HddSecurityProtocol::kAttemptsExhausted : 0);
      return EFI_SUCCESS;
    });
    host::Implement(security.SetPassword, [](HddSecurityProtocol* self, uint32_t control, uint8_t* password, uint32_t) {
      FakeDrive& current = Of(self);
      current.sent.push_back(Text(password));
      if (current.refuseSet || current.frozen) return EFI_DEVICE_ERROR;
      (control == HddSecurityProtocol::kUser ? current.user : current.master) = Text(password);
      return EFI_SUCCESS;
    });
    host::Implement(security.UnlockPassword, [](HddSecurityProtocol* self, uint32_t control, uint8_t* password) {
      FakeDrive& current = Of(self);
      current.sent.push_back(Text(password));
      if (Text(password) != (control == HddSecurityProtocol::kUser ? current.user : current.master)) {
        ++current.wrong;
        return EFI_DEVICE_ERROR;
      }
      current.locked = false;
      return EFI_SUCCESS;
    });
    host::Implement(security.DisablePassword, [](HddSecurityProtocol* self, uint32_t control, uint8_t* password) {
      FakeDrive& current = Of(self);
      current.sent.push_back(Text(password));
      if (Text(password) != (control == HddSecurityProtocol::kUser ? current.user : current.master))
        return EFI_DEVICE_ERROR;
      current.user.clear();
      return EFI_SUCCESS;
    });
    host::Implement(security.FreezeLock, [](HddSecurityProtocol* self) {
      Of(self).frozen = true;
      return EFI_SUCCESS;
    });
    host::Implement(security.ReturnPasswordFlags, [](HddSecurityProtocol* self, uint32_t* flags) {
      *flags = Of(self).flags;
      return EFI_SUCCESS;
    });
    host::Implement(info.Identify, [](EFI_DISK_INFO_PROTOCOL*, void* data, uint32_t* size) {
      AtaIdentifyData identity{};
      const char model[] = "VB DISK 9000                            ";
      for (size_t i = 0; i < AtaIdentifyData::kModelLength; i += 2)
        identity.words[AtaIdentifyData::kModelWord + i / 2] = uint16_t(model[i] << 8 | model[i + 1]);
      memcpy(data, &identity, sizeof(identity));
      *size = sizeof(identity);
      return EFI_SUCCESS;
    });
    host::Implement(info.WhichIde, [](EFI_DISK_INFO_PROTOCOL* self, uint32_t* port, uint32_t* second) {
      *port = Of(self).port;
      *second = 0;
      return EFI_SUCCESS;
    });
  }
};

class DriveSecurity : public MachineTest {
 protected:
  DriveSecurity() { AddBootOption(1, "os"); }

  static void Plug(FakeDrive& drive, host::Device& on) {
    on.Install(&drive.security);
    on.Install(&drive.info);
    on.Install(kHddUnlockReadyGuid, nullptr);
  }
  void Plug(FakeDrive& drive) { Plug(drive, device); }

  static host::Keyboard::Step Check(std::function<void()> check) { return check; }

  host::Device device{host::DevicePath().Pci(0x1F, 2).Sata(2)};
};

TEST_F(DriveSecurity, ThreeWrongUserPasswordsLeaveTheMasterPasswordToUnlockAndTheDriveIsFrozenAtBoot) {
  FakeDrive drive(HddSecurityProtocol::kBusAhci);
  Plug(drive);
  const host::FreedBlockWatch watch({host::ToBytes(std::u16string(u"bosskey")),
                                     host::ToBytes(std::u16string(u"BOSSKEY")), host::ToBytes(std::string("BOSSKEY"))});
  keyboard->Script({Check([&] { EXPECT_TRUE(console->Shows(u"P2:VB DISK 9000")) << console->Text(); }),
                    Check([&] { EXPECT_TRUE(console->Shows(u"Enter User password:")) << console->Text(); }), u"one\r\r",
                    u"two\r\r", u"three\r\r", Check([&] {
                      EXPECT_TRUE(console->Shows(u"Enter Master password:")) << console->Text();
                      EXPECT_FALSE(console->Shows(u"┌┌")) << "nothing of the user's box is left\n" << console->Text();
                    }),
                    u"bosskey\r"});
  RunPost();
  EXPECT_TRUE(keyboard->Done());
  EXPECT_THAT(drive.sent, ElementsAre("ONE", "TWO", "THREE", "BOSSKEY"));
  EXPECT_FALSE(drive.locked);
  EXPECT_TRUE(drive.frozen);
  EXPECT_THAT(events, ElementsAre("os"));
  EXPECT_EQ(watch.Hits(), 0u);
  void* block = nullptr;  // and the watch does see a freed block that still holds one
  ASSERT_EQ(gBS->AllocatePool(EfiBootServicesData, 8, &block), EFI_SUCCESS);
  memcpy(block, "BOSSKEY", 8);
  gBS->FreePool(block);
  EXPECT_EQ(watch.Hits(), 1u);
  EXPECT_THAT(host::StatusCodes(), testing::Not(testing::Contains(host::StatusCode{0x80000002, 0x03051004})));
}

TEST_F(DriveSecurity, EscWithoutMasterPasswordsLeavesTheDriveLockedAndReportsIt) {
  FakeDrive drive(HddSecurityProtocol::kBusIde);
  drive.flags = 0;
  Plug(drive);
  keyboard->Script({Check([&] { EXPECT_TRUE(console->Shows(u"HDD0:VB DISK 9000")) << console->Text(); }), SCAN_ESC,
                    Check([&] { EXPECT_TRUE(console->Shows(u"Invalid Password. HDD is Locked")) << console->Text(); }),
                    u"\r"});
  RunPost();
  EXPECT_TRUE(drive.locked);
  EXPECT_THAT(drive.sent, ElementsAre());
  EXPECT_THAT(host::StatusCodes(), testing::Contains(host::StatusCode{0x80000002, 0x03051004}));
  EXPECT_THAT(events, ElementsAre("os"));
}

TEST_F(DriveSecurity, ADriveLeftLockedIsNotPromptedAgainWhenMoreDrivesMayBeUnlocked) {
  FakeDrive drive(HddSecurityProtocol::kBusAhci);
  drive.flags = 0;
  Plug(drive);
  int prompts = 0;
  OnSignal(kDrivePromptStartSignal, [&] { ++prompts; });
  // Another driver's drives become ready later in POST; a second prompt would wait for keys that never come.
  OnSignal(kBeforeKeyWaitSignal, [] { host::Install(kHddUnlockReadyGuid, nullptr); });
  keyboard->Script({SCAN_ESC, u"\r"});
  RunPost();
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(drive.locked);
  EXPECT_THAT(events, ElementsAre("os"));
}

TEST_F(DriveSecurity, EscAtTheFirstUserPromptLeavesFiveMasterAttempts) {
  FakeDrive drive(HddSecurityProtocol::kBusAhci);
  Plug(drive);
  keyboard->Script({SCAN_ESC, Check([&] { EXPECT_TRUE(console->Shows(u"Enter Master password:")) << console->Text(); }),
                    u"m1\r\r", u"m2\r\r", u"m3\r\r", u"m4\r\r", u"m5\r",
                    Check([&] { EXPECT_TRUE(console->Shows(u"Invalid Password. HDD is Locked")) << console->Text(); }),
                    u"\r"});
  RunPost();
  EXPECT_TRUE(keyboard->Done());
  EXPECT_THAT(drive.sent, ElementsAre("M1", "M2", "M3", "M4", "M5"));
  EXPECT_TRUE(drive.locked);
  EXPECT_THAT(host::StatusCodes(), testing::Contains(host::StatusCode{0x80000002, 0x03051004}));
  EXPECT_THAT(events, ElementsAre("os"));
}

TEST_F(DriveSecurity, ADriveThatTakesNoMorePasswordsAsksForAPowerCycleAndForgetsWhatWasTyped) {
  FakeDrive drive(HddSecurityProtocol::kBusAhci);
  drive.exhaustedAfter = 2;
  Plug(drive);
  const host::FreedBlockWatch watch({host::ToBytes(std::u16string(u"two")), host::ToBytes(std::u16string(u"TWO"))});
  keyboard->Script({u"one\r\r", u"two\r\r", Check([&] {
                      EXPECT_TRUE(console->Shows(u"Power-off the system and then power it on to unlock the drive"))
                          << console->Text();
                    }),
                    u"\r"});
  RunPost();
  EXPECT_TRUE(keyboard->Done());
  EXPECT_THAT(drive.sent, ElementsAre("ONE", "TWO"));
  EXPECT_TRUE(drive.locked);
  EXPECT_FALSE(console->Shows(u"Enter Master password:"));
  EXPECT_THAT(host::StatusCodes(), testing::Not(testing::Contains(host::StatusCode{0x80000002, 0x03051004})));
  EXPECT_EQ(watch.Hits(), 0u);
}

TEST_F(DriveSecurity, OnlyADriveThatReportsItsPortIsTitledWithIt) {
  FakeDrive onPort(HddSecurityProtocol::kBusAhci), onIde(HddSecurityProtocol::kBusIde),
      other(HddSecurityProtocol::kBusOther);
  host::Device second{host::DevicePath().Pci(0x1F, 1).Sata(0)}, third{host::DevicePath().Pci(0x14, 0).Usb(1)};
  for (FakeDrive* drive : {&onPort, &onIde, &other}) drive->locked = false;
  Plug(onPort);
  Plug(onIde, second);
  Plug(other, third);
  RunPost();
  std::vector<std::u16string> titles;
  for (uint32_t index = 0; index < 4; ++index) {
    const EFI_STRING_ID title = RefreshHddSecDevVariable(index);
    titles.push_back(title ? std::u16string(GetHiiString(kEngineStrings, title).get()) : u"");
  }
  EXPECT_THAT(titles, ElementsAre(u"P2:VB DISK 9000", u"HDD1:VB DISK 9000", u"VB DISK 9000", u""));
}

TEST_F(DriveSecurity, TheLogoComesBackOnceTheDriveIsUnlocked) {
  SetQuietBoot(QuietBootMode::Centred);
  FakeDrive drive(HddSecurityProtocol::kBusAhci);
  Plug(drive);
  keyboard->Script(
      {Check([&] { EXPECT_TRUE(console->Shows(u"Enter User password:")) << console->Text(); }), u"secret\r"});
  host::Display::Rectangle shown{};
  OnSignal(kBeforeKeyWaitSignal, [&] { shown = LitArea(); });
  RunPost();
  EXPECT_FALSE(drive.locked);
  EXPECT_GT(shown.height, 50u) << console->Text();
}

TEST_F(DriveSecurity, APasswordIsSetInCapitalsAndRemovedWithTheOneThatUnlockedAndARefusalIsReported) {
  FakeDrive drive(HddSecurityProtocol::kBusAhci);
  drive.port = 5;
  Plug(drive);
  keyboard->Script({u"secret\r"});
  RunPost();
  ASSERT_FALSE(drive.locked);
  drive.frozen = false;

  HddSecurityConfig config{};
  FillHddSecurityConfig(config, 0);
  EXPECT_EQ(config.enabled, 1);
  EXPECT_EQ(config.masterPasswordSet, 1);
  EXPECT_EQ(config.userPasswordSet, 1);

  auto question = MakeUpStringQuestion(0, 32);
  question.opcode.Question.VarStoreInfo = offsetof(HddSecurityConfig, userPassword);
  ControlRecord control = MakeUpRecord(kEngineStrings, question.opcode.Header);
  control.variableIndex = VARIDX_ENGINE_SETTINGS;
  EXPECT_EQ(HddPasswordControlSet(control, u"new"), EFI_UNSUPPORTED);
  control.variableIndex = VARIDX_HDD_SECURITY;

  EXPECT_EQ(HddPasswordControlSet(control, u"abcdefghijklmnopqrstuvwxyz0123456789"), EFI_SUCCESS);
  EXPECT_EQ(drive.user, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  drive.refuseSet = true;
  EXPECT_EQ(HddPasswordControlSet(control, u"other"), EFI_DEVICE_ERROR);
  HddSecurityConfig cached{};
  GetVariableValue(VARIDX_HDD_SECURITY, 0, sizeof(cached), &cached);
  EXPECT_EQ(cached.userPassword[0], 0);

  drive.user = "SECRET";
  EXPECT_EQ(HddPasswordControlSet(control, u""), EFI_SUCCESS);
  EXPECT_EQ(drive.sent.back(), "SECRET");
  EXPECT_EQ(drive.user, "");
}

}  // namespace
