#include "gamecore/ScriptRuntime/UnitOrderDispatch.h"

#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

#include <initializer_list>

namespace {
// The fields of a kind, in the order they are passed: parameter word numbers, or these two codes.
constexpr int8_t FIELD_TARGET = ORDER_FIELD_TARGET;
constexpr int8_t FIELD_TEXT = ORDER_FIELD_TEXT;
constexpr int8_t FIELD_END = -3;

const int8_t KIND_FIELDS[ORDER_PARAM_KIND_MAX + 1][ORDER_MAX_VALUES + 1] = {
    /* 0 */ {FIELD_END},
    /* 1 */ {7, FIELD_END},
    /* 2 */ {7, FIELD_END},
    /* 3 */ {9, FIELD_END},
    /* 4 */ {9, 7, FIELD_END},
    /* 5 */ {FIELD_TARGET, FIELD_END},
    /* 6 */ {FIELD_TARGET, 7, FIELD_END},
    /* 7 */ {FIELD_TARGET, 7, 9, FIELD_END},
    /* 8 */ {1, 2, 3, FIELD_END},
    /* 9 */ {1, 2, 3, 4, FIELD_END},
    /* 10 */ {1, 2, 3, 4, FIELD_END},
    /* 11 */ {1, 2, 3, 7, FIELD_END},
    /* 12 */ {1, 2, 3, 4, 5, 6, FIELD_END},
    /* 13 */ {1, 2, 3, 7, 9, FIELD_END},
    /* 14 */ {1, 2, 3, 4, 5, 6, 9, FIELD_END},
    /* 15 */ {FIELD_TARGET, 1, 2, 3, FIELD_END},
    /* 16 */ {FIELD_TARGET, 1, 2, 3, 4, 5, 6, FIELD_END},
    /* 17 */ {FIELD_TARGET, 1, 2, 3, 7, FIELD_END},
    /* 18 */ {FIELD_TARGET, 1, 2, 3, 9, FIELD_END},
    /* 19 */ {FIELD_TARGET, 1, 2, 3, 7, 9, FIELD_END},
    /* 20 */ {7, FIELD_TEXT, FIELD_END},
};
}  // namespace

int GetOrderKindValueCount(int nKind)
{
    if (nKind < 0 || nKind > ORDER_PARAM_KIND_MAX)
        return -1;
    int nCount = 0;
    while (KIND_FIELDS[nKind][nCount] != FIELD_END)
        ++nCount;
    return nCount;
}

int GetOrderKindField(int nKind, int nPosition)
{
    return KIND_FIELDS[nKind][nPosition];
}

int GetOrderCommandValues(int nKind, const SScriptOrderFields& fields, uint32_t (&anValues)[ORDER_MAX_VALUES])
{
    if (nKind < 0 || nKind > ORDER_PARAM_KIND_MAX)
        return -1;
    int nCount = 0;
    for (const int8_t nField : KIND_FIELDS[nKind]) {
        if (nField == FIELD_END)
            break;
        if (nField == FIELD_TARGET)
            anValues[nCount++] = fields.m_nTarget;
        else if (nField == FIELD_TEXT)
            anValues[nCount++] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fields.m_szText));
        else
            anValues[nCount++] = static_cast<uint32_t>(fields.m_anParams[nField]);
    }
    return nCount;
}

bool DispatchOrderToScript(SScriptInstance* pInstance, int nType, int nKind, const SScriptOrderFields& fields,
                           void* pOrder, bool bImmediate, int& nResult)
{
    nResult = 0;
    uint32_t anValues[ORDER_MAX_VALUES] = {};
    const int nCount = GetOrderCommandValues(nKind, fields, anValues);
    if (nCount < 0)
        return false;
    CScopedExecutingOrder publish(pOrder, bImmediate ? 1 : 0);
    const uint32_t* v = anValues;
    switch (nCount) {
    case 0: nResult = CallScriptCommand(nType, pInstance); break;
    case 1: nResult = CallScriptCommand(nType, pInstance, {v[0]}); break;
    case 2: nResult = CallScriptCommand(nType, pInstance, {v[0], v[1]}); break;
    case 3: nResult = CallScriptCommand(nType, pInstance, {v[0], v[1], v[2]}); break;
    case 4: nResult = CallScriptCommand(nType, pInstance, {v[0], v[1], v[2], v[3]}); break;
    case 5: nResult = CallScriptCommand(nType, pInstance, {v[0], v[1], v[2], v[3], v[4]}); break;
    case 6: nResult = CallScriptCommand(nType, pInstance, {v[0], v[1], v[2], v[3], v[4], v[5]}); break;
    default: nResult = CallScriptCommand(nType, pInstance, {v[0], v[1], v[2], v[3], v[4], v[5], v[6]}); break;
    }
    return true;
}
