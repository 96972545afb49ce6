"""Runs the benchmarks of tests/bench one at a time, and prints their figures as one table.

A <name>_bench.py is a script that calls report(); a <name>_bench.cpp has been built into a program that does the same.
"""

import argparse
import math
import subprocess
import sys
from pathlib import Path

MARK = "measure\t"


def report(measure, figure, unit, at_most=math.inf):
    """Adds a row to the table. Leave out `at_most` for a figure that has no target."""
    print(f"{MARK}{measure}\t{figure}\t{unit}\t{at_most}", flush=True)


def parse_row(line):
    measure, figure, unit, at_most = line.removeprefix(MARK).split("\t")
    figure, at_most = float(figure), float(at_most)
    target = f"at most {at_most:g} {unit}" if math.isfinite(at_most) else ""
    return measure, f"{figure:.2f} {unit}", target, "" if figure <= at_most else "MISSED"


def print_table(rows):
    rows = [("Measure", "Figure", "Target", ""), *rows]
    widths = [max(map(len, column)) for column in zip(*rows)]
    for row in rows:
        print("   ".join(map(str.ljust, row, widths)).rstrip())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("programs", type=Path, help="the folder of the built benchmarks")
    parser.add_argument("filter", nargs="?", default="", help="run those whose name contains this")
    args = parser.parse_args()

    rows, failed = [], []
    for source in sorted(Path("tests/bench").glob("*_bench.*")):
        if args.filter not in source.stem:
            continue
        command = [sys.executable, source] if source.suffix == ".py" else [args.programs / source.stem]
        result = subprocess.run(command, stdout=subprocess.PIPE, text=True)
        rows += [parse_row(line) for line in result.stdout.splitlines() if line.startswith(MARK)]
        if result.returncode != 0:
            failed.append(source.name)
    print_table(rows)
    if failed:
        sys.exit(f"Failed: {', '.join(failed)}")


if __name__ == "__main__":
    main()
