// Do-nothing bodies of functions that are declared and called, but not built yet. This file only shrinks.
