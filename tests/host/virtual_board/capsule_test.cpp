#include "virtual-board/flash_checker/capsule.h"

#include <random>

#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/project_files.h"
#include "tests/host/uefi/data.h"

namespace {

using vboard::CapsuleVerdict;

constexpr size_t kVolumeSize = 8192;  // of the sample capsules
constexpr std::string_view kModel = "KOVA-VB1";

host::Bytes Sample(const std::string& name) {
  return host::ReadHostFile(BuildPath("generated/sample_volumes/" + name).string());
}

class Capsules : public FirmwareTest {
 protected:
  vboard::CheckedCapsule Check(const host::Bytes& capsule) const {
    return vboard::CheckCapsule({capsule.data(), capsule.size()}, {key.data(), key.size()}, kVolumeSize, kModel);
  }

  const host::Bytes key = Sample("test-key.pub");
  const host::Bytes good = Sample("good.cap");
};

TEST_F(Capsules, ASignedCapsuleForThisModelIsAcceptedWithItsFacts) {
  const auto checked = Check(good);
  ASSERT_EQ(checked.verdict, CapsuleVerdict::kAccepted);
  EXPECT_EQ(checked.volume.data(), good.data() + vboard::kCapsuleHeaderSize);
  EXPECT_EQ(checked.volume.size(), kVolumeSize);
  EXPECT_STREQ(checked.facts.model, "KOVA-VB1");
  EXPECT_STREQ(checked.facts.version, "2.10");
  EXPECT_STREQ(checked.facts.build, ".B7");
  EXPECT_STREQ(checked.facts.date, "2026/12/29");
}

TEST_F(Capsules, EveryOtherCapsuleIsRefused) {
  std::mt19937 random(10);
  host::Bytes noise(good.size());
  for (uint8_t& byte : noise) byte = random();
  host::Bytes otherKey = key;
  otherKey[20] ^= 1;
  const struct {
    const char* what;
    host::Bytes capsule;
    host::Bytes key;
    CapsuleVerdict verdict;
  } cases[] = {
      {"random bytes", noise, key, CapsuleVerdict::kNotACapsule},
      {"truncated", host::Bytes(good.begin(), good.end() - 1), key, CapsuleVerdict::kNotACapsule},
      {"without its signature", host::Bytes(good.begin(), good.end() - 64), key, CapsuleVerdict::kNotACapsule},
      {"empty", {}, key, CapsuleVerdict::kNotACapsule},
      {"another model's", Sample("other_model.cap"), key, CapsuleVerdict::kOtherModel},
      {"signed with another key", good, otherKey, CapsuleVerdict::kBadSignature},
  };
  for (const auto& [what, capsule, publicKey, verdict] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(vboard::CheckCapsule({capsule.data(), capsule.size()}, {publicKey.data(), publicKey.size()}, kVolumeSize,
                                   kModel)
                  .verdict,
              verdict);
  }
}

TEST_F(Capsules, AChangedByteAnywhereBreaksTheSignature) {
  for (size_t at = vboard::kCapsuleHeaderSize; at < good.size(); at += 509) {
    host::Bytes changed = good;
    changed[at] ^= 0x20;
    EXPECT_EQ(Check(changed).verdict, CapsuleVerdict::kBadSignature) << at;
  }
  host::Bytes flags = good;
  flags[20] = 1;  // the header is signed too
  EXPECT_EQ(Check(flags).verdict, CapsuleVerdict::kBadSignature);
}

}  // namespace
