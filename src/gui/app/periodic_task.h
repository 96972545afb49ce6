#pragma once

// Something that the application's loops call once for every period that has passed.
class CPeriodicTask {
 public:
  virtual void OnTick() = 0;

 protected:
  ~CPeriodicTask() = default;
};
