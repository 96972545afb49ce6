#include "engine/boot/boot_menu.h"

#include "engine/boot/boot_entries.h"
#include "engine/boot/launch.h"
#include "engine/hooks.h"
#include "engine/post/boot_flow.h"
#include "engine/startup.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/protocol.h"
#include "string_ids.h"
#include "textui/application.h"
#include "textui/text_screen.h"

namespace {

constexpr CHAR16 kBootNowCountName[] = u"BootNowCount";
constexpr uint16_t kAssumedEntryCount = 2;

bool IsDisabled(uint16_t entry) { return IsBootEntryDisabled(entry, EntryOrder::Unordered, DisabledTest::ByAttribute); }

EFI_STRING_ID MenuString(uint16_t entry) {
  const CHAR16* name = (*BootMenuList)[entry];
  return name && !IsDisabled(entry) ? AddStringAllLanguages(kEngineStrings, name) : PostMenuItem::kHiddenString;
}

[[nodiscard]] EFI_STATUS RunMenu(PostMenuFunction menu, uint16_t& selection) {
  Vector<PostMenuItem> items;
  if (!items.Resize(BootMenuCount() + 1)) return EFI_OUT_OF_RESOURCES;
  for (uint16_t entry = 0; entry < BootMenuCount(); ++entry) items[entry].string = MenuString(entry);
  items.back().string = STR_ENTER_SETUP;
  return menu(EngineHiiHandle, STR_SELECT_BOOT_DEVICE, STR_BOOT_MENU_HELP, items.data(), items.size(), &selection);
}

}  // namespace

[[nodiscard]] EFI_STATUS PrepareBootMenu() {
  NotifySetupEnter();
  const uint16_t entries = GetBootEntryCount();
  LogIfFailed(WriteVariable(kBootNowCountName, kBootNowCountGuid, kVolatileBootVariable, BytesOf(entries)),
              u"Writing \"BootNowCount\"");
  if (const EFI_STATUS status = LoadVariableCache(); EFI_ERROR(status)) return status;
  SetTextSize({kMaxTextColumns, kMaxTextRows});

  BootMenuList->Clear();
  const uint16_t count = ReadVariableAs<uint16_t>(kBootNowCountName, kBootNowCountGuid).value_or(kAssumedEntryCount);
  for (uint16_t entry = 0; entry < count; ++entry) {
    if (!BootMenuList->Append(GetBootEntryName(entry, EntryOrder::Unordered))) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ChooseBootMenuEntry(PostMenuFunction menu) {
  uint16_t selection = 0;
  const EFI_STATUS status = RunMenu(menu, selection);
  BootMenuSelection = FindDefaultBootEntry();
  if (status == EFI_ABORTED || status == EFI_UNSUPPORTED) HookProceedToBoot();
  if (EFI_ERROR(status)) return status;
  if (selection == BootMenuCount()) {
    SetEnterSetupRequested(SetupRequest::BootMenuEntry);
  } else {
    BootMenuSelection = selection;
  }
  return status;
}

[[nodiscard]] EFI_STATUS ShowBootMenuWithSetupEntry() {
  const auto* postManager = LocateProtocol<PostManagerProtocol>();
  if (!postManager) return EFI_NOT_FOUND;
  ClearTextScreen();
  InitTextModeLayout();
  IgnoreStatus(ChooseBootMenuEntry(postManager->DisplayPostMenu),
               "a boot that fails returns here, and the next choice is offered");
  BootFlowValue = BootFlow::Normal;
  return WriteBootFlowVariable(BootFlow::Normal);
}

void BootSelectedMenuEntry() {
  if (EnterSetupRequested || !BootMenuSelection) return;
  const uint16_t chosen = *BootMenuSelection;
  IgnoreStatus(BootEntryByIndex(chosen), "a boot that fails returns here, and the next choice is offered");
  for (uint16_t entry = 0; entry < BootMenuCount(); ++entry) {
    if (entry != chosen && !IsDisabled(entry))
      IgnoreStatus(BootEntryByIndex(entry), "a boot that fails returns here, and the next choice is offered");
  }
}
