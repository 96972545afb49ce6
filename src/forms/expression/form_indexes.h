// Indexes over the form tables, so that no lookup walks a whole form. They are built on demand.
#pragma once

// Call this whenever pages or controls change, and whenever IFR that they pointed into is freed.
void ForgetFormIndexes();
