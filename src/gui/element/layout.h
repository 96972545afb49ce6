#pragma once

#include <span>

#include "platform/ref_counted.h"
#include "platform/vector.h"

class CElement;

// Places the children of one element, its host. Make one with MakeRef and hand it to CElement::SetLayout.
class CLayout : public RefCounted {
 public:
  // Runs whenever the host or one of its children moves or changes size, and so also from within itself.
  virtual void LayOut(CElement& host) = 0;
  // A finished widget joined the host. By default: Append, then LayOut.
  virtual void ChildAdded(CElement& host, CElement& child);
  // Any child left the host, whether or not it came through ChildAdded; it is out of Children() already. By default:
  // LayOut.
  virtual void ChildRemoved(CElement& host, CElement& child);
  // Puts the host's children back into the order in which they were appended, and lays them out.
  virtual void BuildFocusChain(CElement& host);

  // When memory is short the child is left out of Children().
  void Append(CElement& child);
  // The appended children that are still in the host, oldest first.
  std::span<CElement* const> Children() const { return children_; }

 private:
  friend class CElement;
  void Forget(CElement& child) { children_.Remove(&child); }
  void ForgetAll() { children_.Clear(); }

  Vector<CElement*> children_;
};
