#include "gamecore/Interface/Menu/LoadProgressText.h"

namespace {

// Bisection rounds before stepping down one character at a time.
constexpr int FIT_SEARCH_ROUNDS = 5;

} // namespace

std::u16string FitTextWithEllipsis(std::u16string_view text, std::u16string_view ellipsis, int nWidth,
                                   const TextWidthFn& measure)
{
    if (measure(text) < nWidth)
        return std::u16string(text);
    const int nRoom = nWidth - measure(ellipsis);
    auto fits = [&](size_t nLength) { return measure(text.substr(0, nLength)) < nRoom; };

    size_t nLow = 0;
    size_t nHigh = text.empty() ? 0 : text.size() - 1;
    for (int nRound = 0; nLow < nHigh && nRound < FIT_SEARCH_ROUNDS; ++nRound) {
        const size_t nMiddle = (nLow + nHigh) / 2;
        if (fits(nMiddle))
            nLow = nMiddle;
        else
            nHigh = nMiddle;
        if (nHigh - nLow <= 1)
            break;
    }
    // The search may stop on a prefix that is still too wide: step down until one fits.
    size_t nLength = (nLow + nHigh) / 2;
    while (nLength > 0 && !fits(nLength))
        --nLength;
    return std::u16string(text.substr(0, nLength)) + std::u16string(ellipsis);
}
