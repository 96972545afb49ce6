#pragma once

#include <memory>
#include <utility>

#include "platform/bytes.h"
#include "platform/pool.h"

// Pointers by keys of any length. Use HashTable.
class HashIndex {
 public:
  // Where the key's value is kept, or null.
  void** Find(ByteView key) const;
  [[nodiscard]] bool Add(ByteView key, void* value);
  void Clear(void (*destroy)(void* value));

 private:
  struct Entry;

  Entry* entries_ = nullptr;
};

// Owns objects, which never move, under copies of their keys. It has no destructor, so that it can be a global: Clear
// it.
template <class T>
class HashTable {
 public:
  T* Find(ByteView key) const {
    void** slot = index_.Find(key);
    return slot ? static_cast<T*>(*slot) : nullptr;
  }

  // Destroys what the key held before. For a null value, and without memory, it changes nothing and answers null.
  T* Put(ByteView key, std::unique_ptr<T> value) {
    if (!value) return nullptr;
    void** slot = index_.Find(key);
    if (slot) delete static_cast<T*>(std::exchange(*slot, value.get()));
    return slot || index_.Add(key, value.get()) ? value.release() : nullptr;
  }

  void Clear() {
    index_.Clear([](void* value) { delete static_cast<T*>(value); });
  }

 private:
  HashIndex index_;
};
