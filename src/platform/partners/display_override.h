// Optional: a board driver that draws the engine's boxes and prompts in its own way.
#pragma once

#include "platform/partners/post_manager.h"

enum class PasswordOccasion : UINTN { Boot = 0, SetupEntry = 1 };

// What the engine hands over before each call: a value, or the address of one of its variables.
enum class EngineStateId : UINTN {
  Strings = 0,
  Languages = 3,  // both: the list, and its count
  GraphicsOutput = 4,
  PostState = 5,
  QuietBoot = 6,
  Reserved = 7,
  BootDisabledNumber = 8,
  DriverDisabledNumber = 9,
  BootLogoTable = 12,
  BootLogoTableKey = 13,
};

struct DisplayOverrideProtocol {
  static constexpr EFI_GUID kGuid = "113FD31A-BE8B-418B-B034-7EAFE5C60C99"_guid;

  MsgBoxFunction DisplayMsgBox;
  InitProgressBarFunction InitProgressBar;
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetProgressBarPosition)();
  void* Reserved3;
  InfoBoxFunction DisplayInfoBox;
  PostMenuFunction DisplayPostMenu;
  MsgBoxExFunction DisplayMsgBoxEx;
  ProgressBoxFunction DisplayProgressBox;
  TextBoxFunction DisplayTextBox;
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadMaskedLine)(CHAR16* buffer, UINTN maxChars, UINTN column, UINTN row);
  void(EFIAPI* DrawTitledBox)(uint32_t title, UINTN width, UINTN* column, UINTN* row);
  void(EFIAPI* ShowPromptLine)(UINTN width, uint32_t string, UINTN column, UINTN row, BOOLEAN waitForEnter);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetImage)(EFI_HANDLE image, void* systemTable);
  void* Reserved13;
  EFI_NODISCARD EFI_STATUS(EFIAPI* ExchangeState)(EngineStateId id, BOOLEAN set, void* value, void* variable);
  // Gives the access level that the user proved, 0 for none.
  uint32_t(EFIAPI* PromptPassword)(PasswordOccasion occasion, UINTN* attempts, UINTN timeout);
};
static_assert(offsetof(DisplayOverrideProtocol, PromptPassword) == 15 * sizeof(void*));
