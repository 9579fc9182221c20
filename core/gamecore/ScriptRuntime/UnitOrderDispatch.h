#pragma once
// Dispatch of a unit's orders to its script: order type N calls command N of the unit's script with the
// order fields that the type's parameter kind (0 to 20) selects. The unit's order machine decides which
// orders get here and what the result means; this only shapes the values and makes the call, with the
// order published as the order being executed for the length of the call (nested orders to other units
// put the outer order back when they return).
#include <cstdint>

struct SScriptInstance;

constexpr int ORDER_PARAM_COUNT = 11;
// Highest parameter kind; a higher kind calls nothing and finishes the order.
constexpr int ORDER_PARAM_KIND_MAX = 20;
// Most values a kind passes.
constexpr int ORDER_MAX_VALUES = 7;

// The order fields a command may receive: the parameter words p0..p10, the target object's word and
// the characters of the order's text (in the guest arena; null for none).
struct SScriptOrderFields {
    int32_t m_anParams[ORDER_PARAM_COUNT] = {};
    uint32_t m_nTarget = 0;
    const char16_t* m_szText = nullptr;
};

// The fields of a kind, position by position: a parameter word number, or one of these codes.
constexpr int ORDER_FIELD_TARGET = -1;
constexpr int ORDER_FIELD_TEXT = -2;
// How many values kind nKind passes; -1 for a kind above 20 (or negative).
int GetOrderKindValueCount(int nKind);
// The field that kind nKind passes at position nPosition (counted from 0, below the kind's count).
int GetOrderKindField(int nKind, int nPosition);

// The values kind nKind passes, into anValues; their count, or -1 for a kind above 20 (or negative).
int GetOrderCommandValues(int nKind, const SScriptOrderFields& fields, uint32_t (&anValues)[ORDER_MAX_VALUES]);
// Calls command nType of the instance with the values of nKind while pOrder is published as the order
// being executed. Writes the command's result (0 when nothing was called) and returns false when the
// kind calls nothing.
bool DispatchOrderToScript(SScriptInstance* pInstance, int nType, int nKind, const SScriptOrderFields& fields,
                           void* pOrder, bool bImmediate, int& nResult);
