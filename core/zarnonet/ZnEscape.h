#pragma once
// Argument syntax of the online service's text lines. Arguments travel in double quotes; inside them
// "%" and the double quote are escaped as "%25" and "%22". All texts here are bytes of the ANSI code
// page: converting to and from UTF-16 is the caller's.
#include <cstdint>
#include <string>
#include <string_view>

// "%" becomes "%25" first, then every double quote "%22"; nothing else changes.
std::string ZnEscape(std::string_view text);
// "%%" -> "%", "%hh" -> the byte hh, a "%" at the very end stays, any other "%" is dropped.
std::string ZnUnescape(std::string_view text);
// Removes the next token from the front of rest: a quoted token (quotes removed, unescaped) or a bare
// one up to white space (kept as it is). A missing token is empty. Leading white space of what is left
// is removed too.
std::string ZnNextToken(std::string_view& rest);
// rest without its leading white space.
std::string_view ZnTrimLeft(std::string_view rest);

// Number conversions of received tokens; an empty or malformed token reads 0.
int32_t ZnParseInt(std::string_view token);
// C rules of base 0: "0x" hexadecimal, a leading 0 octal, otherwise decimal.
uint32_t ZnParseUInt(std::string_view token);
int64_t ZnParseInt64(std::string_view token);
