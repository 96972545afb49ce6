// The hooks that the layers below the engine run: the forms and the variable cache at their moments, and the text
// boxes for keys and colours. Each knows its hook's default; the board's handlers come in through the hook table.
#pragma once

#include "base/action_code.h"
#include "engine/color_scheme.h"
#include "platform/efi/base.h"
#include "platform/partners/key_code.h"

// The variable cache and its default sets
void HookValueChanged();
void HookAfterDefaultsBuilt();
void HookAfterLoadDefaults();
void HookAfterLoadUserDefaults();
void HookAfterLoadPrevious();
void HookAfterSave();
// Turns a typed password into its stored form, in place.
void HookEncodePassword(CHAR16* password, UINTN sizeInBytes);

// Input and colours. The last handler has the last word.
ActionCode MapKeyToAction(const KeyCodeData& key);
ActionCode MapPointerToAction(const TextPointerEvent* event);
ColorScheme GetColourScheme();
void HookKeyRejected();
