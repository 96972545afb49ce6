r"""Compiles a folder of string files, one per language, into an HII package list and a header of named ids.

The English file fixes the ids:                 A translation goes by name, and may leave strings out:

    # en-US.txt                                     # de-DE.txt
    1 LANGUAGE_NAME "English"                       LANGUAGE_NAME "Deutsch"
    18 NO_BOOT_OPTION "No option to boot to."       NO_BOOT_OPTION "Keine Startoption vorhanden."

In a text, \n \r \t \" and \\ have their usual meaning, \e is ESC and \uXXXX is that character.
"""
import argparse
import re
import struct
import uuid
from dataclasses import dataclass
from pathlib import Path

from .tool import ToolError, run, write_if_changed

ENGLISH = "en-US"
LANGUAGES = [ENGLISH, "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"]
DRIVER_PACKAGE_LIST = uuid.UUID("3d6a1c52-9b0e-4f7d-8a41-6c2e5b97d0f3")

LANGUAGE_NAME_ID = 1
LAST_ID = 0xFFFE

PACKAGE_STRINGS, PACKAGE_END = 0x04, 0xDF
BLOCK_END, BLOCK_STRING_UCS2, BLOCK_SKIP2 = 0x00, 0x14, 0x21

LINE = re.compile(r'(?:(?P<id>\d+)\s+)?(?P<name>[A-Z][A-Z0-9_]*)\s+"(?P<text>(?:[^"\\]|\\.)*)"\s*(?:#.*)?')
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "e": "\x1b", '"': '"', "\\": "\\"}
SPECIFIER = re.compile(r"%(?:%|0?(?:\*|\d*)l?[dixXp]|[saScgGr])")


@dataclass
class Entry:
    id: int | None
    name: str
    text: str
    place: str  # file and line, for messages


def unescape(text, place):
    def replace(match):
        if len(match[1]) > 1:
            return chr(int(match[1][1:], 16))
        if match[1] not in ESCAPES:
            raise ToolError(f"{place}: unknown escape {match[0]}")
        return ESCAPES[match[1]]

    text = re.sub(r"\\(u[0-9A-Fa-f]{4}|.)", replace, text)
    if not all(0 < ord(character) <= 0xFFFF for character in text):
        raise ToolError(f"{place}: a character does not fit UCS-2")
    return text


def read_entries(path):
    """The file's entries by name."""
    entries = {}
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").split("\n"), 1):
        line, place = line.strip(), f"{path}:{number}"
        if not line or line.startswith("#"):
            continue
        match = LINE.fullmatch(line)
        if not match:
            raise ToolError(f'{place}: expected NAME "text"')
        if match["name"] in entries:
            raise ToolError(f"{place}: {match['name']} is already defined at {entries[match['name']].place}")
        entries[match["name"]] = Entry(
            match["id"] and int(match["id"]), match["name"], unescape(match["text"], place), place
        )
    return entries


def english_texts(english):
    """{id: text}, once every entry has an id of its own."""
    owners = {}
    for entry in english.values():
        if not entry.id or entry.id > LAST_ID:
            raise ToolError(f"{entry.place}: {entry.name} needs an id from 1 to {LAST_ID}")
        if owners.setdefault(entry.id, entry) is not entry:
            raise ToolError(f"{entry.place}: id {entry.id} is taken by {owners[entry.id].name}")
    return {id: entry.text for id, entry in owners.items()}


def translated_texts(english, translation):
    """{id: text}. The program passes its arguments in one order, so every language must ask for the same."""
    texts = {}
    for entry in translation.values():
        original = english.get(entry.name)
        if not original:
            raise ToolError(f"{entry.place}: {entry.name} has no English text")
        if entry.id is not None:
            raise ToolError(f"{entry.place}: only the English file gives ids")
        wanted, found = SPECIFIER.findall(original.text), SPECIFIER.findall(entry.text)
        if wanted != found:
            raise ToolError(f"{entry.place}: format specifiers {found} differ from the English {wanted}")
        texts[original.id] = entry.text
    return texts


def read_languages(folder, english):
    """{language: {id: text}} for the folder's files, in the order of LANGUAGES."""
    paths = {path.stem: path for path in Path(folder).glob("*.txt")}
    for unknown in paths.keys() - LANGUAGES:
        raise ToolError(f"{paths[unknown]}: not one of {', '.join(LANGUAGES)}")
    languages = {ENGLISH: english_texts(english)}
    for language in LANGUAGES[1:]:
        if language in paths:
            languages[language] = translated_texts(english, read_entries(paths[language]))
    for language, texts in languages.items():
        if LANGUAGE_NAME_ID not in texts:
            raise ToolError(f"{folder}: {language} lacks string {LANGUAGE_NAME_ID}, the name of the language")
    return languages


def with_language_names(languages):
    """Each language's name after the last English id, the same text in every language, as the language list of
    setup shows them; and the first of their ids. The names then need no strings made at run time."""
    first = max(languages[ENGLISH]) + 1
    names = {first + number: languages[language][LANGUAGE_NAME_ID] for number, language in enumerate(languages)}
    return {language: {**texts, **names} for language, texts in languages.items()}, first


def package(kind, body):
    return struct.pack("<I", kind << 24 | 4 + len(body)) + body


def string_package(language, texts, last_id):
    """Every language runs to `last_id`, so that a string added at run time gets the same id in all of them."""
    blocks, next_id = bytearray(), 1
    for id in sorted(texts) + [last_id + 1]:
        if id > next_id:
            blocks += struct.pack("<BH", BLOCK_SKIP2, id - next_id)
        blocks += (
            bytes([BLOCK_STRING_UCS2]) + (texts[id] + "\0").encode("utf-16-le") if id in texts else bytes([BLOCK_END])
        )
        next_id = id + 1
    tail = bytes(32) + struct.pack("<H", LANGUAGE_NAME_ID) + language.encode() + b"\0"  # after the language window
    header_size = 12 + len(tail)
    return package(PACKAGE_STRINGS, struct.pack("<II", header_size, header_size) + tail + blocks)


def string_packages(languages):
    last_id = max(languages[ENGLISH])
    return b"".join(string_package(language, texts, last_id) for language, texts in languages.items())


def package_list(guid, packages):
    packages += package(PACKAGE_END, b"")
    return guid.bytes_le + struct.pack("<I", 20 + len(packages)) + packages


def id_header(english, languages, first_name_id):
    entries = sorted(english.values(), key=lambda entry: entry.id)
    codes = ", ".join(f'"{language}"' for language in languages)
    name_ids = ", ".join(str(first_name_id + number) for number in range(len(languages)))
    return "".join(
        [
            "// Generated from the English string file.\n#pragma once\n\n#include <cstdint>\n\n",
            *(f"inline constexpr uint16_t STR_{entry.name} = {entry.id};\n" for entry in entries),
            '\n// The languages of the strings, English first; and the same as "PlatformLangCodes" lists them.\n',
            f"inline constexpr const char* kStringLanguages[] = {{{codes}}};\n",
            f'inline constexpr char kStringLanguageCodes[] = "{";".join(languages)}";\n',
            "// The name of each of them, in its own language, under one id that reads the same in every language.\n",
            f"inline constexpr uint16_t kStringLanguageNameIds[] = {{{name_ids}}};\n",
        ]
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", type=Path)
    parser.add_argument("--packages", required=True, help="the package list to write")
    parser.add_argument("--header", required=True, help="the C++ header to write")
    parser.add_argument("--font", type=Path, help="an HII font package to add to the list")
    arguments = parser.parse_args()

    english = read_entries(arguments.folder / f"{ENGLISH}.txt")
    languages, first_name_id = with_language_names(read_languages(arguments.folder, english))
    font = arguments.font.read_bytes() if arguments.font else b""
    write_if_changed(arguments.packages, package_list(DRIVER_PACKAGE_LIST, string_packages(languages) + font))
    write_if_changed(arguments.header, id_header(english, list(languages), first_name_id))


if __name__ == "__main__":
    run(main)
