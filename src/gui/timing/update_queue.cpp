#include "gui/timing/update_queue.h"

#include "gui/timing/update_listener.h"
#include "platform/global.h"

namespace {
constexpr int kMaxWalksPerFlush = 100;
}

CUpdateQueue& CUpdateQueue::GetInstance() {
  static constinit Global<CUpdateQueue> instance;
  return *instance;
}

void CUpdateQueue::Flush() {
  for (int walk = 0; pending_ && walk < kMaxWalksPerFlush; ++walk) {
    pending_ = false;
    InvokeDirtyListeners();
  }
}

void CUpdateQueue::InvokeDirtyListeners() {
  // The reference keeps a listener in the list even if its Invoke destroys the element that it listens to.
  for (Ref<CUpdateListener> listener(first_); listener; listener = Ref(listener->next_)) {
    if (std::exchange(listener->dirty_, false)) listener->Invoke();
  }
}

void CUpdateQueue::Link(CUpdateListener& listener) {
  listener.next_ = first_;
  if (first_) first_->previous_ = &listener;
  first_ = &listener;
}

void CUpdateQueue::Unlink(CUpdateListener& listener) {
  (listener.previous_ ? listener.previous_->next_ : first_) = listener.next_;
  if (listener.next_) listener.next_->previous_ = listener.previous_;
}
