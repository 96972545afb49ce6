// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

// Question values and driver callbacks
#include "forms/config/varstore_access.h"
#include "forms/expression/form_indexes.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/question_helpers.h"
#include "forms/unrecoverable_error.h"

EFI_STATUS CallControlCallback(const ControlRecord&, EFI_QUESTION_ID, CallbackKind) { return EFI_UNSUPPORTED; }
void ForgetFormIndexes() {}
EFI_STATUS RefreshControlValue(const ControlRecord&) { return EFI_UNSUPPORTED; }
void SaveControlOldValue(const ControlRecord*) {}
EFI_STATUS ShowUnrecoverableError(const CHAR16*) { return EFI_UNSUPPORTED; }
bool UsesVariableServices(uint32_t, const VariableRecord&) { return false; }

// The setup screens, as the forms engine calls them
#include "forms/screen_calls.h"

void RebindEnginePages() {}
void BuildEnginePages(uint32_t, uint32_t) {}
void RetireEnginePageNode(const PageRecord&) {}
void ShowEnginePage(uint32_t) {}
EFI_STATUS NavigateBack() { return EFI_UNSUPPORTED; }
void ConfirmSaveAndExit() {}
void ConfirmExitWithoutSaving() {}
void ConfirmResetWithoutSaving() {}
