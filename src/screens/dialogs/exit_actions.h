// The function keys that lead to a question. The exit page's rows come through RunExitAction (engine/setup_calls.h).
#pragma once

void OnEscapeKey();
void OnHelpKey();
void OnPreviousValuesKey();
void OnDefaultsKey();
void OnSaveKey();
