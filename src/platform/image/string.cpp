// The C library's memory and string functions. Plain loops over words: under emulation they beat `rep movs`.
#include <cstddef>
#include <cstdint>

namespace {

using Word = uint64_t;

Word LoadWord(const uint8_t* from) {
  Word word;
  __builtin_memcpy(&word, from, sizeof word);
  return word;
}

void StoreWord(uint8_t* to, Word word) { __builtin_memcpy(to, &word, sizeof word); }

void CopyForward(uint8_t* to, const uint8_t* from, size_t size) {
  size_t at = 0;
#pragma GCC unroll 4
  for (; at + sizeof(Word) <= size; at += sizeof(Word)) StoreWord(to + at, LoadWord(from + at));
  for (; at < size; ++at) to[at] = from[at];
}

void CopyBackward(uint8_t* to, const uint8_t* from, size_t size) {
  while (size >= sizeof(Word)) {
    size -= sizeof(Word);
    StoreWord(to + size, LoadWord(from + size));
  }
  while (size--) to[size] = from[size];
}

}  // namespace

extern "C" {

void* memmove(void* to, const void* from, size_t size) {
  (to <= from ? CopyForward : CopyBackward)(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), size);
  return to;
}

void* memcpy(void* to, const void* from, size_t size) {
  CopyForward(static_cast<uint8_t*>(to), static_cast<const uint8_t*>(from), size);
  return to;
}

void* memset(void* block, int value, size_t size) {
  auto* to = static_cast<uint8_t*>(block);
  const Word word = static_cast<uint8_t>(value) * Word{0x0101010101010101};
  size_t at = 0;
#pragma GCC unroll 4
  for (; at + sizeof(Word) <= size; at += sizeof(Word)) StoreWord(to + at, word);
  for (; at < size; ++at) to[at] = value;
  return block;
}

int memcmp(const void* first, const void* second, size_t size) {
  const auto *a = static_cast<const uint8_t*>(first), *b = static_cast<const uint8_t*>(second);
  for (; size; --size, ++a, ++b) {
    if (*a != *b) return *a - *b;
  }
  return 0;
}

void* memchr(const void* block, int value, size_t size) {
  for (auto* at = static_cast<const uint8_t*>(block); size; --size, ++at) {
    if (*at == static_cast<uint8_t>(value)) return const_cast<uint8_t*>(at);
  }
  return nullptr;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

int strncmp(const char* a, const char* b, size_t count) {
  for (; count; --count, ++a, ++b) {
    if (*a != *b || !*a) return static_cast<uint8_t>(*a) - static_cast<uint8_t>(*b);
  }
  return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, SIZE_MAX); }

char* strcpy(char* to, const char* from) { return static_cast<char*>(memcpy(to, from, strlen(from) + 1)); }

char* strncpy(char* to, const char* from, size_t size) {
  for (size_t at = 0; at < size; ++at) to[at] = *from ? *from++ : '\0';
  return to;
}

char* strcat(char* to, const char* from) {
  strcpy(to + strlen(to), from);
  return to;
}

char* strrchr(const char* text, int character) {
  const char* last = nullptr;
  do {
    if (*text == static_cast<char>(character)) last = text;
  } while (*text++);
  return const_cast<char*>(last);
}

char* strstr(const char* text, const char* pattern) {
  const size_t length = strlen(pattern);
  do {
    if (strncmp(text, pattern, length) == 0) return const_cast<char*>(text);
  } while (*text++);
  return nullptr;
}

// The libraries were built with source fortification, which passes the destination's size.
void* __memcpy_chk(void* to, const void* from, size_t size, size_t room) {
  if (size > room) __builtin_trap();
  return memcpy(to, from, size);
}

void* __memset_chk(void* block, int value, size_t size, size_t room) {
  if (size > room) __builtin_trap();
  return memset(block, value, size);
}
}
