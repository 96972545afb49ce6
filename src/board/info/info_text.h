// The texts that the board's providers hand to the screens: 80 characters at most, cut where they would be longer.
#pragma once

#include "lib/format.h"
#include "lib/text.h"

// The colours of the option texts.
inline constexpr CHAR16 kWarningColour[] = u"\x1b[;42;m";      // a value out of its normal range
inline constexpr CHAR16 kMissingColour[] = u"\x1b[;37;m";      // no value, and the slot names of memory modules
inline constexpr CHAR16 kDescriptionColour[] = u"\x1b[;45;m";  // what a module or a drive is

class InfoText {
 public:
  static constexpr size_t kLength = 80;

  // Null when memory ran out.
  PoolPtr<CHAR16> Take() { return std::move(text_); }
  bool Failed() const { return !text_; }

  template <class... Arguments>
  InfoText& Append(const CHAR16* format, const Arguments&... arguments) {
    if (!text_) return *this;
    const size_t length = StrLength(text_.get());
    FormatUnicodeN(text_.get() + length, kLength + 1 - length, format, arguments...);
    return *this;
  }

 private:
  PoolPtr<CHAR16> text_ = PoolString(kLength);
};
