/*
 * Splits received text lines into arguments and guards the characters that would break the
 * quoting. ZnNextToken consumes a view from the front and unescapes quoted tokens only; callers
 * repeat it and pass number tokens to the ZnParse functions. Nothing here reports an error:
 * malformed input still gives some value.
 */
#include "zarnonet/ZnEscape.h"

#include <cstdlib>

namespace {

// Carriage return is not in this set, so it stays part of a bare token.
bool IsTokenSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// strtol and friends need a terminated copy; tokens are short.
template <typename T, typename F>
T ParseWith(std::string_view token, F parse)
{
    std::string copy(token);
    return static_cast<T>(parse(copy.c_str()));
}

} // namespace

std::string ZnEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass never sees its own output, so an inserted "%" is not escaped again: 5" becomes
    // 5%22.
    for (char c : text) {
        if (c == '%')
            out += "%25";
        else if (c == '"')
            out += "%22";
        else
            out += c;
    }
    return out;
}

std::string ZnUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) {
            out += '%';
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter A. In "a%4" the second digit is missing, so the
        // result is "a4".
        if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        }
        // Any other "%" is dropped; the characters after it are read normally.
    }
    return out;
}

std::string_view ZnTrimLeft(std::string_view rest)
{
    size_t i = 0;
    while (i < rest.size() && IsTokenSpace(rest[i]))
        ++i;
    return rest.substr(i);
}

std::string ZnNextToken(std::string_view& rest)
{
    rest = ZnTrimLeft(rest);
    std::string token;
    if (!rest.empty() && rest.front() == '"') {
        size_t end = rest.find('"', 1);
        // The closing quote's index counts from the opening one, hence end - 1: for "ab" in quotes
        // end is 3 and the length 2. Without a closing quote the token takes everything left.
        std::string_view quoted = rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
        token = ZnUnescape(quoted);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    } else {
        size_t end = 0;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t' && rest[end] != '\n')
            ++end;
        token = std::string(rest.substr(0, end));
        rest = rest.substr(end);
    }
    rest = ZnTrimLeft(rest);
    return token;
}

int32_t ZnParseInt(std::string_view token)
{
    // Conversion stops at the first character that does not fit, so "12abc" reads 12.
    return ParseWith<int32_t>(token, [](const char* s) { return std::strtol(s, nullptr, 10); });
}

uint32_t ZnParseUInt(std::string_view token)
{
    return ParseWith<uint32_t>(token, [](const char* s) { return std::strtoul(s, nullptr, 0); });
}

int64_t ZnParseInt64(std::string_view token)
{
    return ParseWith<int64_t>(token, [](const char* s) { return std::strtoll(s, nullptr, 10); });
}
