"""What every build tool needs."""
import sys
from pathlib import Path


class ToolError(Exception):
    """Something wrong with the input, worded for the person who has to mend it."""


def run(main):
    """Runs a tool's main function; a ToolError ends it with its message and no traceback."""
    try:
        main()
    except ToolError as error:
        sys.exit(f"error: {error}")


def write_if_changed(path, content):
    """Leaves an unchanged file alone, so that nothing made from it is built again."""
    path, data = Path(path), content.encode() if isinstance(content, str) else bytes(content)
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)
