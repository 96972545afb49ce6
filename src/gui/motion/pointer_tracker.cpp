#include "gui/motion/pointer_tracker.h"

#include "gui/app/application.h"
#include "gui/element/element.h"

CElement* CPointerTracker::GetElement() const { return element_; }

void CPointerTracker::SetElement(CElement* element) { element_ = element; }

bool CPointerTracker::IsActive() const { return CApplication::GetInstance().HasPointerListener(*this); }

void CPointerTracker::Capture() {
  CApplication& application = CApplication::GetInstance();
  startPointer_ = application.GetPointerPosition();
  application.AddPointerListener(*this);
}

void CPointerTracker::ReleaseCapture() { CApplication::GetInstance().RemovePointerListener(*this); }
