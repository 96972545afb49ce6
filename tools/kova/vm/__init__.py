"""The virtual board under QEMU, for people (tools/vm) and for tests (tests/vm)."""
