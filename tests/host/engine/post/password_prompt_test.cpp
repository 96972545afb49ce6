/*
 * Types into the engine's own password prompt with a scripted keyboard and checks the access
 * level, the boxes on the text console and whether the boot goes on. An "os" in events means that
 * the one boot option was started, so an empty list after RunPost means that the prompt held the
 * machine. The last test leaves the prompt aside and checks how a setup question reads the encoded
 * password field.
 */
#include "base/signal_guids.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/status_codes.h"
#include "textui/objects/control_base.h"
#include "textui/objects/made_up_opcodes.h"

namespace {

using host::kEnter;
using testing::ElementsAre;

class PasswordPrompt : public MachineTest {
 protected:
  PasswordPrompt() { AddBootOption(1, "os"); }

  // Makes a script step that presses no key but checks the screen between two others. The text is
  // captured by value, because the step runs after this function has returned.
  host::Keyboard::Step Expect(const std::u16string& text) {
    return std::function<void()>([this, text] { EXPECT_TRUE(console->Shows(text)) << console->Text(); });
  }
};

TEST_F(PasswordPrompt, GivesTheLevelOfThePasswordTyped) {
  // Case does not matter, and where both passwords are equal the administrator's level wins. A
  // user password on its own gives full access, but an empty entry does not match it. The
  // backspace turns "abd" into "ab" before the "c", and the x after twenty digits is dropped
  // because the field is full.
  const struct {
    const CHAR16 *user, *administrator, *typed;
    Access level;
  } cases[] = {
      {u"abc", u"xyz", u"ABC", Access::User},
      {u"abc", u"xyz", u"xYz", Access::Full},
      {u"abc", u"abc", u"abc", Access::Full},
      {u"abc", u"", u"abc", Access::Full},
      {u"abc", u"", u"", Access::None},
      {u"abc", u"xyz", u"ab", Access::None},
      {u"abc", u"xyz", u"abd\bc", Access::User},
      {u"12345678901234567890", u"xyz", u"12345678901234567890x", Access::User},
  };
  for (const auto& test : cases) {
    SetPasswords(test.user, test.administrator);
    Boot([&] {
      keyboard->Script({std::u16string(test.typed) + u"\r"});
      RunPost(10s);
      EXPECT_EQ(AccessLevel, test.level) << host::ToUtf8(test.typed);
      EXPECT_EQ(events.size(), test.level == Access::None ? 0u : 1u);
    });
  }
}

TEST_F(PasswordPrompt, AcceptsOneStoredInPlainCapitals) {
  // The field gets the letters as they are, without encoding, and a typed "abc" must still match
  // them.
  host::StoreValue(kEngineSettingsName, kEngineSettingsGuid, EngineSettings{u"ABC"}, kStoredBootVariable);
  keyboard->Script({u"abc", kEnter});
  RunPost();
  EXPECT_THAT(events, ElementsAre("os"));
}

TEST_F(PasswordPrompt, EscIsFreeAndThreeWrongEntriesHalt) {
  SetPasswords(u"abc", u"xyz");
  // The wrong entries are 1, 2 and 3. The first "abc" is typed while the Invalid Password box
  // waits, so it must not count as an entry, and the last one comes after the halt.
  keyboard->Script({Expect(u"┌─Enter Password───────┐"), u"no", Expect(u"│ **                   │"), SCAN_ESC, SCAN_ESC,
                    u"1\r", Expect(u"│ Invalid Password     │"), u"abc\r", u"2\r\r", u"3\r", u"\rabc\r"});
  RunPost(30s);
  EXPECT_TRUE(keyboard->Done());
  EXPECT_THAT(events, ElementsAre());
  EXPECT_TRUE(console->Shows(u"Invalid Password"));
  EXPECT_THAT(host::StatusCodes(), testing::Contains(host::StatusCode{0x80000002, 0x03051001}));
}

TEST_F(PasswordPrompt, TheThirdEntryStillCountsAndIsAnnounced) {
  SetPasswords(u"abc", u"xyz");
  RecordSignal(kUserPasswordGivenSignal, "user");
  // The second Enter after 1 and after 2 closes the error box. Esc does not use up the third
  // attempt, so "abc" is still accepted.
  keyboard->Script({u"1\r\r2\r\r", SCAN_ESC, u"abc\r"});
  RunPost();
  EXPECT_THAT(events, ElementsAre("user", "os"));
  EXPECT_EQ(host::StoredValue<uint8_t>(u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid), 1);
  EXPECT_FALSE(console->Shows(u"Password"));
}

TEST_F(PasswordPrompt, QuestionsSeeTheEncodedField) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  auto question = MakeUpStringQuestion(0, kMaxPasswordLength);
  question.opcode.Question.VarStoreId = 1;
  question.opcode.Question.VarStoreInfo = offsetof(EngineSettings, adminPassword);
  ControlRecord control = MakeUpRecord(kEngineStrings, question.opcode.Header);
  control.variableIndex = VARIDX_ENGINE_SETTINGS;
  // The empty password comes second and has to undo the first: although it is encoded as well, the
  // field must read as not set and the mask must fall back to 0.
  for (const CHAR16* password : {u"xyz", u""}) {
    constexpr size_t kSize = sizeof(EngineSettings::adminPassword);
    SetVariableValue(VARIDX_ENGINE_SETTINGS, offsetof(EngineSettings, adminPassword), kSize,
                     EncodePassword(password, kSize).get());
    EXPECT_EQ(IsPasswordControlSet(control), *password != 0);
    EXPECT_EQ(GetPasswordMask(), *password ? kAdminPasswordSet : 0);
  }
}

}  // namespace
