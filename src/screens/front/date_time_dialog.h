// Sets the real-time clock. Its fields follow the clock until one of them is edited.
#pragma once

void OpenDateTimeDialog();
