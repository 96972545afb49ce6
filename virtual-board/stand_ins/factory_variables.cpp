#include "engine/passwords/passwords.h"
#include "lib/variables.h"
#include "string_ids.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

// The platform offers the languages of the program's strings, and starts in English.
constexpr char kFirstLanguage[] = "en-US";
constexpr uint16_t kTimeoutSeconds = 3;
constexpr EngineSettings kEngineSettings{{}, {}, QuietBootMode::Fitted};

struct FactoryVariable {
  const CHAR16* name;
  const EFI_GUID& guid;
  uint32_t attributes;
  ByteView data;
};

}  // namespace

[[nodiscard]] EFI_STATUS CreateFactoryVariables() {
  // The list comes first: the variable driver checks the language against it.
  const FactoryVariable variables[] = {
      {u"PlatformLangCodes", kGlobalVariableGuid, kVolatileRuntimeVariable, BytesOf(kStringLanguageCodes)},
      {u"PlatformLang", kGlobalVariableGuid, kStoredRuntimeVariable, BytesOf(kFirstLanguage)},
      {u"Timeout", kGlobalVariableGuid, kStoredRuntimeVariable, BytesOf(kTimeoutSeconds)},
      {u"OXAZULSetup", kEngineSettingsGuid, kStoredBootVariable, BytesOf(kEngineSettings)},
  };
  EFI_STATUS result = EFI_SUCCESS;
  for (const FactoryVariable& variable : variables) {
    UINTN size = 0;
    if (gRT->GetVariable(variable.name, &variable.guid, nullptr, &size, nullptr) != EFI_NOT_FOUND) continue;
    const EFI_STATUS status = WriteVariable(variable.name, variable.guid, variable.attributes, variable.data);
    if (EFI_ERROR(status)) result = status;
  }
  return result;
}

}  // namespace vboard
