"""Every status that a call returns is looked at, and the compilers make sure of it for a [[nodiscard]] function and for
a protocol's member that is EFI_NODISCARD. Through any other pointer to a function that returns a status, both compilers
check a call only when the pointer is a StatusFunction (platform/efi/base.h): a bare pointer type drops the check as a
template argument, a parameter, a copy or under clang. This finds the bare ones, and the functions that return a status
without being [[nodiscard]]."""

import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
FOLDERS = ("src", "virtual-board", "tests")

# A pointer or reference to a function that returns a status, or a pointer to a member function that does.
POINTER = re.compile(r"\bEFI_STATUS\s*\(\s*(?:EFIAPI\s*)?(?:\w+::)*[*&]")
# The type of a variable or member, taken from one that holds such a pointer.
DECLTYPE = re.compile(r"\bdecltype\s*\(\s*[\w:]*?(?:->|\.|::)\s*(\w+)\s*\)")
# A copy of a member that holds such a pointer, which keeps the pointer but not the member's check.
AUTO_COPY = re.compile(r"\bauto\s*(?:const\s*)?[*&]?\s*\w+\s*=\s*(?:[\w\[\]]+\s*(?:->|\.)\s*)+(\w+)\s*;")
MEMBER = re.compile(r"\bEFI_NODISCARD\s+EFI_STATUS\s*\(\s*(?:EFIAPI\s*)?\*\s*(\w+)\s*\)")
CHECKED_MEMBER = re.compile(r"\bEFI_NODISCARD\s*$")
CHECKED_WRAPPER = re.compile(r"\bStatusFunction\s*<\s*$")
# Comments, strings and characters, which are blanked before the search.
NOT_CODE = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.DOTALL)


def code_of(text):
    """The text with its comments and literals blanked, line for line."""
    return NOT_CODE.sub(lambda match: re.sub(r"[^\n]", " ", match.group()), text)


def sources(root, folders=FOLDERS):
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield path.relative_to(root).as_posix(), path.read_text(encoding="utf-8")


def unchecked_pointers(root):
    files = {relative: code_of(text) for relative, text in sources(root)}
    members = {name for code in files.values() for name in MEMBER.findall(code)}
    found = []
    for relative, code in files.items():

        def report(match, kind):
            line = code.count("\n", 0, match.start()) + 1
            found.append(f"{relative}:{line}: {' '.join(match.group().split())} ({kind})")

        for match in POINTER.finditer(code):
            before = code[max(0, match.start() - 40) : match.start()]
            if not CHECKED_MEMBER.search(before) and not CHECKED_WRAPPER.search(before):
                report(match, "a bare pointer type")
        for match in DECLTYPE.finditer(code):
            if match.group(1) in members and not CHECKED_WRAPPER.search(
                code[max(0, match.start() - 40) : match.start()]
            ):
                report(match, "the bare type of a member")
        for match in AUTO_COPY.finditer(code):
            if match.group(1) in members:
                report(match, "a bare copy of a member")
    return found


def test_every_pointer_to_a_function_that_returns_a_status_is_checked():
    assert unchecked_pointers(ROOT) == []


PROTOCOL = "struct Protocol {\n  EFI_NODISCARD EFI_STATUS(EFIAPI* Read)(Protocol* self);\n};\n"


@pytest.mark.parametrize(
    "code, kind",
    [
        ("using Step = EFI_STATUS (*)(int);", "a bare pointer type"),
        ("typedef EFI_STATUS(EFIAPI *Notify)(void* data);", "a bare pointer type"),
        ("Vector<EFI_STATUS (*)(Walk&, const IfrOpcode*)> handlers;", "a bare pointer type"),
        ("void Run(EFI_STATUS (&step)(int));", "a bare pointer type"),
        ("EFI_STATUS (Walk::*handler)(int) = nullptr;", "a bare pointer type"),
        ("EFI_STATUS  // the result\n    (*callback)(int);", "a bare pointer type"),
        ("decltype(Protocol::Read) gRead;", "the bare type of a member"),
        ("constexpr decltype(gProtocol->Read) kRead = ReadNothing;", "the bare type of a member"),
        ("void F(Protocol* p) { const auto read = p->Read; }", "a bare copy of a member"),
        ("void F(Protocol& p) { auto* read = p.Read; }", "a bare copy of a member"),
        ("void F(Protocol** p) { const auto read = p[0]->Read; }", "a bare copy of a member"),
    ],
)
def test_a_bare_pointer_is_named(tmp_path, code, kind):
    (tmp_path / "src").mkdir()
    (tmp_path / "src" / "protocol.h").write_text(PROTOCOL)
    (tmp_path / "src" / "user.cpp").write_text(f'#include "protocol.h"\n{code}\n')
    found = unchecked_pointers(tmp_path)
    assert len(found) == 1 and found[0].startswith("src/user.cpp:2: ") and found[0].endswith(f"({kind})"), found


def test_checked_pointers_and_other_mentions_pass(tmp_path):
    (tmp_path / "tests").mkdir()
    (tmp_path / "tests" / "user.cpp").write_text(
        PROTOCOL
        + "using Step = StatusFunction<EFI_STATUS (*)(int)>;\n"
        + "using Notify = StatusFunction<EFI_STATUS(EFIAPI*)(void* data,\n    UINTN size)>;\n"
        + "StatusFunction<decltype(Protocol::Read)> gRead;\n"
        + "struct Slots {\n  EFI_NODISCARD\n  EFI_STATUS (*Stop)(int);\n};\n"
        + "EFI_STATUS Read(Protocol* p) { const EFI_STATUS status = p->Read(p); return status; }\n"
        + "void F(Protocol& p) { const auto status = p.Read(&p); const auto count = p.size; }\n"
        + "void G(bool b) { auto read = b ? Kind::Read : Kind::Write; auto other = Kind::Read; }\n"
        + '// EFI_STATUS (*old)(int) was here\nconst char* kText = "EFI_STATUS (*)(int)";\n'
        + "/* decltype(Protocol::Read) */\n"
    )
    assert unchecked_pointers(tmp_path) == []


# A declaration or a definition of a function that returns a status: the words before it on its line, and the name.
STATUS_FUNCTION = re.compile(r"^([^\n;{}]*?)\bEFI_STATUS\s+(?:EFIAPI\s+)?((?:\w+::)*~?\w+)\s*\(", re.MULTILINE)
# The mark on a line of its own above, perhaps with a template's head between.
NODISCARD_ABOVE = re.compile(r"\[\[nodiscard\]\]\s*(?:template\s*<[^>\n]*>\s*)?$")


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unmarked_functions(root):
    """Each function of the driver or the virtual board that returns a status and is not declared [[nodiscard]], in its
    own file or in a header that the file includes: a definition takes the mark of its declaration. The virtual board's
    EFIAPI functions are a protocol's members, which its callers reach through the member, and the image's entry is the
    firmware's to call."""
    texts = dict(sources(root, folders=("src", "virtual-board")))
    marked, found = {}, []
    for relative, text in texts.items():
        code = code_of(text)
        for match in STATUS_FUNCTION.finditer(code):
            before, name = match.group(1), match.group(2).split("::")[-1]
            efiapi = "EFIAPI" in match.group()
            if "[[nodiscard]]" in before or NODISCARD_ABOVE.search(code[max(0, match.start() - 80) : match.start()]):
                marked.setdefault(relative, set()).add(name)
            elif not re.search(r"\bextern\b", before) and not (efiapi and relative.startswith("virtual-board/")):
                found.append((relative, name, code.count("\n", 0, match.start()) + 1))
    unmarked = []
    for relative, name, line in found:
        headers = {f"src/{target}" for target in INCLUDE.findall(texts[relative])} | set(
            INCLUDE.findall(texts[relative])
        )
        if not any(name in marked.get(file, ()) for file in headers | {relative}):
            unmarked.append(f"{relative}:{line}: {name}")
    return unmarked


def test_every_function_that_returns_a_status_is_nodiscard():
    assert unmarked_functions(ROOT) == []


@pytest.mark.parametrize(
    "folder, code, unmarked",
    [
        ("src", "EFI_STATUS Load(int index);", ["Load"]),
        ("src", "static EFI_STATUS EFIAPI Notify(void* data) { return EFI_SUCCESS; }", ["Notify"]),
        ("src", "struct Box {\n  virtual EFI_STATUS Draw() = 0;\n};", ["Draw"]),
        ("virtual-board", "EFI_STATUS Copy(void* to);", ["Copy"]),
        ("src", "[[nodiscard]] EFI_STATUS Load(int index);\nEFI_STATUS Load(int index) { return EFI_SUCCESS; }", []),
        ("src", "[[nodiscard]] static inline EFI_STATUS Read();\nEFI_STATUS Reader::Read() { return 0; }", []),
        ("src", "[[nodiscard]]\nEFI_STATUS Save(int index,\n                int size);", []),
        ("src", "[[nodiscard]] virtual EFI_STATUS Draw() = 0;", []),
        (
            "src",
            "[[nodiscard]] EFI_STATUS Each(auto call);\ntemplate <typename T>\n[[nodiscard]] EFI_STATUS Fill(T& out);",
            [],
        ),
        ("src", 'extern "C" EFIAPI EFI_STATUS StartImage(void* image, void* system) { return 0; }', []),
        ("virtual-board", "EFIAPI EFI_STATUS Service(void* self) { return EFI_SUCCESS; }", []),
        (
            "src",
            "const EFI_STATUS status = Load(1);\nEFI_STATUS(EFIAPI* Read)(void* self);\n// EFI_STATUS Old(int)",
            [],
        ),
        ("tests", "EFI_STATUS Press(int key);", []),
    ],
)
def test_a_status_function_without_nodiscard_is_named(tmp_path, folder, code, unmarked):
    (tmp_path / folder).mkdir()
    (tmp_path / folder / "unit.cpp").write_text(code + "\n")
    assert [where.rsplit(": ", 1)[1] for where in unmarked_functions(tmp_path)] == unmarked


def test_a_definition_takes_the_mark_of_a_header_that_it_includes(tmp_path):
    (tmp_path / "src" / "lib").mkdir(parents=True)
    (tmp_path / "src" / "lib" / "reader.h").write_text("struct Reader {\n  [[nodiscard]] EFI_STATUS Read();\n};\n")
    (tmp_path / "src" / "lib" / "reader.cpp").write_text(
        '#include "lib/reader.h"\nEFI_STATUS Reader::Read() { return 0; }\n'
    )
    (tmp_path / "src" / "other.cpp").write_text("EFI_STATUS Read() { return 0; }\n")
    assert unmarked_functions(tmp_path) == ["src/other.cpp:1: Read"]
