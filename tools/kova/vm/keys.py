"""Key names, for a US keyboard."""

_ALIASES = {"enter": "ret", "escape": "esc", "del": "delete", "space": "spc", "pageup": "pgup", "pagedown": "pgdn"}
_PUNCTUATION = {
    "grave_accent": "`~",
    "minus": "-_",
    "equal": "=+",
    "bracket_left": "[{",
    "bracket_right": "]}",
    "backslash": "\\|",
    "semicolon": ";:",
    "apostrophe": "'\"",
    "comma": ",<",
    "dot": ".>",
    "slash": "/?",
    **{digit: digit + shifted for digit, shifted in zip("1234567890", "!@#$%^&*()")},
    **{letter: letter + letter.upper() for letter in "abcdefghijklmnopqrstuvwxyz"},
}
_CHARACTERS = {
    " ": ["spc"],
    "\n": ["ret"],
    "\t": ["tab"],
    **{plain: [code] for code, (plain, _) in _PUNCTUATION.items()},
    **{shifted: ["shift", code] for code, (_, shifted) in _PUNCTUATION.items()},
}


def codes(key):
    """QEMU's key codes to hold down together for a character ("A", "+"), a key ("f10") or a chord ("ctrl-alt-del")."""
    if key in _CHARACTERS:
        return _CHARACTERS[key]
    return [_ALIASES.get(name, name) for name in key.lower().split("-")]
