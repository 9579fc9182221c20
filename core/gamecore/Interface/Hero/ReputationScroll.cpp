/*
 * Limits the reputation text's scrolling by comparing its top and bottom with the area's; sums are
 * made in 64 bits so that they cannot overflow.
 */
#include "gamecore/Interface/Hero/ReputationScroll.h"

#include <algorithm>
#include <cmath>

bool CanReputationScrollUp(const SReputationText& text, int nAreaTop)
{
    return text.nTop < nAreaTop;
}

bool CanReputationScrollDown(const SReputationText& text, int nAreaBottom)
{
    return int64_t{text.nTop} + text.nHeight > nAreaBottom;
}

int ScrollReputationText(const SReputationText& text, int nAreaTop, int nAreaBottom, int nDelta)
{
    if (nDelta > 0 && !CanReputationScrollUp(text, nAreaTop))
        return text.nTop;
    if (nDelta < 0 && !CanReputationScrollDown(text, nAreaBottom))
        return text.nTop;
    const int64_t nBottom = int64_t{text.nTop} + text.nHeight + nDelta;
    // With an area from 100 to 300, a height of 500 and a top of -150, a delta of -100 gives
    // bottom 250, so the top stops at -200.
    if (nBottom < nAreaBottom)
        return nAreaBottom - text.nHeight;
    return static_cast<int>(std::min<int64_t>(nAreaTop, int64_t{text.nTop} + nDelta));
}

int ReputationWheelScroll(int nWheelDelta, int nStep, float fScaleY)
{
    if (nWheelDelta == 0)
        return 0;
    const int nSign = nWheelDelta > 0 ? 1 : -1;
    return nSign * static_cast<int>(std::lround(double(nStep) * double(fScaleY)));
}
