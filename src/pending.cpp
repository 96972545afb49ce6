// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.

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

// The variable cache
#include "engine/variables/variable_cache.h"

VarCacheEntry ReadVariableByIndex(uint32_t) { return {}; }
EFI_STATUS CopyVariableBytes(WriteBytesMode, VarCacheArray&, uint32_t, uint32_t, ByteView) { return EFI_UNSUPPORTED; }
EFI_STATUS GetVariableValue(uint32_t, uint32_t, UINTN, void*, bool) { return EFI_UNSUPPORTED; }
EFI_STATUS SetVariableValue(uint32_t, uint32_t, UINTN, const void*) { return EFI_UNSUPPORTED; }

// Hooks
#include "engine/hooks.h"

void HookEncodePassword(CHAR16*, UINTN) {}
