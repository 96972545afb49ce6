// The engine's own hook handlers that belong to no larger topic. A board lists them in its table beside its own.
#pragma once

#include "engine/hook_table.h"

// Forgets the boot flow and the POST messages, and takes up an operating system's request for setup.
[[nodiscard]] EFI_STATUS InitBootFlowState();

ActionCode DefaultMapKeyAction(KeyCodeData key);
ActionCode DefaultMapPointerAction(const TextPointerEvent* event);
void DefaultGetColours(ColorScheme& colours);

void DefaultLoadOptimalDefaults(const VarCacheArray& defaults, const MessageDescriptor* confirmation);

// Decides which of the board's pages are top-level ones, and which get no tab.
void ApplyBootFlowToControls();

// Tells other drivers that this boot comes from the boot menu, and boots.
void BootPopupCalled();
