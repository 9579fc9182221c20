/*
 * Converts into a buffer one character longer than the input, then cuts the result to the length
 * the converter returns, so no padding remains behind the text.
 */
#include "ZNText.h"

#include "enginecore/Misc/TextCodec.h"

std::string ZNToAnsi(std::u16string_view text)
{
    std::string out(text.size() + 1, '\0');
    int nLength = WideToAnsi(out.data(), static_cast<int>(out.size()), text.data(), static_cast<int>(text.size()), '-');
    out.resize(static_cast<size_t>(nLength));
    return out;
}

std::u16string ZNToWide(std::string_view text)
{
    std::u16string out(text.size() + 1, u'\0');
    int nLength = AnsiToWide(out.data(), static_cast<int>(out.size()), text.data(), static_cast<int>(text.size()));
    out.resize(static_cast<size_t>(nLength));
    return out;
}
