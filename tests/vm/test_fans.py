"""The board's fan controller, programmed by the setup driver's own fan code."""

import re
import struct
from uuid import UUID

from programs import guest

FAN_VARIABLES = UUID("EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9")
FAN_CALIBRATION = UUID("948343AC-A700-4FAB-91C1-AC27C16A0CC3")
CALIBRATED_IN_MODE_0 = 2


def test_full_speed_and_calibration_reach_the_fans(board):
    board.flash.add_driver(guest("fan_driver"))
    board.start()
    board.wait_for_log("fan: done")
    log = board.log
    assert "fan calibration: the fans turn from 22 and 30 percent" in log

    # The measured slowest duties, 22 and 30 percent, become the curves' minimum duties.
    assert "fan: minimum duties 56 and 77" in log
    assert "fan: full speed wrote 80 and ff" in log
    before, after = (int(speed) for speed in re.findall(r"fan: CPU fan at (\d+) RPM", log))
    assert 0 < before < after == 2400
    assert "fan: through the ports ff and 5a" in log
    (output,) = re.findall(r"fan: chassis output ([0-9a-f]{8})", log)
    assert int(output, 16) & 0x8
    board.stop()

    assert board.flash.variable("FanCalibrateData", FAN_CALIBRATION) == bytes([22, 30])
    modes = struct.unpack("<II", board.flash.variable("FanCalibrateFlag", FAN_VARIABLES))
    assert modes == (CALIBRATED_IN_MODE_0, CALIBRATED_IN_MODE_0)
