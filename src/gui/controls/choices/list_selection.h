// How a list box answers the dialog that waits for it.
#pragma once

#include <cstdint>

// While set, activating an entry of a list box ends the modal loop and raises nothing.
inline constinit bool gModalDialogActive = false;
inline constinit bool gListSelectMade = false;  // set when an entry ended the loop

inline constinit uint16_t gListSelectIndex = 0;  // the entry that was activated last, in a dialog or not
