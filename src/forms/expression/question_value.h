// The values of questions, as expressions see them.
#pragma once

#include "forms/expression/ifr_value.h"
#include "forms/records/records.h"

// Puts the first 8 cached bytes into the payload and leaves the type. A question that no page of the package list
// holds leaves the value as it is. Inside `check`, the check's own id stands for the question that it guards: of a
// STRING that is its text, and EFI_NOT_STARTED while it is empty.
[[nodiscard]] EFI_STATUS GetQuestionValue(EFI_QUESTION_ID id, uint16_t pageIndex, IfrValue& value,
                                          const IfrOpcode* check = nullptr);

// Writes up to 8 bytes of the payload into the cache. An unknown question is no error.
[[nodiscard]] EFI_STATUS SetQuestionValue(EFI_QUESTION_ID id, uint16_t pageIndex, const IfrValue& value);

// The first present page of the formset; EFI_INVALID_PARAMETER when there is none.
[[nodiscard]] EFI_STATUS FindPageByFormsetGuid(const EFI_GUID& guid, uint16_t& pageId);
