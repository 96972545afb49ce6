#include <algorithm>
#include <array>

#include "base/signal_guids.h"
#include "engine/hooks.h"
#include "engine/passwords/passwords.h"
#include "engine/passwords/prompt_box.h"
#include "forms/strings/hii_strings.h"
#include "forms/strings/string_width.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "string_ids.h"
#include "textui/text_screen.h"

namespace {

constexpr EFI_STATUS_CODE_VALUE kWaitingForPassword = 0x03051006;
constexpr EFI_STATUS_CODE_VALUE kWrongPassword = 0x03051001;
constexpr size_t kStoredSize = sizeof(EngineSettings::userPassword);

struct TypedPassword : std::array<CHAR16, kMaxPasswordLength + 1> {
  ~TypedPassword() { WipeBytes(data(), size() * sizeof(CHAR16)); }
};

// Which installed password it is: kAdminPasswordSet, kUserPasswordSet or 0. One stored in plain capitals counts too.
uint32_t MatchPassword(TypedPassword& typed, uint32_t installed) {
  const auto settings = GetEngineSettings();
  if (!settings) return 0;
  TypedPassword encoded = typed;
  HookEncodePassword(encoded.data(), kStoredSize);
  UpperCaseAscii(typed.data(), kMaxPasswordLength);
  const auto matches = [&](const void* stored) {
    return CompareBytes(stored, typed.data(), kStoredSize) == 0 ||
           CompareBytes(stored, encoded.data(), kStoredSize) == 0;
  };
  if (matches(settings->adminPassword)) return installed & kAdminPasswordSet;
  return matches(settings->userPassword) ? installed & kUserPasswordSet : 0;
}

Access AskUntilRight(PromptPosition position, UINTN& attempts) {
  const uint32_t installed = GetPasswordMask();
  while (attempts > 0) {
    TypedPassword typed{};
    const EFI_STATUS status = ReadMaskedLine(typed.data(), kMaxPasswordLength, position);
    if (status == EFI_ABORTED) continue;
    if (status == EFI_TIMEOUT) break;
    if (const uint32_t match = MatchPassword(typed, installed)) {
      const bool restricted = match == kUserPasswordSet && (installed & kAdminPasswordSet);
      return restricted ? Access::User : Access::Full;
    }
    ShowPromptLine(kMaxPasswordLength, STR_INVALID_PASSWORD, position, attempts > 1);
    --attempts;
  }
  return Access::None;
}

void Admit(Access level) {
  ClearTextScreen();
  FlushTextScreen();
  LogIfFailed(SetSystemAccess(level), u"SetSystemAccess");
  IgnoreStatus(SignalProtocolEvent(level == Access::Full ? kAdminPasswordGivenSignal : kUserPasswordGivenSignal),
               "a notice to whoever listens: nothing here waits for them");
}

void Refuse(PromptPosition position) {
  IgnoreStatus(SignalProtocolEvent(kPasswordPromptFailedSignal),
               "a notice to whoever listens: nothing here waits for them");
  IgnoreStatus(ReportStatusCodeValue(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kWrongPassword),
               "a progress or error code is a notice: nothing waits for it");
  ShowPromptLine(kMaxPasswordLength, STR_INVALID_PASSWORD, position, false);
}

}  // namespace

Access PromptPostPassword(UINTN& attempts) {
  IgnoreStatus(SignalProtocolEvent(kPasswordPromptStartSignal),
               "a notice to whoever listens: nothing here waits for them");
  IgnoreStatus(ReportStatusCodeValue(EFI_PROGRESS_CODE, kWaitingForPassword),
               "a progress or error code is a notice: nothing waits for it");
  HookPollPostKeys();  // a hot key pressed before the prompt still counts
  if (gST->ConIn) IgnoreStatus(gST->ConIn->Reset(gST->ConIn, false), "at worst a key pressed before stays to be read");
  const SavedScreen messages = SaveTextScreen();

  const UINTN width = std::max(GetStringWidthInColumns(kEngineStrings, STR_INVALID_PASSWORD), kMaxPasswordLength);
  const PromptPosition position = DrawTitledBox(STR_ENTER_PASSWORD, width);
  const Access level = AskUntilRight(position, attempts);
  if (level == Access::None) {
    Refuse(position);
  } else {
    Admit(level);
  }

  if (gST->ConOut) IgnoreStatus(gST->ConOut->EnableCursor(gST->ConOut, false), "the console shows what it can");
  IgnoreStatus(SignalProtocolEvent(kPasswordPromptEndSignal),
               "a notice to whoever listens: nothing here waits for them");
  if (messages) ActiveScreen->CopyCells(0, *messages, 0, ScreenBuffer::kCells);
  return level;
}
