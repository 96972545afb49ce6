// The variables that the program knows by index, and those that turn controls into lists and actions.
#include <string>

#include "engine/boot/boot_entries.h"
#include "engine/boot/option_kinds.h"
#include "engine/passwords/passwords.h"
#include "forms/packages/all_forms.h"
#include "forms/variables/variable_index.h"
#include "lib/text.h"
#include "platform/partners/legacy_bios.h"
#include "tools/setup_data/board.h"

namespace setup_data {
namespace {

constexpr EFI_GUID kRootFormset = "3F1D8B26-70A4-4C59-B3E7-92C05A6D41F8"_guid;
constexpr EFI_GUID kHddSecurity = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;
constexpr EFI_GUID kSystemAccess = "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid;
constexpr EFI_GUID kHealthControllers = "58279C2D-FB19-466E-B42E-CD437016DC25"_guid;
constexpr EFI_GUID kBoardStatus = "5E0C7B34-A1D8-4F62-9B47-E3268C5D01FA"_guid;
constexpr EFI_GUID kShellFile = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;
// For the variables that only setup itself uses. A special variable is known by its GUID alone, so each has its own.
constexpr EFI_GUID kInternal = "A47C19E2-5B38-4D70-86F1-0E9D3C72B5A4"_guid;
constexpr EFI_GUID kLinkTable = "6B92D4F0-1C57-4E83-A9B6-7D30E5184C2F"_guid;
constexpr EFI_GUID kHealthDrivers = "D1E68A35-42F9-4B07-9C5D-83A7B0264E19"_guid;
constexpr EFI_GUID kExitActions = "27F5B3C8-9E04-4A61-BD72-5C18F6A930DE"_guid;
constexpr EFI_GUID kShellPaths = "8C40E7A9-D213-4F6B-A58E-19B4C7025D63"_guid;

constexpr uint32_t kVolatile = EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr uint32_t kStored = kVolatile | EFI_VARIABLE_NON_VOLATILE;
constexpr uint32_t kPublic = kStored | EFI_VARIABLE_RUNTIME_ACCESS;

constexpr uint32_t kSaved = 0;
constexpr uint32_t kReadOnly = kVariableNoWrite;
constexpr uint32_t kScratch = kVariableNoWrite | kVariableCacheOnly;
// Outside the index ranges that are always kept with the variable services, a variable has to say that it is.
constexpr uint32_t kEfi = kVariableEfiStore;

constexpr uint16_t kAnySize = 0;
constexpr EFI_VARSTORE_ID kResetPendingStore = 0xF017;

// Indices up to here have a fixed route to storage, so no other driver's variable may land on one.
constexpr size_t kFixedVariableCount = 55;

struct FixedVariable {
  uint32_t index;
  const CHAR16* name;
  EFI_GUID guid;
  uint16_t size;
  uint32_t attributes;
  uint32_t flags;
  EFI_VARSTORE_ID varstoreId = 0;
};

// The forms reach one of these by declaring a store with its GUID, name and size. Setting a variable at index 4, 9-15,
// 17-20, 22 or 24-30 does not count as a change of the settings.
// clang-format off
constexpr FixedVariable kFixedVariables[] = {
    {VARIDX_SETUP,                u"Setup",             kSetupVariableGuid,    441,      kPublic,   kSaved},
    {VARIDX_LANGUAGE,             u"PlatformLang",      kGlobalVariableGuid,   kAnySize, kPublic,   kSaved},
    {VARIDX_TIMEOUT,              u"Timeout",           kGlobalVariableGuid,   2,        kPublic,   kSaved},
    {VARIDX_USER_DEFAULTS,        u"UserDefaults",      kInternal,             kAnySize, kStored,   kSaved},
    {VARIDX_LINK_TABLE,           u"LinkTable",         kLinkTable,            kAnySize, kVolatile, kReadOnly},
    {VARIDX_ENGINE_SETTINGS,      u"OXAZULSetup",       kEngineSettingsGuid,   81,       kStored,   kSaved},
    {VARIDX_HDD_SECURITY,         u"IDESecDev",         kHddSecurity,          146,      kVolatile, kSaved},
    {VARIDX_BOOT_ORDER,           u"BootOrder",         kGlobalVariableGuid,   kAnySize, kPublic,   kSaved},
    {VARIDX_LEGACY_DEV_ORDER,     u"LegacyDevOrder",    kLegacyDevOrderGuid,   kAnySize, kPublic,   kSaved},
    {VARIDX_DELETE_BOOT_OPTION,   u"DelBootOption",     kInternal,             2,        kVolatile, kScratch},
    {VARIDX_ADD_BOOT_OPTION,      u"AddBootOption",     kInternal,             2,        kVolatile, kScratch},
    {VARIDX_BOOT_OPTION_COUNT,    u"BootManager",       kBootManagerGuid,      2,        kVolatile, kReadOnly},
    {VARIDX_BOOT_ENTRY_COUNT,     u"BootNowCount",      kBootNowCountGuid,     2,        kVolatile, kReadOnly},
    {VARIDX_LEGACY_GROUP_COUNT,   u"LegacyDev",         kLegacyDevOrderGuid,   2,        kVolatile, kReadOnly},
    {VARIDX_BOOT_NOW,             u"LegacyGroup",       kLegacyDevOrderGuid,   2,        kVolatile, kReadOnly},
    {16,                          u"SystemAccess",      kSystemAccess,         1,        kVolatile, kEfi | kReadOnly},
    {17,                          u"DrvHealthCount",    kHealthDrivers,        2,        kVolatile, kEfi | kReadOnly},
    {VARIDX_DYNAMIC_PAGES,        u"DynamicPageCount",  kDynamicPageCountGuid, 8,        kVolatile, kEfi | kReadOnly},
    {19,                          u"DrvHealthCtrlCnt",  kHealthControllers,    8,        kVolatile, kEfi | kReadOnly},
    {20,                          u"PlatformLangCodes", kGlobalVariableGuid,   kAnySize, kVolatile, kEfi | kReadOnly},
    {VARIDX_DRIVER_OPTION_COUNT,  u"DriverManager",     kDriverManagerGuid,    2,        kVolatile, kReadOnly},
    {VARIDX_DRIVER_ORDER,         u"DriverOrder",       kGlobalVariableGuid,   kAnySize, kPublic,   kSaved},
    {VARIDX_ADD_DRIVER_OPTION,    u"AddDriverOption",   kInternal,             2,        kVolatile, kScratch},
    {VARIDX_DELETE_DRIVER_OPTION, u"DelDriverOption",   kInternal,             2,        kVolatile, kScratch},
    {26,                          u"ResetPending",      kInternal,             2,        kVolatile, kEfi, kResetPendingStore},
    {27,                          u"ExitAction",        kExitActions,          2,        kVolatile, kScratch},
    {28,                          u"LaunchShell",       kShellFile,            2,        kVolatile, kScratch},
    {29,                          u"LaunchShellFile",   kShellPaths,           2,        kVolatile, kScratch},
    {30,                          u"BoardStatus",       kBoardStatus,          4,        kVolatile, kReadOnly},
    {31,                          u"SecureVarPresent",  kBoardFormsetGuid,     6,        kVolatile, kReadOnly},
    {32,                          u"SetupMode",         kGlobalVariableGuid,   1,        kVolatile, kReadOnly},
    {33,                          u"SecureBoot",        kGlobalVariableGuid,   1,        kVolatile, kReadOnly},
    {34,                          u"VendorKeys",        kGlobalVariableGuid,   1,        kVolatile, kReadOnly},
    {35,                          u"AuditMode",         kGlobalVariableGuid,   1,        kVolatile, kReadOnly},
    {36,                          u"DeployedMode",      kGlobalVariableGuid,   1,        kVolatile, kReadOnly},
};

constexpr SpecialVariableRecord kSpecialVariables[] = {
    {kGlobalVariableGuid,   u"PlatformLangCodes", 0,                  SpecialListKind::Languages},
    {kBootManagerGuid,      u"BootManager",       0,                  SpecialListKind::BootEntries},
    {kBootNowCountGuid,     u"BootNowCount",      kSpecialListAction, SpecialListKind::BootEntries},
    {kDriverManagerGuid,    u"DriverManager",     0,                  SpecialListKind::DriverOptions},
    {kLegacyDevOrderGuid,   u"LegacyDev",         kSpecialListAction, SpecialListKind::LegacyGroups},
    {kHddSecurity,          u"IDESecDev",         kSpecialListAction, SpecialListKind::HddSecurity},
    {kLinkTable,            u"LinkTable",         kSpecialListAction, SpecialListKind::LinkTable},
    {kDynamicPageCountGuid, u"DynamicPageCount",  0,                  SpecialListKind::DynamicPages},
    {kHealthDrivers,        u"DrvHealthCount",    kSpecialListAction, SpecialListKind::DriverHealthDrivers},
    {kHealthControllers,    u"DrvHealthCtrlCnt",  kSpecialListAction, SpecialListKind::DriverHealthControllers},
    {kExitActions,          u"ExitAction",        kSpecialListAction, SpecialListKind::ExitActions},
    {kShellFile,            u"LaunchShell",       kSpecialLaunchFile},
    {kShellPaths,           u"\\shellx64.efi|\\EFI\\BOOT\\shellx64.efi", kSpecialLaunchFile | kSpecialLaunchPaths},
};
// clang-format on

VariableRecord RecordOf(const FixedVariable& variable) {
  VariableRecord record{.guid = variable.guid,
                        .attributes = variable.attributes,
                        .varstoreId = variable.varstoreId,
                        .flags = variable.flags,
                        .size = variable.size};
  StrCopy(record.name, variable.name);
  return record;
}

VariableRecord Filler(uint32_t index) {
  const std::string name = "Unused" + std::to_string(index);
  return RecordOf({index, std::u16string(name.begin(), name.end()).c_str(), kInternal, 0, kVolatile, kScratch});
}

}  // namespace

Content BoardContent() {
  Content content{.pages = {{.record = {.flags = kPageNotATab}}},
                  .formsets = {{{kRootFormset, 0, 0}}, {{kBoardFormsetGuid, 1, 0}}},
                  .specialVariables = {std::begin(kSpecialVariables), std::end(kSpecialVariables)}};
  for (uint32_t index = 0; index < kFixedVariableCount; ++index) content.variables.push_back(Filler(index));
  for (const FixedVariable& variable : kFixedVariables) content.variables.at(variable.index) = RecordOf(variable);
  return content;
}

}  // namespace setup_data
