// Boot flows: what the handshake does for each value of the variable "BootFlow".
#pragma once

#include <optional>

#include "base/state.h"

// Of the variable "BootFlow", in which other drivers ask for a flow.
inline constexpr EFI_GUID kBootFlowGuid = "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid;
inline constexpr CHAR16 kBootFlowName[] = u"BootFlow";

struct BootFlowRecord;
using BootFlowCallback = StatusFunction<EFI_STATUS (*)(const BootFlowRecord& record)>;

struct BootFlowRecord {
  struct Page {
    uint16_t formsetClass = 0;  // 0: no page
    uint16_t formsetSubclass = 0;
    uint16_t formId = 0;
  };

  BootFlow value;
  Page page = {};
  uint16_t message = 0;         // a string of the engine, shown in a box; 0: none
  uint16_t messageSeconds = 0;  // 0: the box stays
  bool openPage = false;
  bool returnCallbackStatus = true;  // false keeps the system in setup
  bool noBoot = false;
  bool removableLoader = false;
  bool skipWait = false;
  BootFlowCallback callback = nullptr;
};

// The page that a boot flow wants setup to open with, as an index into the page list.
inline constinit std::optional<uint16_t> FirstSetupPage;

// The variable "BootFlow". A missing one reads as BootFlow::Normal.
BootFlow ReadBootFlowVariable();
[[nodiscard]] EFI_STATUS WriteBootFlowVariable(BootFlow flow);

// The row of the table for `flow`; null when it has none.
BootFlowRecord* FindBootFlowRecord(BootFlow flow);

// Applies the current flow before the POST wait. EFI_UNSUPPORTED: stay in setup. EFI_NOT_STARTED: do not wait.
[[nodiscard]] EFI_STATUS RunBootFlowEntry();
// What the current flow does when the boot options are used up. EFI_NOT_STARTED: wait for keys and try again.
[[nodiscard]] EFI_STATUS RunBootFlowBootAction();
// Asks for setup, opened at the record's page, if there is such a page.
void SelectBootFlowPage(const BootFlowRecord& record);

// Stops the timer of the boot flow's message, so that it cannot fire into setup or a loader.
void CloseBootTimerEvent();

// Turns an operating system's wish to start in the firmware's interface into a boot flow.
[[nodiscard]] EFI_STATUS CheckBootToSetupRequest();
