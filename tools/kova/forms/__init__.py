"""The form compiler: from a readable source to standard IFR, strings and default stores. See docs/forms.md."""
