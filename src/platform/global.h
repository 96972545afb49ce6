#pragma once

#include <cstddef>
#include <new>

// A global that owns something: constinit Global<Vector<Page>> gPages;
// An image runs no static constructors or destructors, so the value is made at first use and never destroyed.
template <class T>
class Global {
 public:
  constexpr Global() = default;
  Global(const Global&) = delete;

  T* operator->() {
    if (!value_) value_ = ::new (storage_) T();
    return value_;
  }
  T& operator*() { return *operator->(); }

 private:
  T* value_ = nullptr;
  alignas(T) std::byte storage_[sizeof(T)] = {};
};
