#include "engine/boot/driver_health.h"

#include <algorithm>
#include <array>

#include "engine/boot/device_path_text.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/efi/driver_health.h"
#include "platform/efi/driver_model.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "platform/vector.h"
#include "string_ids.h"

namespace {

constexpr EFI_GUID kControllerCountGuid = "58279C2D-FB19-466E-B42E-CD437016DC25"_guid;
constexpr CHAR16 kControllerCountName[] = u"DrvHealthCtrlCnt";
constexpr uint32_t kOpenedByDriverOrChild = EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER;
constexpr size_t kMostMessages = 15;
constexpr uint32_t kTopPage = 0x01;

constexpr std::array<const CHAR16*, 6> kStatusTexts = {
    u"Healthy", u"Repair Required", u"Configuration Required", u"Failed", u"Reconnect Required", u"Reboot Required",
};

struct DriverHealthControllerNode {
  EFI_HANDLE controller;
  EFI_HANDLE child;
  EFI_DRIVER_HEALTH_STATUS status;
  DriverHealthControllerNode* next;
};

constinit DriverHealthControllerNode* DriverHealthControllerList = nullptr;
constinit EFI_HANDLE CurrentHealthHandle = nullptr;
constinit EFI_DRIVER_HEALTH_PROTOCOL* CurrentHealth = nullptr;
constinit PostManagerProtocol* PostManager = nullptr;

// A status that no text stands for is shown without one.
const CHAR16* StatusText(EFI_DRIVER_HEALTH_STATUS status) {
  return status < kStatusTexts.size() ? kStatusTexts[status] : nullptr;
}

EFI_HANDLE NthHealthDriver(uint32_t n, EFI_DRIVER_HEALTH_PROTOCOL** health) {
  for (EFI_HANDLE handle : HandlesWith<EFI_DRIVER_HEALTH_PROTOCOL>()) {
    auto* found = HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(handle);
    if (found && n-- == 0) {
      *health = found;
      return handle;
    }
  }
  return nullptr;
}

// Up to the first ';' of the driver's languages.
std::array<CHAR8, 40> FirstLanguage(const EFI_COMPONENT_NAME2_PROTOCOL& names) {
  std::array<CHAR8, 40> language{};
  for (size_t i = 0; names.SupportedLanguages && i + 1 < language.size(); ++i) {
    const CHAR8 c = names.SupportedLanguages[i];
    if (c == 0 || c == ';') break;
    language[i] = c;
  }
  return language;
}

PoolPtr<CHAR16> WithStatus(const CHAR16* name, const CHAR16* status) {
  return status ? FormatUnicodeAlloc(u"%s     %s", name, status) : DuplicateString(name);
}

void FreeNodes() {
  while (DriverHealthControllerList) {
    DriverHealthControllerNode* next = DriverHealthControllerList->next;
    IgnoreStatus(gBS->FreePool(DriverHealthControllerList),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    DriverHealthControllerList = next;
  }
}

DriverHealthControllerNode* AddDriverHealthNode(EFI_HANDLE controller, EFI_HANDLE child,
                                                EFI_DRIVER_HEALTH_STATUS status) {
  auto* node = static_cast<DriverHealthControllerNode*>(PoolAllocateZero(sizeof(DriverHealthControllerNode)));
  if (!node) return nullptr;
  *node = {controller, child, status, nullptr};
  DriverHealthControllerNode** end = &DriverHealthControllerList;
  while (*end) end = &(*end)->next;
  *end = node;
  return node;
}

DriverHealthControllerNode* NodeAt(uint32_t index) {
  DriverHealthControllerNode* node = DriverHealthControllerList;
  for (; node && index > 0; --index) node = node->next;
  return node;
}

uint16_t BuildDriverHealthControllerList(uint32_t n) {
  CurrentHealth = nullptr;
  CurrentHealthHandle = NthHealthDriver(n, &CurrentHealth);
  if (!CurrentHealthHandle) return 0;
  uint16_t added = 0;
  const HandleList all(nullptr);
  for (EFI_HANDLE controller : all) {
    EFI_DRIVER_HEALTH_STATUS status{};
    if (EFI_ERROR(CurrentHealth->GetHealthStatus(CurrentHealth, controller, nullptr, &status, nullptr, nullptr)))
      continue;
    if (AddDriverHealthNode(controller, nullptr, status)) ++added;
    for (EFI_HANDLE child : all) {
      if (!EFI_ERROR(CurrentHealth->GetHealthStatus(CurrentHealth, controller, child, &status, nullptr, nullptr)) &&
          AddDriverHealthNode(controller, child, status))
        ++added;
    }
  }
  return added;
}

void ShowDriverHealthMessages(const EFI_DRIVER_HEALTH_HII_MESSAGE* messages) {
  if (!messages || !PostManager) return;
  PoolPtr<CHAR16> text = DuplicateString(u"");
  for (size_t i = 0; i < kMostMessages && messages[i].HiiHandle && text; ++i) {
    if (messages[i].StringId == kNoString) continue;
    const PoolPtr<CHAR16> line = GetHiiString(messages[i].HiiHandle, messages[i].StringId);
    if (line) text = FormatUnicodeAlloc(u"%s%s\n", text.get(), line.get());
  }
  if (!text || *text == 0) return;
  const PoolPtr<CHAR16> title = GetHiiString(kEngineStrings, STR_DRIVER_HEALTH);
  uint8_t result = 0;
  IgnoreStatus(PostManager->DisplayMsgBox(title.get(), text.get(), kBoxOk, &result),
               "a message that cannot be shown leaves nothing to decide");
}

// True when `controller` is the agent or controller of what `handle`'s protocols are opened by, or of what those
// agents' protocols are opened by. Each handle is visited once, so that a cycle of openings ends.
bool IsManagedByDriverHealthChild(EFI_HANDLE handle, EFI_HANDLE controller, Vector<EFI_HANDLE>& visited) {
  // Without room to remember it, the handle is not walked: that can only answer false.
  if (visited.Contains(handle) || !visited.Append(handle)) return false;
  PoolPtr<EFI_GUID*[]> protocols;
  UINTN count = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(handle, Out(protocols), &count))) return false;
  for (UINTN i = 0; i < count; ++i) {
    PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY[]> entries;
    UINTN entryCount = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(handle, protocols[i], Out(entries), &entryCount))) continue;
    for (UINTN j = 0; j < entryCount; ++j) {
      const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& entry = entries[j];
      if (!(entry.Attributes & kOpenedByDriverOrChild)) continue;
      if (entry.AgentHandle == controller || entry.ControllerHandle == controller) return true;
      if (IsManagedByDriverHealthChild(entry.AgentHandle, controller, visited)) return true;
    }
  }
  return false;
}

bool IsManagedByDriverHealth(EFI_HANDLE controller) {
  for (EFI_HANDLE driver : HandlesWith<EFI_DRIVER_HEALTH_PROTOCOL>()) {
    Vector<EFI_HANDLE> visited;
    if (IsManagedByDriverHealthChild(driver, controller, visited)) return true;
  }
  return false;
}

// The driver's own form goes below the row's page, and the row leads to it.
void OpenConfigurationForm(const ControlRecord& control, EFI_HII_HANDLE form) {
  for (PageRecord* page : Pages()) {
    if (page->handle != form) continue;
    auto& row = const_cast<ControlRecord&>(control);  // the records live in the engine's tables
    row.targetPageId = page->pageId;
    // A form that would become its own ancestor keeps its place.
    if (!SetPageParent(*page, control.pageId)) return;
    page->flags &= ~kTopPage;
    return;
  }
}

bool AskToProceed(EFI_STRING_ID question) {
  const PoolPtr<CHAR16> title = GetHiiString(kEngineStrings, STR_DRIVER_HEALTH);
  const PoolPtr<CHAR16> text = GetHiiString(kEngineStrings, question);
  uint8_t result = 1;
  if (EFI_ERROR(PostManager->DisplayMsgBox(title.get(), text.get(), kBoxOkCancel, &result))) return false;
  return result == 0;
}

}  // namespace

PoolPtr<CHAR16> GetDriverHealthDriverName(uint32_t driver) {
  EFI_DRIVER_HEALTH_PROTOCOL* health = nullptr;
  EFI_HANDLE handle = NthHealthDriver(driver, &health);
  if (!handle) return nullptr;
  EFI_DRIVER_HEALTH_STATUS status{};
  const bool answered = !EFI_ERROR(health->GetHealthStatus(health, nullptr, nullptr, &status, nullptr, nullptr));
  const CHAR16* name = nullptr;
  if (auto* names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(handle)) {
    const auto language = FirstLanguage(*names);
    if (EFI_ERROR(names->GetDriverName(names, language.data(), &name))) name = nullptr;
  }
  if (name) return WithStatus(name, answered ? StatusText(status) : nullptr);
  if (const auto* path = HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle)) {
    const PoolPtr<CHAR16> text = DevicePathToShortText(path);
    if (!text) return nullptr;
    return WithStatus(text.get(), answered ? StatusText(status) : nullptr);
  }
  return FormatUnicodeAlloc(u"Driver At Handle %x", reinterpret_cast<UINTN>(handle));
}

PoolPtr<CHAR16> GetDriverHealthControllerName(uint32_t index) {
  DriverHealthControllerNode* node = NodeAt(index);
  if (!node || !CurrentHealth) return nullptr;
  EFI_DRIVER_HEALTH_STATUS status{};
  if (EFI_ERROR(
          CurrentHealth->GetHealthStatus(CurrentHealth, node->controller, node->child, &status, nullptr, nullptr)))
    return nullptr;
  node->status = status;
  const CHAR16* name = nullptr;
  if (auto* names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(CurrentHealthHandle)) {
    const auto language = FirstLanguage(*names);
    if (EFI_ERROR(names->GetControllerName(names, node->controller, node->child, language.data(), &name)))
      name = nullptr;
  }
  if (name) return WithStatus(name, StatusText(status));
  std::array<CHAR16, 50> fallback{};
  FormatUnicode(fallback, u"Controller %x Child %x", reinterpret_cast<UINTN>(node->controller),
                reinterpret_cast<UINTN>(node->child));
  return WithStatus(fallback.data(), StatusText(status));
}

[[nodiscard]] EFI_STATUS SetDriverHealthControllerCount(uint32_t driver) {
  FreeNodes();
  const uint64_t count = BuildDriverHealthControllerList(driver);
  const EFI_STATUS status = gRT->SetVariable(kControllerCountName, &kControllerCountGuid,
                                             EFI_VARIABLE_BOOTSERVICE_ACCESS, sizeof(count), &count);
  // The controller page counts its rows from the cached copy, which would still hold the last driver's number.
  const auto variables = Variables();
  for (uint32_t index = 0; index < variables.size(); ++index) {
    if (variables[index].guid == kControllerCountGuid && StrEqual(variables[index].name, kControllerCountName))
      RefreshCachedVariable(index);
  }
  return status;
}

void ProcessDriverHealthController(const ControlRecord& control, uint32_t index) {
  if (!PostManager) PostManager = LocateProtocol<PostManagerProtocol>();
  DriverHealthControllerNode* node = NodeAt(index);
  if (!PostManager || !node || !CurrentHealth) return;
  EFI_DRIVER_HEALTH_PROTOCOL& health = *CurrentHealth;
  EFI_DRIVER_HEALTH_STATUS status = node->status;
  // The driver hands its message lists over to the caller.
  PoolPtr<EFI_DRIVER_HEALTH_HII_MESSAGE[]> messageList;
  EFI_DRIVER_HEALTH_HII_MESSAGE* messages = nullptr;
  EFI_HII_HANDLE form = nullptr;
  bool asked = false;
  const auto ask = [&] {
    messages = nullptr;
    form = nullptr;
    asked = true;
    const EFI_STATUS result = health.GetHealthStatus(&health, node->controller, node->child, &status, &messages, &form);
    messageList.reset(messages);
    return !EFI_ERROR(result);
  };
  switch (node->status) {
    case EfiDriverHealthStatusHealthy:
      if (ask()) ShowDriverHealthMessages(messages);
      break;
    case EfiDriverHealthStatusRepairRequired:
      if (!EFI_ERROR(health.Repair(&health, node->controller, node->child, nullptr)) && ask())
        ShowDriverHealthMessages(messages);
      break;
    case EfiDriverHealthStatusFailed:
      if (ask()) ShowDriverHealthMessages(messages);
      return;
    case EfiDriverHealthStatusReconnectRequired:
      if (!AskToProceed(STR_PROCEED_RECONNECT)) return;
      LogIfFailed(gBS->DisconnectController(node->controller, nullptr, nullptr), u"DisconnectController");
      LogIfFailed(gBS->ConnectController(node->controller, nullptr, nullptr, true), u"ConnectController");
      return;
    case EfiDriverHealthStatusRebootRequired:
      if (!AskToProceed(STR_PROCEED_REBOOT)) return;
      for (DriverHealthControllerNode* n = DriverHealthControllerList; n; n = n->next)
        if (n->status == EfiDriverHealthStatusRepairRequired)
          LogIfFailed(health.Repair(&health, n->controller, n->child, nullptr), u"Repair");
      FreeNodes();
      gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
      return;
    default: break;
  }
  if (status != EfiDriverHealthStatusConfigurationRequired) return;
  if ((asked && form) || (!asked && ask() && form)) {
    ShowDriverHealthMessages(messages);
    OpenConfigurationForm(control, form);
  }
}

[[nodiscard]] EFI_STATUS RepairBootDeviceHealth(const EFI_DEVICE_PATH_PROTOCOL* path) {
  EFI_HANDLE device = nullptr;
  const EFI_DEVICE_PATH_PROTOCOL* remaining = path;
  EFI_STATUS status = gBS->LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::kGuid, &remaining, &device);
  if (EFI_ERROR(status)) return status;
  if (!IsManagedByDriverHealth(device)) return EFI_UNSUPPORTED;
  void* interface = nullptr;
  status = gBS->HandleProtocol(device, &EFI_DRIVER_HEALTH_PROTOCOL::kGuid, &interface);
  if (EFI_ERROR(status)) return status;
  auto* health = static_cast<EFI_DRIVER_HEALTH_PROTOCOL*>(interface);
  EFI_DRIVER_HEALTH_STATUS state{};
  EFI_HII_HANDLE form = nullptr;
  status = health->GetHealthStatus(health, device, nullptr, &state, nullptr, &form);
  if (EFI_ERROR(status)) return status;
  if (!LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>()) return EFI_NOT_FOUND;
  if (state == EfiDriverHealthStatusRepairRequired && EFI_ERROR(health->Repair(health, device, nullptr, nullptr)))
    return EFI_UNSUPPORTED;
  if (EFI_ERROR(health->GetHealthStatus(health, device, nullptr, &state, nullptr, nullptr)) ||
      state != EfiDriverHealthStatusHealthy)
    return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}
