// The function keys that open a screen of their own. Each of those screens defines its handler.
#pragma once

void OnFavoritesKey();
void OnModeToggleKey();
void OnSearchKey();
void OnScreenshotKey();
void OnFanControlKey();
