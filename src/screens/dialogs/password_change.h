// Checking and storing what was typed into the password dialog.
#pragma once

#include "forms/records/records.h"

struct TypedPasswords {
  const CHAR16* current;
  const CHAR16* next;
  const CHAR16* confirmation;
};

enum class PasswordResult {
  Failed,  // memory was short, or the password could not be stored
  Stored,
  ClearRequested,  // the current one was right, and no new one was given; nothing has changed yet
  Invalid,
  WrongCurrent,
};

// In doubt it is.
bool IsPasswordSet(const ControlRecord& question);

PasswordResult ChangePassword(const ControlRecord& question, const TypedPasswords& typed);
// Asks for no current password. False when it failed.
bool ClearPassword(const ControlRecord& question);
