"""The firmware that the driver's own time is measured against: a build of the commit that brought the timeline, made
in a folder of its own below build/. The commit before it marks no steps, so this is the earliest one that can be
compared step by step.

The first run extracts the commit from the history and builds its firmware, which takes a few minutes; later runs
find it built. The board's timeline, which is the measuring instrument and not what is measured, is today's in both:
the one of that commit took its clock's rate from a pause of 2 ms, which a busy host stretches to several times that,
and then gave every step of the boot as that much shorter.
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
INSTRUMENT = ["virtual-board/stand_ins/timeline.cpp"]


def extract():
    """Its sources, as they were committed. The stamp is written last, so that an extraction cut short is redone."""
    shutil.rmtree(FOLDER, ignore_errors=True)
    SOURCE.mkdir(parents=True)
    archive = subprocess.Popen(["git", "-C", ROOT, "archive", COMMIT], stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", SOURCE], stdin=archive.stdout, check=True)
    if archive.wait() != 0:
        sys.exit(f"git archive {COMMIT} failed: the baseline must be in the history")
    STAMP.write_text(COMMIT)


def fit_instrument():
    """Copies in what has changed of it, so that an unchanged file is not built again."""
    for name in INSTRUMENT:
        ours, theirs = ROOT / name, SOURCE / name
        if theirs.read_bytes() != ours.read_bytes():
            shutil.copyfile(ours, theirs)


def baseline_firmware():
    """The folder of its code.fd and flash.fd, built if need be."""
    if not STAMP.exists() or STAMP.read_text() != COMMIT:
        extract()
    fit_instrument()
    if not (OUTPUT / "build.ninja").exists():
        subprocess.run(["cmake", "-S", SOURCE, "-B", OUTPUT, "-G", "Ninja", "--log-level=WARNING"], check=True)
    # Its progress would go to the table's stream; errors still show.
    subprocess.run(["ninja", "--quiet", "-C", OUTPUT, "firmware"], stdout=sys.stderr, check=True)
    return OUTPUT / "firmware"
