#include "tests/host/support/coroutine.h"

Coroutine::Coroutine(std::function<void()> body)
    : thread_([this, body = std::move(body)] {
        AwaitTurn(true);
        body();
        ended_ = true;
        PassTurn(false);
      }) {}

void Coroutine::Resume() {
  if (ended_) return;
  PassTurn(true);
  AwaitTurn(false);
}

void Coroutine::Yield() {
  PassTurn(false);
  AwaitTurn(true);
}

void Coroutine::PassTurn(bool toBody) {
  const std::lock_guard lock(mutex_);
  bodysTurn_ = toBody;
  turnChanged_.notify_one();
}

void Coroutine::AwaitTurn(bool asBody) {
  std::unique_lock lock(mutex_);
  turnChanged_.wait(lock, [&] { return bodysTurn_ == asBody; });
}
