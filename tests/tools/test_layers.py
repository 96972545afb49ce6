"""The driver's folders include downward only. A folder may include its own headers and those of any lower tier, but
none of its own tier, and a higher folder only through one of the few headers that lower folders call up through."""

import pathlib
import re

import pytest

SOURCES = pathlib.Path(__file__).resolve().parents[2] / "src"

# Lowest first. A name with a slash is a sub-folder that sits apart from the rest of its folder.
TIERS = [
    ["platform"],
    # The helper library; the state, key codes and event GUIDs that all of setup shares; the graphics library.
    ["lib", "base", "gfx"],
    # The setup data, its questions and the variable cache that holds their values.
    ["forms"],
    # The text screen and its boxes, which POST and the boot menu draw with.
    ["textui"],
    # The start-up proper: POST, the boot manager, passwords, the logo and the form browser drive the layers below.
    ["engine"],
    # The text-mode setup program and the board's facts stand on the engine.
    ["textui/setup", "textui/controls", "board/info", "board/fan", "board/memory", "board/storage"],
    ["gui"],
    ["screens"],
    ["update"],
    # The board maker's handlers: they come in through the hook table and may reach every part of setup.
    ["board/hooks"],
]

# The few headers of a higher folder that a lower one calls up through.
CALLS_UP = {
    # The hook table: the forms, the variable cache and the text boxes run the board's handlers, or the engine's own
    # defaults, at the moments that it names.
    "engine/hooks.h",
    # The variable cache holds the boot, driver and legacy orders; the boot manager loads, defaults and saves them.
    "engine/boot/boot_order.h",
    "engine/boot/cached_orders.h",
    "engine/boot/legacy_order.h",
    # Loading defaults keeps the stored passwords, whose layout the password code owns.
    "engine/passwords/passwords.h",
    # Loading defaults and leaving setup ask the user through the engine's message box.
    "textui/message_descriptors.h",
    # A text box saves the pixels under it at the video mode that the logo code keeps.
    "engine/logo/logo.h",
}

RANK = {unit: rank for rank, units in enumerate(TIERS) for unit in units}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unit_of(path):
    """The folder of TIERS that a path below src/ belongs to, or None."""
    parts = path.split("/")
    for name in ("/".join(parts[:2]), parts[0]):
        if name in RANK:
            return name
    return None


def same_folder(unit, other):
    return unit.split("/")[0] == other.split("/")[0]


def violations(root):
    found = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        relative = source.relative_to(root).as_posix()
        here = unit_of(relative)
        if here is None:
            found.append(f"{relative} (a folder that has no tier)")
            continue
        text = source.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            line = text.count("\n", 0, match.start()) + 1
            where = f"{relative}:{line}: {target}"
            if target.startswith(("virtual-board/", "tests/")) or "../" in target:
                found.append(f"{where} (outside the driver)")
                continue
            if "/" not in target:
                continue  # a header that the build makes, such as string_ids.h
            there = unit_of(target)
            if there is None:
                found.append(f"{where} (a folder that has no tier)")
            elif here != there and RANK[there] > RANK[here] and target not in CALLS_UP:
                found.append(f"{where} (upward)")
            elif RANK[there] == RANK[here] and not same_folder(here, there):
                found.append(f"{where} (sideways)")
    return found


def test_every_include_of_the_driver_points_downward():
    assert violations(SOURCES) == []


@pytest.mark.parametrize(
    "source, include, kind",
    [
        ("gfx/canvas.h", "gui/element/element.h", "upward"),
        ("platform/pool.cpp", "lib/text.h", "upward"),
        ("forms/parser/parser.cpp", "textui/text_screen.h", "upward"),
        ("textui/boxes/boxes.cpp", "engine/post/post_screen.h", "upward"),
        ("forms/questions/callbacks.cpp", "engine/boot/launch.h", "upward"),
        ("textui/boxes/boxes.cpp", "textui/setup/setup_objects.h", "upward"),
        ("screens/core/show_page.cpp", "update/update_utility.h", "upward"),
        ("board/info/board_info.cpp", "board/hooks/boot_hooks.h", "upward"),
        ("gfx/canvas.cpp", "lib/text.h", "sideways"),
        ("board/info/board_info.cpp", "textui/setup/setup_objects.h", "sideways"),
        ("screens/core/show_page.cpp", "../tests/host/fake.h", "outside the driver"),
        ("gui/app/application.cpp", "virtual-board/pointer.h", "outside the driver"),
        ("gui/app/application.cpp", "newfolder/thing.h", "a folder that has no tier"),
    ],
)
def test_a_wrong_include_is_named(tmp_path, source, include, kind):
    file = tmp_path / source
    file.parent.mkdir(parents=True)
    file.write_text(f'#include "platform/pool.h"\n#include <span>\n#include "string_ids.h"\n#include "{include}"\n')
    assert violations(tmp_path) == [f"{source}:4: {include} ({kind})"]


def test_downward_and_permitted_includes_pass(tmp_path):
    for source, include in [
        ("gui/app/application.cpp", "forms/packages/package_notify.h"),
        ("forms/parser/parser.cpp", "lib/text.h"),
        ("engine/startup.cpp", "textui/text_screen.h"),
        ("textui/setup/frame_object.cpp", "engine/passwords/passwords.h"),
        ("forms/questions/callback_value.cpp", "engine/hooks.h"),
        ("board/hooks/vendor_setup.cpp", "update/profile_page.h"),
        ("screens/fan/fan_page.cpp", "board/fan/fan_curves.h"),
        ("board/info/board_info.cpp", "board/fan/fan_curves.h"),
        ("engine/logo/decoders.cpp", "gfx/codec/jpeg.h"),
    ]:
        file = tmp_path / source
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text(f'#include "{include}"\n')
    assert violations(tmp_path) == []
