"""The firmware that the driver's own time is measured against: a build of the commit that brought the timeline, made
in a folder of its own below build/. The commit before it marks no steps, so this is the earliest one that can be
compared step by step.

The first run extracts the commit from the history and builds its firmware, which takes a few minutes; later runs
find it built.
"""

import shutil
import subprocess
import sys
from pathlib import Path

from kova.vm.machine import BUILD

COMMIT = "b5dd76b5b3b504e8bd215428f8372d8aa0ab3e8b"
ROOT = Path(__file__).resolve().parents[2]
FOLDER = BUILD / "baseline"
SOURCE, OUTPUT, STAMP = FOLDER / "source", FOLDER / "build", FOLDER / "commit"


def extract():
    """Its sources, as they were committed. The stamp is written last, so that an extraction cut short is redone."""
    shutil.rmtree(FOLDER, ignore_errors=True)
    SOURCE.mkdir(parents=True)
    archive = subprocess.Popen(["git", "-C", ROOT, "archive", COMMIT], stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", SOURCE], stdin=archive.stdout, check=True)
    if archive.wait() != 0:
        sys.exit(f"git archive {COMMIT} failed: the baseline must be in the history")
    STAMP.write_text(COMMIT)


def baseline_firmware():
    """The folder of its code.fd and flash.fd, built if need be."""
    if not STAMP.exists() or STAMP.read_text() != COMMIT:
        extract()
    if not (OUTPUT / "build.ninja").exists():
        subprocess.run(["cmake", "-S", SOURCE, "-B", OUTPUT, "-G", "Ninja", "--log-level=WARNING"], check=True)
    # Its progress would go to the table's stream; errors still show.
    subprocess.run(["ninja", "--quiet", "-C", OUTPUT, "firmware"], stdout=sys.stderr, check=True)
    return OUTPUT / "firmware"
