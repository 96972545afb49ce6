// Events, timers and task priority levels.
#pragma once

#include <utility>

#include "platform/efi/system.h"

// Timer periods count in units of 100 ns.
inline constexpr uint64_t kTimerMillisecond = 10'000;
inline constexpr uint64_t kTimerSecond = 1000 * kTimerMillisecond;

// Owns an event, and closes it. Each way to start one closes the one held before; a failure leaves none.
class Event {
 public:
  constexpr Event() = default;
  Event(Event&& other) noexcept : event_(std::exchange(other.event_, nullptr)) {}
  Event& operator=(Event&& other) noexcept {
    std::swap(event_, other.event_);
    other.Close();
    return *this;
  }
  ~Event() { Close(); }

  // Without a notify function, the timer is one to Check() or wait for.
  [[nodiscard]] EFI_STATUS CreateTimerEvent(EFI_TIMER_DELAY kind, uint64_t period, EFI_EVENT_NOTIFY notify = nullptr,
                                            void* context = nullptr, EFI_TPL level = TPL_CALLBACK);
  // Stops and closes the timer; nothing happens when none is held.
  void CloseTimerEvent() { Close(); }
  // `notify` runs at TPL_CALLBACK whenever the protocol is installed.
  [[nodiscard]] EFI_STATUS WatchProtocol(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context = nullptr);
  // `notify` runs at TPL_CALLBACK whenever the group is signalled.
  [[nodiscard]] EFI_STATUS JoinGroup(const EFI_GUID& group, EFI_EVENT_NOTIFY notify, void* context = nullptr);

  void Signal() const {
    IgnoreStatus(gBS->SignalEvent(event_), "a notice to whoever listens: nothing here waits for them");
  }
  // Whether it was signalled since the last check.
  bool Check() const { return event_ && gBS->CheckEvent(event_) == EFI_SUCCESS; }
  void Close();

  explicit operator bool() const { return event_ != nullptr; }
  EFI_EVENT get() const { return event_; }
  // For an event that is to stay for the rest of the boot.
  EFI_EVENT release() { return std::exchange(event_, nullptr); }

 private:
  [[nodiscard]] EFI_STATUS Create(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context);
  [[nodiscard]] EFI_STATUS CloseOnError(EFI_STATUS status);

  EFI_EVENT event_ = nullptr;
};

// Runs the notify function of every member of the group.
[[nodiscard]] EFI_STATUS SignalEventGroup(const EFI_GUID& group);

// Runs the rest of the scope at `level`, which may be above or below the caller's.
class [[nodiscard]] ScopedTpl {
 public:
  explicit ScopedTpl(EFI_TPL level) : saved_(Switch(level)) {}
  ScopedTpl(const ScopedTpl&) = delete;
  ~ScopedTpl() { Switch(saved_); }

 private:
  static EFI_TPL Switch(EFI_TPL level) {
    const EFI_TPL previous = gBS->RaiseTPL(TPL_HIGH_LEVEL);
    gBS->RestoreTPL(level);
    return previous;
  }

  EFI_TPL saved_;
};
