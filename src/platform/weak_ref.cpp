#include "platform/weak_ref.h"

void WeakTarget::RevokeWeakRefs() {
  while (firstLink_) firstLink_->PointAt(nullptr);
}

void WeakLink::PointAt(WeakTarget* target) {
  if (target == target_) return;
  if (target_) (previous_ ? previous_->next_ : target_->firstLink_) = next_;
  if (next_) next_->previous_ = previous_;

  target_ = target;
  previous_ = nullptr;
  next_ = target ? target->firstLink_ : nullptr;
  if (next_) next_->previous_ = this;
  if (target) target->firstLink_ = this;
}
