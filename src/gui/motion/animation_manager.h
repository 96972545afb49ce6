#pragma once

#include <array>

#include "gui/app/phase_callback.h"
#include "gui/motion/animation.h"

// Advances the running animations once in every pass, and costs nothing while there are none.
class CAnimationManager final : public CPhaseCallback {
 public:
  static constexpr size_t kCapacity = 400;

  static CAnimationManager& GetInstance();
  CAnimationManager();

  // An animation for which there is no room stands still.
  void Enter(CAnimation& animation);

  void OnPhase(Phase phase) override;

 private:
  std::array<WeakRef<CAnimation>, kCapacity> animations_;
};
