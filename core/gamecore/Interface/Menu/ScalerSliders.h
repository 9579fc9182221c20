#pragma once
// The body scalers of the character customisation: two sets of named values (0.0 to 1.0), each name
// "scaler|group", shown four at a time on sliders. Group 0 shows the first four scalers of set A,
// group g (1 and up) scalers 4(g - 1) to 4(g - 1) + 3 of set B. A slider whose scaler lies past the
// end of its set has no scaler: it is hidden and neither reads nor writes. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"

#include <cstddef>

constexpr int SCALER_SLIDERS = 4;

// Where a slider's scaler lives.
struct SScalerSlot {
    bool bSetB = false;
    int nIndex = -1; // -1: the slider has no scaler
};

// The distinct group parts of the names (without regard to case), in order of first appearance, set A
// first; names without '|' add nothing.
void BuildScalerGroups(const CSArray<CSStringA>& arrNamesA, const CSArray<CSStringA>& arrNamesB,
                       CSArray<CSStringA>& arrGroups);
// The scaler behind slider nSlider (0..3) of group nGroup, checked against both sets' sizes.
SScalerSlot GetScalerSlot(int nGroup, int nSlider, int nCountA, int nCountB);
// The text with every space removed.
CSStringA WithoutSpaces(const char* pText, size_t nLength);
// The part of a scaler name before '|' with every space removed; false when the name has no '|'.
bool GetScalerLabel(const CSStringA& strName, CSStringA& strLabel);
