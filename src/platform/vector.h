#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include "platform/pool.h"

// A growable array in pool memory. Whatever can grow it returns false, and changes nothing, when memory runs out.
// Growing moves the elements, so pointers into it do not last. It converts to std::span.
template <class T>
class Vector {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  constexpr Vector() = default;
  Vector(Vector&& other) noexcept { Swap(other); }
  Vector& operator=(Vector&& other) noexcept {
    Vector(std::move(other)).Swap(*this);
    return *this;
  }
  ~Vector() {
    std::destroy(begin(), end());
    IgnoreStatus(PoolFree(items_),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  T* begin() { return items_; }
  const T* begin() const { return items_; }
  T* end() { return items_ + size_; }
  const T* end() const { return items_ + size_; }
  T& operator[](size_t index) { return items_[Checked(index)]; }
  const T& operator[](size_t index) const { return items_[Checked(index)]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  bool Contains(const T& item) const { return std::find(begin(), end(), item) != end(); }

  [[nodiscard]] bool Reserve(size_t count) {
    if (count <= capacity_) return true;
    const size_t capacity = std::max({count, 2 * capacity_, kLeastCapacity});
    if (capacity > PTRDIFF_MAX / sizeof(T)) return false;
    T* items = static_cast<T*>(PoolAllocate(capacity * sizeof(T)));
    if (!items) return false;
    std::uninitialized_move(begin(), end(), items);
    std::destroy(begin(), end());
    IgnoreStatus(PoolFree(std::exchange(items_, items)),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    capacity_ = capacity;
    return true;
  }

  // New elements are zero, or default-constructed.
  [[nodiscard]] bool Resize(size_t count) {
    if (!Reserve(count)) return false;
    if (count > size_) std::uninitialized_value_construct(end(), items_ + count);
    if (count < size_) std::destroy(items_ + count, end());
    size_ = count;
    return true;
  }

  [[nodiscard]] bool Append(T item) {
    if (!Reserve(size_ + 1)) return false;
    std::construct_at(items_ + size_++, std::move(item));
    return true;
  }

  // `items` must not lie in this vector.
  [[nodiscard]] bool AppendAll(std::span<const T> items) {
    if (!Reserve(size_ + items.size())) return false;
    std::uninitialized_copy(items.begin(), items.end(), end());
    size_ += items.size();
    return true;
  }

  [[nodiscard]] bool Assign(std::span<const T> items) {
    Vector copy;
    if (!copy.AppendAll(items)) return false;
    Swap(copy);
    return true;
  }

  [[nodiscard]] bool Insert(size_t index, T item) {
    if (!Append(std::move(item))) return false;
    std::rotate(begin() + Checked(index), end() - 1, end());
    return true;
  }

  void RemoveAt(size_t index) {
    std::move(begin() + Checked(index) + 1, end(), begin() + index);
    Truncate(size_ - 1);
  }

  template <class Predicate>
  void RemoveIf(Predicate matches) {
    Truncate(std::remove_if(begin(), end(), matches) - begin());
  }

  void Remove(T item) { Truncate(std::remove(begin(), end(), item) - begin()); }

  // Keeps the first `count` elements, and the room.
  void Truncate(size_t count) {
    while (size_ > count) std::destroy_at(items_ + --size_);
  }

  // Also gives the memory back.
  void Clear() { Vector().Swap(*this); }

  void Swap(Vector& other) {
    std::swap(items_, other.items_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  static constexpr size_t kLeastCapacity = 4;

  // Stopping is better than damaging memory that an operating system is about to inherit.
  size_t Checked(size_t index) const {
    if (index >= size_) __builtin_trap();
    return index;
  }

  T* items_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
