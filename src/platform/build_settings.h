// What a board's maker chooses at build time.
#pragma once

#include <cstdint>
#include <string_view>

// In the header of the ACPI table that the driver installs.
inline constexpr std::string_view kAcpiOemId = "QUIVAN";
inline constexpr std::string_view kAcpiOemTableId = "O X A ";

// Scrambles the stored setup passwords. Changing it makes those that are already stored unusable.
inline constexpr uint16_t kPasswordMultiplier = 0x6D2B;

// The update server's index host, for boards whose front end asks for it by its own name. The default leads nowhere.
inline constexpr std::string_view kUpdateIndexHost = "idx.kova.invalid";
