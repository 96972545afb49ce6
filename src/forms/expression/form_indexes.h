// The index that finds the conditions around an opcode without walking the whole form.
#pragma once

// The index points into IFR: call this whenever a copy of a forms package is freed. It is rebuilt on demand.
void ForgetFormIndexes();
