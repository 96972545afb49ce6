"""Compiles a form source into an HII package list and a C++ header. Translations lie in strings/ beside the source."""
import argparse
from pathlib import Path

from ..strings import package, package_list, string_packages
from ..tool import run, write_if_changed
from .formset import Formset
from .header import header
from .ifr import PACKAGE_FORMS
from .source import read_source


def main():
    parser = argparse.ArgumentParser(prog="kova.forms", description=__doc__)
    parser.add_argument("source", type=Path)
    parser.add_argument("--driver-strings", required=True, help="the folder that names the languages")
    parser.add_argument("--packages", required=True, help="the package list to write")
    parser.add_argument("--header", required=True, help="the C++ header to write")
    parser.add_argument("--namespace", required=True, help="of that header")
    arguments = parser.parse_args()

    formset = Formset(read_source(arguments.source))
    languages = formset.texts.languages(arguments.source.parent / "strings", arguments.driver_strings)
    packages = package(PACKAGE_FORMS, formset.ifr) + string_packages(languages)
    write_if_changed(arguments.packages, package_list(formset.guid, packages))
    write_if_changed(arguments.header, header(formset, arguments.namespace))


run(main)
