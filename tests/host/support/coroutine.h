// Code that takes turns with the test, so that the test can go on in a straight line while the code sits in a loop.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Coroutine {
 public:
  // Nothing runs before the first Resume.
  explicit Coroutine(std::function<void()> body);
  // The body must have ended.
  ~Coroutine() { thread_.join(); }

  // From the test: runs the body until it yields or ends.
  void Resume();
  // From the body.
  void Yield();

  bool HasEnded() const { return ended_; }
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void PassTurn(bool toBody);
  void AwaitTurn(bool asBody);

  std::mutex mutex_;
  std::condition_variable turnChanged_;
  bool bodysTurn_ = false;
  bool ended_ = false;
  std::thread thread_;  // only for its stack: the two never run at once
};
