/*
 * Decides, on a simulated machine, when the engine asks for a password and what a given answer
 * lets through. The fixture installs a display override whose prompt adds an entry to events and
 * returns the level held in answer, so the order of prompts and of started boot options can be
 * read from one list. Tests store passwords first, then load the driver, enter setup or run the
 * whole of POST. The later ones fill further slots of the same override to watch the engine's own
 * prompt loop and the security box.
 */
#include "engine/passwords/password_gates.h"

#include "engine/post/post_manager.h"
#include "engine/post/security_messages.h"
#include "engine/startup.h"
#include "platform/partners/display_override.h"
#include "tests/host/support/machine_fixture.h"

namespace {

using testing::ElementsAre;

// The prompts and boxes are another driver's here, which leaves the engine's decisions to be seen.
class Gates : public MachineTest {
 protected:
  Gates() {
    SetQuietBoot(QuietBootMode::Off);
    AddBootOption(1, "os");
    host::Implement(boxes.ExchangeState, [](auto...) { return EFI_SUCCESS; });
    host::Implement(boxes.SetImage, [](auto...) { return EFI_SUCCESS; });
    host::Implement(boxes.PromptPassword, [this](PasswordOccasion occasion, UINTN* attempts, UINTN) {
      // A prompt starts with three attempts. The count is left as it is, so the answer given here
      // is final after one call.
      EXPECT_EQ(*attempts, 3u);
      events.push_back(occasion == PasswordOccasion::Boot ? "boot prompt" : "setup prompt");
      return static_cast<uint32_t>(answer);
    });
    host::Install(&boxes);
  }

  DisplayOverrideProtocol boxes{};
  Access answer = Access::Full;
};

TEST_F(Gates, EachPasswordGuardsItsOwnDoorAndIsAskedForOnce) {
  struct Case {
    const CHAR16 *user, *administrator;
    std::vector<std::string> prompts;
  };
  // With both passwords set, the boot prompt already gives full access and entering setup adds no
  // second prompt. With the administrator's alone, the one prompt is setup's.
  const Case cases[] = {{u"", u"", {}},
                        {u"abc", u"", {"boot prompt"}},
                        {u"", u"xyz", {"setup prompt"}},
                        {u"abc", u"xyz", {"boot prompt"}}};
  for (const Case& test : cases) {
    SetPasswords(test.user, test.administrator);
    Boot([&] {
      ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
      NotifySetupEnter();
      EXPECT_EQ(events, test.prompts);
      EXPECT_EQ(AccessLevel, Access::Full);
    });
  }
}

// Setup has set its mode and left the screen black by then, and only a prompt can have changed that.
TEST_F(Gates, SetupEntrySetsTheModeAgainOnlyAfterAPromptOrAnotherMode) {
  // Mode 0 is the one 1024 wide. With it set and no password nothing changes, a prompt costs one
  // change even in mode 0, and mode 1 costs one without a prompt.
  const struct {
    const CHAR16* administrator;
    uint32_t modeBefore;
    size_t modeChanges;
  } cases[] = {{u"", 0, 0}, {u"xyz", 0, 1}, {u"", 1, 1}};
  for (const auto& test : cases) {
    SetPasswords(u"", test.administrator);
    Boot([&] {
      ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
      SetPostState(PostPhase::EnteringSetup);
      ASSERT_EQ(display->Protocol()->SetMode(display->Protocol(), test.modeBefore), EFI_SUCCESS);
      // Loading and the SetMode above count as changes too, so the counter restarts here and holds
      // those of NotifySetupEnter alone.
      display->modeChanges = 0;
      NotifySetupEnter();
      EXPECT_EQ(display->modeChanges, test.modeChanges);
      EXPECT_EQ(display->Size().width, 1024u);
    });
  }
}

TEST_F(Gates, WithoutTheRightPasswordNoKeyLeadsAnywhere) {
  SetPasswords(u"abc", u"");
  answer = Access::None;
  // Done() shows that the script was used up, and the missing "os" shows that none of these keys
  // started the boot option.
  keyboard->Script({SCAN_DELETE, host::kEnter, SCAN_ESC});
  RunPost();
  EXPECT_THAT(events, ElementsAre("boot prompt"));
  EXPECT_TRUE(keyboard->Done());
}

TEST_F(Gates, AKeyboardThatComesLateDoesNotSkipThePassword) {
  SetPasswords(u"abc", u"");
  SetTimeout(0);
  // With no keyboard and a timeout of 0 there is nothing to wait for, yet the prompt must still
  // come before "os".
  keyboard.reset();
  RunPost();
  EXPECT_THAT(events, ElementsAre("boot prompt", "os"));
}

TEST_F(Gates, ALackOfMemoryOpensNoDoor) {
  SetPasswords(u"", u"xyz");
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  // Memory fails after the driver has loaded, so the gate alone has to cope, and it must still
  // ask.
  host::FailAllocationsFrom(1);
  SetupPasswordGate();
  EXPECT_THAT(events, ElementsAre("setup prompt"));
}

TEST_F(Gates, AnOverrideDrawsThePartsOfTheEnginesOwnPrompt) {
  SetPasswords(u"", u"xyz");
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  host::Implement(boxes.DrawTitledBox, [](uint32_t, UINTN, UINTN* column, UINTN* row) { *column = 7, *row = 9; });
  host::Implement(boxes.ShowPromptLine, [this](UINTN, uint32_t, UINTN column, UINTN row, BOOLEAN wait) {
    EXPECT_TRUE(column == 7 && row == 9);
    events.push_back(wait ? "wrong" : "refused");
  });
  // The first read succeeds without any text, which counts as a wrong entry: attempts falls from 3
  // to 2 and the line waits for a key. By then events has an entry, so the second read times out,
  // which ends the prompt without using up another attempt.
  host::Implement(boxes.ReadMaskedLine, [this](auto...) { return events.empty() ? EFI_SUCCESS : EFI_TIMEOUT; });
  EXPECT_EQ(BindDisplayOverride(), EFI_SUCCESS);
  UINTN attempts = 3;
  EXPECT_EQ(PromptPostPassword(attempts), Access::None);
  EXPECT_EQ(attempts, 2u);
  EXPECT_THAT(events, ElementsAre("wrong", "refused"));
}

TEST_F(Gates, TheBoardCanSpareThePowerOnPassword) {
  struct Case {
    uint8_t skip, force;
    host::Bytes checkAnyway;
    bool asked;
  };
  SetPasswords(u"abc", u"");
  // A skip of 1 spares the prompt when the variable is empty or holds 0. A stored 1 or a force of
  // 1 overrules the skip.
  for (const Case& test : {Case{0, 0, {}, true}, Case{1, 0, {}, false}, Case{1, 0, {0}, false}, Case{1, 0, {1}, true},
                           Case{1, 1, {}, true}}) {
    host::StoreVariable(u"CheckUserPSW", "EF08280A-BC68-491B-AB3B-592562DAE583"_guid, test.checkAnyway);
    Boot([&] {
      const PasswordStateProtocol state{.SkipPostPassword = test.skip, .ForcePostPassword = test.force};
      host::Install(&state);
      ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
      EXPECT_EQ(!events.empty(), test.asked);
    });
  }
}

TEST_F(Gates, OnlyARefusedLoaderGetsTheSecurityBox) {
  host::Implement(boxes.DisplayMsgBoxEx, [this](const CHAR16* title, auto...) {
    events.push_back(host::ToUtf8(title));
    return EFI_SUCCESS;
  });
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  SetPostState(PostPhase::Booting);
  // The two functions answer to different codes: EFI_ACCESS_DENIED brings the box from
  // ShowSecurityViolation but not from ShowLegacyBootError, which shows it for
  // EFI_SECURITY_VIOLATION.
  ShowSecurityViolation(EFI_NOT_FOUND);
  ShowLegacyBootError(EFI_ACCESS_DENIED);
  EXPECT_THAT(events, ElementsAre());
  ShowSecurityViolation(EFI_ACCESS_DENIED);
  ShowLegacyBootError(EFI_SECURITY_VIOLATION);
  EXPECT_THAT(events, ElementsAre("Secure Boot Violation", "Secure Boot Violation"));
  EXPECT_EQ(PostState, PostPhase::Booting);
}

}  // namespace
