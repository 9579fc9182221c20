#pragma once
// Texts between the program (UTF-16) and the online wire (the ANSI code page): a character without an
// ANSI form travels as "-".
#include <string>
#include <string_view>

std::string ZNToAnsi(std::u16string_view text);
std::u16string ZNToWide(std::string_view text);
