// Asks the driver's board code, in a copy of it, what it makes of the machine, and says so. Setup's variables come
// straight from the variable store, through an interface of its own.
#include "board/info/board_info.h"
#include "forms/variables/variable_index.h"
#include "lib/text.h"
#include "platform/partners/vendor_setup.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

// Name, buffer and last size of one variable. A variable above 512 bytes does not fit, and
// GetVariable's error then goes to the caller.
struct StoredVariable {
  const CHAR16* name;
  uint8_t bytes[512];
  UINTN size;
};

StoredVariable gVariables[] = {{u"Setup", {}, 0}, {u"ZFan", {}, 0}};

// Answers from the firmware's variable store for the two names above and says EFI_NOT_FOUND to
// others. The caller gets a pointer into the static buffer, which it must not free and which the
// next call for that name overwrites. On failure both outputs stay as they were.
EFIAPI EFI_STATUS GetVariableByName(const CHAR16* name, const EFI_GUID* guid, void** buffer, uint64_t* size) {
  for (StoredVariable& variable : gVariables) {
    if (!StrEqual(name, variable.name) || *guid != kSetupVariableGuid) continue;
    // GetVariable takes the capacity here and replaces it with the actual size. Without the reset,
    // a second call would offer only the size that the first one found.
    variable.size = sizeof variable.bytes;
    const EFI_STATUS status =
        gRT->GetVariable(variable.name, &kSetupVariableGuid, nullptr, &variable.size, variable.bytes);
    if (EFI_ERROR(status)) return status;
    *buffer = variable.bytes;
    *size = variable.size;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

// Only this one function is filled in; the other members are zero.
VendorSetupProtocol gVendor{.GetVariableByName = GetVariableByName};

// The stripped copy belongs to plain and is freed on return, after the line is logged. Without a
// text the line says (none), so a test can tell that from an empty one.
void Say(const CHAR16* what, const CHAR16* text) {
  const PoolPtr<CHAR16> plain = text ? StripColourEscapes(text) : nullptr;
  Log(u"board: %s '%s'", what, plain ? plain.get() : u"(none)");
}

void SayInfo(const CHAR16* what, uint32_t index) {
  PoolPtr<CHAR16> text;
  uint64_t raw = 0;
  IgnoreStatus(BoardInfoProviderTable.GetSimpleModeInfoText(index, text, &raw),
               "the test judges what follows, not this status");
  Say(what, text.get());
}

}  // namespace

EFI_STATUS GuestMain() {
  // The protocol must be there before InitBoardInfo, so that the board code can find it when it
  // starts.
  IgnoreStatus(InstallProtocol(&gVendor), "the test judges what follows, not this status");
  InitBoardInfo();
  SayInfo(u"processor", 1);
  SayInfo(u"memory", 12);
  // Four readings, with 1.2 seconds after each, so that a changing temperature has time to show.
  for (int reading = 0; reading < 4;
       ++reading, IgnoreStatus(gBS->Stall(1'200'000), "the test judges what follows, not this status"))
    SayInfo(u"temperature", 6);
  SayInfo(u"memory voltage", 10);
  for (uint8_t slot = 0; slot < BoardInfoProviderTable.DimmSlotCount; ++slot) {
    PoolPtr<CHAR16> text;
    BoardInfoProviderTable.GetDimmInfoText(slot, text);
    Say(u"module", text.get());
  }
  for (uint8_t port = 0; port < BoardInfoProviderTable.StoragePortCount; ++port) {
    // A plain pointer, unlike the module text above: it is not freed here.
    const CHAR16* text = nullptr;
    IgnoreStatus(BoardInfoProviderTable.GetStoragePortRecord(port, &text),
                 "the test judges what follows, not this status");
    Say(u"port", text);
  }
  constexpr EFI_STRING_ID kCasLatency = 1981, kMemoryVoltage = 1913;
  for (const EFI_STRING_ID item : {kCasLatency, kMemoryVoltage}) {
    uint8_t count = 0;
    // The call also fills in count, which the loop below depends on, so an item that is refused is
    // skipped.
    if (!BoardInfoProviderTable.IsDramTimingItem(item, count)) continue;
    // The upper end is included: a count of 3 gives readings 0 to 3. A voltage item has a single
    // reading, and kVoltageItem itself is passed as its number.
    for (uint8_t which = 0; which <= (count == kVoltageItem ? 0 : count); ++which) {
      Say(u"reading", BoardInfoProviderTable.FormatDramTimingText(item, count == kVoltageItem ? count : which).get());
    }
  }
  Log(u"board: done");
  // The guest never returns, so the line above stays its last. An interrupt wakes the processor
  // from hlt, hence the loop.
  for (;;) asm volatile("hlt");
}
