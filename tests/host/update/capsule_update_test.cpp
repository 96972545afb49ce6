// A capsule handed over across a reset: found in the hand-off blocks, checked, and written without a question.
#include "update/image/capsule_update.h"

#include <string.h>

#include "lib/services.h"
#include "platform/efi/hob.h"
#include "platform/protocol.h"
#include "tests/host/support/fake_checker.h"
#include "tests/host/support/setup_fixture.h"
#include "tests/host/uefi/images.h"
#include "update/image/image_flash.h"

namespace {

using namespace std::chrono_literals;
using host::Capsule;
using host::FakeChecker;
using host::gImageCodeRan;

// A hand-off list of the boot mode's block, a block for each capsule, and the end.
class HandOff {
 public:
  // The list holds the addresses of the capsules' bytes, so the capsules must stay alive and keep
  // their size while it is in use. The table in turn points into list_, so it is installed only
  // after the last Append, which may move the storage.
  void Publish(EFI_BOOT_MODE mode, const std::vector<host::Bytes*>& capsules) {
    list_.clear();
    EFI_HOB_HANDOFF_INFO_TABLE first{.Header = {EFI_HOB_TYPE_HANDOFF, sizeof(first)}, .BootMode = mode};
    Append(first);
    for (host::Bytes* capsule : capsules) {
      const EFI_HOB_UEFI_CAPSULE block{{EFI_HOB_TYPE_UEFI_CAPSULE, sizeof(block)},
                                       reinterpret_cast<EFI_PHYSICAL_ADDRESS>(capsule->data()),
                                       capsule->size()};
      Append(block);
    }
    // A reader steps from block to block by the length in each header and stops at this one.
    Append(EFI_HOB_GENERIC_HEADER{EFI_HOB_TYPE_END_OF_HOB_LIST, sizeof(EFI_HOB_GENERIC_HEADER)});
    gBS->InstallConfigurationTable(&kHobListGuid, list_.data());
  }

 private:
  template <class T>
  void Append(const T& block) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    list_.insert(list_.end(), bytes, bytes + sizeof(block));
  }

  host::Bytes list_;
};

// Puts a capsule header in front of `inner`. `headerSize` must be at least the 28 bytes of the
// structure; with 32, four zero bytes follow it before the inner capsule starts.
host::Bytes Wrapped(const host::Bytes& inner, const EFI_GUID& wrapper, uint32_t headerSize = 32) {
  host::Bytes capsule(headerSize, 0);
  EFI_CAPSULE_HEADER header{wrapper, headerSize, 0, static_cast<uint32_t>(headerSize + inner.size())};
  memcpy(capsule.data(), &header, sizeof(header));
  capsule.insert(capsule.end(), inner.begin(), inner.end());
  return capsule;
}

// Not accepted as a wrapper until a variable names it.
constexpr EFI_GUID kOtherWrapper = "0D0E0F10-1112-4314-9516-1718191A1B1C"_guid;

class CapsuleSearch : public FirmwareTest {
 protected:
  // Which capsule was found, and how far into it the firmware capsule starts; -1 for none.
  std::pair<int, ptrdiff_t> Find(std::vector<host::Bytes*> capsules) {
    handOff.Publish(BOOT_ON_FLASH_UPDATE, capsules);
    const void* base = nullptr;
    uint64_t size = 0;
    if (!FindUpdateCapsuleHob(&base, &size)) return {-1, 0};
    for (size_t i = 0; i < capsules.size(); ++i) {
      const auto* start = capsules[i]->data();
      // The capsules are separate buffers, so the address falls into one of them at most.
      if (base < start || base >= start + capsules[i]->size()) continue;
      // What was found must reach to the end of its block. This does not hold for a padded block,
      // which is why that case below calls FindUpdateCapsuleHob itself.
      EXPECT_EQ(size, capsules[i]->size() - (static_cast<const uint8_t*>(base) - start));
      return {static_cast<int>(i), static_cast<const uint8_t*>(base) - start};
    }
    ADD_FAILURE() << "found outside every capsule";
    return {-1, 0};
  }

  HandOff handOff;
  host::Bytes firmware = Capsule({1, 2, 3});
};

TEST_F(CapsuleSearch, UnwrapsTheUpdateCapsuleAndTakesAFirmwareCapsuleAsItIs) {
  host::Bytes wrapped = Wrapped(firmware, kDefaultUpdateCapsule);
  host::Bytes otherWrapper = Wrapped(firmware, kOtherWrapper);
  EXPECT_EQ(Find({&wrapped}), std::make_pair(0, ptrdiff_t{32}));
  // The unknown wrapper is passed over even though it holds a sound capsule, and the search goes
  // on to the bare one at offset 0.
  EXPECT_EQ(Find({&otherWrapper, &firmware}), std::make_pair(1, ptrdiff_t{0}));
  EXPECT_EQ(Find({}), std::make_pair(-1, ptrdiff_t{0}));
  // A block may be longer than the capsule it holds, as when it is padded to whole pages; the checker takes only the
  // capsule, whose size it compares with its header's.
  host::Bytes padded = wrapped;
  // The size found must leave out these 4096 bytes as well as the 32 of the wrapper.
  padded.resize(padded.size() + 4096, 0xFF);
  handOff.Publish(BOOT_ON_FLASH_UPDATE, {&padded});
  const void* base = nullptr;
  uint64_t size = 0;
  ASSERT_TRUE(FindUpdateCapsuleHob(&base, &size));
  EXPECT_EQ(base, padded.data() + 32);
  EXPECT_EQ(size, firmware.size());

  // A board that names its own wrapper.
  host::StoreValue(kUpdateCapsuleGuidName, kUpdateCapsuleGuidVariable, kOtherWrapper);
  // The named GUID takes the place of the default one, so the first capsule no longer counts and
  // the second is found behind its 32-byte header.
  EXPECT_EQ(Find({&wrapped, &otherWrapper}), std::make_pair(1, ptrdiff_t{32}));
}

TEST_F(CapsuleSearch, SkipsBlocksThatHoldLessThanTheirHeadersClaim) {
  host::Bytes headerPastEnd = Wrapped(firmware, kDefaultUpdateCapsule, 32);
  EFI_CAPSULE_HEADER header;
  memcpy(&header, headerPastEnd.data(), sizeof(header));
  // The header claims to end one byte past the whole block.
  header.HeaderSize = headerPastEnd.size() + 1;
  memcpy(headerPastEnd.data(), &header, sizeof(header));
  // One byte shorter than the capsule's own header says.
  host::Bytes cut(firmware.begin(), firmware.end() - 1);
  host::Bytes empty;
  // 20 bytes do not even hold the 28-byte header.
  host::Bytes headerOnly(firmware.begin(), firmware.begin() + 20);
  EXPECT_EQ(Find({&headerPastEnd, &cut, &empty, &headerOnly}), std::make_pair(-1, ptrdiff_t{0}));
  // A bad block is skipped and does not end the search, so the third one is found.
  EXPECT_EQ(Find({&headerPastEnd, &cut, &firmware}), std::make_pair(2, ptrdiff_t{0}));
}

// Sets up two checkers: `running` is installed from the start, and `fromImage` appears only when
// the driver inside the capsule is started. Tests can thus tell which of them judged or wrote the
// capsule, and whether its code ran at all.
class CapsuleOnBoot : public SetupTest {
 protected:
  CapsuleOnBoot() {
    // A global, so it would otherwise keep its value from an earlier test.
    gImageCodeRan = false;
    host::Wire<&host::gRunningFake>(running);
    host::Wire<&host::gImageFake>(fromImage);
    driver = host::ImageFile([this](EFI_HANDLE) {
      gImageCodeRan = true;
      return InstallProtocol(&fromImage.protocol);
    });
    // Two layers: the firmware capsule around the driver, and the update wrapper around that.
    capsule = Wrapped(Capsule(driver), kDefaultUpdateCapsule);
    fromImage.onFlash = [this](ImageCheckerProgress) { flashed = true; };
    host::Install(&running.protocol);
  }

  // Shows whether a checker that the driver installed is still there after an update.
  std::vector<ImageCheckerProtocol*> Installed() const {
    std::vector<ImageCheckerProtocol*> checkers;
    for (const EFI_HANDLE handle : host::HandlesOf(ImageCheckerProtocol::kGuid))
      checkers.push_back(HandleProtocol<ImageCheckerProtocol>(handle));
    return checkers;
  }

  FakeChecker running{"KV-X670"};
  FakeChecker fromImage{"KV-X670"};
  host::Bytes driver;
  host::Bytes capsule;
  HandOff handOff;
  bool flashed = false;
};

TEST_F(CapsuleOnBoot, SetupInAFlashUpdateBootWritesTheCapsuleWithoutAQuestionAndResets) {
  // Published before EnterSetup, since setup looks for the capsule as it starts. No key is pressed
  // in this test.
  handOff.Publish(BOOT_ON_FLASH_UPDATE, {&capsule});
  EnterSetup();
  EXPECT_TRUE(flashed);
  // The running checker judged the whole capsule before its own checker ran.
  ASSERT_EQ(running.validated.size(), 1u);
  // Past the 32 bytes of the wrapper: the checker is given the inner capsule in place, not a copy.
  EXPECT_EQ(running.validated[0], capsule.data() + 32);
  EXPECT_TRUE(gImageCodeRan);
  EXPECT_TRUE(Shows(u"Update successfully! System will be reset!"));
  // The message stays up for a while before the reset, and 5.1 s is enough for it to come.
  RunFor(5100ms);
  EXPECT_EQ(reset, EfiResetCold);
}

TEST_F(CapsuleOnBoot, SetupInAFlashUpdateBootWithoutACapsuleSaysSoAndStaysInTheUtility) {
  handOff.Publish(BOOT_ON_FLASH_UPDATE, {});
  EnterSetup();
  EXPECT_TRUE(Shows(u"Update failed!"));
  // The message waits for a key, and dismissing it leads back to the utility without a reset.
  Press(host::kEnter);
  EXPECT_FALSE(Shows(u"Update failed!"));
  EXPECT_TRUE(Shows(u"KOVA VX Flash 3 Utility v03.00"));
  EXPECT_EQ(reset, std::nullopt);
}

TEST_F(CapsuleOnBoot, AnyOtherBootLeavesTheCapsuleAlone) {
  EnterSetup();
  // Published once setup is open, so that the call below is the first to see it. The capsule
  // itself is good, and the boot mode alone keeps it from being used.
  handOff.Publish(BOOT_WITH_FULL_CONFIGURATION, {&capsule});
  RunInLoop(RunCapsuleUpdateOnBoot);
  EXPECT_TRUE(running.validated.empty());
  EXPECT_FALSE(Shows(u"Update failed!"));
  EXPECT_FALSE(flashed);
}

TEST_F(CapsuleOnBoot, EveryFailureSaysUpdateFailedAndLeavesTheRunningChecker) {
  // The three results are what the running checker, the image's checker and the flashing return,
  // where 0 means success. Each row fails one step later than the row before.
  struct Case {
    const char* what;
    bool delivered;
    uint32_t runningSays, imageSays, flashSays;
    bool imageRan;
  };
  const Case cases[] = {
      {"no capsule", false, 0, 0, 0, false},
      {"refused by the running checker", true, 1, 0, 0, false},
      {"refused by its own checker", true, 0, 1, 0, true},
      {"not written", true, 0, 0, 7, true},
  };
  EnterSetup();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // All cases share one fixture, so the flags must be cleared between them.
    gImageCodeRan = flashed = false;
    running.validateResult = each.runningSays;
    fromImage.validateResult = each.imageSays;
    fromImage.flashResult = each.flashSays;
    handOff.Publish(BOOT_ON_FLASH_UPDATE, each.delivered ? std::vector{&capsule} : std::vector<host::Bytes*>{});
    RunInLoop(RunCapsuleUpdateOnBoot);
    EXPECT_TRUE(Shows(u"Update failed!"));
    EXPECT_EQ(gImageCodeRan, each.imageRan);
    // The last row alone gets as far as flashing. There onFlash runs although the result is 7, so
    // `flashed` means that writing was tried, not that it worked.
    EXPECT_EQ(flashed, each.flashSays != 0);
    Press(host::kEnter);
    EXPECT_FALSE(Shows(u"Update failed!"));
    EXPECT_EQ(reset, std::nullopt);
    // In the last two rows the driver did install its checker, and it must be gone again, or the
    // next case would start with two.
    EXPECT_EQ(Installed(), std::vector<ImageCheckerProtocol*>{&running.protocol});
  }
}

}  // namespace
