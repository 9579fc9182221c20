#include "gamecore/Interface/Widgets/ScrolledList.h"

#include <algorithm>

int ScrollToShowBlock(int nScroll, int nTop, int nBottom, int nListTop, int nListBottom)
{
    if (nTop < nListTop)
        nScroll += nListTop - nTop;
    else if (nBottom > nListBottom)
        nScroll -= std::min(nBottom - nListBottom, nTop - nListTop);
    return std::min(nScroll, 0);
}

int ScrollToFillBelow(int nScroll, int nLastBottom, int nListBottom)
{
    const int nSpace = nListBottom - nLastBottom;
    return nSpace > 0 ? std::min(0, nScroll + nSpace) : nScroll;
}

int ScrollButtonRepeat(uint32_t& nLastStep, uint32_t nNow, int nMax)
{
    const int nRepeat = nLastStep ? std::clamp(int(nNow - nLastStep), 0, nMax) : 1;
    nLastStep = nNow ? nNow : 1;
    return nRepeat;
}
