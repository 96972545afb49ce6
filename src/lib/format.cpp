#include "lib/format.h"

#include <algorithm>
#include <string_view>

#include "lib/text.h"

namespace {

constexpr size_t kMostDigits = 64;  // of a 64-bit number, in any radix

// Writes up to `room` characters. Without a buffer it only counts them.
class Formatter {
 public:
  Formatter(CHAR16* buffer, size_t room) : buffer_(buffer), room_(room) {}

  size_t Length() const { return length_; }

  void Format(const CHAR16* format, FormatArguments arguments) {
    while (*format && !IsFull()) {
      if (*format == u'%') {
        format = Convert(format + 1, arguments);
      } else {
        Put(*format++);
      }
    }
  }

 private:
  struct Field {
    CHAR16 padding = u' ';
    int32_t width = 0;
    bool wide = false;
  };

  static uint64_t Take(FormatArguments& arguments) {
    if (arguments.empty()) return 0;
    const uint64_t argument = arguments.front();
    arguments = arguments.subspan(1);
    return argument;
  }

  static Field ReadField(const CHAR16*& format, FormatArguments& arguments) {
    Field field;
    if (*format == u'0') field.padding = *format++;
    if (*format == u'*') {
      field.width = static_cast<int32_t>(Take(arguments));
      ++format;
    } else if (*format >= u'0' && *format <= u'9') {
      field.width = UnicodeToInteger(format, &format);
    }
    field.wide = *format == u'l';
    if (field.wide) ++format;
    return field;
  }

  // `format` is the place behind a '%'; the result is the place behind the conversion.
  const CHAR16* Convert(const CHAR16* format, FormatArguments& arguments) {
    const Field field = ReadField(format, arguments);
    switch (*format) {
      case 0: return format;
      case u's': PutText(reinterpret_cast<const CHAR16*>(Take(arguments))); break;
      case u'a':
      case u'S': PutText(reinterpret_cast<const uint8_t*>(Take(arguments))); break;
      case u'c': Put(static_cast<CHAR16>(Take(arguments))); break;
      case u'g': PutGuid(Take(arguments), u"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x"); break;
      case u'G': PutGuid(Take(arguments), u"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"); break;
      case u'r': PutStatus(Take(arguments)); break;
      case u'd':
      case u'i': PutNumber(Take(arguments), 10, false, field); break;
      case u'x': PutNumber(Take(arguments), 16, false, field); break;
      case u'X': PutNumber(Take(arguments), 16, true, field); break;
      case u'p': PutNumber(Take(arguments), 16, true, {field.padding, field.width, true}); break;
      default: Put(*format);
    }
    return format + 1;
  }

  bool IsFull() const { return length_ == room_; }

  void Put(CHAR16 character) {
    if (IsFull()) return;
    if (buffer_) buffer_[length_] = character;
    ++length_;
  }

  template <class Char>
  void PutText(const Char* text) {
    while (text && *text && !IsFull()) Put(*text++);
  }

  void PutGuid(uint64_t address, const CHAR16* format) {
    if (!address) return;
    EFI_GUID guid;  // a copy, because GUIDs in IFR and device paths are not aligned
    memcpy(&guid, reinterpret_cast<const void*>(address), sizeof guid);
    const uint8_t* tail = guid.Data4;
    Format(format, PackFormatArguments(guid.Data1, guid.Data2, guid.Data3, tail[0], tail[1], tail[2], tail[3], tail[4],
                                       tail[5], tail[6], tail[7]));
  }

  void PutStatus(EFI_STATUS status) {
    const CHAR8* name = StatusCodeToName(status);
    Format(name ? u"%S" : u"%S(%X)", PackFormatArguments(name ? name : "Status Code", status));
  }

  void PutNumber(uint64_t value, UINTN radix, bool upperCase, Field field) {
    CHAR8 digits[kMostDigits];
    INTN count = IntegerToDigits(value, digits, radix, field.wide) - digits + 1;
    INTN padding = field.width - count;
    if (field.padding == u'0' && digits[count - 1] == '-') Put(digits[--count]);
    for (; padding > 0 && !IsFull(); --padding) Put(field.padding);
    while (count--) Put(upperCase && digits[count] >= 'a' ? digits[count] - 'a' + 'A' : digits[count]);
  }

  CHAR16* buffer_;
  size_t room_;
  size_t length_ = 0;
};

}  // namespace

INTN FormatUnicodeVa(CHAR16* buffer, UINTN limit, const CHAR16* format, FormatArguments arguments) {
  if (!buffer || !format) return -1;
  Formatter formatter(buffer, limit ? limit - 1 : SIZE_MAX);
  formatter.Format(format, arguments);
  buffer[formatter.Length()] = 0;
  return formatter.Length();
}

PoolPtr<CHAR16> FormatUnicodeAllocVa(const CHAR16* format, FormatArguments arguments) {
  if (!format) return nullptr;
  Formatter counter(nullptr, SIZE_MAX);
  counter.Format(format, arguments);
  PoolPtr<CHAR16> text = PoolString(counter.Length());
  FormatUnicodeVa(text.get(), counter.Length() + 1, format, arguments);
  return text;
}

CHAR8* IntegerToDigits(uint64_t value, CHAR8* digits, UINTN radix, bool wide) {
  const int64_t signedValue = wide ? static_cast<int64_t>(value) : static_cast<int32_t>(value);
  const bool negative = radix == 10 && signedValue < 0;
  uint64_t rest = wide ? value : static_cast<uint32_t>(value);
  if (negative) rest = -static_cast<uint64_t>(signedValue);
  do {
    *digits++ = "0123456789abcdefghijklmnopqrstuvwxyz"[rest % radix];
    rest /= radix;
  } while (rest);
  if (negative) *digits++ = '-';
  return digits - 1;
}
