#include "forms/packages/ref_targets.h"

#include <optional>

#include "forms/ifr/reference.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_protocols.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "platform/protocol.h"

namespace {

// The first page of the driver whose device path reads so.
std::optional<uint16_t> FindPageByDevicePath(const CHAR16* path) {
  EFI_HII_HANDLE lastTried = nullptr;
  for (const PageRecord* page : Pages().subspan(1)) {
    if (!page->IsPresent() || page->handle == lastTried) continue;
    lastTried = page->handle;
    const auto text = GetDevicePathText(GetPackageListDevicePath(page->handle));
    if (text && StrEqual(text.get(), path)) return page->pageId;
  }
  return std::nullopt;
}

// Null for a string that is absent or empty.
PoolPtr<CHAR16> GetPathString(const ControlRecord& control, EFI_STRING_ID id) {
  auto path = id == 0 ? nullptr : GetHiiString(control.handle, id);
  if (path && *path == u'\0') path.reset();
  return path;
}

std::optional<uint16_t> FindPageByForm(const EFI_GUID& formset, EFI_FORM_ID formId) {
  uint16_t pageId = 0;
  if (formset == EFI_GUID{} || EFI_ERROR(FindPageByFormsetAndForm(formset, formId, pageId))) return std::nullopt;
  return pageId;
}

bool HoldsQuestion(const PageRecord& page, EFI_QUESTION_ID questionId) {
  const auto controls = PageControls(page);
  return std::any_of(controls.begin(), controls.end(),
                     [&](const ControlRecord* control) { return control->questionId == questionId; });
}

// The opcode names no target: the standard default does.
void ResolveByValue(ControlRecord& control) {
  const EFI_HII_REF value = *ReadAt<EFI_HII_REF>(control.StandardDefault(), 0);
  const EFI_GUID formset = *ReadAt<EFI_GUID>(BytesOf(value), offsetof(EFI_HII_REF, FormSetGuid));
  const auto path = GetPathString(control, value.DevicePath);
  const auto target = path ? FindPageByDevicePath(path.get()) : FindPageByForm(formset, value.FormId);
  const bool found = target && HoldsQuestion(*FindPage(*target), value.QuestionId);
  control.targetPageId = found ? *target : control.pageId;
  control.targetQuestionId = found ? value.QuestionId : 0;
}

void ResolveByDevicePath(ControlRecord& control, const Reference& reference) {
  const auto path = GetPathString(control, reference.devicePath);
  const auto target = path ? FindPageByDevicePath(path.get()) : std::nullopt;
  control.targetPageId = target.value_or(control.pageId);
}

// Going back from the other formset's page then returns to the reference.
void ResolveByFormset(ControlRecord& control, const Reference& reference) {
  const auto target = FindPageByForm(reference.formset, reference.formId);
  if (target) {
    control.targetPageId = *target;
    SetPageParent(*FindPage(*target), control.pageId);
  } else if (const PageRecord* old = FindPage(control.targetPageId); !old || !old->IsPresent()) {
    control.targetPageId = control.pageId;
  }
}

// A reference within the formset has its target from the parser.
void ResolveRefTarget(ControlRecord& control, const EFI_GUID& ownFormset) {
  const size_t length = control.opcode->Length;
  const Reference reference = ReadReference(control.opcode);
  if (length == offsetof(EFI_IFR_REF4, FormId) && control.valueWidth == sizeof(EFI_HII_REF)) {
    ResolveByValue(control);
  } else if (length >= sizeof(EFI_IFR_REF4)) {
    ResolveByDevicePath(control, reference);
  } else if (reference.LeavesFormset(ownFormset)) {
    ResolveByFormset(control, reference);
  }
}

}  // namespace

void ResolveRefTargets() {
  for (const PageRecord* page : Pages()) {
    for (ControlRecord* control : PageControls(*page)) {
      if (control->handle && IsOpcode(control->opcode, EFI_IFR_REF_OP))
        ResolveRefTarget(*control, FormsetOf(*page).guid);
    }
  }
}

[[nodiscard]] EFI_STATUS FindPageByFormsetAndForm(const EFI_GUID& formset, EFI_FORM_ID formId, uint16_t& pageId) {
  for (const PageRecord* page : Pages()) {
    if (!page->IsPresent() || page->formId != formId || FormsetOf(*page).guid != formset) continue;
    pageId = page->pageId;
    return EFI_SUCCESS;
  }
  return EFI_INVALID_PARAMETER;
}

const EFI_DEVICE_PATH_PROTOCOL* GetPackageListDevicePath(EFI_HII_HANDLE handle) {
  EFI_HANDLE driver = nullptr;
  if (!gHiiDatabase || EFI_ERROR(gHiiDatabase->GetPackageListHandle(gHiiDatabase, handle, &driver))) return nullptr;
  return HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(driver);
}

PoolPtr<CHAR16> GetDevicePathText(const EFI_DEVICE_PATH_PROTOCOL* path) {
  const auto* converter = LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>();
  return PoolPtr<CHAR16>{path && converter ? converter->ConvertDevicePathToText(path, false, false) : nullptr};
}
