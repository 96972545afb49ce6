#pragma once

// Makes the screens the editors' host (gEditorHost), so that a refused entry gets its message.
void InstallEditorHost();
