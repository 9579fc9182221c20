#pragma once
// The built-in array types of scripts: IntArray, StringArray, StringWArray and GameObjectArray. A script
// variable of an array type holds the 32-bit address of one of these arrays (or 0); all work on them is
// done by the array natives, whose routines are listed here for the script API.
//
// Each family has one scratch cell that stands in for an element outside the array: out-of-range reads
// return its value and out-of-range GetRef returns its address, so a script that writes through that
// address changes what later out-of-range reads return. The session resets the cells at game start and
// load so that one game's stray writes never reach the next.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

#include <cstdint>
#include <string>

using CScriptIntArray = CSArray<int32_t>;
using CScriptStringArray = CSArray<CSStringA>;
using CScriptStringWArray = CSArray<CSStringW>;
using CScriptObjectArray = CSArray<CRef<CStoreable>>;

// Largest size SetSize, ConstructSized, SetAtGrow and InsertAt accept; larger values are clamped.
constexpr int SCRIPT_ARRAY_MAX_INDEX = 65535;

// The routines of the array natives (routine names "IntArray.Add", "Array.GetSize", ...).
const SScriptRoutine* GetScriptArrayRoutines(int& nCount);
// Back to 0, the empty texts and null.
void ResetScriptArrayScratchCells();

// The array a script word addresses (null for 0).
template <class TArray> TArray* ScriptArrayFromWord(uint32_t nWord)
{
    return reinterpret_cast<TArray*>(static_cast<uintptr_t>(nWord));
}
template <class TArray> uint32_t ScriptArrayToWord(TArray* pArray)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pArray));
}

// An element of a script's answer array, empty (0) beyond its end.
inline std::string ScriptStringAt(const CScriptStringArray& array, int nIndex)
{
    return nIndex >= 0 && nIndex < array.GetSize() ? std::string(array[nIndex].GetText()) : std::string();
}
inline int ScriptIntAt(const CScriptIntArray& array, int nIndex)
{
    return nIndex >= 0 && nIndex < array.GetSize() ? array[nIndex] : 0;
}
