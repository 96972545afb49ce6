#include "virtual-board/stand_ins.h"

#include "virtual-board/fan_chip/fan_chip.h"
#include "virtual-board/log/log.h"
#include "virtual-board/pointer/pointer.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

struct StandIn {
  // Serves three ends: the switch that turns the row on, the name by which it is left out, and the
  // name in the log.
  const char* name;
  EFI_NODISCARD EFI_STATUS (*start)();
  bool onlyBySwitch = false;  // of the same name
};

// In the order of starting.
constexpr StandIn kStandIns[] = {
    {"factory-variables", CreateFactoryVariables},
    {"pointer", InstallTabletPointer},
    {"on-screen-keyboard", InstallOnScreenKeyboard},
    {"pictures", InstallImageStore},
    {"hash", InstallHashService},
    {"sensors", InstallSensors},
    {"board-facts", InstallBoardFacts},
    {"firmware-version", InstallFirmwareVersion},
    {"processor", InstallProcessor},
    {"board-hardware", InstallBoardHardware},
    {"boot-partners", InstallBootPartners},
    {"legacy-copier", InstallLegacyCopier},
    {"tpm", InstallTpmRecord},
    {"ata-devices", InstallAtaDeviceList},
    {"console-in-listener", ListenForConsoleIn},
    {"pending-reset", RequestPendingReset, true},
    {"fan-chip", InstallFanChip},
    {"fan-calibration", CalibrateFans},
    {"legacy-bios", InstallLegacyBios, true},
    {"boot-flow", RequestBootFlow, true},
    {"locked-drive", InstallLockedDrive, true},
    {"ailing-driver", InstallAilingDriver, true},
    {"flash-update-boot", FakeFlashUpdateBoot, true},
    {"pool-watch", WatchPool, true},
    {"timeline", InstallTimeline, true},
};

}  // namespace

void StartStandIns() {
  StartSignalListener();
  StartStatusCodeListener();
  for (const StandIn& standIn : kStandIns) {
    // Being left out wins: such a row does not start even if its switch is on. A row without
    // `true` needs no switch, so "tpm" starts by default and "timeline" only when asked for.
    if ((standIn.onlyBySwitch && !IsSwitchedOn(standIn.name)) || IsLeftOut(standIn.name)) continue;
    // A failure is only logged, and the rows after it still start.
    if (const EFI_STATUS status = standIn.start(); EFI_ERROR(status)) Log(u"%a failed: %r", standIn.name, status);
  }
}

}  // namespace vboard
