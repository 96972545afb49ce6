#pragma once

#include <memory>

#include "platform/bytes.h"
#include "platform/pool.h"

// Pointers by keys of any length. Use HashTable.
class HashIndex {
 public:
  void* Find(ByteView key) const;
  [[nodiscard]] bool Add(ByteView key, void* value);
  void Clear(void (*destroy)(void* value));

 private:
  struct Entry;

  Entry* entries_ = nullptr;
};

// Owns objects, which never move, under copies of their keys. It has no destructor, so that it can be a global: Clear it.
template <class T>
class HashTable {
 public:
  T* Find(ByteView key) const { return static_cast<T*>(index_.Find(key)); }

  // The key must be new. Without memory the value is destroyed and the answer is null.
  T* Add(ByteView key, std::unique_ptr<T> value) {
    return value && index_.Add(key, value.get()) ? value.release() : nullptr;
  }

  void Clear() {
    index_.Clear([](void* value) { delete static_cast<T*>(value); });
  }

 private:
  HashIndex index_;
};
