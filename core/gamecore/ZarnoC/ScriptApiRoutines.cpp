/*
 * Binds the routine names used by the script API to host callbacks and answers lookups by name.
 * The rows below, the areas listed in ROUTINE_SOURCES and the outer sources are joined into one
 * list, built on the first request and then kept for the life of the process. FindScriptRoutine
 * searches that list from the front and asks the format family only when nothing matched, so a row
 * here wins over a later one of the same name. Outer sources have to be in place before the first
 * request, since the list is not built again.
 */
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/FieldAccessors.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"
#include "gamecore/ZarnoC/GlobalScriptNatives.h"
#include "gamecore/ZarnoC/LevelScriptNatives.h"
#include "gamecore/ZarnoC/OrderNatives.h"
#include "gamecore/ZarnoC/PlayerNatives.h"
#include "gamecore/ZarnoC/RecordNatives.h"
#include "gamecore/ZarnoC/ScriptArrays.h"
#include "gamecore/ZarnoC/ScriptFormatNatives.h"
#include "gamecore/ZarnoC/ScriptObjectNatives.h"
#include "gamecore/ZarnoC/ScriptStringNatives.h"
#include "gamecore/ZarnoC/ScriptStringValues.h"
#include "gamecore/ZarnoC/StoredValueNatives.h"
#include "gamecore/ZarnoC/UnitActionNatives.h"
#include "gamecore/ZarnoC/UnitMountNatives.h"
#include "gamecore/ZarnoC/UnitRulesNatives.h"
#include "gamecore/ZarnoC/UnitPartyNatives.h"
#include "gamecore/ZarnoC/UnitPropertyNatives.h"
#include "gamecore/ZarnoC/UnitQueryNatives.h"
#include "gamecore/ZarnoC/UnitTargetNatives.h"
#include "gamecore/ZarnoC/WorldSearchNatives.h"

#include <cstring>
#include <iterator>
#include <vector>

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

// The name is a text word from the script: checked before the host reads it.
void SetScriptNameFromScript(uint32_t nName, int32_t nUnused)
{
    SetCurrentScriptName(GetScriptText(nName, GetRunningNative()), nUnused);
}

// The names are matched character for character with strcmp, case included, so irregular spellings
// such as "String.IsEmpty" beside "string.GetAt", or "ReleaseScriptStringW" beside
// "string.Destroy", are part of the key and cannot be tidied here alone. Narrow and wide strings
// share one template where both have the operation: "string.Append" and "stringW.Append" differ
// just in the string class given to ScriptString::Append.
const SScriptRoutine SCRIPT_ROUTINES[] = {
    {"EmptyNativeCallback", NativeCallback<&EmptyNativeCallback>()},
    {"SerializeInt", NativeCallback<&SerializeInt>()},
    {"SerializeReference", NativeCallback<&SerializeReference>()},
    {"SerializeReferenceValue", NativeCallback<&SerializeReferenceValue>()},
    {"SetScriptName", NativeCallback<&SetScriptNameFromScript>()},
    {"Print", NativeCallback<&ScriptString::PrintNarrow>()},

    // ---- script strings: values, methods ----
    {"string.Construct", NativeCallback<&ScriptString::Construct<CSStringA>>()},
    {"string.Destroy", NativeCallback<&ScriptString::Destroy<CSStringA>>()},
    {"string.Serialise", NativeCallback<&ScriptString::Serialise<CSStringA>>()},
    {"string.Value", NativeCallback<&ScriptString::Value<CSStringA>>()},
    {"string.Assign", NativeCallback<&ScriptString::Assign<CSStringA>>()},
    {"string.LockTemporaries", NativeCallback<&ScriptString::LockTemporaries<CSStringA>>()},
    {"string.UnlockTemporaries", NativeCallback<&ScriptString::UnlockTemporaries<CSStringA>>()},
    {"stringW.Construct", NativeCallback<&ScriptString::Construct<CSStringW>>()},
    {"ReleaseScriptStringW", NativeCallback<&ScriptString::Destroy<CSStringW>>()},
    {"stringW.Serialise", NativeCallback<&ScriptString::Serialise<CSStringW>>()},
    {"stringW.Value", NativeCallback<&ScriptString::Value<CSStringW>>()},
    {"stringW.Assign", NativeCallback<&ScriptString::Assign<CSStringW>>()},
    {"stringW.LockTemporaries", NativeCallback<&ScriptString::LockTemporaries<CSStringW>>()},
    {"stringW.UnlockTemporaries", NativeCallback<&ScriptString::UnlockTemporaries<CSStringW>>()},
    {"string.TrimRight", NativeCallback<&ScriptString::TrimRight>()},
    {"string.TrimLeft", NativeCallback<&ScriptString::TrimLeft>()},
    {"string.ReplaceNoCase", NativeCallback<&ScriptString::ReplaceNoCase>()},
    {"string.Replace", NativeCallback<&ScriptString::Replace>()},
    {"string.Mid", NativeCallback<&ScriptString::Mid>()},
    {"string.MidToEnd", NativeCallback<&ScriptString::MidToEnd>()},
    {"string.Left", NativeCallback<&ScriptString::Left>()},
    {"string.Right", NativeCallback<&ScriptString::Right>()},
    {"string.FindCharFrom", NativeCallback<&ScriptString::FindCharFrom>()},
    {"string.FindChar", NativeCallback<&ScriptString::FindChar>()},
    {"string.ReverseFindFrom", NativeCallback<&ScriptString::ReverseFindFrom>()},
    {"string.ReverseFind", NativeCallback<&ScriptString::ReverseFind>()},
    {"string.EqualsNoCase", NativeCallback<&ScriptString::EqualsNoCase>()},
    {"string.CompareNoCase", NativeCallback<&ScriptString::CompareNoCase>()},
    {"string.Compare", NativeCallback<&ScriptString::Compare>()},
    {"string.AppendChar", NativeCallback<&ScriptString::AppendChar>()},
    {"string.Append", NativeCallback<&ScriptString::Append<CSStringA>>()},
    {"string.GetAt", NativeCallback<&ScriptString::GetAt>()},
    {"String.IsEmpty", NativeCallback<&ScriptString::IsEmpty>()},
    {"string.GetLength", NativeCallback<&ScriptString::GetLength>()},
    {"stringW.SetTranslation", NativeCallback<&ScriptString::SetTranslation>()},
    {"stringW.Append", NativeCallback<&ScriptString::Append<CSStringW>>()},
    {"stringW.SetFromNarrow", NativeCallback<&ScriptString::SetFromNarrow>()},
    {"PrintStringW", NativeCallback<&ScriptString::PrintWide>()},

    // ---- lifecycle of the counted object types ----
    {"GetSelf", NativeCallback<&GetScriptObjectSelf>()},
    {"AddReference", NativeCallback<&AddScriptObjectReference>()},
    {"ReleaseReference", NativeCallback<&ReleaseScriptObjectReference>()},
};

// The routines of this file, those that each area of the natives lists next to them, then the sources
// of the areas above (units, the hero, the rules script, ...).
const GetScriptRoutinesFn ROUTINE_SOURCES[] = {
    GetScriptArrayRoutines,
    GetScriptObjectRoutines,
    GetCampaignScriptRoutines,
    GetGlobalScriptRoutines,
    GetFieldAccessorRoutines,
    GetGameObjectRoutines,
    GetUnitPropertyRoutines,
    GetStoredValueRoutines,
    GetUnitQueryRoutines,
    GetUnitPartyRoutines,
    GetUnitTargetRoutines,
    GetWorldSearchRoutines,
    GetLevelScriptRoutines,
    GetPlayerRoutines,
    GetOrderRoutines,
    GetUnitActionRoutines,
    GetUnitMountRoutines,
    GetUnitRulesRoutines,
    GetRecordRoutines,
};

// Joins all rows into one vector and returns the same vector on every call. Nothing changes it
// after it is built, so pointers to its rows and callbacks stay valid and may be kept by callers.
const std::vector<SScriptRoutine>& AllRoutines()
{
    // The lambda runs once, on the first call. A source called from it must not ask for a routine
    // through GetScriptRoutines or FindScriptRoutine, because entering the initialisation of a
    // local static again from inside itself is undefined in C++.
    static const std::vector<SScriptRoutine> s_arrRoutines = [] {
        std::vector<SScriptRoutine> arrRoutines(std::begin(SCRIPT_ROUTINES), std::end(SCRIPT_ROUTINES));
        std::vector<GetScriptRoutinesFn> arrSources(std::begin(ROUTINE_SOURCES), std::end(ROUTINE_SOURCES));
        const std::vector<GetScriptRoutinesFn>& arrOuter = GetScriptRoutineSources();
        // The outer sources go behind those of ROUTINE_SOURCES. As the first match wins, this
        // order decides which row is used for a repeated name: this file's table, then the areas
        // listed here, then the outer ones.
        arrSources.insert(arrSources.end(), arrOuter.begin(), arrOuter.end());
        for (GetScriptRoutinesFn pfnGet : arrSources) {
            // Set back to 0 for each source, so one that leaves the count alone adds no rows
            // instead of repeating the count of the source before it.
            int nCount = 0;
            const SScriptRoutine* pRoutines = pfnGet(nCount);
            arrRoutines.insert(arrRoutines.end(), pRoutines, pRoutines + nCount);
        }
        return arrRoutines;
    }();
    return s_arrRoutines;
}
}  // namespace

// The format natives are not in this list or its count, as they are found by name alone. Code that
// walks the list to see what is bound has to ask FindScriptRoutine for those.
const SScriptRoutine* GetScriptRoutines(int& nCount)
{
    nCount = static_cast<int>(AllRoutines().size());
    return AllRoutines().data();
}

// A linear search, with one string comparison per row passed, so the result is worth keeping where
// a routine is needed often. szName must not be null, because it goes straight to strcmp. The
// pointer returned for a listed row points into the shared list and belongs to it.
const SNativeCallback* FindScriptRoutine(const char* szName)
{
    for (const SScriptRoutine& routine : AllRoutines()) {
        if (std::strcmp(routine.m_szName, szName) == 0)
            return &routine.m_callback;
    }
    // The 536 format natives are one family each, made from one pattern.
    return FindFormatRoutine(szName);
}
