// The board's profile files: what a load accepts, and what it refuses without touching the settings.
#include "virtual-board/forms/profile_format.h"

#include <gtest/gtest.h>

#include "tests/host/support/firmware_fixture.h"

namespace {

using vboard::ProfileIdentity;

// Make builds a file for any identity, and Read always reads it as this board, so a test picks the
// mismatch through the identity it gives to Make.
class ProfileFormat : public FirmwareTest {
 protected:
  static std::vector<uint8_t> Make(const ProfileIdentity& identity, ByteView settings) {
    const Vector<uint8_t> file = vboard::MakeProfile(identity, settings);
    return {file.begin(), file.end()};
  }

  // Also checks the rule that goes with every result: settings come out exactly when the result is
  // 0, and any refusal leaves the view empty. The size defaults to that of kSettings.
  static int64_t Read(const std::vector<uint8_t>& file, size_t settingsSize = 5) {
    ByteView settings;
    const int64_t result = vboard::ReadProfile(file, vboard::kThisBoard, settingsSize, settings);
    EXPECT_EQ(settings.empty(), result != 0);
    return result;
  }

  static constexpr uint8_t kSettings[5] = {1, 2, 3, 4, 5};
};

TEST_F(ProfileFormat, AProfileReadsBackAsItsSettings) {
  // Kept in a variable for the whole test, so that the file's bytes are still there when the
  // settings are compared.
  const std::vector<uint8_t> file = Make(vboard::kThisBoard, kSettings);
  ByteView settings;
  ASSERT_EQ(vboard::ReadProfile(file, vboard::kThisBoard, 5, settings), vboard::kProfileLoaded);
  EXPECT_EQ(std::vector<uint8_t>(settings.begin(), settings.end()), std::vector<uint8_t>(kSettings, kSettings + 5));
}

TEST_F(ProfileFormat, DamageAndOtherBoardsAreToldApart) {
  // The cases below raise one number of this identity by 1 and keep the other two, so each can
  // fail for one reason only.
  const ProfileIdentity board = vboard::kThisBoard;
  const std::vector<uint8_t> good = Make(board, kSettings);
  std::vector<uint8_t> changedSetting = good, changedMagic = good, longer = good;
  // The last byte of the file and, two lines on, the first are each changed by one bit. The size
  // stays right, so only the content can give them away.
  changedSetting.back() ^= 1;
  changedMagic[0] ^= 1;
  longer.push_back(0);
  // The first six are damaged: empty, one byte short, cut to 19 bytes, two with a flipped bit, one
  // a byte too long. The last three are sound files for a neighbouring board, and each must name
  // the number that differs.
  const std::pair<std::vector<uint8_t>, int64_t> cases[] = {
      {{}, vboard::kProfileDamaged},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), vboard::kProfileDamaged},
      {std::vector<uint8_t>(good.begin(), good.begin() + 19), vboard::kProfileDamaged},
      {changedSetting, vboard::kProfileDamaged},
      {changedMagic, vboard::kProfileDamaged},
      {longer, vboard::kProfileDamaged},
      {Make({uint16_t(board.platform + 1), board.cpuFamily, board.controlVersion}, kSettings),
       vboard::kProfileOtherPlatform},
      {Make({board.platform, uint16_t(board.cpuFamily + 1), board.controlVersion}, kSettings),
       vboard::kProfileOtherCpuFamily},
      {Make({board.platform, board.cpuFamily, uint16_t(board.controlVersion + 1)}, kSettings),
       vboard::kProfileOtherControlVersion},
  };
  // The index in the message is the only sign of which case failed.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Read(cases[i].first), cases[i].second) << "case " << i;
  // Settings of another size belong to another layout.
  EXPECT_EQ(Read(good, 6), vboard::kProfileOtherControlVersion);
}

}  // namespace
