#include "gui/timing/update_listener.h"

#include "gui/timing/update_queue.h"

CUpdateListener::CUpdateListener() { CUpdateQueue::GetInstance().Link(*this); }

CUpdateListener::~CUpdateListener() { CUpdateQueue::GetInstance().Unlink(*this); }

void CUpdateListener::MarkDirty() {
  dirty_ = true;
  CUpdateQueue::GetInstance().pending_ = true;
}
