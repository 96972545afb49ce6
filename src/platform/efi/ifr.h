// The UEFI standard's Internal Forms Representation. Opcodes lie unaligned in a package and may be shorter than their
// struct, so read them through forms/ifr/opcode.h. A struct ends where the opcode's variable-length tail begins.
#pragma once

#include "platform/efi/base.h"

enum : uint8_t {
  EFI_IFR_FORM_OP = 0x01,
  EFI_IFR_SUBTITLE_OP = 0x02,
  EFI_IFR_TEXT_OP = 0x03,
  EFI_IFR_IMAGE_OP = 0x04,
  EFI_IFR_ONE_OF_OP = 0x05,
  EFI_IFR_CHECKBOX_OP = 0x06,
  EFI_IFR_NUMERIC_OP = 0x07,
  EFI_IFR_PASSWORD_OP = 0x08,
  EFI_IFR_ONE_OF_OPTION_OP = 0x09,
  EFI_IFR_SUPPRESS_IF_OP = 0x0A,
  EFI_IFR_LOCKED_OP = 0x0B,
  EFI_IFR_ACTION_OP = 0x0C,
  EFI_IFR_RESET_BUTTON_OP = 0x0D,
  EFI_IFR_FORM_SET_OP = 0x0E,
  EFI_IFR_REF_OP = 0x0F,
  EFI_IFR_NO_SUBMIT_IF_OP = 0x10,
  EFI_IFR_INCONSISTENT_IF_OP = 0x11,
  EFI_IFR_EQ_ID_VAL_OP = 0x12,
  EFI_IFR_EQ_ID_ID_OP = 0x13,
  EFI_IFR_EQ_ID_VAL_LIST_OP = 0x14,
  EFI_IFR_AND_OP = 0x15,
  EFI_IFR_OR_OP = 0x16,
  EFI_IFR_NOT_OP = 0x17,
  EFI_IFR_RULE_OP = 0x18,
  EFI_IFR_GRAY_OUT_IF_OP = 0x19,
  EFI_IFR_DATE_OP = 0x1A,
  EFI_IFR_TIME_OP = 0x1B,
  EFI_IFR_STRING_OP = 0x1C,
  EFI_IFR_REFRESH_OP = 0x1D,
  EFI_IFR_DISABLE_IF_OP = 0x1E,
  EFI_IFR_ANIMATION_OP = 0x1F,
  EFI_IFR_TO_LOWER_OP = 0x20,
  EFI_IFR_TO_UPPER_OP = 0x21,
  EFI_IFR_MAP_OP = 0x22,
  EFI_IFR_ORDERED_LIST_OP = 0x23,
  EFI_IFR_VARSTORE_OP = 0x24,
  EFI_IFR_VARSTORE_NAME_VALUE_OP = 0x25,
  EFI_IFR_VARSTORE_EFI_OP = 0x26,
  EFI_IFR_VARSTORE_DEVICE_OP = 0x27,
  EFI_IFR_VERSION_OP = 0x28,
  EFI_IFR_END_OP = 0x29,
  EFI_IFR_MATCH_OP = 0x2A,
  EFI_IFR_GET_OP = 0x2B,
  EFI_IFR_SET_OP = 0x2C,
  EFI_IFR_READ_OP = 0x2D,
  EFI_IFR_WRITE_OP = 0x2E,
  EFI_IFR_EQUAL_OP = 0x2F,
  EFI_IFR_NOT_EQUAL_OP = 0x30,
  EFI_IFR_GREATER_THAN_OP = 0x31,
  EFI_IFR_GREATER_EQUAL_OP = 0x32,
  EFI_IFR_LESS_THAN_OP = 0x33,
  EFI_IFR_LESS_EQUAL_OP = 0x34,
  EFI_IFR_BITWISE_AND_OP = 0x35,
  EFI_IFR_BITWISE_OR_OP = 0x36,
  EFI_IFR_BITWISE_NOT_OP = 0x37,
  EFI_IFR_SHIFT_LEFT_OP = 0x38,
  EFI_IFR_SHIFT_RIGHT_OP = 0x39,
  EFI_IFR_ADD_OP = 0x3A,
  EFI_IFR_SUBTRACT_OP = 0x3B,
  EFI_IFR_MULTIPLY_OP = 0x3C,
  EFI_IFR_DIVIDE_OP = 0x3D,
  EFI_IFR_MODULO_OP = 0x3E,
  EFI_IFR_RULE_REF_OP = 0x3F,
  EFI_IFR_QUESTION_REF1_OP = 0x40,
  EFI_IFR_QUESTION_REF2_OP = 0x41,
  EFI_IFR_UINT8_OP = 0x42,
  EFI_IFR_UINT16_OP = 0x43,
  EFI_IFR_UINT32_OP = 0x44,
  EFI_IFR_UINT64_OP = 0x45,
  EFI_IFR_TRUE_OP = 0x46,
  EFI_IFR_FALSE_OP = 0x47,
  EFI_IFR_TO_UINT_OP = 0x48,
  EFI_IFR_TO_STRING_OP = 0x49,
  EFI_IFR_TO_BOOLEAN_OP = 0x4A,
  EFI_IFR_MID_OP = 0x4B,
  EFI_IFR_FIND_OP = 0x4C,
  EFI_IFR_TOKEN_OP = 0x4D,
  EFI_IFR_STRING_REF1_OP = 0x4E,
  EFI_IFR_STRING_REF2_OP = 0x4F,
  EFI_IFR_CONDITIONAL_OP = 0x50,
  EFI_IFR_QUESTION_REF3_OP = 0x51,
  EFI_IFR_ZERO_OP = 0x52,
  EFI_IFR_ONE_OP = 0x53,
  EFI_IFR_ONES_OP = 0x54,
  EFI_IFR_UNDEFINED_OP = 0x55,
  EFI_IFR_LENGTH_OP = 0x56,
  EFI_IFR_DUP_OP = 0x57,
  EFI_IFR_THIS_OP = 0x58,
  EFI_IFR_SPAN_OP = 0x59,
  EFI_IFR_VALUE_OP = 0x5A,
  EFI_IFR_DEFAULT_OP = 0x5B,
  EFI_IFR_DEFAULTSTORE_OP = 0x5C,
  EFI_IFR_FORM_MAP_OP = 0x5D,
  EFI_IFR_CATENATE_OP = 0x5E,
  EFI_IFR_GUID_OP = 0x5F,
  EFI_IFR_SECURITY_OP = 0x60,
  EFI_IFR_MODAL_TAG_OP = 0x61,
  EFI_IFR_REFRESH_ID_OP = 0x62,
  EFI_IFR_WARNING_IF_OP = 0x63,
  EFI_IFR_MATCH2_OP = 0x64,
};

// The types of option values, defaults and callback values.
enum : uint8_t {
  EFI_IFR_TYPE_NUM_SIZE_8,
  EFI_IFR_TYPE_NUM_SIZE_16,
  EFI_IFR_TYPE_NUM_SIZE_32,
  EFI_IFR_TYPE_NUM_SIZE_64,
  EFI_IFR_TYPE_BOOLEAN,
  EFI_IFR_TYPE_TIME,
  EFI_IFR_TYPE_DATE,
  EFI_IFR_TYPE_STRING,
  EFI_IFR_TYPE_OTHER,
  EFI_IFR_TYPE_UNDEFINED,
  EFI_IFR_TYPE_ACTION,
  EFI_IFR_TYPE_BUFFER,
  EFI_IFR_TYPE_REF,
};

// EFI_IFR_QUESTION_HEADER::Flags
inline constexpr uint8_t EFI_IFR_FLAG_READ_ONLY = 0x01;
inline constexpr uint8_t EFI_IFR_FLAG_CALLBACK = 0x04;
inline constexpr uint8_t EFI_IFR_FLAG_RESET_REQUIRED = 0x10;

// EFI_IFR_NUMERIC::Flags
inline constexpr uint8_t EFI_IFR_NUMERIC_SIZE = 0x03;
inline constexpr uint8_t EFI_IFR_DISPLAY = 0x30;
inline constexpr uint8_t EFI_IFR_DISPLAY_INT_DEC = 0x00;
inline constexpr uint8_t EFI_IFR_DISPLAY_UINT_DEC = 0x10;
inline constexpr uint8_t EFI_IFR_DISPLAY_UINT_HEX = 0x20;

// EFI_IFR_CHECKBOX::Flags
inline constexpr uint8_t EFI_IFR_CHECKBOX_DEFAULT = 0x01;
inline constexpr uint8_t EFI_IFR_CHECKBOX_DEFAULT_MFG = 0x02;

// EFI_IFR_ONE_OF_OPTION::Flags
inline constexpr uint8_t EFI_IFR_OPTION_DEFAULT = 0x10;
inline constexpr uint8_t EFI_IFR_OPTION_DEFAULT_MFG = 0x20;

// EFI_IFR_DATE::Flags and EFI_IFR_TIME::Flags
inline constexpr uint8_t EFI_QF_DATE_STORAGE = 0x30;
inline constexpr uint8_t QF_DATE_STORAGE_NORMAL = 0x00;
inline constexpr uint8_t QF_DATE_STORAGE_TIME = 0x10;
inline constexpr uint8_t QF_DATE_STORAGE_WAKEUP = 0x20;

inline constexpr uint16_t EFI_HII_DEFAULT_CLASS_STANDARD = 0;
inline constexpr uint16_t EFI_HII_DEFAULT_CLASS_MANUFACTURING = 1;

inline constexpr EFI_GUID EFI_HII_USER_CREDENTIAL_FORMSET_GUID = "337F4407-5AEE-4B83-B2A7-4EADCA3088CD"_guid;

#pragma pack(push, 1)

struct EFI_IFR_OP_HEADER {
  uint8_t OpCode;
  uint8_t Length : 7;
  uint8_t Scope : 1;
};

struct EFI_IFR_STATEMENT_HEADER {
  uint16_t Prompt;
  uint16_t Help;
};

struct EFI_IFR_QUESTION_HEADER {
  EFI_IFR_STATEMENT_HEADER Header;
  uint16_t QuestionId;
  uint16_t VarStoreId;
  uint16_t VarStoreInfo;  // the offset in a buffer store, the name's string id in a name/value store
  uint8_t Flags;
};

// Followed by the class GUIDs.
struct EFI_IFR_FORM_SET {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;
  uint16_t FormSetTitle;
  uint16_t Help;
  uint8_t Flags;
};

struct EFI_IFR_FORM {
  EFI_IFR_OP_HEADER Header;
  uint16_t FormId;
  uint16_t FormTitle;
};

// Followed by the methods.
struct EFI_IFR_FORM_MAP {
  EFI_IFR_OP_HEADER Header;
  uint16_t FormId;
};

struct EFI_IFR_FORM_MAP_METHOD {
  uint16_t MethodTitle;
  EFI_GUID MethodIdentifier;
};

// Followed by the ASCII name.
struct EFI_IFR_VARSTORE {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;
  uint16_t VarStoreId;
  uint16_t Size;
};

struct EFI_IFR_VARSTORE_NAME_VALUE {
  EFI_IFR_OP_HEADER Header;
  uint16_t VarStoreId;
  EFI_GUID Guid;
};

// Followed by the ASCII name.
struct EFI_IFR_VARSTORE_EFI {
  EFI_IFR_OP_HEADER Header;
  uint16_t VarStoreId;
  EFI_GUID Guid;
  uint32_t Attributes;
  uint16_t Size;
};

struct EFI_IFR_VARSTORE_DEVICE {
  EFI_IFR_OP_HEADER Header;
  uint16_t DevicePath;
};

struct EFI_IFR_SUBTITLE {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  uint8_t Flags;
};

struct EFI_IFR_TEXT {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  uint16_t TextTwo;
};

struct EFI_IFR_RESET_BUTTON {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_STATEMENT_HEADER Statement;
  uint16_t DefaultId;
};

// Followed by minimum, maximum and step, each in the size that the flags give.
struct EFI_IFR_NUMERIC {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint8_t Flags;
};

using EFI_IFR_ONE_OF = EFI_IFR_NUMERIC;

struct EFI_IFR_CHECKBOX {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint8_t Flags;
};

struct EFI_IFR_PASSWORD {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint16_t MinSize;
  uint16_t MaxSize;
};

struct EFI_IFR_STRING {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint8_t MinSize;
  uint8_t MaxSize;
  uint8_t Flags;
};

struct EFI_IFR_ORDERED_LIST {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint8_t MaxContainers;
  uint8_t Flags;
};

struct EFI_IFR_DATE {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint8_t Flags;
};

using EFI_IFR_TIME = EFI_IFR_DATE;

struct EFI_IFR_ACTION {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint16_t QuestionConfig;
};

// The longest reference; the shorter ones end after Question, FormId, QuestionId or FormSetId.
struct EFI_IFR_REF4 {
  EFI_IFR_OP_HEADER Header;
  EFI_IFR_QUESTION_HEADER Question;
  uint16_t FormId;
  uint16_t QuestionId;
  EFI_GUID FormSetId;
  uint16_t DevicePath;
};

// Followed by the value.
struct EFI_IFR_ONE_OF_OPTION {
  EFI_IFR_OP_HEADER Header;
  uint16_t Option;
  uint8_t Flags;
  uint8_t Type;
};

// Followed by the value, or by a scope that holds its expression.
struct EFI_IFR_DEFAULT {
  EFI_IFR_OP_HEADER Header;
  uint16_t DefaultId;
  uint8_t Type;
};

struct EFI_IFR_INCONSISTENT_IF {
  EFI_IFR_OP_HEADER Header;
  uint16_t Error;
};

using EFI_IFR_NO_SUBMIT_IF = EFI_IFR_INCONSISTENT_IF;

struct EFI_IFR_REFRESH {
  EFI_IFR_OP_HEADER Header;
  uint8_t RefreshInterval;
};

struct EFI_IFR_REFRESH_ID {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID RefreshEventGroupId;
};

struct EFI_IFR_RULE {
  EFI_IFR_OP_HEADER Header;
  uint8_t RuleId;
};

using EFI_IFR_RULE_REF = EFI_IFR_RULE;

// Followed by data that the GUID defines.
struct EFI_IFR_GUID {
  EFI_IFR_OP_HEADER Header;
  EFI_GUID Guid;
};

struct EFI_IFR_EQ_ID_VAL {
  EFI_IFR_OP_HEADER Header;
  uint16_t QuestionId;
  uint16_t Value;
};

struct EFI_IFR_EQ_ID_ID {
  EFI_IFR_OP_HEADER Header;
  uint16_t QuestionId1;
  uint16_t QuestionId2;
};

// Followed by the 16-bit values.
struct EFI_IFR_EQ_ID_VAL_LIST {
  EFI_IFR_OP_HEADER Header;
  uint16_t QuestionId;
  uint16_t ListLength;
};

struct EFI_IFR_QUESTION_REF1 {
  EFI_IFR_OP_HEADER Header;
  uint16_t QuestionId;
};

// Either field may be absent.
struct EFI_IFR_QUESTION_REF3 {
  EFI_IFR_OP_HEADER Header;
  uint16_t DevicePath;
  EFI_GUID Guid;
};

struct EFI_IFR_STRING_REF1 {
  EFI_IFR_OP_HEADER Header;
  uint16_t StringId;
};

struct EFI_IFR_GET {
  EFI_IFR_OP_HEADER Header;
  uint16_t VarStoreId;
  uint16_t VarStoreInfo;
  uint8_t VarStoreType;
};

using EFI_IFR_SET = EFI_IFR_GET;

#pragma pack(pop)

static_assert(sizeof(EFI_IFR_OP_HEADER) == 2);
static_assert(sizeof(EFI_IFR_QUESTION_HEADER) == 11);
static_assert(sizeof(EFI_IFR_FORM_SET) == 23);
static_assert(sizeof(EFI_IFR_FORM_MAP_METHOD) == 18);
static_assert(sizeof(EFI_IFR_VARSTORE) == 22);
static_assert(sizeof(EFI_IFR_VARSTORE_EFI) == 26);
static_assert(sizeof(EFI_IFR_NUMERIC) == 14);
static_assert(sizeof(EFI_IFR_REF4) == 35);
static_assert(sizeof(EFI_IFR_ONE_OF_OPTION) == 6);
static_assert(sizeof(EFI_IFR_DEFAULT) == 5);
