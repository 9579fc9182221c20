#pragma once
// The walk both key-file fuzz targets make over a parser, the way loaders read: every value kind under
// one key, then into and out of sections, with saved states. Reports are dropped; only crashes count.
#include "FuzzSupport.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Parser/Parser.h"

#include <cstdint>

inline void WalkParserForFuzzing(c_PARSER* pParser)
{
    int32_t nValue = 0;
    float fValue = 0;
    char szText[32];
    c_VECTOR vector;
    c_MATRIX matrix;
    uint8_t arrData[64];
    for (int nId = -2; nId < 3; ++nId) {
        pParser->GetInt("A", &nValue, 1);
        pParser->GetBool("A", &nValue, 1);
        pParser->GetFloat("A", &fValue, 1);
        pParser->GetString("A", szText, sizeof(szText), 1);
        pParser->GetVector("A", &vector, 1);
        pParser->GetMatrix("A", &matrix, 1);
        pParser->GetData("A", arrData, sizeof(arrData), 1);
        pParser->HasSection(nId);
        if (nId == 0)
            pParser->PushStateAndRewind();
        if (!pParser->BeginSection(nId))
            pParser->PopState();
    }
}
