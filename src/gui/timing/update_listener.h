#pragma once

#include "platform/ref_counted.h"

// Work that is put off to the end of the pass, so that any number of changes cost one Invoke.
class CUpdateListener : public RefCounted {
 public:
  CUpdateListener();

  void MarkDirty();
  virtual void Invoke() {}

 protected:
  ~CUpdateListener() override;

 private:
  friend class CUpdateQueue;

  CUpdateListener* previous_ = nullptr;
  CUpdateListener* next_ = nullptr;
  bool dirty_ = false;
};
