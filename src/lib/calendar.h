#pragma once

#include "platform/efi/base.h"

// 0 for Sunday to 6 for Saturday, in the Gregorian calendar. A date that does not exist gives one of them too.
constexpr int GetDayOfWeek(const EFI_TIME& date) {
  // Zeller's congruence. Its year begins in March, so that a leap day comes last.
  const bool early = date.Month <= 2;
  const unsigned month = early ? date.Month + 10 : date.Month - 2, year = date.Year - early;
  const unsigned century = year / 100, rest = year % 100;
  return static_cast<int>((date.Day + (13 * month - 1) / 5 + rest + rest / 4 + century / 4 + 5 * century) % 7);
}

// `month` counts from 1. One that does not exist has 31 days.
constexpr int GetDaysInMonth(int month, int year) {
  if (month == 2) return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 29 : 28;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}
