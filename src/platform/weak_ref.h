// Pointers that do not own what they point to, and become null when it is destroyed.
#pragma once

class WeakLink;

// The base of everything that a WeakRef can point to.
class WeakTarget {
 public:
  WeakTarget(const WeakTarget&) = delete;
  WeakTarget& operator=(const WeakTarget&) = delete;

  // Makes every WeakRef to this object null. Owners call it first, so that nobody finds a half-destroyed object.
  void RevokeWeakRefs();

 protected:
  WeakTarget() = default;
  ~WeakTarget() { RevokeWeakRefs(); }

 private:
  friend class WeakLink;
  WeakLink* firstLink_ = nullptr;
};

// One entry of a target's list of weak references. The list lives in the references, so nothing is ever allocated.
class WeakLink {
 protected:
  constexpr WeakLink() = default;
  ~WeakLink() { PointAt(nullptr); }

  void PointAt(WeakTarget* target);
  WeakTarget* Target() const { return target_; }

 private:
  friend class WeakTarget;
  WeakTarget* target_ = nullptr;
  WeakLink* previous_ = nullptr;
  WeakLink* next_ = nullptr;
};

// Used like a T*. A global one is declared as `constinit Global<WeakRef<T>>`.
template <class T>
class WeakRef : WeakLink {
 public:
  constexpr WeakRef() = default;
  WeakRef(T* target) { PointAt(target); }
  WeakRef(const WeakRef& other) : WeakLink() { PointAt(other.Target()); }

  WeakRef& operator=(const WeakRef& other) {
    PointAt(other.Target());
    return *this;
  }
  WeakRef& operator=(T* target) {
    PointAt(target);
    return *this;
  }

  T* get() const { return static_cast<T*>(Target()); }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
};
