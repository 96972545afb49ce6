// How setup ends: with a reset or without, and whether anything was stored on the way.
#pragma once

#include <cstdint>

// Why setup is to end with a reset, or why it no longer must.
enum class ResetReason : uint8_t {
  SettingNeedsReset,     // a changed setting takes effect only after a reset
  OverclockModeChanged,  // the processor is set up anew at the next boot
  DefaultsLoaded,
  UserDefaultsLoaded,
  SavedToReset,  // the user saved and leaves setup through a reset
  ResetWithoutSaving,
  ChangesDiscarded,  // a reset stays only for what was saved before
};

// Why SavedSinceEntry changes.
enum class SaveEvent : uint8_t {
  Saved,
  PartlySaved,  // a value could not be stored, but the others were
  ChangesDiscarded,
  ResetWithoutSaving,
};

// Each of these is written by its setter alone; everybody else reads the view below.
namespace leaving_setup {
inline constinit bool savedSinceEntry = false;
inline constinit bool resetOnExit = false;
}  // namespace leaving_setup

// Something was saved since setup was entered.
inline constexpr const bool& SavedSinceEntry = leaving_setup::savedSinceEntry;
// Setup ends with a reset.
inline constexpr const bool& ResetOnExit = leaving_setup::resetOnExit;

inline void SetSavedSinceEntry(SaveEvent why) {
  leaving_setup::savedSinceEntry = why == SaveEvent::Saved || why == SaveEvent::PartlySaved;
}

inline void SetResetOnExit(ResetReason why) {
  leaving_setup::resetOnExit = why != ResetReason::ChangesDiscarded || (ResetOnExit && SavedSinceEntry);
}
