/*
 * Hands the display and pointer over on construction, and on destruction resets the video mode
 * before the saved picture is put back.
 */
#include "screens/events/launch_scope.h"

#include "gui/app/application.h"
#include "gui/display/screen_buffer.h"

LaunchScope::LaunchScope() {
  CScreenBuffer::GetInstance().Capture();
  CApplication::GetInstance().GetPointerAdapter()->Suspend();
}

LaunchScope::~LaunchScope() {
  CApplication::GetInstance().GetPointerAdapter()->Resume();
  IgnoreStatus(SetNearestGopMode(resolution_), "the screen shows what it can");
  CScreenBuffer::GetInstance().Restore();
}
