/*
 * Loads the engine with different displays, settings and partner protocols and checks what the
 * POST screen draws, which messages it shows and which version texts it builds. The first fixture
 * has a full machine, so LoadDriver draws the screen at once, and whatever shapes that drawing has
 * to be in place before it. It also keeps a copy of the ACPI table that the engine installs, which
 * tells whether a logo was handed on. The second fixture starts without consoles, so messages wait
 * until a test supplies a console and chooses the row where they begin.
 */
#include "engine/post/post_screen.h"

#include "engine/logo/logo.h"
#include "engine/post/boot_flow.h"
#include "engine/post/post_logo.h"
#include "engine/post/post_messages.h"
#include "engine/post/sign_on.h"
#include "forms/strings/hii_strings.h"
#include "lib/firmware_file.h"
#include "lib/firmware_identity.h"
#include "lib/format.h"
#include "platform/efi/acpi.h"
#include "platform/partners/logo_provider.h"
#include "platform/partners/oem_badging.h"
#include "platform/partners/platform_version.h"
#include "platform/protocol.h"
#include "string_ids.h"
#include "tests/host/support/machine_fixture.h"
#include "tests/host/uefi/hii.h"
#include "virtual-board/stand_ins.h"

namespace {

using Rectangle = host::Display::Rectangle;

class PostScreen : public MachineTest {
 protected:
  // The ACPI table header takes 36 bytes and the version field 2 more, which puts the status byte
  // at offset 38.
  static constexpr size_t kBgrtStatus = 38;

  PostScreen() {
    // A later installation replaces the copy, so bgrt holds the newest table. Removing a table
    // leaves the copy in place.
    host::Implement(acpi.InstallAcpiTable, [this](auto*, const void* table, UINTN size, UINTN* key) {
      bgrt = host::CopyBytes(table, size);
      *key = 1;
      return EFI_SUCCESS;
    });
    host::Implement(acpi.UninstallAcpiTable, [](auto...) { return EFI_SUCCESS; });
    host::Install(&acpi);
  }

  // The section's buffer belongs to the local object and goes with it, so the bytes are copied out
  // before returning.
  static host::Bytes SmallLogo() {
    const FirmwareSection logo = ReadFvRawSection(kTextScreenLogoFile);
    return host::CopyBytes(logo.buffer.get(), logo.size);
  }

  // Looks for an area whose lower edge is exactly at bottom. The test for y > 0 leaves out fills
  // of the whole screen, which start at row 0 and would match whenever bottom is the height of the
  // display.
  bool WasDrawnAbove(UINTN bottom) const {
    return std::any_of(display->drawn.begin(), display->drawn.end(),
                       [&](const Rectangle& area) { return area.y > 0 && area.y + area.height == bottom; });
  }
  bool PromptWasDrawn() const { return WasDrawnAbove(display->Size().height - kPostPromptMargin); }

  EFI_ACPI_TABLE_PROTOCOL acpi{};
  std::optional<host::Bytes> bgrt;
};

TEST_F(PostScreen, OnlyAFittedLogoIsHandedToTheOperatingSystem) {
  // The loop does not clear bgrt, so Centred has to come first: a table kept from a Fitted boot
  // would make has_value() true.
  for (const QuietBootMode mode : {QuietBootMode::Centred, QuietBootMode::Fitted}) {
    SetQuietBoot(mode);
    Boot([&] {
      ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
      EXPECT_EQ(PostState, PostPhase::LogoScreen);
      EXPECT_GT(LitArea().width, 100u);
      EXPECT_TRUE(PromptWasDrawn());
      EXPECT_EQ(console->Text(), "");
      EXPECT_EQ(bgrt.has_value(), mode == QuietBootMode::Fitted);
    });
  }
}

TEST_F(PostScreen, WithoutALogoThereIsNoBootLogoTable) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  // Loading may have installed a table already, so the copy is dropped before the logo is drawn
  // again without its file.
  bgrt.reset();
  EFI_FIRMWARE_VOLUME2_PROTOCOL* files = nullptr;
  gBS->HandleProtocol(volume.Handle(), &files->kGuid, reinterpret_cast<void**>(&files));
  // The file cannot be read from here on, after the load that needed the volume. The pool mark
  // follows, so that blocks held since the load do not count as leaks of the drawing.
  host::Implement(files->ReadSection, [](auto...) { return EFI_NOT_FOUND; });
  const host::PoolMark mark;
  DrawDefaultPostLogo();
  EXPECT_FALSE(bgrt);
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

// A picture that the decoders do not take is left out, and the screen is drawn as if it had not been given.
TEST_F(PostScreen, BadgesJoinTheLogoAndABrokenOneIsLeftOut) {
  SetQuietBoot(QuietBootMode::Fitted);
  for (const bool broken : {false, true}) {
    Boot([&] {
      OemBadgingProtocol badging{};
      host::Implement(badging.GetImage, [&](auto*, uint32_t* instance, uint32_t*, uint8_t** image, UINTN* size,
                                            uint32_t* placement, UINTN* x, UINTN* y) {
        // Pictures are asked for by instance until one is not found. The first call gives a
        // picture and moves the instance from 0 to 1, and the next call ends the list.
        if ((*instance)++ > 0) return EFI_NOT_FOUND;
        // The broken file is the two-byte signature of a bitmap with no header behind it.
        const host::Bytes file = broken ? host::Bytes{'B', 'M'} : SmallLogo();
        *size = file.size();
        *placement = static_cast<uint32_t>(Placement::TopLeft);
        *x = *y = 5;
        return host::ReturnInPool(file, image);
      });
      host::Install(&badging);
      ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
      EXPECT_TRUE(bgrt.has_value());
      EXPECT_TRUE(PromptWasDrawn());
      // The badge is placed at x = 5, so the collected area begins there just when the badge was
      // taken. A broken one must leave the table and the prompt as they are.
      EXPECT_EQ(GetCollectedLogoRect().x == 5, !broken);
    });
  }
}

TEST_F(PostScreen, AnUhdScreenGetsThePromptAsAPicture) {
  SetQuietBoot(QuietBootMode::Centred);
  display.emplace(std::vector<host::Display::Resolution>{{3840, 2160}});
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  // The text prompt keeps a margin above the lower edge, while the picture reaches down to the
  // last row, 2160. Checking both edges tells the two apart.
  EXPECT_FALSE(PromptWasDrawn());
  EXPECT_TRUE(WasDrawnAbove(2160));
}

TEST_F(PostScreen, TabShowsTheMessagesThatWaitedBelowASmallLogo) {
  AddBootOption(1, "os");
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  WritePostMessage(u"Memory: 512 MB", true);
  EXPECT_EQ(console->Text(), "");

  size_t writtenAfterFirstTab = 0;
  // The script waits a second, shows the messages with the first Tab and checks the screen. The
  // second Tab must not write a single character more.
  keyboard->Script({1s, CHAR_TAB,
                    [&] {
                      const Rectangle logo = LitArea();
                      const size_t top = PostMessages.top;
                      // A hundred columns of 8 pixels are 800 wide, which leaves a border of 112
                      // on a screen of 1024. The logo must not begin left of that.
                      EXPECT_GE(logo.x, (1024 - 800) / 2u);
                      EXPECT_GT(logo.height, 0u);
                      // The 31 rows of 19 pixels take 589 of the 768, so the text starts at pixel
                      // row 89. The logo has to end at or above 89 + top * 19, where the first
                      // message row begins.
                      EXPECT_LE(logo.y + logo.height, (768 - 31 * 19) / 2 + top * 19);
                      EXPECT_EQ(console->Row(top), "KOVA UEFI BIOS 2.17.1246 (2018)");
                      EXPECT_EQ(console->Row(top + 2), "Memory: 512 MB");
                      // A status of 0 tells the operating system that the image is no longer on
                      // the screen.
                      EXPECT_EQ(bgrt->at(kBgrtStatus), 0);
                      writtenAfterFirstTab = console->CharactersWritten();
                    },
                    CHAR_TAB, [&] { EXPECT_EQ(console->CharactersWritten(), writtenAfterFirstTab); }});
  RunPost();
  EXPECT_TRUE(keyboard->Done());
}

TEST_F(PostScreen, SettingsThatEndBeforeTheQuietBootByteMeanTheTextScreen) {
  // The stored bytes are all 1, but there are just 80 of them and the quiet boot byte lies beyond.
  // It must count as off, not as a value of its own.
  host::StoreVariable(kEngineSettingsName, kEngineSettingsGuid, host::Bytes(80, 1), kStoredBootVariable);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  EXPECT_EQ(PostState, PostPhase::TextScreen);
}

TEST_F(PostScreen, ADriversOwnLogoIsShownBeforeItGoesOn) {
  const host::Bytes file = SmallLogo();
  LogoProviderProtocol provider{};
  host::Implement(provider.GetLogo, [&](auto*, INTN* x, INTN* y, const uint8_t** image) {
    *x = 11, *y = 22, *image = file.data();
    return EFI_SUCCESS;
  });
  host::Implement(provider.Continue, [&](auto*) {
    // The newest drawing has to be the logo at 11, 22, which proves that it was shown before the
    // provider was told to go on. The error returned here must come out of RunBootFlowEntry.
    EXPECT_EQ(std::pair(display->drawn.back().x, display->drawn.back().y), std::pair(11ul, 22ul));
    return EFI_ABORTED;
  });
  host::Install(&provider);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  WriteBootFlowVariable(BootFlow::ProtocolLogo);
  EXPECT_EQ(RunBootFlowEntry(), EFI_ABORTED);
}

TEST_F(PostScreen, TheVersionLineTakesTheBoardsNumbersWhenBothAreLongEnough) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  const CHAR16* version = u"3.01.0042.202";
  PlatformVersionProtocol platform{};
  // The version is captured by reference, so assigning to it below changes what the board answers.
  // Any other id gets null.
  host::Implement(platform.GetVersionText, [&](UINTN id) { return id == 18 ? version : nullptr; });
  host::Install(&platform);
  // The comma runs the patch first and then returns the line as it stands afterwards.
  const auto patched = [] { return PatchSignOnStrings(), host::HiiString(EngineHiiHandle, STR_VERSION_LINE); };

  UpdateVersionString();
  EXPECT_EQ(host::HiiString(EngineHiiHandle, STR_TITLE_LINE), u"KOVA Setup Utility (2018)");
  // The board's text ends in "202", one character short of a full year, so the line keeps the
  // engine's own numbers.
  EXPECT_EQ(patched(), u"Version 2.17.1246 - KOVA Setup - 2018");
  // With 14 characters the text is long enough: the first nine become 3.01.0042, with dots for the
  // underscores, and the last four give the year.
  version = u"3_01_0042_2025";
  EXPECT_EQ(patched(), u"Version 3.01.0042 - KOVA Setup - 2025");
  // Now the line is the short one. It has no room for a year, so the version in it stays too,
  // although the board's text has not changed.
  SetHiiStringForLanguage(kEngineStrings, STR_VERSION_LINE, u"en-US", u"Version 2.17.1246");
  EXPECT_EQ(patched(), u"Version 2.17.1246");
}

// The virtual board names the firmware of its flash, and the sign-on and the version line take its numbers.
TEST_F(PostScreen, TheSignOnAndTheVersionLineNameTheFirmwareOfTheFlash) {
  EXPECT_EQ(RunningVersionNumber(), 219u);  // this build's own, "02" "19"
  ASSERT_EQ(vboard::InstallFirmwareVersion(), EFI_SUCCESS);
  const auto* board = LocateProtocol<PlatformVersionProtocol>();
  ASSERT_NE(board, nullptr);
  // Two spaces fill up the build, so the year starts at offset 10, just as in a text with a
  // four-digit build. The padding must not show in the lines checked below.
  EXPECT_EQ(std::u16string(board->GetVersionText(PlatformVersionProtocol::kSetupVersionId)), u"1.00.B1  .2026");
  const FirmwareIdentity running = RunningFirmwareIdentity();
  EXPECT_EQ(std::u16string(running.model) + u" " + running.version + running.build + u" " + running.date,
            u"KOVA-VB1 1.00.B1 2026/12/29");
  EXPECT_EQ(RunningVersionNumber(), 100u);

  SetQuietBoot(QuietBootMode::Off);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  EXPECT_EQ(console->Row(PostMessages.top), "KOVA UEFI BIOS 1.00.B1 (2026)") << console->Text();
  UpdateVersionString();
  PatchSignOnStrings();
  EXPECT_EQ(host::HiiString(EngineHiiHandle, STR_VERSION_LINE), u"Version 1.00.B1 - KOVA Setup - 2026");
  // Where the words before the version are shorter or longer than in English too.
  EXPECT_EQ(host::HiiString(EngineHiiHandle, STR_VERSION_LINE, "ja-JP"), u"バージョン 1.00.B1 - KOVA Setup - 2026");
  EXPECT_EQ(host::HiiString(EngineHiiHandle, STR_VERSION_LINE, "chs"), u"版本 1.00.B1 - KOVA Setup - 2026");
}

class PostMessageText : public MachineTest {
 protected:
  // A fatal assertion returns from its function, which a constructor does not allow, so this one
  // is an expectation.
  PostMessageText() : MachineTest(Consoles::Absent) { EXPECT_EQ(LoadDriver(), EFI_SUCCESS); }

  static void WriteNumberedLines(int count) {
    for (int line = 0; line < count; ++line) WritePostMessage(FormatUnicodeAlloc(u"line %d", line).get(), true);
  }
};

TEST_F(PostMessageText, LinesBreakAndContinue) {
  console.emplace(host::TextConsole::kMode100x31);
  RedrawPostScreen();
  // The area is 80 columns wide although the console has 100, so "rest" moves to the next row. The
  // flag ends the line after the message: "Testing" is written without it, and " ok" joins it. A
  // lone carriage return goes back to the start of the row, where the T overwrites the t of
  // "three".
  WritePostMessage((std::u16string(80, u'a') + u"rest").c_str(), true);
  WritePostMessage(u"one\r\ntwo\nthree\rT", true);
  WritePostMessage(u"Testing", false);
  PostMessages.attribute = EFI_GREEN;
  WritePostMessage(u" ok", false);
  EXPECT_EQ(console->Text(), std::string(80, 'a') + "\nrest\none\ntwo\nThree\nTesting ok\n");
  EXPECT_EQ(console->At(8, 5).attribute, EFI_GREEN);
}

TEST_F(PostMessageText, TheAreaScrollsBelowTheLogoAndNeverPastItsBottom) {
  console.emplace(host::TextConsole::kMode100x31);
  WriteNumberedLines(2);
  InitPostMessageArea(4);
  EXPECT_EQ(console->Text(), "\n\n\n\nline 0\nline 1\n");
  WriteNumberedLines(40);
  WritePostMessage(u"last\nbut not least", true);
  EXPECT_EQ(console->Row(3), "");
  EXPECT_EQ(console->Row(4), "line 21");
  EXPECT_TRUE(console->Text().ends_with("line 39\nlast\nbut not least\n"));
  EXPECT_EQ(console->Row(25), "");
}

TEST_F(PostMessageText, EarlyMessagesSurviveASmallConsoleAndPushTheAreaUp) {
  WriteNumberedLines(21);
  console.emplace(host::TextConsole::kMode80x25);
  InitPostScreen();
  PostMessages.placed = false;
  InitPostMessageArea(6);
  EXPECT_EQ((TextSize{TextColumns, TextRows}), (TextSize{80, 25}));
  EXPECT_EQ(console->Row(1), "line 0");
  EXPECT_EQ(console->Row(21), "line 20");
}

}  // namespace
