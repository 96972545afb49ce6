#pragma once

// Something that is called at intervals. Its callback timers end when it is destroyed.
class CTimerClient {
 public:
  CTimerClient(const CTimerClient&) = delete;
  CTimerClient& operator=(const CTimerClient&) = delete;

  virtual void OnTick() = 0;

 protected:
  CTimerClient() = default;
  ~CTimerClient();
};
