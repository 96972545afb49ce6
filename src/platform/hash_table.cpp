#include "platform/hash_table.h"

#define HASH_NONFATAL_OOM 1
#define uthash_malloc(size) PoolAllocate(size)
#define uthash_free(block, size) IgnoreStatus(PoolFree(block), "uthash frees only what it was given")
#include <uthash.h>

// The key's bytes follow.
struct HashIndex::Entry {
  UT_hash_handle hh;
  void* value;
};

void** HashIndex::Find(ByteView key) const {
  Entry* entry;
  HASH_FIND(hh, entries_, key.data(), key.size(), entry);
  return entry ? &entry->value : nullptr;
}

bool HashIndex::Add(ByteView key, void* value) {
  auto* entry = static_cast<Entry*>(PoolAllocateZero(sizeof(Entry) + key.size()));
  if (!entry) return false;
  entry->value = value;
  const void* ownKey = memcpy(entry + 1, key.data(), key.size());
  HASH_ADD_KEYPTR(hh, entries_, ownKey, key.size(), entry);
  if (entry->hh.tbl) return true;
  IgnoreStatus(PoolFree(entry), "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  return false;
}

void HashIndex::Clear(void (*destroy)(void* value)) {
  Entry* entry = entries_;
  HASH_CLEAR(hh, entries_);
  while (entry) {
    destroy(entry->value);
    IgnoreStatus(PoolFree(std::exchange(entry, static_cast<Entry*>(entry->hh.next))),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  }
}
