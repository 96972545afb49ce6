#pragma once

#include "lib/text.h"

// A text that is being typed, in room of a fixed size. It may be a password, so nothing of it stays behind: all beyond
// its length is zero, and it is wiped when freed.
class CEditBuffer {
 public:
  // Empty, with room for `capacity` characters. There is no buffer when that is 0 or memory is short.
  void Allocate(size_t capacity);
  explicit operator bool() const { return text_ != nullptr; }

  CHAR16* Data() const { return text_.get(); }
  size_t Length() const { return length_; }
  bool IsFull() const { return length_ == capacity_; }

  // Cut to the room. Null is the empty text.
  void Assign(const CHAR16* text);
  bool Insert(size_t position, CHAR16 character);  // false when it is full
  bool Append(CHAR16 character) { return Insert(length_, character); }
  void Erase(size_t position);

 private:
  SecretString text_;
  size_t length_ = 0;
  size_t capacity_ = 0;
};
