"""KOVA Setup's build tools and its virtual machine."""
