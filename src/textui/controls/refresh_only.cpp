// From setup entry on, the date and numeric controls leave the drawing to others and only keep their values fresh.
#include "textui/application.h"
#include "textui/controls/setup_controls.h"

void InstallRefreshOnlyControls() {
  DateControl::Class.Draw = Decline;
  NumericControl::Class.Draw = Decline;
  TimeControl::Class.HandleInput = Method<TimeControlRefreshTick>;
  DateControl::Class.HandleInput = Method<DateControlRefreshTick>;
  NumericControl::Class.HandleInput = Method<NumericControlRefreshTick>;
}
