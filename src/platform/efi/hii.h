// The Human Interface Infrastructure: packages, and the protocols that store and present them. IFR is in ifr.h.
#pragma once

#include "platform/efi/base.h"
#include "platform/efi/graphics.h"

using EFI_HII_HANDLE = void*;
using EFI_STRING = CHAR16*;
using EFI_STRING_ID = uint16_t;
using EFI_IMAGE_ID = uint16_t;
using EFI_QUESTION_ID = uint16_t;
using EFI_FORM_ID = uint16_t;
using EFI_VARSTORE_ID = uint16_t;

inline constexpr EFI_GUID EFI_HII_PLATFORM_SETUP_FORMSET_GUID = "93039971-8545-4B04-B45E-32EB8326040E"_guid;
inline constexpr EFI_GUID EFI_HII_DRIVER_HEALTH_FORMSET_GUID = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;
inline constexpr EFI_GUID EFI_HII_STANDARD_FORM_GUID = "3BD2F4EC-E524-46E4-A9D8-510117425562"_guid;

enum : uint8_t {
  EFI_HII_PACKAGE_TYPE_ALL = 0x00,
  EFI_HII_PACKAGE_TYPE_GUID = 0x01,
  EFI_HII_PACKAGE_FORMS = 0x02,
  EFI_HII_PACKAGE_STRINGS = 0x04,
  EFI_HII_PACKAGE_FONTS = 0x05,
  EFI_HII_PACKAGE_IMAGES = 0x06,
  EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07,
  EFI_HII_PACKAGE_DEVICE_PATH = 0x08,
  EFI_HII_PACKAGE_KEYBOARD_LAYOUT = 0x09,
  EFI_HII_PACKAGE_ANIMATIONS = 0x0A,
  EFI_HII_PACKAGE_END = 0xDF,
};

// The blocks that follow a string package's header.
enum : uint8_t {
  EFI_HII_SIBT_END = 0x00,
  EFI_HII_SIBT_STRING_UCS2 = 0x14,
  EFI_HII_SIBT_STRINGS_UCS2 = 0x16,
  EFI_HII_SIBT_DUPLICATE = 0x20,
  EFI_HII_SIBT_SKIP2 = 0x21,
  EFI_HII_SIBT_SKIP1 = 0x22,
};

// Packages follow each other without padding.
#pragma pack(push, 1)
struct EFI_HII_PACKAGE_LIST_HEADER {
  EFI_GUID PackageListGuid;
  uint32_t PackageLength;  // of the whole list
};

struct EFI_HII_PACKAGE_HEADER {
  uint32_t Length : 24;  // with this header
  uint32_t Type : 8;
};

// The language code follows, in ASCII.
struct EFI_HII_STRING_PACKAGE_HDR {
  EFI_HII_PACKAGE_HEADER Header;
  uint32_t HdrSize;
  uint32_t StringInfoOffset;
  CHAR16 LanguageWindow[16];
  EFI_STRING_ID LanguageName;
};

inline constexpr UINTN EFI_GLYPH_WIDTH = 8;
inline constexpr UINTN EFI_GLYPH_HEIGHT = 19;
inline constexpr uint8_t EFI_GLYPH_NON_SPACING = 0x01;
inline constexpr uint8_t EFI_GLYPH_WIDE = 0x02;

// The narrow glyphs follow, then the wide ones.
struct EFI_HII_SIMPLE_FONT_PACKAGE_HDR {
  EFI_HII_PACKAGE_HEADER Header;
  uint16_t NumberOfNarrowGlyphs;
  uint16_t NumberOfWideGlyphs;
};

struct EFI_NARROW_GLYPH {
  CHAR16 UnicodeWeight;
  uint8_t Attributes;
  uint8_t GlyphCol1[EFI_GLYPH_HEIGHT];
};

struct EFI_WIDE_GLYPH {
  CHAR16 UnicodeWeight;
  uint8_t Attributes;
  uint8_t GlyphCol1[EFI_GLYPH_HEIGHT];
  uint8_t GlyphCol2[EFI_GLYPH_HEIGHT];
  uint8_t Pad[3];
};
#pragma pack(pop)
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20 && sizeof(EFI_HII_PACKAGE_HEADER) == 4);
static_assert(sizeof(EFI_HII_STRING_PACKAGE_HDR) == 46);
static_assert(sizeof(EFI_NARROW_GLYPH) == 22 && sizeof(EFI_WIDE_GLYPH) == 44);

// The loader puts this on the handle of an image that has an "HII" resource. The interface is the package list itself.
struct EFI_HII_PACKAGE_LIST_PROTOCOL : EFI_HII_PACKAGE_LIST_HEADER {
  static constexpr EFI_GUID kGuid = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;
};

using EFI_HII_DATABASE_NOTIFY_TYPE = UINTN;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_NEW_PACK = 1;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_REMOVE_PACK = 2;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_EXPORT_PACK = 4;
inline constexpr EFI_HII_DATABASE_NOTIFY_TYPE EFI_HII_DATABASE_NOTIFY_ADD_PACK = 8;

using EFI_HII_DATABASE_NOTIFY = StatusFunction<EFI_STATUS(EFIAPI*)(
    uint8_t packageType, const EFI_GUID* packageGuid, const EFI_HII_PACKAGE_HEADER* package, EFI_HII_HANDLE handle,
    EFI_HII_DATABASE_NOTIFY_TYPE notifyType)>;

struct EFI_HII_DATABASE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;
  using Self = const EFI_HII_DATABASE_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* NewPackageList)(Self* self, const EFI_HII_PACKAGE_LIST_HEADER* list,
                                                   EFI_HANDLE driver, EFI_HII_HANDLE* handle);
  EFI_NODISCARD EFI_STATUS(EFIAPI* RemovePackageList)(Self* self, EFI_HII_HANDLE handle);
  EFI_NODISCARD EFI_STATUS(EFIAPI* UpdatePackageList)(Self* self, EFI_HII_HANDLE handle,
                                                      const EFI_HII_PACKAGE_LIST_HEADER* list);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ListPackageLists)(Self* self, uint8_t packageType, const EFI_GUID* packageGuid,
                                                     UINTN* bufferSize, EFI_HII_HANDLE* handles);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ExportPackageLists)(Self* self, EFI_HII_HANDLE handle, UINTN* bufferSize,
                                                       EFI_HII_PACKAGE_LIST_HEADER* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* RegisterPackageNotify)(Self* self, uint8_t packageType, const EFI_GUID* packageGuid,
                                                          EFI_HII_DATABASE_NOTIFY notify,
                                                          EFI_HII_DATABASE_NOTIFY_TYPE notifyType,
                                                          EFI_HANDLE* registration);
  EFI_NODISCARD EFI_STATUS(EFIAPI* UnregisterPackageNotify)(Self* self, EFI_HANDLE registration);
  void* FindKeyboardLayouts;
  void* GetKeyboardLayout;
  void* SetKeyboardLayout;
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetPackageListHandle)(Self* self, EFI_HII_HANDLE handle, EFI_HANDLE* driver);
};
static_assert(offsetof(EFI_HII_DATABASE_PROTOCOL, GetPackageListHandle) == 80);

struct EFI_FONT_INFO {
  uint32_t FontStyle;
  uint16_t FontSize;
  CHAR16 FontName[1];
};

struct EFI_HII_STRING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;
  using Self = const EFI_HII_STRING_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* NewString)(Self* self, EFI_HII_HANDLE handle, EFI_STRING_ID* id,
                                              const CHAR8* language, const CHAR16* languageName, const CHAR16* text,
                                              const EFI_FONT_INFO* font);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetString)(Self* self, const CHAR8* language, EFI_HII_HANDLE handle,
                                              EFI_STRING_ID id, CHAR16* text, UINTN* textSize, EFI_FONT_INFO** font);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetString)(Self* self, EFI_HII_HANDLE handle, EFI_STRING_ID id,
                                              const CHAR8* language, const CHAR16* text, const EFI_FONT_INFO* font);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetLanguages)(Self* self, EFI_HII_HANDLE handle, CHAR8* languages,
                                                 UINTN* languagesSize);
  void* GetSecondaryLanguages;
};

inline constexpr uint32_t EFI_FONT_INFO_SYS_FONT = 0x01;
inline constexpr uint32_t EFI_FONT_INFO_SYS_SIZE = 0x02;
inline constexpr uint32_t EFI_FONT_INFO_SYS_STYLE = 0x04;
inline constexpr uint32_t EFI_FONT_INFO_SYS_FORE_COLOR = 0x10;
inline constexpr uint32_t EFI_FONT_INFO_SYS_BACK_COLOR = 0x20;

struct EFI_FONT_DISPLAY_INFO {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL ForegroundColor;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor;
  uint32_t FontInfoMask;
  EFI_FONT_INFO FontInfo;
};
static_assert(sizeof(EFI_FONT_DISPLAY_INFO) == 20);

struct EFI_IMAGE_OUTPUT {
  uint16_t Width;
  uint16_t Height;
  union {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
    EFI_GRAPHICS_OUTPUT_PROTOCOL* Screen;
  } Image;
};
static_assert(sizeof(EFI_IMAGE_OUTPUT) == 16);

struct EFI_HII_ROW_INFO {
  UINTN StartIndex;
  UINTN EndIndex;
  UINTN LineHeight;
  UINTN LineWidth;
  UINTN BaselineOffset;
};

using EFI_HII_OUT_FLAGS = uint32_t;
inline constexpr EFI_HII_OUT_FLAGS EFI_HII_OUT_FLAG_CLIP = 0x01;
inline constexpr EFI_HII_OUT_FLAGS EFI_HII_OUT_FLAG_WRAP = 0x02;
inline constexpr EFI_HII_OUT_FLAGS EFI_HII_OUT_FLAG_TRANSPARENT = 0x10;
inline constexpr EFI_HII_OUT_FLAGS EFI_HII_IGNORE_IF_NO_GLYPH = 0x20;
inline constexpr EFI_HII_OUT_FLAGS EFI_HII_IGNORE_LINE_BREAK = 0x40;
inline constexpr EFI_HII_OUT_FLAGS EFI_HII_DIRECT_TO_SCREEN = 0x80;

struct EFI_HII_FONT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
  using Self = const EFI_HII_FONT_PROTOCOL;

  // Allocates the image and its bitmap when *image is null. The caller frees those, and *rows.
  EFI_NODISCARD EFI_STATUS(EFIAPI* StringToImage)(Self* self, EFI_HII_OUT_FLAGS flags, const CHAR16* text,
                                                  const EFI_FONT_DISPLAY_INFO* display, EFI_IMAGE_OUTPUT** image,
                                                  UINTN x, UINTN y, EFI_HII_ROW_INFO** rows, UINTN* rowCount,
                                                  UINTN* columns);
  void* StringIdToImage;
  // *image must be null on entry. The caller frees the image and its bitmap.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetGlyph)(Self* self, CHAR16 character, const EFI_FONT_DISPLAY_INFO* display,
                                             EFI_IMAGE_OUTPUT** image, UINTN* baseline);
  void* GetFontInfo;
};

struct EFI_IMAGE_INPUT {
  uint32_t Flags;
  uint16_t Width;
  uint16_t Height;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
};
static_assert(sizeof(EFI_IMAGE_INPUT) == 16);

struct EFI_HII_IMAGE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "31A6406A-6BDF-4E46-B2A2-EBAA89C40920"_guid;
  using Self = const EFI_HII_IMAGE_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* NewImage)(Self* self, EFI_HII_HANDLE handle, EFI_IMAGE_ID* id,
                                             const EFI_IMAGE_INPUT* image);
  // The caller frees the bitmap.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetImage)(Self* self, EFI_HII_HANDLE handle, EFI_IMAGE_ID id,
                                             EFI_IMAGE_INPUT* image);
  void* SetImage;
  void* DrawImage;
  void* DrawImageId;
};

// Every `results` and `response` is pool memory that the caller frees; `progress` points into the text passed in.
struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;
  using Self = const EFI_HII_CONFIG_ROUTING_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* ExtractConfig)(Self* self, const CHAR16* request, EFI_STRING* progress,
                                                  EFI_STRING* results);
  void* ExportConfig;
  EFI_NODISCARD EFI_STATUS(EFIAPI* RouteConfig)(Self* self, const CHAR16* configuration, EFI_STRING* progress);
  EFI_NODISCARD EFI_STATUS(EFIAPI* BlockToConfig)(Self* self, const CHAR16* request, const uint8_t* block,
                                                  UINTN blockSize, EFI_STRING* response, EFI_STRING* progress);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ConfigToBlock)(Self* self, const CHAR16* response, uint8_t* block, UINTN* blockSize,
                                                  EFI_STRING* progress);
  void* GetAltConfig;
};

// These are stored unaligned, in opcodes and in variables.
#pragma pack(push, 1)
struct EFI_HII_TIME {
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
};

struct EFI_HII_DATE {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
};

struct EFI_HII_REF {
  EFI_QUESTION_ID QuestionId;
  EFI_FORM_ID FormId;
  EFI_GUID FormSetGuid;
  EFI_STRING_ID DevicePath;
};

union EFI_IFR_TYPE_VALUE {
  EFI_HII_REF ref;  // the largest comes first, so that {} clears all of it
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
  BOOLEAN b;
  EFI_HII_TIME time;
  EFI_HII_DATE date;
  EFI_STRING_ID string;
};
#pragma pack(pop)
static_assert(sizeof(EFI_IFR_TYPE_VALUE) == 22);

using EFI_BROWSER_ACTION = UINTN;
enum : EFI_BROWSER_ACTION {
  EFI_BROWSER_ACTION_CHANGING,
  EFI_BROWSER_ACTION_CHANGED,
  EFI_BROWSER_ACTION_RETRIEVE,
  EFI_BROWSER_ACTION_FORM_OPEN,
  EFI_BROWSER_ACTION_FORM_CLOSE,
  EFI_BROWSER_ACTION_SUBMITTED,
  EFI_BROWSER_ACTION_DEFAULT_STANDARD = 0x1000,
  EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING,
  EFI_BROWSER_ACTION_DEFAULT_SAFE,
};

using EFI_BROWSER_ACTION_REQUEST = UINTN;
enum : EFI_BROWSER_ACTION_REQUEST {
  EFI_BROWSER_ACTION_REQUEST_NONE,
  EFI_BROWSER_ACTION_REQUEST_RESET,
  EFI_BROWSER_ACTION_REQUEST_SUBMIT,
  EFI_BROWSER_ACTION_REQUEST_EXIT,
  EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT,
  EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT,
  EFI_BROWSER_ACTION_REQUEST_FORM_APPLY,
  EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD,
  EFI_BROWSER_ACTION_REQUEST_RECONNECT,
};

struct EFI_HII_CONFIG_ACCESS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;
  using Self = const EFI_HII_CONFIG_ACCESS_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* ExtractConfig)(Self* self, const CHAR16* request, EFI_STRING* progress,
                                                  EFI_STRING* results);
  EFI_NODISCARD EFI_STATUS(EFIAPI* RouteConfig)(Self* self, const CHAR16* configuration, EFI_STRING* progress);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Callback)(Self* self, EFI_BROWSER_ACTION action, EFI_QUESTION_ID question,
                                             uint8_t type, EFI_IFR_TYPE_VALUE* value,
                                             EFI_BROWSER_ACTION_REQUEST* request);
};

struct EFI_SCREEN_DESCRIPTOR {
  UINTN LeftColumn;
  UINTN RightColumn;
  UINTN TopRow;
  UINTN BottomRow;
};

struct EFI_FORM_BROWSER2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;
  using Self = const EFI_FORM_BROWSER2_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* SendForm)(Self* self, EFI_HII_HANDLE* handles, UINTN handleCount,
                                             const EFI_GUID* formSet, EFI_FORM_ID form,
                                             const EFI_SCREEN_DESCRIPTOR* screen, EFI_BROWSER_ACTION_REQUEST* request);
  EFI_NODISCARD EFI_STATUS(EFIAPI* BrowserCallback)(Self* self, UINTN* resultsSize, EFI_STRING results,
                                                    BOOLEAN retrieve, const EFI_GUID* variableGuid,
                                                    const CHAR16* variableName);
};
