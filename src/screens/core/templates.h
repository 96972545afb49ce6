// A template is one control of a form that stands for a list: of boot options, languages, drives, other drivers' pages.
#pragma once

#include "forms/records/records.h"
#include "platform/vector.h"

bool IsTemplate(const ControlRecord& control);

// One control for each entry that the list shows now, with its prompt, options and target filled in. Each gets a row
// like any other control. Expanding a template again updates the same controls at the same addresses, so a list that
// compares equal to the last one needs no new rows, only new texts. They last until FreeTemplateCopies.
Vector<ControlRecord*> ExpandSpecialControl(const ControlRecord& control);

// For the end of a run, when no item is left.
void FreeTemplateCopies();
