#include "engine/post/boot_flow_message.h"

#include "engine/post/boot_flow.h"

void ShowBootFlowMessage(EFI_STRING_ID, uint16_t) {}
void CloseBootTimerEvent() {}
