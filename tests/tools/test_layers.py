"""The driver's folders include and call downward only. A folder may include its own headers and those of any lower
tier, but none of its own tier, and a higher folder only through one of the few headers that lower folders call up
through; and what the built objects of a folder take from a higher one must be declared in such a header."""

import pathlib
import re
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCES = ROOT / "src"
# The host build compiles each source below src/ into an object at the source's own path.
OBJECTS = ROOT / "build" / "CMakeFiles" / "host-program.dir" / "src"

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

# Where a lower folder must reach a higher one, it does so through one of these headers, and through nothing else: it
# includes no other header of a higher folder, and links to nothing that is declared elsewhere. Each says who defines
# what it declares; the README and docs/architecture.md list the same.
CALLS_UP = {
    # The engine runs the board's hook table and asks its POST key providers, which board/hooks defines.
    "engine/board_calls.h",
    # The forms, the variable cache and the text boxes run the hooks at the moments that they name, and ask them for
    # keys and colours.
    "engine/hook_calls.h",
    # The engine starts the graphical setup and its exit actions, and ends the text-mode setup program.
    "engine/setup_calls.h",
    # A text box saves the pixels under it at the video mode that the logo code keeps.
    "engine/logo/screen_pixel_calls.h",
    # Loading defaults and leaving setup ask the user through the engine's message box.
    "textui/message_calls.h",
    # The text-mode setup offers the function keys whose table the screens define.
    "textui/setup/screen_calls.h",
    # The forms have the screens build, show and leave engine pages.
    "forms/screen_calls.h",
    # The glyph cache asks the interface's font provider for typefaces.
    "gfx/font/font_provider_calls.h",
    # The graphical runtime builds and starts the screens and the update utility.
    "gui/app/screen_calls.h",
    # The screens start the update utility.
    "screens/core/update_calls.h",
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


# Kinds of symbol that nm gives for a definition that the linker takes: code, data, zeroed data, constants. Weak ones,
# such as inline functions, are made in every object that uses them.
DEFINED = set("TDBRGS")


def object_symbols(objects, sources):
    """For each source of `sources` that has an object below `objects`: the symbols that it defines, and those it
    uses."""
    files = {}
    for path in sorted(objects.rglob("*.o")):
        source = path.relative_to(objects).as_posix().removesuffix(".o")
        if (sources / source).exists():  # an object of a source since removed is left over from an earlier build
            files[str(path)] = source
    defined, used = {}, {}
    listing = subprocess.run(["nm", "-A", "-P", *files], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        path, _, rest = line.partition(": ")
        name, kind = rest.split()[:2]
        source = files[path]
        if kind in DEFINED:
            defined.setdefault(name, source)
        elif kind == "U":
            used.setdefault(source, set()).add(name)
    return defined, used


def declared_name(symbol):
    """The name, without scope, template arguments or parameters, that a mangled symbol was declared under."""
    shown = subprocess.run(["c++filt", symbol], capture_output=True, text=True, check=True).stdout.strip()
    text = shown.split("(")[0]
    while re.search(r"<[^<>]*>", text):
        text = re.sub(r"<[^<>]*>", "", text)
    return text.split("::")[-1].strip(), shown


def declarations(sources, headers):
    """Every name that the code of these headers mentions."""
    names = set()
    for header in headers:
        path = sources / header
        if path.exists():
            names.update(re.findall(r"\w+", re.sub(r"//.*", "", path.read_text(encoding="utf-8"))))
    return names


def call_up_violations(objects, sources, calls_up=CALLS_UP):
    """Each symbol that an object takes from a higher folder without its being declared in one of `calls_up`."""
    defined, used = object_symbols(objects, sources)
    permitted = declarations(sources, calls_up)
    found = []
    for source, names in sorted(used.items()):
        here = unit_of(source)
        for symbol in sorted(names):
            there = unit_of(defined.get(symbol, ""))
            if here is None or there is None or here == there or RANK[there] <= RANK[here]:
                continue
            name, shown = declared_name(symbol)
            if name not in permitted:
                found.append(f"{source}: {shown} ({defined[symbol]})")
    return found


def test_every_include_of_the_driver_points_downward():
    assert violations(SOURCES) == []


def test_every_call_up_of_the_built_driver_goes_through_a_calls_header():
    assert any(OBJECTS.rglob("*.o")), "the host program is not built: make"
    assert call_up_violations(OBJECTS, SOURCES) == []


def test_the_calls_headers_are_the_ones_listed_here_and_in_the_docs():
    present = {path.relative_to(SOURCES).as_posix() for path in SOURCES.rglob("*_calls.h")}
    assert present == CALLS_UP
    for document in ("README.md", "docs/architecture.md"):
        named = set(re.findall(r"`([\w/]+_calls\.h)`", (ROOT / document).read_text(encoding="utf-8")))
        assert named == CALLS_UP, document


def build_objects(root, sources):
    """Compiles each {path: code} below root/src into root/objects, as the host build lays them out."""
    for source, code in sources.items():
        path = root / "src" / source
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(code)
        if source.endswith(".cpp"):
            target = root / "objects" / f"{source}.o"
            target.parent.mkdir(parents=True, exist_ok=True)
            subprocess.run(
                ["c++", "-std=c++20", "-I", str(root / "src"), "-c", str(path), "-o", str(target)], check=True
            )
    return root / "objects", root / "src"


@pytest.mark.parametrize("header", ["forms/page_calls.h", "screens/core/page_item.h"])
def test_a_call_up_outside_a_calls_header_is_named(tmp_path, header):
    objects, sources = build_objects(
        tmp_path,
        {
            header: "namespace screens { void ShowPageItem(int page); }\n",
            "forms/parser/parser.cpp": f'#include "{header}"\nvoid Parse() {{ screens::ShowPageItem(3); }}\n',
            "screens/core/page_item.cpp": f'#include "{header}"\nvoid screens::ShowPageItem(int) {{}}\n',
            # Downward, and so no matter
            "platform/pool.cpp": "void Allocate() {}\n",
            "lib/text.cpp": "void Allocate();\nvoid Text() { Allocate(); }\n",
        },
    )
    found = call_up_violations(objects, sources, calls_up={"forms/page_calls.h"})
    if header.endswith("_calls.h"):
        assert found == []
    else:
        assert found == ["forms/parser/parser.cpp: screens::ShowPageItem(int) (screens/core/page_item.cpp)"]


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
        ("forms/questions/callback_value.cpp", "engine/hook_calls.h"),
        ("board/hooks/vendor_setup.cpp", "update/profile_page.h"),
        ("screens/fan/fan_page.cpp", "board/fan/fan_curves.h"),
        ("board/info/board_info.cpp", "board/fan/fan_curves.h"),
        ("engine/logo/decoders.cpp", "gfx/codec/jpeg.h"),
    ]:
        file = tmp_path / source
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text(f'#include "{include}"\n')
    assert violations(tmp_path) == []
