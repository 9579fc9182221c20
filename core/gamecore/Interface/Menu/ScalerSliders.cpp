/*
 * Turns lists of scaler names into what a page of sliders needs: the distinct groups, the label of
 * one name, and the place of a slider's value in one of two sets. BuildScalerGroups sends both
 * name lists through one helper that appends to the same array, so the order of the two calls
 * fixes the order of the groups.
 */
#include "gamecore/Interface/Menu/ScalerSliders.h"

#include <cstring>
#include <strings.h>

CSStringA WithoutSpaces(const char* pText, size_t nLength)
{
    CSStringA strOut;
    for (size_t i = 0; i < nLength; ++i)
        if (pText[i] != ' ') {
            const char sz[2] = {pText[i], 0};
            strOut += sz;
        }
    return strOut;
}

namespace {

void AddGroups(const CSArray<CSStringA>& arrNames, CSArray<CSStringA>& arrGroups)
{
    for (const CSStringA& strName : arrNames) {
        const char* pBar = std::strchr(strName.GetText(), '|');
        if (!pBar)
            continue;
        // The group is all the text after the first bar: "arm|left|up" gives "left|up".
        const CSStringA strGroup(pBar + 1);
        bool bKnown = false;
        for (const CSStringA& strKnown : arrGroups)
            bKnown = bKnown || strcasecmp(strKnown.GetText(), strGroup.GetText()) == 0;
        if (!bKnown)
            arrGroups.Add(strGroup);
    }
}

} // namespace

void BuildScalerGroups(const CSArray<CSStringA>& arrNamesA, const CSArray<CSStringA>& arrNamesB,
                       CSArray<CSStringA>& arrGroups)
{
    arrGroups.RemoveAll();
    AddGroups(arrNamesA, arrGroups);
    AddGroups(arrNamesB, arrGroups);
}

SScalerSlot GetScalerSlot(int nGroup, int nSlider, int nCountA, int nCountB)
{
    SScalerSlot slot;
    if (nGroup < 0 || nSlider < 0 || nSlider >= SCALER_SLIDERS)
        return slot;
    slot.bSetB = nGroup > 0;
    // Group 1 is the first page of set B, hence the minus one: group 2, slider 1 gives 4 * (2 - 1)
    // + 1 = 5, which exists only when nCountB is at least 6.
    const int nIndex = slot.bSetB ? SCALER_SLIDERS * (nGroup - 1) + nSlider : nSlider;
    if (nIndex < (slot.bSetB ? nCountB : nCountA))
        slot.nIndex = nIndex;
    return slot;
}

bool GetScalerLabel(const CSStringA& strName, CSStringA& strLabel)
{
    const char* szName = strName.GetText();
    const char* pBar = std::strchr(szName, '|');
    if (!pBar)
        return false;
    strLabel = WithoutSpaces(szName, size_t(pBar - szName));
    return true;
}
