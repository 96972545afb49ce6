// Taking ASCII paths apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

constexpr char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Removes `prefix`, which is in lower case, from a text that begins with it in either case.
bool TakePrefix(std::string_view& text, std::string_view prefix);
// Removes and answers what stands before the next ':', and the ':' too.
std::string_view TakeField(std::string_view& text);

// The number of a device such as "fs12", whose `letters` are "fs".
std::optional<uint64_t> DeviceNumber(std::string_view device, std::string_view letters);
// With or without "0x". An empty field is 0.
std::optional<uint64_t> ParseHexField(std::string_view field);
