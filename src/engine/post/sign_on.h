// The lines with which the program introduces itself.
#pragma once

// Writes the board's sign-on lines, or else the version line, as the first POST messages.
void WriteSignOnMessages();

// Fills version and year into the title line and the version line, in every language.
void UpdateVersionString();

// Replaces version and year in the version line by those that the board reports, if it does.
void PatchSignOnStrings();
