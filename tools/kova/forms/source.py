"""Reads a form source into a tree: one statement a line, nested by indentation."""
import re
import uuid
from pathlib import Path

from ..strings import unescape
from ..tool import ToolError

TOKEN = re.compile(r'(?:(?P<key>[\w-]+)=)?(?:"(?P<text>(?:[^"\\]|\\.)*)"|(?P<word>[^\s"=#]+))\s*|#.*')
REQUIRED = object()


class Text(str):
    """What stood in quotes."""


class Statement:
    """`keyword argument "argument" key=value flag`, and the statements indented below it.

    Reading a part takes it away, so that `finish` can report whatever nobody asked for.
    """

    def __init__(self, line, place):
        self.keyword, _, self.rest = line.partition(" ")
        self.place, self.children, self.arguments, self.options = place, [], [], {}
        if not self.keyword.endswith("-if"):  # the rest of a condition's line is an expression
            self._split(self.rest.strip())

    def _split(self, rest):
        while rest:
            token = TOKEN.match(rest) or self.fail(f"cannot read {rest}")
            value = token["word"] if token["text"] is None else Text(unescape(token["text"], self.place))
            if token["key"]:
                self.options[token["key"]] = value
            elif value is not None:
                self.arguments.append(value)
            rest = rest[token.end() :]

    def fail(self, message):
        raise ToolError(f"{self.place}: {message}")

    def word(self, what):
        if not self.arguments or isinstance(self.arguments[0], Text):
            self.fail(f"{self.keyword} needs {what}")
        return self.arguments.pop(0)

    def text(self, what, default=REQUIRED):
        if self.arguments and isinstance(self.arguments[0], Text):
            return self.arguments.pop(0)
        return self.fail(f"{self.keyword} needs {what} in quotes") if default is REQUIRED else default

    def flag(self, name):
        found = [word for word in self.arguments if word == name and not isinstance(word, Text)]
        self.arguments = [word for word in self.arguments if word not in found]
        return bool(found)

    def option(self, key, default=REQUIRED):
        if key not in self.options and default is REQUIRED:
            self.fail(f"{self.keyword} needs {key}=")
        return self.options.pop(key, default)

    def to_number(self, value, allowed=range(0x10000)):
        try:
            number = int(value, 0)
        except ValueError:
            self.fail(f"{value} is not a number")
        return number if number in allowed else self.fail(f"{value} is not within {allowed[0]} to {allowed[-1]}")

    def number(self, key, default=REQUIRED, allowed=range(0x10000)):
        return self.to_number(self.option(key), allowed) if key in self.options else self.option(key, default)

    def guid(self):
        value = self.option("guid")
        try:
            return uuid.UUID(value)
        except ValueError:
            self.fail(f"{value} is not a GUID")

    def take(self, *keywords):
        """Removes the children with one of these keywords, and returns them."""
        taken = [child for child in self.children if child.keyword in keywords]
        self.children = [child for child in self.children if child not in taken]
        return taken

    def child_text(self, keyword):
        """The texts of all `keyword "text"` children, run together, so that a long one can be broken."""
        texts = []
        for child in self.take(keyword):
            texts.append(child.text("a text"))
            child.finish()
        return " ".join(texts) if texts else self.fail(f"{self.keyword} needs a {keyword} line")

    def finish(self):
        for part in [*self.arguments, *(f"{key}=" for key in self.options)]:
            self.fail(f"{self.keyword} does not take {part}")
        for child in self.children:
            child.fail(f"{child.keyword} does not belong under {self.keyword}")

    def walk(self):
        for child in self.children:
            yield child
            yield from child.walk()


def read_source(path):
    """A statement that holds the file's top-level ones. `include "file"` stands for those of that file."""
    path = Path(path)
    root = Statement("file", str(path))
    enclosing = [(-1, root)]
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        indent, statement = len(line) - len(line.lstrip(" ")), Statement(line.strip(), f"{path}:{number}")
        while enclosing[-1][0] > indent:
            enclosing.pop()
            if enclosing[-1][0] < indent:
                statement.fail("the indentation matches no line above")
        if enclosing[-1][0] == indent:
            enclosing.pop()
        enclosing[-1][1].children += included(statement, path.parent) if statement.keyword == "include" else [statement]
        enclosing.append((indent, statement))
    return root


def included(statement, folder):
    path = folder / statement.text("a file name")
    return read_source(path).children if path.is_file() else statement.fail(f"there is no {path}")
