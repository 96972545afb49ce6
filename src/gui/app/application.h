#pragma once

#include <array>
#include <span>

#include "gui/app/periodic_task.h"
#include "gui/app/phase_callback.h"
#include "gui/input/pointer_adapter.h"
#include "gui/input/pointer_listener.h"
#include "platform/efi/console.h"
#include "platform/partners/key_code.h"

class CElement;
class CFocusGroup;

// While set, RunModal makes exactly one pass: for long work that wants the screen to catch up.
inline constinit bool gModalSinglePass = false;

// The loops in which everything of the graphical interface happens, and the input that they read.
class CApplication {
 public:
  static constexpr size_t kMaxListeners = 5;  // of each kind

  static CApplication& GetInstance();

  // Around each run of the interface. Attaching finds the keyboard and forgets whatever an earlier run left behind.
  // Until the run's first frame is on the screen, keys are dropped: people press the setup key again and again while
  // setup loads, and those presses are not meant for what then appears.
  void Attach(CPointerAdapter& pointer);
  void Detach() { pointerAdapter_ = nullptr; }

  // The main loop, until Quit.
  void Run();
  void Quit() { quit_ = true; }
  bool IsQuitting() const { return quit_; }

  // The loop of a dialog. One EndModal ends every such loop that is running; Quit ends none.
  void RunModal();
  void EndModal() { endModal_ = true; }

  // One pass of the main loop.
  void RunPass();
  // A pass that paints and runs the timers but reads no input: for work that nothing may steer meanwhile.
  void RunOutputPass();

  // Phases.
  bool AddPhaseCallback(CPhaseCallback& callback, Phase phase);       // false when the table is full
  void RequestPhase(Phase phase) { SetPhaseRequested(phase, true); }  // for the next pass
  bool IsPhaseRequested(Phase phase) const;
  void RunPhase(Phase phase);  // now, requested or not
  bool IsAnimating() const { return IsPhaseRequested(Phase::Animate); }
  void SetAnimating(bool on) { SetPhaseRequested(Phase::Animate, on); }

  // Periodic tasks. Periods that were missed are made up for.
  bool AddPeriodicTask(CPeriodicTask& task, uint32_t milliseconds);  // false when the table is full
  void RunTimers();

  // The keyboard. One key is handled per poll, and what was typed ahead of it is dropped.
  bool PollKeyboard();  // true when there was a key
  bool ReadKey();       // the next key into GetKeyRecord(), handed to nobody; false when there was none
  const KeyCodeData& GetKeyRecord() const { return key_; }
  bool HasKeyCodeProtocol() const { return keyCodes_ != nullptr; }
  bool AddKeyListener(CFocusGroup& group);  // false when the table is full
  std::span<CFocusGroup* const> GetKeyListeners() const { return {keyListeners_.data(), keyListenerCount_}; }

  // These go to every key listener.
  void AddFocusElement(CElement& element, bool enabled);
  void SetFocus(CElement& element);
  void FocusFirst();
  void ClearFocusGroups();

  // The pointer. Its wheel arrives as the Up and Down keys.
  bool PollPointer();  // true when something had changed
  CPointerAdapter* GetPointerAdapter() const { return pointerAdapter_; }
  ScreenPoint GetPointerPosition() const { return pointer_; }
  bool IsLeftDown() const { return held_ == PointerState::LeftButton; }
  void ForgetLeftDown();  // if the button is still held, its next report is a new press

  bool AddPointerListener(CPointerListener& listener);  // at most once; false when the table is full
  void RemovePointerListener(const CPointerListener& listener);
  bool HasPointerListener(const CPointerListener& listener) const;
  void ClearHover();
  // Ends the press and every drag, without a click. For a dialog that is about to open.
  void CancelPointerCapture();

 private:
  static constexpr size_t kMaxPhaseCallbacks = 10;
  static constexpr size_t kMaxPeriodicTasks = 20;

  struct PhaseEntry {
    CPhaseCallback* callback = nullptr;
    Phase phase{};
  };
  struct PeriodicEntry {
    CPeriodicTask* task = nullptr;
    uint32_t period = 0;
    uint64_t lastRun = 0;
  };

  void ServeScreen();
  void ServeScreenAndInput();
  void SetPhaseRequested(Phase phase, bool on);
  void DropTypedKeys();
  void DispatchKey();
  void DispatchWheel(uint16_t scanCode);
  void DispatchButtons(PointerState state);
  void MovePointer(ScreenPoint position);
  void Broadcast(void (CPointerListener::*event)(ScreenPoint));

  bool quit_ = false;
  bool endModal_ = false;
  uint32_t requestedPhases_ = 0;
  bool frameShown_ = false;  // in this run
  bool settled_ = false;     // in this run: once a pass found nothing left to paint, compose or animate
  std::array<PhaseEntry, kMaxPhaseCallbacks> phaseEntries_;
  std::array<PeriodicEntry, kMaxPeriodicTasks> periodicEntries_;

  KeyCodeProtocol* keyCodes_ = nullptr;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* textInput_ = nullptr;  // used only without keyCodes_
  KeyCodeData key_;
  std::array<CFocusGroup*, kMaxListeners> keyListeners_{};
  size_t keyListenerCount_ = 0;

  CPointerAdapter* pointerAdapter_ = nullptr;
  ScreenPoint pointer_;
  PointerState held_ = PointerState::None;
  std::array<CPointerListener*, kMaxListeners> pointerListeners_{};
};
