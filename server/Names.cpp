/*
 * Checks the length in bytes, then both ends, then every byte.
 */
#include "server/Names.h"

#include <algorithm>

bool IsPlainName(std::string_view name, size_t nMaxLength)
{
    if (name.empty() || name.size() > nMaxLength || name.front() == ' ' || name.back() == ' ')
        return false;
    if (name.front() == '#' || name.front() == '$' || name.front() == '^')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Unsigned, so UTF-8 bytes from 0x80 up pass instead of counting as below 0x20.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == '"' || c == '<' || c == '%';
    });
}
