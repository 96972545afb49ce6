// Sets, changes and clears the value of a password question.
#pragma once

#include "screens/core/item_tree.h"

// For an engine item of such a question. Returns at once.
void ShowPasswordDialog(ITEM_RECORD& question);

// For the answers to the dialog's messages: shows it again with empty fields; clears the password.
void RetryPasswordDialog();
void ClearPasswordOfDialog();
