// The board maker's door into setup. Other drivers find it from the first graphical setup entry of a boot on.
#include "platform/partners/vendor_setup.h"

#include "board/hooks/board_hooks.h"
#include "board/info/vendor_variables.h"
#include "forms/records/form_tables.h"
#include "forms/strings/platform_strings.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "gui/app/application.h"
#include "gui/app/screen_calls.h"
#include "gui/controls/editors/edit_box.h"
#include "gui/files/file_systems.h"
#include "lib/services.h"
#include "lib/text.h"
#include "platform/protocol.h"
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/edit_box_dialog.h"
#include "textui/message_calls.h"
#include "update/profile_page.h"

namespace {

constexpr uint8_t kNoChoice = 255;

constexpr CHAR16 kNoProfileDriveTitle[] = u"Unable to launch KOVA User Profile";
constexpr CHAR16 kNoProfileDriveText[] =
    u"Please ensure that USB flash drive with corresponding \nfiles is plugged in, and try again.";

PostManagerProtocol* gPostManager = nullptr;
Global<Ref<ITEM_NODE>> gProfilePage;

EFIAPI EFI_STATUS GetVariableTables(VendorVariableTables* tables) {
  tables->cache = VariableCache->Entry(0);
  tables->variables = VariableList();
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetVariableByIndex(uint32_t index, const void* data, uint64_t size) {
  if (!data) return EFI_INVALID_PARAMETER;
  return WriteVariableByIndex(index, ViewBytes(data, size));
}

EFIAPI void* GetVariableByIndex(uint32_t index, uint64_t* size) {
  if (!size) return nullptr;
  *size = 0;
  const VarCacheEntry value = ReadVariableByIndex(index);
  if (value.empty()) return nullptr;
  void* copy = PoolAllocate(value.size());
  if (!copy) return nullptr;
  memcpy(copy, value.data(), value.size());
  *size = value.size();
  return copy;
}

// Null when the string is missing.
PoolPtr<CHAR16> ReadString(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  UINTN size = 0;
  if (GetStringInPlatformLanguage(handle, id, size, nullptr) != EFI_BUFFER_TOO_SMALL) return nullptr;
  PoolPtr<CHAR16> text{static_cast<CHAR16*>(PoolAllocateZero(size))};
  if (!text || EFI_ERROR(GetStringInPlatformLanguage(handle, id, size, text.get()))) return nullptr;
  return text;
}

EFIAPI uint8_t ShowMessageBoxByIds(const MessageDescriptor* message, uint8_t type) {
  if (!gPostManager) gPostManager = LocateProtocol<PostManagerProtocol>();
  if (!gPostManager || !message) return kNoChoice;
  const PoolPtr<CHAR16> title = ReadString(message->handle, message->title);
  const PoolPtr<CHAR16> text = ReadString(message->handle, message->message);
  uint8_t choice = kNoChoice;
  if (EFI_ERROR(gPostManager->DisplayMsgBox(title.get(), text.get(), type, &choice))) return kNoChoice;
  return choice;
}

EFIAPI EFI_STATUS GetVariableByName(const CHAR16* name, const EFI_GUID* guid, void** buffer, uint64_t* size) {
  if (!name || !guid || !buffer || !size) return EFI_INVALID_PARAMETER;
  const std::span<VariableRecord> variables = Variables();
  for (uint32_t index = 0; index < variables.size(); ++index) {
    const VariableRecord& variable = variables[index];
    if (variable.guid != *guid || std::u16string_view(variable.name) != std::u16string_view(name)) continue;
    VarCacheEntry* entry = VariableCache->Entry(index);
    if (!entry) return EFI_NOT_FOUND;
    *buffer = entry->data();
    *size = entry->size();
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

EFIAPI uint64_t GetEditKeyFlags() { return static_cast<uint64_t>(gEditKeyFlags); }

EFIAPI UINTN Reserved() { return 0; }

EFIAPI UINTN ShowEditBox(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt, CHAR16* text,
                         UINTN capacity) {
  ShowEditBoxDialog(strings, title, prompt, text, capacity);
  return 0;
}

EFIAPI EFI_STATUS RunUserProfilePage(UserProfileCallback callback) {
  if (EFI_ERROR(InitFileSystemList()) || gFileSystems->usbCount == 0) {
    FreeFileSystemList();
    uint8_t choice = 0;
    ShowMessageTexts(kNoProfileDriveTitle, kNoProfileDriveText, kBoxOk, &choice);
    return EFI_LOAD_ERROR;
  }
  if (Ref<ITEM_NODE>& old = *gProfilePage) {
    DestroyItemWidgets(*old);
    old = nullptr;
  }
  *gProfilePage = ShowProfilePage();
  if (!*gProfilePage) return EFI_OUT_OF_RESOURCES;

  const Ref<ITEM_NODE> page{gScreens->currentPage.get()};
  const Ref<ITEM_RECORD> focus{gScreens->focusedItem.get()};
  gProfileCallback = callback;
  gScreens->currentPage = gProfilePage->get();
  ShowPage(gProfilePage->get(), ProfilePageFocus());
  CApplication::GetInstance().RunModal();
  gScreens->currentPage = page.get();
  gScreens->focusedItem = focus.get();
  ShowPage(page.get(), focus.get());
  return EFI_SUCCESS;
}

EFIAPI void LoadDefaultsFromInterface() { LoadDefaultValues(*StdDefaultsCache, nullptr); }

constinit VendorSetupProtocol gVendorSetup{
    GetVariableTables, SetVariableByIndex, GetVariableByIndex, ShowMessageBoxByIds, GetVariableByName,
    GetEditKeyFlags,   Reserved,           ShowEditBox,        RunUserProfilePage,  LoadDefaultsFromInterface,
};

}  // namespace

void InstallVendorSetupInterface() {
  EFI_HANDLE handle = gImageHandle;
  InstallProtocol(handle, &gVendorSetup);  // fails, harmlessly, on a second entry of the boot
  SignalProtocolEvent(VendorSetupProtocol::kInstalledGuid);
}
