// The records that describe forms. The setup data stores them in these same layouts.
#pragma once

#include <span>

#include "forms/ifr/opcode.h"
#include "platform/efi/hii.h"

// As an HII handle: the program's own strings. A control with this handle belongs to no driver.
inline const EFI_HII_HANDLE kEngineStrings = reinterpret_cast<EFI_HII_HANDLE>(~UINTN{0});
// The handle of a page whose package list was removed and may yet come back.
inline const EFI_HII_HANDLE kRemovedPackage = reinterpret_cast<EFI_HII_HANDLE>(UINTN{0xFFFF});

inline constexpr EFI_STRING_ID kNoString = 0xFFFF;
inline constexpr uint16_t kRootPage = 0;
inline constexpr uint16_t kNoPage = 0xFFFF;

// PageRecord::flags
inline constexpr uint32_t kPageNotATab = 0x01;
inline constexpr uint32_t kPageModal = 0x10;
inline constexpr uint32_t kPageDynamic = 0x20;  // the top page of another driver's formset
inline constexpr uint32_t kPageStandardMap = 0x40;

// One form. Its controls are PageControls(page).
struct PageRecord {
  EFI_HII_HANDLE handle;  // null when no package list provides the form
  uint16_t formsetIndex;
  EFI_FORM_ID formId;
  uint16_t reserved1;
  EFI_STRING_ID title;
  uint16_t pageId;  // the page's index in the page list
  uint16_t parentPageId;
  uint32_t flags;
  uint32_t reserved2;
  uint32_t controlCount;

  bool IsPresent() const { return handle && handle != kRemovedPackage; }
};
static_assert(sizeof(PageRecord) == 32 && offsetof(PageRecord, pageId) == 16);

enum class ControlType : uint16_t {
  None = 0,
  Reference = 1,
  EngineEntry = 2,
  Text = 3,
  Date = 4,
  Time = 5,
  OneOf = 6,
  Subtitle = 8,
  InconsistentIf = 9,
  Checkbox = 10,
  Numeric = 11,
  Password = 13,
  EngineItem = 14,
  OrderedList = 15,
  String = 19,
  NoSubmitIf = 22,
  Action = 27,
  ResetButton = 28,
  Rule = 29,
  EngineReference = 30,
  Switch = 31,  // a check box shown as a switch
};

// ControlRecord::flags
inline constexpr uint32_t kControlVisible = 0x01;
inline constexpr uint32_t kControlAccessMask = 0x06;
inline constexpr uint32_t kControlResetRequired = 0x08;
inline constexpr uint32_t kControlReadOnly = 0x10;
inline constexpr uint32_t kControlInteractive = 0x20;
inline constexpr uint32_t kControlExpressionDefault = 0x40;  // the stored defaults are not usable
inline constexpr uint32_t kControlRefreshMask = 0xFF00;
inline constexpr uint32_t kControlRefreshEvent = 0x10000;
inline constexpr uint32_t kControlReadWrite = 0x20000;  // a READ, WRITE or MAP expression lies in its scope
inline constexpr int kControlAccessShift = 1;
inline constexpr int kControlRefreshShift = 8;

// What a control is to someone who gave the user password. Any value but Unset overrides the control's conditions.
enum class ControlAccess : uint8_t { Unset = 0, Open = 1, GreyedForUser = 2, HiddenForUser = 3 };

// One statement, question, check or rule. In the tables its default values follow it, so the functions that reach them
// must not be used on a copy.
struct ControlRecord {
  EFI_HII_HANDLE handle;  // null once its package list was removed
  uint32_t variableIndex;
  EFI_QUESTION_ID questionId;  // of a rule: the rule id; of a check or statement: 0
  EFI_STRING_ID devicePath;
  uint8_t furtherDefaultCount;
  uint8_t reserved1;
  EFI_QUESTION_ID targetQuestionId;
  ControlType type;
  uint16_t pageId;
  uint16_t targetPageId;  // kNoPage unless it is a reference
  uint16_t reserved2;
  uint32_t flags;
  EFI_STRING_ID help;
  // These two identify a control on its page from one boot to the next.
  uint16_t position;
  uint16_t scopeOpcodesBefore;
  uint16_t reserved3;
  const IfrOpcode* opcode;  // null for a check, and for the root page's own entries
  // The outermost condition around the control, or null. Of a check: its own opcode. Of a rule: its expression.
  const IfrOpcode* condition;
  uint16_t valueWidthCopy;
  uint16_t valueWidth;  // of each default; 0 when the control has none
  EFI_STRING_ID prompt;
  uint16_t reserved4;

  struct FurtherDefault {
    uint16_t id;
    std::span<const uint8_t> value;
  };

  bool IsCheck() const { return type == ControlType::InconsistentIf || type == ControlType::NoSubmitIf; }
  bool IsInteractive() const { return flags & kControlInteractive; }
  ControlAccess Access() const { return ControlAccess((flags & kControlAccessMask) >> kControlAccessShift); }
  // In fifths of a second; 0 for none.
  uint8_t RefreshInterval() const { return (flags & kControlRefreshMask) >> kControlRefreshShift; }

  std::span<const uint8_t> ManufacturingDefault() const { return {Values(), valueWidth}; }
  std::span<const uint8_t> StandardDefault() const { return {Values() + valueWidth, valueWidth}; }
  FurtherDefault FurtherDefaultAt(size_t index) const {
    const uint8_t* entry = Values() + FurtherDefaultOffset(index);
    return {static_cast<uint16_t>(entry[0] | entry[1] << 8), {entry + sizeof(uint16_t), valueWidth}};
  }

  // From the start of the values.
  size_t FurtherDefaultOffset(size_t index) const { return 2 * valueWidth + index * (sizeof(uint16_t) + valueWidth); }
  const uint8_t* Values() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  uint8_t* Values() { return reinterpret_cast<uint8_t*>(this + 1); }
  // With the values, padded so that another record can follow.
  size_t Size() const {
    return (sizeof(*this) + FurtherDefaultOffset(furtherDefaultCount) + alignof(ControlRecord) - 1) &
           ~(alignof(ControlRecord) - 1);
  }
};
static_assert(sizeof(ControlRecord) == 64 && offsetof(ControlRecord, type) == 20);
static_assert(offsetof(ControlRecord, position) == 34 && offsetof(ControlRecord, opcode) == 40);

// VariableRecord::flags
inline constexpr uint32_t kVariableNoWrite = 0x0002;
inline constexpr uint32_t kVariableCacheOnly = 0x0004;
inline constexpr uint32_t kVariableEfiStore = 0x1000;
inline constexpr uint32_t kVariableNameValue = 0x2000;
inline constexpr uint32_t kVariablePrivate = 0x4000;  // holds the value of one question that has no storage

inline constexpr size_t kVariableNameCapacity = 40;

// One setup variable. Its position in the variable list is its variable index.
struct VariableRecord {
  EFI_GUID guid;
  CHAR16 name[kVariableNameCapacity];  // always terminated
  uint32_t attributes;                 // 0 stands for non-volatile with boot and runtime access
  EFI_VARSTORE_ID varstoreId;
  uint16_t reserved1;
  uint32_t flags;
  EFI_STRING_ID nameStringId;
  EFI_QUESTION_ID privateQuestionId;  // with kVariablePrivate
  EFI_HII_HANDLE handle;              // null until a formset claims the variable
  uint16_t size;
  uint8_t reserved2[6];
};
static_assert(sizeof(VariableRecord) == 128 && offsetof(VariableRecord, handle) == 112);

// SpecialVariableRecord::flags
inline constexpr uint32_t kSpecialListAction = 0x01;   // activating a row acts by the list kind
inline constexpr uint32_t kSpecialLaunchFile = 0x02;   // launches the firmware file that the GUID names
inline constexpr uint32_t kSpecialLaunchPaths = 0x04;  // launches the first of the '|'-separated paths in the name
inline constexpr uint32_t kSpecialNotifyFirst = 0x08;  // the driver gets CHANGED before the list is expanded

enum class SpecialListKind : uint16_t {
  None = 0,
  BootEntries = 1,
  ExitActions = 2,
  LinkTable = 3,
  Languages = 5,
  LegacyGroups = 7,
  HddSecurity = 8,
  DynamicPages = 14,
  DriverHealthDrivers = 16,
  DriverHealthControllers = 17,
  DriverOptions = 18,
};

// Makes a control whose condition tests a variable with this GUID a list template or an action.
struct SpecialVariableRecord {
  EFI_GUID guid;
  CHAR16 name[kVariableNameCapacity];  // always terminated
  uint32_t flags;
  SpecialListKind kind;
  uint8_t reserved[26];
};
static_assert(sizeof(SpecialVariableRecord) == sizeof(VariableRecord));

struct FormsetGuidRecord {
  EFI_GUID guid;
  uint16_t formsetClass;
  uint16_t subclass;

  bool operator==(const FormsetGuidRecord&) const = default;
};
static_assert(sizeof(FormsetGuidRecord) == 20);

// The board's own formset.
inline constexpr EFI_GUID kBoardFormsetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

// A count, followed by that many 32-bit offsets of records.
struct OffsetList {
  uint32_t count;
};
