/*
 * Keeps a typed text in place by shifting its characters, with the zeros behind it serving as its
 * terminator.
 */
#include "gui/controls/editors/edit_buffer.h"

#include <algorithm>

void CEditBuffer::Allocate(size_t capacity) {
  text_.reset(capacity != 0 ? PoolString(capacity).release() : nullptr);
  capacity_ = text_ ? capacity : 0;
  length_ = 0;
}

void CEditBuffer::Assign(const CHAR16* text) {
  std::fill_n(Data(), length_, 0);
  length_ = text ? std::min(StrLength(text), capacity_) : 0;
  std::copy_n(text, length_, Data());
}

bool CEditBuffer::Insert(size_t position, CHAR16 character) {
  if (IsFull() || position > length_) return false;
  std::copy_backward(Data() + position, Data() + length_, Data() + length_ + 1);
  Data()[position] = character;
  ++length_;
  return true;
}

void CEditBuffer::Erase(size_t position) {
  if (position >= length_) return;
  // The range takes in the zero at Data()[length_], which slides into the freed place: erasing 1
  // from "abc" gives "ac" and a zero.
  std::copy(Data() + position + 1, Data() + length_ + 1, Data() + position);
  --length_;
}
