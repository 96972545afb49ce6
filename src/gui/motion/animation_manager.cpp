#include "gui/motion/animation_manager.h"

#include <algorithm>

#include "gui/app/application.h"
#include "gui/timing/clock.h"
#include "platform/global.h"

namespace {
bool IsRunning(const CAnimation* animation) { return animation && animation->IsRunning(); }
}  // namespace

CAnimationManager& CAnimationManager::GetInstance() {
  static constinit Global<CAnimationManager> instance;
  return *instance;
}

CAnimationManager::CAnimationManager() { CApplication::GetInstance().AddPhaseCallback(*this, Phase::Animate); }

void CAnimationManager::Enter(CAnimation& animation) {
  auto entry = std::find(animations_.begin(), animations_.end(), &animation);
  if (entry == animations_.end()) entry = std::find_if_not(animations_.begin(), animations_.end(), IsRunning);
  if (entry != animations_.end()) *entry = &animation;
  CApplication::GetInstance().SetAnimating(true);
}

void CAnimationManager::OnPhase(Phase) {
  CApplication& application = CApplication::GetInstance();
  application.SetAnimating(true);  // a client may run a dialog, and the others go on meanwhile
  const uint64_t now = NowInMilliseconds();
  for (CAnimation* animation : animations_) {
    if (IsRunning(animation)) animation->Advance(now);
  }
  application.SetAnimating(std::any_of(animations_.begin(), animations_.end(), IsRunning));
}
