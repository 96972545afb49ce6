/*
 * Answers lookups by name and GUID with pointers into the test's own settings and config, so what
 * the tested code writes lands there directly, and a size of 0 makes that variable missing.
 */
#include "tests/host/board/fan/fake_fan_variables.h"

#include <string_view>

#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/implement.h"

FakeFanVariables::FakeFanVariables() {
  host::Implement(setup_.GetVariableByName,
                  [this](const CHAR16* name, const EFI_GUID* guid, void** buffer, uint64_t* size) {
                    if (*guid != kFanVariableGuid) return EFI_NOT_FOUND;
                    const std::u16string_view wanted = name;
                    if (wanted == kFanSettingsName && settingsSize) {
                      *buffer = &settings;
                      *size = settingsSize;
                    } else if (wanted == kFanConfigName && configSize) {
                      *buffer = &config;
                      *size = configSize;
                    } else {
                      return EFI_NOT_FOUND;
                    }
                    return EFI_SUCCESS;
                  });
}

// Separate from the constructor so that a test can run without the vendor protocol.
void FakeFanVariables::Publish() { host::Install(&setup_); }
