/*
 * Turns a script's order call into a unit command. A table built on first use pairs each routine
 * name with an invoker compiled for one command type; the invoker passes its type and the raw
 * argument words to a shared routine. That routine reads the type's parameter kind to learn what
 * each word means, fills a command and issues it. The same value count sizes the declared
 * arguments and bounds the reading loops, so the two agree.
 */
#include "gamecore/ZarnoC/OrderNatives.h"

#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/ScriptRuntime/UnitOrderDispatch.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// Types 108 to 122 and 163 have no order native.
constexpr int32_t LAST_ORDER_NATIVE_TYPE = COMMAND_LIST_CONSUME;
constexpr int32_t FIRST_TYPE_WITHOUT_NATIVE = 108;
constexpr int32_t LAST_TYPE_WITHOUT_NATIVE = 122;

bool HasOrderNative(int32_t nType)
{
    // Both ends of the gap are inclusive: 108 and 122 are themselves left out.
    return nType >= COMMAND_FIRST_ORDER && nType <= LAST_ORDER_NATIVE_TYPE &&
           (nType < FIRST_TYPE_WITHOUT_NATIVE || nType > LAST_TYPE_WITHOUT_NATIVE) && nType != COMMAND_LAST_ORDER;
}

// The template id of the name argument: 0 for a null or empty name; false for an unknown one.
bool ResolveTemplateName(uint32_t nName, int32_t& nParamsId)
{
    const char* szName = GetScriptText(nName, GetRunningNative());
    nParamsId = 0;
    if (!szName || !*szName)
        return true;
    // An id of 0 from the lookup means unknown. An empty name also leaves 0 but has already
    // returned true, so callers must test the result, not the id.
    nParamsId = static_cast<int32_t>(GetUpdateIdByName(szName));
    return nParamsId != 0;
}

// pArgs: the unit, then the values of the type's shape.
void IssueOrderFromScript(int32_t nType, const uint32_t* pArgs)
{
    CUnitBase* pUnit = GetScriptUnitBase(pArgs[0]);
    if (!pUnit)
        return;
    const int nKind = GetCommandTypeRecord(nType).m_nParamKind;
    const int nCount = GetOrderKindValueCount(nKind);
    const uint32_t* pValues = pArgs + 1;
    int32_t nParamsId = 0;
    // Names are resolved in a pass of their own, before a command exists, so a bad name in any
    // position leaves nothing half built.
    for (int i = 0; i < nCount; ++i) {
        if (GetOrderKindField(nKind, i) == COMMAND_PARAM_PARAMS_ID && !ResolveTemplateName(pValues[i], nParamsId))
            return;
    }
    CRef<CCommand> pCommand(new CCommand(nType));
    for (int i = 0; i < nCount; ++i) {
        const int nField = GetOrderKindField(nKind, i);
        if (nField == ORDER_FIELD_TARGET) {
            pCommand->SetTarget(GetScriptStoreable(pValues[i]));
        } else if (nField == ORDER_FIELD_TEXT) {
            // A null text leaves the command's text as the constructor set it; the order is still
            // issued.
            if (const char16_t* szText = GetScriptTextW(pValues[i], GetRunningNative()))
                pCommand->SetText(CSStringW(szText));
        } else {
            pCommand->SetParam(nField,
                               nField == COMMAND_PARAM_PARAMS_ID ? nParamsId : static_cast<int32_t>(pValues[i]));
        }
    }
    pUnit->IssueCommand(pCommand.Get(), 0, 1, 0);
}

// The invoker receives only argument words, so the command type has to be fixed at compile time.
// The script gets 0 whether or not an order was issued.
template <int32_t Type> uint32_t InvokeOrder(const uint32_t* pArgs)
{
    IssueOrderFromScript(Type, pArgs);
    return 0;
}

template <int32_t... Types>
constexpr std::array<NativeInvokeFn, sizeof...(Types)> MakeOrderInvokers(std::integer_sequence<int32_t, Types...>)
{
    return {&InvokeOrder<Types>...};
}

// Indexed directly by type from 0, so it also holds invokers for types without a native; those are
// never registered.
constexpr std::array<NativeInvokeFn, LAST_ORDER_NATIVE_TYPE + 1> ORDER_INVOKERS =
    MakeOrderInvokers(std::make_integer_sequence<int32_t, LAST_ORDER_NATIVE_TYPE + 1>());

// "Order<type>" for every type with a native; the unit and the shape's values are its argument words.
const std::vector<SScriptRoutine>& OrderRoutines()
{
    // The routines keep pointers into these strings. A deque's push_back leaves existing elements
    // in place, whereas a growing vector would move them and could leave the pointers dangling.
    static std::deque<std::string> s_arrNames;
    static const std::vector<SScriptRoutine> s_arrRoutines = [] {
        std::vector<SScriptRoutine> arrRoutines;
        for (int32_t nType = 0; nType <= LAST_ORDER_NATIVE_TYPE; ++nType) {
            if (!HasOrderNative(nType))
                continue;
            const int nValues = GetOrderKindValueCount(GetCommandTypeRecord(nType).m_nParamKind);
            s_arrNames.push_back("Order" + std::to_string(nType));
            // The extra word is the unit: a shape of two values declares three arguments.
            arrRoutines.push_back(
                {s_arrNames.back().c_str(), {ORDER_INVOKERS[static_cast<size_t>(nType)], 1 + nValues}});
        }
        return arrRoutines;
    }();
    return s_arrRoutines;
}
}  // namespace

const SScriptRoutine* GetOrderRoutines(int& nCount)
{
    nCount = static_cast<int>(OrderRoutines().size());
    return OrderRoutines().data();
}
