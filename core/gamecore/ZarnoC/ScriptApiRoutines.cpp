#include "gamecore/ZarnoC/ScriptApiRoutines.h"

#include "gamecore/ZarnoC/ZarnoCInstance.h"

#include <cstring>
#include <iterator>

namespace {
// Serialise, add-reference and release entries of types whose values are not counted or stored.
void EmptyNativeCallback(uint32_t /*nValue*/)
{
}

// The serialise entry of a type declared without the address flag receives the object, not the address
// of the variable that holds it: it writes the reference, and a reference read back is stored in a copy,
// never into the object.
void SerializeReferenceValue(uint32_t nObjectWord)
{
    uint32_t nWord = nObjectWord;
    SerializeReference(&nWord);
}

const SScriptRoutine SCRIPT_ROUTINES[] = {
    {"EmptyNativeCallback", NativeCallback<&EmptyNativeCallback>()},
    {"SerializeInt", NativeCallback<&SerializeInt>()},
    {"SerializeReference", NativeCallback<&SerializeReference>()},
    {"SerializeReferenceValue", NativeCallback<&SerializeReferenceValue>()},
    {"SetScriptName", NativeCallback<&SetCurrentScriptName>()},
    {"Print", NativeCallback<&ScriptDebugOutput>()},
    {"string.Serialise", NativeCallback<&SerializeString>()},
    {"stringW.Serialise", NativeCallback<&SerializeStringW>()},
};
}  // namespace

const SScriptRoutine* GetScriptRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(SCRIPT_ROUTINES));
    return SCRIPT_ROUTINES;
}

const SNativeCallback* FindScriptRoutine(const char* szName)
{
    for (const SScriptRoutine& routine : SCRIPT_ROUTINES) {
        if (std::strcmp(routine.m_szName, szName) == 0)
            return &routine.m_callback;
    }
    return nullptr;
}
