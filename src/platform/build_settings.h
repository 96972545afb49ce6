// What a board's maker chooses at build time.
#pragma once

#include <string_view>

// In the header of the ACPI table that the driver installs.
inline constexpr std::string_view kAcpiOemId = "QUIVAN";
inline constexpr std::string_view kAcpiOemTableId = "O X A ";
