// The system table with its boot and runtime services.
#pragma once

#include "platform/efi/base.h"

struct EFI_DEVICE_PATH_PROTOCOL;
struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL;
struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

struct EFI_TABLE_HEADER {
  uint64_t Signature;
  uint32_t Revision;
  uint32_t HeaderSize;
  uint32_t CRC32;
  uint32_t Reserved;
};

// Memory

enum EFI_ALLOCATE_TYPE : uint32_t { AllocateAnyPages, AllocateMaxAddress, AllocateAddress };

enum EFI_MEMORY_TYPE : uint32_t {
  EfiReservedMemoryType,
  EfiLoaderCode,
  EfiLoaderData,
  EfiBootServicesCode,
  EfiBootServicesData,
  EfiRuntimeServicesCode,
  EfiRuntimeServicesData,
  EfiConventionalMemory,
  EfiUnusableMemory,
  EfiACPIReclaimMemory,
  EfiACPIMemoryNVS,
};

inline constexpr UINTN EFI_PAGE_SIZE = 4096;

constexpr UINTN EFI_SIZE_TO_PAGES(UINTN size) { return size / EFI_PAGE_SIZE + (size % EFI_PAGE_SIZE != 0); }

struct EFI_MEMORY_DESCRIPTOR {
  EFI_MEMORY_TYPE Type;
  EFI_PHYSICAL_ADDRESS PhysicalStart;
  uint64_t VirtualStart;
  uint64_t NumberOfPages;
  uint64_t Attribute;
};

// Events

inline constexpr EFI_TPL TPL_APPLICATION = 4;
inline constexpr EFI_TPL TPL_CALLBACK = 8;
inline constexpr EFI_TPL TPL_NOTIFY = 16;
inline constexpr EFI_TPL TPL_HIGH_LEVEL = 31;

inline constexpr uint32_t EVT_TIMER = 0x80000000;
inline constexpr uint32_t EVT_NOTIFY_WAIT = 0x100;
inline constexpr uint32_t EVT_NOTIFY_SIGNAL = 0x200;
inline constexpr uint32_t EVT_SIGNAL_EXIT_BOOT_SERVICES = 0x201;

inline constexpr EFI_GUID kReadyToBootEventGroup = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"_guid;

enum EFI_TIMER_DELAY : uint32_t { TimerCancel, TimerPeriodic, TimerRelative };

using EFI_EVENT_NOTIFY = void(EFIAPI*)(EFI_EVENT event, void* context);

// Handles and protocols

enum EFI_INTERFACE_TYPE : uint32_t { EFI_NATIVE_INTERFACE };
enum EFI_LOCATE_SEARCH_TYPE : uint32_t { AllHandles, ByRegisterNotify, ByProtocol };

inline constexpr uint32_t EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL = 0x01;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_GET_PROTOCOL = 0x02;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_TEST_PROTOCOL = 0x04;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER = 0x08;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_BY_DRIVER = 0x10;
inline constexpr uint32_t EFI_OPEN_PROTOCOL_EXCLUSIVE = 0x20;

struct EFI_OPEN_PROTOCOL_INFORMATION_ENTRY {
  EFI_HANDLE AgentHandle;
  EFI_HANDLE ControllerHandle;
  uint32_t Attributes;
  uint32_t OpenCount;
};

struct EFI_BOOT_SERVICES {
  EFI_TABLE_HEADER Hdr;

  EFI_TPL(EFIAPI* RaiseTPL)(EFI_TPL level);
  void(EFIAPI* RestoreTPL)(EFI_TPL level);

  EFI_NODISCARD EFI_STATUS(EFIAPI* AllocatePages)(EFI_ALLOCATE_TYPE, EFI_MEMORY_TYPE, UINTN pages,
                                                  EFI_PHYSICAL_ADDRESS* memory);
  EFI_NODISCARD EFI_STATUS(EFIAPI* FreePages)(EFI_PHYSICAL_ADDRESS memory, UINTN pages);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetMemoryMap)(UINTN* size, EFI_MEMORY_DESCRIPTOR* map, UINTN* key,
                                                 UINTN* descriptorSize, uint32_t* descriptorVersion);
  EFI_NODISCARD EFI_STATUS(EFIAPI* AllocatePool)(EFI_MEMORY_TYPE, UINTN size, void** buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* FreePool)(void* buffer);

  EFI_NODISCARD EFI_STATUS(EFIAPI* CreateEvent)(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY, void* context,
                                                EFI_EVENT* event);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetTimer)(EFI_EVENT, EFI_TIMER_DELAY, uint64_t hundredsOfNanoseconds);
  EFI_NODISCARD EFI_STATUS(EFIAPI* WaitForEvent)(UINTN count, EFI_EVENT* events, UINTN* index);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SignalEvent)(EFI_EVENT);
  EFI_NODISCARD EFI_STATUS(EFIAPI* CloseEvent)(EFI_EVENT);
  EFI_NODISCARD EFI_STATUS(EFIAPI* CheckEvent)(EFI_EVENT);

  EFI_NODISCARD EFI_STATUS(EFIAPI* InstallProtocolInterface)(EFI_HANDLE*, const EFI_GUID*, EFI_INTERFACE_TYPE,
                                                             void* interface);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReinstallProtocolInterface)(EFI_HANDLE, const EFI_GUID*, void* old,
                                                               void* replacement);
  EFI_NODISCARD EFI_STATUS(EFIAPI* UninstallProtocolInterface)(EFI_HANDLE, const EFI_GUID*, void* interface);
  EFI_NODISCARD EFI_STATUS(EFIAPI* HandleProtocol)(EFI_HANDLE, const EFI_GUID*, void** interface);
  void* Reserved;
  EFI_NODISCARD EFI_STATUS(EFIAPI* RegisterProtocolNotify)(const EFI_GUID*, EFI_EVENT, void** registration);
  EFI_NODISCARD EFI_STATUS(EFIAPI* LocateHandle)(EFI_LOCATE_SEARCH_TYPE, const EFI_GUID*, void* key, UINTN* size,
                                                 EFI_HANDLE* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* LocateDevicePath)(const EFI_GUID*, const EFI_DEVICE_PATH_PROTOCOL** path,
                                                     EFI_HANDLE* device);
  EFI_NODISCARD EFI_STATUS(EFIAPI* InstallConfigurationTable)(const EFI_GUID*, void* table);

  EFI_NODISCARD EFI_STATUS(EFIAPI* LoadImage)(BOOLEAN bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL*,
                                              const void* source, UINTN size, EFI_HANDLE* image);
  EFI_NODISCARD EFI_STATUS(EFIAPI* StartImage)(EFI_HANDLE image, UINTN* exitDataSize, CHAR16** exitData);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Exit)(EFI_HANDLE image, EFI_STATUS status, UINTN exitDataSize, CHAR16* exitData);
  EFI_NODISCARD EFI_STATUS(EFIAPI* UnloadImage)(EFI_HANDLE image);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ExitBootServices)(EFI_HANDLE image, UINTN mapKey);

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetNextMonotonicCount)(uint64_t* count);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Stall)(UINTN microseconds);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetWatchdogTimer)(UINTN seconds, uint64_t code, UINTN dataSize, const CHAR16* data);

  EFI_NODISCARD EFI_STATUS(EFIAPI* ConnectController)(EFI_HANDLE controller, EFI_HANDLE* drivers,
                                                      const EFI_DEVICE_PATH_PROTOCOL* remaining, BOOLEAN recursive);
  EFI_NODISCARD EFI_STATUS(EFIAPI* DisconnectController)(EFI_HANDLE controller, EFI_HANDLE driver, EFI_HANDLE child);

  EFI_NODISCARD EFI_STATUS(EFIAPI* OpenProtocol)(EFI_HANDLE, const EFI_GUID*, void** interface, EFI_HANDLE agent,
                                                 EFI_HANDLE controller, uint32_t attributes);
  EFI_NODISCARD EFI_STATUS(EFIAPI* CloseProtocol)(EFI_HANDLE, const EFI_GUID*, EFI_HANDLE agent, EFI_HANDLE controller);
  EFI_NODISCARD EFI_STATUS(EFIAPI* OpenProtocolInformation)(EFI_HANDLE, const EFI_GUID*,
                                                            EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries,
                                                            UINTN* count);

  EFI_NODISCARD EFI_STATUS(EFIAPI* ProtocolsPerHandle)(EFI_HANDLE, EFI_GUID*** protocols, UINTN* count);
  EFI_NODISCARD EFI_STATUS(EFIAPI* LocateHandleBuffer)(EFI_LOCATE_SEARCH_TYPE, const EFI_GUID*, void* key, UINTN* count,
                                                       EFI_HANDLE** handles);
  EFI_NODISCARD EFI_STATUS(EFIAPI* LocateProtocol)(const EFI_GUID*, void* registration, void** interface);
  void* InstallMultipleProtocolInterfaces;
  void* UninstallMultipleProtocolInterfaces;

  EFI_NODISCARD EFI_STATUS(EFIAPI* CalculateCrc32)(const void* data, UINTN size, uint32_t* crc);
  void(EFIAPI* CopyMem)(void* to, const void* from, UINTN size);
  void(EFIAPI* SetMem)(void* buffer, UINTN size, uint8_t value);
  EFI_NODISCARD EFI_STATUS(EFIAPI* CreateEventEx)(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY, void* context,
                                                  const EFI_GUID* group, EFI_EVENT* event);
};
static_assert(offsetof(EFI_BOOT_SERVICES, LoadImage) == 200 && sizeof(EFI_BOOT_SERVICES) == 376);

// Variables and reset

inline constexpr EFI_GUID kGlobalVariableGuid = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;

inline constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x1;
inline constexpr uint32_t EFI_VARIABLE_BOOTSERVICE_ACCESS = 0x2;
inline constexpr uint32_t EFI_VARIABLE_RUNTIME_ACCESS = 0x4;

// The four combinations in use.
inline constexpr uint32_t kVolatileBootVariable = EFI_VARIABLE_BOOTSERVICE_ACCESS;
inline constexpr uint32_t kStoredBootVariable = kVolatileBootVariable | EFI_VARIABLE_NON_VOLATILE;
inline constexpr uint32_t kVolatileRuntimeVariable = kVolatileBootVariable | EFI_VARIABLE_RUNTIME_ACCESS;
inline constexpr uint32_t kStoredRuntimeVariable = kVolatileRuntimeVariable | EFI_VARIABLE_NON_VOLATILE;

enum EFI_RESET_TYPE : uint32_t { EfiResetCold, EfiResetWarm, EfiResetShutdown };

struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetTime)(EFI_TIME* time, void* capabilities);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetTime)(const EFI_TIME* time);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetWakeupTime)(BOOLEAN* enabled, BOOLEAN* pending, EFI_TIME* time);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetWakeupTime)(BOOLEAN enable, const EFI_TIME* time);

  void* SetVirtualAddressMap;
  void* ConvertPointer;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetVariable)(const CHAR16* name, const EFI_GUID*, uint32_t* attributes, UINTN* size,
                                                void* data);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetNextVariableName)(UINTN* nameSize, CHAR16* name, EFI_GUID*);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetVariable)(const CHAR16* name, const EFI_GUID*, uint32_t attributes, UINTN size,
                                                const void* data);

  void* GetNextHighMonotonicCount;
  void(EFIAPI* ResetSystem)(EFI_RESET_TYPE, EFI_STATUS reason, UINTN dataSize, const void* data);

  void* UpdateCapsule;
  void* QueryCapsuleCapabilities;
  void* QueryVariableInfo;
};
static_assert(offsetof(EFI_RUNTIME_SERVICES, GetVariable) == 72 && sizeof(EFI_RUNTIME_SERVICES) == 136);

struct EFI_CONFIGURATION_TABLE {
  EFI_GUID VendorGuid;
  void* VendorTable;
};

struct EFI_SYSTEM_TABLE {
  EFI_TABLE_HEADER Hdr;
  const CHAR16* FirmwareVendor;
  uint32_t FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn;
  EFI_HANDLE ConsoleOutHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut;
  EFI_HANDLE StandardErrorHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* StdErr;
  EFI_RUNTIME_SERVICES* RuntimeServices;
  EFI_BOOT_SERVICES* BootServices;
  UINTN NumberOfTableEntries;
  EFI_CONFIGURATION_TABLE* ConfigurationTable;
};
static_assert(sizeof(EFI_SYSTEM_TABLE) == 120);

// Set once, before an image's own entry point runs.
inline EFI_HANDLE gImageHandle;
inline EFI_SYSTEM_TABLE* gST;
inline EFI_BOOT_SERVICES* gBS;
inline EFI_RUNTIME_SERVICES* gRT;

inline void BindServiceTables(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
  gImageHandle = image;
  gST = system;
  gBS = system->BootServices;
  gRT = system->RuntimeServices;
}
