// The UEFI standard's basic types, status codes and GUIDs.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#define EFIAPI __attribute__((ms_abi))

using UINTN = uint64_t;
using INTN = int64_t;
using BOOLEAN = uint8_t;  // other drivers may store any non-zero byte, which a bool cannot hold
using CHAR8 = char;
using CHAR16 = char16_t;

using EFI_STATUS = UINTN;
using EFI_HANDLE = void*;
using EFI_EVENT = void*;
using EFI_TPL = UINTN;
using EFI_LBA = uint64_t;
using EFI_PHYSICAL_ADDRESS = uint64_t;

inline constexpr EFI_STATUS kErrorBit = EFI_STATUS{1} << 63;

constexpr bool EFI_ERROR(EFI_STATUS status) { return (status & kErrorBit) != 0; }

// For work that goes on after a failure.
constexpr void KeepFirstError(EFI_STATUS& status, EFI_STATUS next) {
  if (!EFI_ERROR(status)) status = next;
}

// Every status is looked at: a call that drops one does not build. A function says so with [[nodiscard]], a function
// pointer of a protocol with EFI_NODISCARD, where the standard attribute cannot stand.
#define EFI_NODISCARD [[gnu::warn_unused_result]]

// Where dropping a status is right, the call says so, and why:
//   IgnoreStatus(gBS->CloseEvent(timer), "a timer that has stopped is gone either way");
constexpr void IgnoreStatus(EFI_STATUS, const char* /*why*/) {}

// A pointer to a function that returns a status, whose every call is checked. Both compilers check a call through a
// struct's member marked EFI_NODISCARD, but through no other bare pointer reliably: not a callback's type, a parameter,
// a table's element or a copy. Those are StatusFunctions. One is as wide as the bare pointer and passed the same way,
// so it may also stand in a protocol, or where another driver or the firmware calls the function.
//   using ProgressNotify = StatusFunction<EFI_STATUS(EFIAPI*)(UINTN value, UINTN limit)>;
template <typename Pointer>
class StatusFunction {
 public:
  constexpr StatusFunction() = default;
  constexpr StatusFunction(Pointer function) : function_(function) {}
  // A lambda without captures, too.
  template <std::convertible_to<Pointer> Function>
  constexpr StatusFunction(Function function) : function_(function) {}

  template <typename... Arguments>
  [[nodiscard]] EFI_STATUS operator()(Arguments&&... arguments) const {
    return function_(static_cast<Arguments&&>(arguments)...);
  }

  constexpr explicit operator bool() const { return function_ != nullptr; }
  friend constexpr bool operator==(StatusFunction, StatusFunction) = default;

 private:
  Pointer function_ = nullptr;
};
static_assert(sizeof(StatusFunction<EFI_STATUS(EFIAPI*)()>) == sizeof(void*) &&
              std::is_trivially_copyable_v<StatusFunction<EFI_STATUS(EFIAPI*)()>>);

inline constexpr EFI_STATUS EFI_SUCCESS = 0;
inline constexpr EFI_STATUS EFI_WARN_UNKNOWN_GLYPH = 1;
inline constexpr EFI_STATUS EFI_WARN_DELETE_FAILURE = 2;
inline constexpr EFI_STATUS EFI_LOAD_ERROR = kErrorBit | 1;
inline constexpr EFI_STATUS EFI_INVALID_PARAMETER = kErrorBit | 2;
inline constexpr EFI_STATUS EFI_UNSUPPORTED = kErrorBit | 3;
inline constexpr EFI_STATUS EFI_BAD_BUFFER_SIZE = kErrorBit | 4;
inline constexpr EFI_STATUS EFI_BUFFER_TOO_SMALL = kErrorBit | 5;
inline constexpr EFI_STATUS EFI_NOT_READY = kErrorBit | 6;
inline constexpr EFI_STATUS EFI_DEVICE_ERROR = kErrorBit | 7;
inline constexpr EFI_STATUS EFI_WRITE_PROTECTED = kErrorBit | 8;
inline constexpr EFI_STATUS EFI_OUT_OF_RESOURCES = kErrorBit | 9;
inline constexpr EFI_STATUS EFI_VOLUME_CORRUPTED = kErrorBit | 10;
inline constexpr EFI_STATUS EFI_VOLUME_FULL = kErrorBit | 11;
inline constexpr EFI_STATUS EFI_NO_MEDIA = kErrorBit | 12;
inline constexpr EFI_STATUS EFI_MEDIA_CHANGED = kErrorBit | 13;
inline constexpr EFI_STATUS EFI_NOT_FOUND = kErrorBit | 14;
inline constexpr EFI_STATUS EFI_ACCESS_DENIED = kErrorBit | 15;
inline constexpr EFI_STATUS EFI_NO_RESPONSE = kErrorBit | 16;
inline constexpr EFI_STATUS EFI_NO_MAPPING = kErrorBit | 17;
inline constexpr EFI_STATUS EFI_TIMEOUT = kErrorBit | 18;
inline constexpr EFI_STATUS EFI_NOT_STARTED = kErrorBit | 19;
inline constexpr EFI_STATUS EFI_ALREADY_STARTED = kErrorBit | 20;
inline constexpr EFI_STATUS EFI_ABORTED = kErrorBit | 21;
inline constexpr EFI_STATUS EFI_ICMP_ERROR = kErrorBit | 22;
inline constexpr EFI_STATUS EFI_TFTP_ERROR = kErrorBit | 23;
inline constexpr EFI_STATUS EFI_PROTOCOL_ERROR = kErrorBit | 24;
inline constexpr EFI_STATUS EFI_INCOMPATIBLE_VERSION = kErrorBit | 25;
inline constexpr EFI_STATUS EFI_SECURITY_VIOLATION = kErrorBit | 26;
inline constexpr EFI_STATUS EFI_CRC_ERROR = kErrorBit | 27;
inline constexpr EFI_STATUS EFI_END_OF_MEDIA = kErrorBit | 28;
inline constexpr EFI_STATUS EFI_END_OF_FILE = kErrorBit | 31;
inline constexpr EFI_STATUS EFI_INVALID_LANGUAGE = kErrorBit | 32;

struct EFI_GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  bool operator==(const EFI_GUID&) const = default;
};
static_assert(sizeof(EFI_GUID) == 16);

// "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid. A malformed text does not compile.
consteval EFI_GUID operator""_guid(const char* text, size_t length) {
  if (length != 36) __builtin_trap();
  auto hex = [&text](int digits) {
    uint32_t value = 0;
    if (*text == '-') ++text;
    for (; digits > 0; --digits) {
      const char digit = *text++ | 0x20;
      if ((digit < '0' || digit > '9') && (digit < 'a' || digit > 'f')) __builtin_trap();
      value = value * 16 + (digit <= '9' ? digit - '0' : digit - 'a' + 10);
    }
    return value;
  };
  EFI_GUID guid{hex(8), static_cast<uint16_t>(hex(4)), static_cast<uint16_t>(hex(4)), {}};
  for (uint8_t& byte : guid.Data4) byte = hex(2);
  return guid;
}

struct EFI_TIME {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Pad1;
  uint32_t Nanosecond;
  int16_t TimeZone;
  uint8_t Daylight;
  uint8_t Pad2;
};
static_assert(sizeof(EFI_TIME) == 16);
