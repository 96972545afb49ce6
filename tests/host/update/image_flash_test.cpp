#include "update/image/image_flash.h"

#include <string.h>

#include <string>

#include "platform/efi/firmware_volume.h"
#include "platform/protocol.h"
#include "tests/host/support/fake_checker.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/images.h"
#include "tests/host/uefi/keyboard.h"

namespace {

using host::Capsule;
using host::FakeChecker;
using host::gImageCodeRan;
using host::gImageFake;
using host::gRunningFake;
using host::PutU32;
using host::Wire;

class ImageFlashTest : public FirmwareTest {
 protected:
  ImageFlashTest() {
    gImageCodeRan = false;
    Wire<&gRunningFake>(running);
    Wire<&gImageFake>(fromImage);
    fromImage.modelAfterValidate = "KV-B650";
    driver = host::ImageFile([this](EFI_HANDLE) {
      gImageCodeRan = true;
      return InstallProtocol(&fromImage.protocol);
    });
  }

  void InstallRunning() { host::Install(&running.protocol); }

  std::vector<ImageCheckerProtocol*> Installed() const {
    std::vector<ImageCheckerProtocol*> checkers;
    for (const EFI_HANDLE handle : host::HandlesOf(ImageCheckerProtocol::kGuid))
      checkers.push_back(HandleProtocol<ImageCheckerProtocol>(handle));
    return checkers;
  }

  host::Keyboard keyboard;
  FakeChecker running{"KV-X670"};
  FakeChecker fromImage{"KV-X670"};
  host::Bytes driver;
};

TEST_F(ImageFlashTest, RunsNothingOfAnImageThatTheRunningCheckerRefuses) {
  Boot([&] {
    InstallRunning();
    running.validateResult = 1;
    const host::Bytes image = Capsule(driver);
    EXPECT_EQ(LoadImageChecker(image.data(), image.size()), EFI_SECURITY_VIOLATION);
    EXPECT_EQ(running.validated, std::vector<const void*>{image.data()});
    EXPECT_FALSE(gImageCodeRan);
    EXPECT_TRUE(host::ImageLoadAttempts().empty());
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&running.protocol});
  });
}

TEST_F(ImageFlashTest, RunsNothingOfAnImageWithoutARunningChecker) {
  Boot([&] {
    const host::Bytes image = Capsule(driver);
    EXPECT_EQ(LoadImageChecker(image.data(), image.size()), EFI_SECURITY_VIOLATION);
    EXPECT_FALSE(gImageCodeRan);
    EXPECT_TRUE(host::ImageLoadAttempts().empty());
    EXPECT_EQ(RunningImageChecker(), nullptr);
    EXPECT_STREQ(RunningFirmware().model, "");
  });
}

TEST_F(ImageFlashTest, AnAcceptedImageBringsItsOwnCheckerAndTheRunningOneComesBack) {
  Boot([&] {
    InstallRunning();
    host::Install(&running.protocol);  // a second instance, on another handle
    running.modelAfterValidate = "KV-B650";
    const host::Bytes image = Capsule(driver);
    ASSERT_EQ(LoadImageChecker(image.data(), image.size()), EFI_SUCCESS);
    EXPECT_TRUE(gImageCodeRan);
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&fromImage.protocol});
    EXPECT_STREQ(RunningFirmware().model, "KV-X670");  // copied before it judged the image

    EXPECT_EQ(ValidateFirmwareImage(image.data(), image.size(), LocateProtocol<ImageCheckerProtocol>()), EFI_SUCCESS);
    EXPECT_EQ(fromImage.validated.size(), 1u);
    RestoreRunningImageChecker();
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&running.protocol});

    // A second file is judged by the running checker again, not by the one the first file brought.
    fromImage.validateResult = 1;
    ASSERT_EQ(LoadImageChecker(image.data(), image.size()), EFI_SUCCESS);
    EXPECT_EQ(running.validated.size(), 2u);
    EXPECT_EQ(fromImage.validated.size(), 1u);
  });
}

// The driver is loaded from the section's contents alone, after a header of either size.
TEST_F(ImageFlashTest, TheDriverIsLoadedWithoutItsSectionHeader) {
  Boot([&] {
    InstallRunning();
    for (const host::SectionHeader header : {host::SectionHeader::kCommon, host::SectionHeader::kExtended}) {
      gImageCodeRan = false;
      const host::Bytes image = Capsule(driver, kImageCheckerFile, header);
      EXPECT_EQ(LoadImageChecker(image.data(), image.size()), EFI_SUCCESS);
      EXPECT_TRUE(gImageCodeRan);
      RestoreRunningImageChecker();
    }
  });
}

TEST_F(ImageFlashTest, ADriverThatFailsToStartLeavesTheRunningChecker) {
  Boot([&] {
    InstallRunning();
    const host::Bytes image = Capsule(host::ImageFile([](EFI_HANDLE) { return EFI_DEVICE_ERROR; }));
    EXPECT_EQ(LoadImageChecker(image.data(), image.size()), EFI_DEVICE_ERROR);
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&running.protocol});
  });
}

TEST_F(ImageFlashTest, TheCheckOfEveryRoadNeedsBothCheckersToAccept) {
  Boot([&] {
    InstallRunning();
    const host::Bytes image = Capsule(driver);
    fromImage.validateResult = 1;
    EXPECT_EQ(CheckNewFirmwareImage(image.data(), image.size()), EFI_SECURITY_VIOLATION);
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&running.protocol});

    fromImage.validateResult = 0;
    EXPECT_EQ(CheckNewFirmwareImage(image.data(), image.size()), EFI_SUCCESS);
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&fromImage.protocol});
    EXPECT_STREQ(LocateProtocol<ImageCheckerProtocol>()->info->modelText, "KV-B650");
    RestoreRunningImageChecker();

    // A driver that installs no checker leaves nothing to describe the image.
    const host::Bytes silent = Capsule(host::ImageFile([](EFI_HANDLE) { return EFI_SUCCESS; }));
    EXPECT_EQ(CheckNewFirmwareImage(silent.data(), silent.size()), EFI_SECURITY_VIOLATION);
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&running.protocol});
  });
}

TEST_F(ImageFlashTest, AnImageWithoutACheckerFileIsNotFound) {
  Boot([&] {
    InstallRunning();
    const host::Bytes image = Capsule(driver, "C5D0E3B4-71A2-4F6E-8B93-0D4A6E2F1C57"_guid);
    EXPECT_EQ(LoadImageChecker(image.data(), image.size()), EFI_NOT_FOUND);
    EXPECT_FALSE(gImageCodeRan);
  });
}

// The checkers get no length: a header that claims more than the buffer must never reach them.
TEST_F(ImageFlashTest, CapsuleHeadersMustFitTheBuffer) {
  struct Case {
    const char* name;
    std::function<void(host::Bytes&)> change;
    EFI_STATUS status;
    uint64_t start;
  };
  const std::vector<Case> cases = {
      {"whole", [](host::Bytes&) {}, EFI_SUCCESS, 32},
      {"truncated", [](host::Bytes& b) { b.resize(b.size() - 1); }, EFI_BAD_BUFFER_SIZE, 0},
      {"size field above the buffer", [](host::Bytes& b) { PutU32(b, kCapsuleSizeAt, b.size() + 1); },
       EFI_BAD_BUFFER_SIZE, 0},
      {"image offset outside", [](host::Bytes& b) { b[kCapsuleImageOffsetAt] = 0xFF, b[29] = 0xFF; },
       EFI_BAD_BUFFER_SIZE, 0},
      {"shorter size field: searched from byte 0", [](host::Bytes& b) { PutU32(b, kCapsuleSizeAt, b.size() - 8); },
       EFI_SUCCESS, 0},
      {"header cut short", [](host::Bytes& b) { b.resize(20); }, EFI_BAD_BUFFER_SIZE, 0},
      {"no capsule", [](host::Bytes& b) { b[0] ^= 1; }, EFI_SUCCESS, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    host::Bytes image = Capsule(driver);
    test.change(image);
    uint64_t start = 99;
    EXPECT_EQ(FindFirmwareImageStart(image.data(), image.size(), &start), test.status);
    if (!EFI_ERROR(test.status)) {
      EXPECT_EQ(start, test.start);
    }
  }
  Boot([&] {
    InstallRunning();
    host::Bytes image = Capsule(driver);
    image.resize(image.size() - 1);
    EXPECT_EQ(LoadImageChecker(image.data(), image.size()), EFI_BAD_BUFFER_SIZE);
    EXPECT_EQ(ValidateFirmwareImage(image.data(), image.size(), &running.protocol), EFI_UNSUPPORTED);
    EXPECT_TRUE(running.validated.empty());
    CHAR16 message[kFlashMessageLength] = {};
    EXPECT_EQ(FlashFirmwareImage(image.data(), image.size(), message), EFI_BAD_BUFFER_SIZE);
    EXPECT_FALSE(gImageCodeRan);
  });
}

// The bar that follows the counter is the update page's; its test watches it.
TEST_F(ImageFlashTest, FlashingDropsInput) {
  Boot([&] {
    InstallRunning();
    const host::Bytes image = Capsule(driver);
    running.counter = 1000;
    running.onFlash = [&](ImageCheckerProgress progress) {
      for (const uint32_t left : {1000u, 600u, 1200u, 0u}) {
        running.counter = left;
        keyboard.Press(host::kEnter);
        progress();
      }
    };
    CHAR16 message[kFlashMessageLength] = {};
    EXPECT_EQ(FlashFirmwareImage(image.data(), image.size(), message), EFI_SUCCESS);
    EFI_INPUT_KEY key;
    EXPECT_EQ(gST->ConIn->ReadKeyStroke(gST->ConIn, &key), EFI_NOT_READY);
  });
}

TEST_F(ImageFlashTest, AFailedFlashGivesTheCheckersText) {
  Boot([&] {
    const host::Bytes image = Capsule(driver);
    CHAR16 message[kFlashMessageLength] = {};
    EXPECT_EQ(FlashFirmwareImage(image.data(), image.size(), message), EFI_NOT_FOUND);
    EXPECT_EQ(std::u16string(message), u"Updating failed!");

    InstallRunning();
    running.flashResult = 5;
    EXPECT_EQ(FlashFirmwareImage(image.data(), image.size(), message), EFI_UNSUPPORTED);
    EXPECT_EQ(std::u16string(message), u"Erase failed at 0x1000");
  });
}

}  // namespace
