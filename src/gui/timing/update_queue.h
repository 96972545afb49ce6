#pragma once

class CUpdateListener;

// Every update listener there is, the newest first.
class CUpdateQueue {
 public:
  static CUpdateQueue& GetInstance();

  // Invokes the dirty listeners, again and again until none is left. Listeners that keep waking each other are put
  // off to the next flush, so that they cannot hang the machine.
  void Flush();
  bool IsPending() const { return pending_; }

 private:
  friend class CUpdateListener;

  void Link(CUpdateListener& listener);
  void Unlink(CUpdateListener& listener);
  void InvokeDirtyListeners();

  CUpdateListener* first_ = nullptr;
  bool pending_ = false;
};
