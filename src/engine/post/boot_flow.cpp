#include "engine/post/boot_flow.h"

#include "base/signal_guids.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/launch.h"
#include "engine/logo/decoders.h"
#include "engine/logo/logo.h"
#include "engine/passwords/passwords.h"
#include "engine/post/boot_flow_message.h"
#include "engine/post/hot_keys.h"
#include "forms/records/form_tables.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/partners/logo_provider.h"
#include "platform/protocol.h"

namespace {

constexpr EFI_GUID kTpmBootFlowGuid = "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid;

constexpr uint64_t EFI_OS_INDICATIONS_BOOT_TO_FW_UI = 0x1;

// The menu would let a user boot what the administrator has not chosen.
[[nodiscard]] EFI_STATUS RequestBootMenu(const BootFlowRecord&) {
  const uint32_t passwords = GetPasswordMask();
  const bool refused =
      (passwords & kUserPasswordSet) && (!(passwords & kAdminPasswordSet) || AccessLevel == Access::User);
  if (!refused) {
    SetPostState(PostPhase::BootMenuRequested);
    SetEnterSetupRequested(SetupRequest::BootMenuKey);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS BootHotKeyOption(const BootFlowRecord&) {
  return HotKeyBootOption ? BootOptionByNumber(*HotKeyBootOption) : EFI_NOT_FOUND;
}

[[nodiscard]] EFI_STATUS SetBootFlowSeven(const BootFlowRecord&) {
  BootFlowValue = BootFlow::FastBoot;
  return EFI_SUCCESS;
}

// The provider gives no size, so the file's own header has to. Empty for anything but a BMP.
ByteView ViewBmpFile(const uint8_t* image) {
  if (!image || image[0] != 'B' || image[1] != 'M') return {};
  return {image, *ReadAt<uint32_t>(ViewBytes(image + 2, sizeof(uint32_t)), 0)};
}

[[nodiscard]] EFI_STATUS ShowProtocolLogo(const BootFlowRecord&) {
  auto* provider = LocateProtocol<LogoProviderProtocol>();
  if (!provider) return EFI_NOT_FOUND;
  INTN x = 0, y = 0;
  const uint8_t* image = nullptr;
  const bool given = !EFI_ERROR(provider->GetLogo(provider, &x, &y, &image));
  PixelImage logo;
  if (given && !EFI_ERROR(DecodeBmp(ViewBmpFile(image), logo))) PlaceImage(logo, Placement::Custom, x, y);
  return provider->Continue(provider);
}

constexpr BootFlowRecord::Page kStartPage{.formsetClass = 1, .formId = 10004};

constinit BootFlowRecord gBootFlows[] = {
    {.value = BootFlow::Normal},
    {.value = BootFlow::UpdateUtility, .page = kStartPage, .openPage = true},
    {.value = BootFlow::OpenStartPage, .page = kStartPage, .openPage = true},
    {.value = BootFlow::StayInSetup,
     .page = {.formsetClass = 0xF00C, .formId = 1},
     .openPage = true,
     .returnCallbackStatus = false,
     .removableLoader = true},
    {.value = BootFlow::OpenRecoveryPage,
     .page = {.formsetClass = 0x40, .formId = 1},
     .openPage = true,
     .removableLoader = true},
    {.value = BootFlow::OpenServicePage,
     .page = {.formsetClass = 0x79, .formId = 1},
     .openPage = true,
     .removableLoader = true},
    {.value = BootFlow::FirmwareUi, .page = kStartPage, .openPage = true, .removableLoader = true},
    {.value = BootFlow::ProtocolLogo, .callback = ShowProtocolLogo},
    {.value = BootFlow::HotKeyOption, .callback = BootHotKeyOption},
    {.value = BootFlow::BootMenu, .callback = RequestBootMenu},
    {.value = BootFlow::ProviderHotKey},
    {.value = BootFlow::NoBoot, .noBoot = true, .skipWait = true},
    {.value = BootFlow::FastBoot, .removableLoader = true, .skipWait = true, .callback = SetBootFlowSeven},
};

// What the TPM driver asks for comes first.
const BootFlowRecord* CurrentRecord() {
  const BootFlow tpmFlow = ReadVariableAs<BootFlow>(u"TPMBootFlow", kTpmBootFlowGuid).value_or(BootFlow::Normal);
  return FindBootFlowRecord(tpmFlow != BootFlow::Normal ? tpmFlow : ReadBootFlowVariable());
}

}  // namespace

BootFlow ReadBootFlowVariable() {
  return ReadVariableAs<BootFlow>(kBootFlowName, kBootFlowGuid).value_or(BootFlow::Normal);
}

[[nodiscard]] EFI_STATUS WriteBootFlowVariable(BootFlow flow) {
  return WriteVariable(kBootFlowName, kBootFlowGuid, kVolatileBootVariable, BytesOf(flow));
}

BootFlowRecord* FindBootFlowRecord(BootFlow flow) {
  for (BootFlowRecord& record : gBootFlows) {
    if (record.value == flow) return &record;
  }
  return nullptr;
}

[[nodiscard]] EFI_STATUS RunBootFlowEntry() {
  const BootFlowRecord* record = CurrentRecord();
  if (!record) return EFI_SUCCESS;
  const EFI_STATUS status = record->callback ? record->callback(*record) : EFI_SUCCESS;
  if (record->message) ShowBootFlowMessage(record->message, record->messageSeconds);
  if (record->openPage && record->page.formsetClass) SelectBootFlowPage(*record);
  if (record->skipWait) {
    SetEnterSetupRequested(SetupRequest::NoPostWait);
    return EFI_NOT_STARTED;
  }
  return record->returnCallbackStatus ? status : EFI_UNSUPPORTED;
}

[[nodiscard]] EFI_STATUS RunBootFlowBootAction() {
  const BootFlowRecord* record = CurrentRecord();
  if (!record) return EFI_SUCCESS;
  if (record->page.formsetClass) {
    SelectBootFlowPage(*record);
    return EFI_NOT_STARTED;
  }
  if (record->removableLoader) {
    IgnoreStatus(BootFilePathOnVolumes(kRemovableMediaLoader),
                 "a boot that fails returns here, and the next choice is offered");
    IgnoreStatus(SignalProtocolEvent(kBeforeShellBootSignal),
                 "a notice to whoever listens: nothing here waits for them");
    IgnoreStatus(BootFvFileByGuid(kShellFile), "a boot that fails returns here, and the next choice is offered");
  }
  return record->noBoot ? EFI_NOT_STARTED : EFI_UNSUPPORTED;
}

void SelectBootFlowPage(const BootFlowRecord& record) {
  for (const PageRecord* page : Pages()) {
    const FormsetGuidRecord& formset = FormsetOf(*page);
    if (page->formId == record.page.formId && formset.formsetClass == record.page.formsetClass &&
        formset.subclass == record.page.formsetSubclass) {
      SetEnterSetupRequested(SetupRequest::BootFlowPage);
      FirstSetupPage = page->pageId;
      return;
    }
  }
}

[[nodiscard]] EFI_STATUS CheckBootToSetupRequest() {
  const EFI_STATUS status = WriteVariable(u"OsIndicationsSupported", kGlobalVariableGuid, kVolatileRuntimeVariable,
                                          BytesOf(EFI_OS_INDICATIONS_BOOT_TO_FW_UI));
  if (EFI_ERROR(status)) return status;

  constexpr CHAR16 kName[] = u"OsIndications";
  const VariableData indications = ReadVariableAlloc(kName, kGlobalVariableGuid);
  if (indications.outOfMemory) return EFI_OUT_OF_RESOURCES;
  if (!indications) return WriteVariable(kName, kGlobalVariableGuid, kStoredRuntimeVariable, BytesOf(uint64_t{0}));
  uint8_t& lowByte = indications.buffer[0];
  if (!(lowByte & EFI_OS_INDICATIONS_BOOT_TO_FW_UI)) return EFI_SUCCESS;
  LogIfFailed(WriteBootFlowVariable(BootFlow::FirmwareUi), u"WriteBootFlowVariable");
  lowByte &= ~EFI_OS_INDICATIONS_BOOT_TO_FW_UI;
  return WriteVariable(kName, kGlobalVariableGuid, indications.attributes, indications.Bytes());
}
