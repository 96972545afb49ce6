#pragma once

#include <cstdint>

// The steps at the start of a pass. Each runs only when it was asked for.
enum class Phase : uint32_t { Paint = 1, Compose = 2, Animate = 3 };

class CPhaseCallback {
 public:
  virtual void OnPhase(Phase phase) = 0;

 protected:
  ~CPhaseCallback() = default;
};
