// The board's own hook handlers. hook_table.cpp says when each runs.
#pragma once

// POST
void HidePostPromptText();
void HidePostPromptImage();
void ServicePendingReset();
void SignalConsoleInReady();
void NotifyPlatformProtocolC7D5();

// Booting
void CopyTablesToLegacyRegion();
void ClearLegacyTableCopies();
void RetryLegacyBoot();
void LaunchVendorBootManager();
void NotifyBootProtocolA333Start();
void NotifyBootProtocolA333Return();

// Entering setup
void UpdateBootOptionNames();
void NotifyPlatformProtocol473A();
void CheckAm4VariableModel00();
void CheckAm4VariableModel10();
void RegisterCsmSaveHandler();
void InstallVendorSetupInterface();

// Saving, defaults and reset
void IncrementUpdateCounter();
void UpdateSecureVarPresent();
void UpdatePcrBankSetting();
void ClearCmosFlagBeforeReset();
void DisableSataSettingsPreservation();
