#pragma once
// The script API's declarations: script types, the functions (natives), commands and events declared on
// them and the lists that hold those. They live only while the API is registered at start-up; what
// outlasts them is the native table, to which every function declaration appends its callback, so the
// order of construction fixes every native's index. The declaration dump writes them as text lines.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/ScriptRuntime/NativeTable.h"

#include <cstdint>
#include <initializer_list>
#include <span>

class CSStream;
class CTypeDef;
class CFuncList;

// Kind codes of script types.
enum ETypeKind : int32_t {
    TYPE_OBJECT = 0,
    TYPE_INT = 1,
    TYPE_STRING = 2,
    TYPE_STRINGW = 3,
    TYPE_VOID = 4,
    TYPE_ARRAY = 6,
    TYPE_INT_ALIAS = 9,
};

// One declared function (a native), or, as CCommandDef / CEventDef, a command or event that scripts
// implement and the engine calls by number.
class CFuncDef : public CSRefBase {
public:
    // A native: appends the callback to the native table and keeps its index. The native takes the
    // object first unless bStatic; bByAddress passes the object (or a static native's first argument)
    // as the address of the script variable.
    CFuncDef(const SNativeCallback& callback, const char* szExtra, int bStatic, int bByAddress, const char* szName,
             CTypeDef* pReturnType, std::initializer_list<CTypeDef*> argTypes);
    // The same without the address flag.
    CFuncDef(const SNativeCallback& callback, const char* szExtra, int bStatic, const char* szName,
             CTypeDef* pReturnType, std::initializer_list<CTypeDef*> argTypes);
    // The first form with argument types of any number, as a table supplies them.
    CFuncDef(const SNativeCallback& callback, const char* szExtra, int bStatic, int bByAddress, const char* szName,
             CTypeDef* pReturnType, std::span<CTypeDef* const> argTypes);

    // Argument words a native takes: its declared arguments, plus the object of a member native.
    int GetNativeArgCount() const;
    // Appends this declaration's dump line; nList 0 functions, 1 events, 2 commands.
    void DumpLine(CSStream& file, const char* szTypeText, int nList) const;

    CSStringA m_strName;
    CRef<CTypeDef> m_pReturnType;
    CSArray<CRef<CTypeDef>> m_arrArgTypes;
    int32_t m_nNativeIndex = -1;
    int32_t m_bStatic = 0;
    int32_t m_bByAddress = 0;
    int32_t m_bPublic = 0;
    CSStringA m_strExtra;

protected:
    // A command or event: no native.
    CFuncDef(const char* szName, CTypeDef* pReturnType, std::span<CTypeDef* const> argTypes);

private:
    void SetSignature(const char* szName, const char* szExtra, CTypeDef* pReturnType,
                      std::span<CTypeDef* const> argTypes);
};

class CCommandDef : public CFuncDef {
public:
    CCommandDef(const char* szName, CTypeDef* pReturnType, std::initializer_list<CTypeDef*> argTypes)
        : CFuncDef(szName, pReturnType, std::span<CTypeDef* const>(argTypes.begin(), argTypes.size()))
    {
    }
    CCommandDef(const char* szName, CTypeDef* pReturnType, std::span<CTypeDef* const> argTypes)
        : CFuncDef(szName, pReturnType, argTypes)
    {
    }
};

class CEventDef : public CFuncDef {
public:
    CEventDef(const char* szName, CTypeDef* pReturnType, std::initializer_list<CTypeDef*> argTypes)
        : CFuncDef(szName, pReturnType, std::span<CTypeDef* const>(argTypes.begin(), argTypes.size()))
    {
    }
    CEventDef(const char* szName, CTypeDef* pReturnType, std::span<CTypeDef* const> argTypes)
        : CFuncDef(szName, pReturnType, argTypes)
    {
    }
};

// Counted references to declarations in the order they were added.
class CFuncList : public CSRefBase {
public:
    // Always succeeds.
    int Add(CFuncDef* pDecl);
    // Writes one line per entry (null entries and names beginning with "$" are left out).
    void DumpDeclarations(CSStream& file, const char* szTypeText, int nList) const;

    CSArray<CRef<CFuncDef>> m_arrFuncs;
};

class CTypeDef : public CSRefBase {
public:
    struct SEnum {
        int32_t m_nValue = 0;
        CSStringA m_strName;
        CSStringA m_strText;
    };
    struct SConst {
        CSStringA m_strName;
        int32_t m_nValue = 0;
    };

    // An array type of the given element type: kind 6, flags A=1, B=0, C=0.
    explicit CTypeDef(CTypeDef* pElementType);

    // Appends to the function, event or command list, creating it on first use.
    void AddFunction(CFuncDef* pDecl);
    void AddEvent(CFuncDef* pDecl);
    void AddCommand(CFuncDef* pDecl);
    // AddFunction, then drops the caller's reference to the declaration.
    static void AddFunctionAndRelease(CFuncDef* pDecl, CTypeDef* pType);
    // Writes the function, event and command lists and the constants as dump lines.
    void DumpDeclarations(CSStream& file) const;
    // Drops the lists, clears and drops the base type, empties the enumerators: breaks the cycles
    // between types and declarations so both can die.
    void Clear();

    int32_t m_nKind = TYPE_OBJECT;
    int32_t m_bByRef = 0;
    int32_t m_nTypeFlagA = 0;
    int32_t m_nValueSize = 4;
    CSStringA m_strName;
    int32_t m_nTypeFlagB = 0;
    int32_t m_nTypeFlagC = 0;
    CRef<CFuncList> m_pFunctions;
    CRef<CFuncList> m_pEvents;
    CRef<CFuncList> m_pCommands;
    CRef<CTypeDef> m_pBaseType;
    CRef<CTypeDef> m_pElementType;
    CRef<CTypeDef> m_pValueType;
    int32_t m_nObjectCode = -1;
    int32_t m_nDebugOffset = -1;
    CSArray<SEnum> m_arrEnums;
    CSArray<SConst> m_arrConsts;

private:
    friend CTypeDef* BuildValueType(int32_t bByRef, int32_t nKind, CTypeDef* pValueType);
    friend CTypeDef* BuildObjectType(int32_t nFlagA, CTypeDef* pValueType, int32_t bByRef, int32_t nFlagB,
                                     int32_t nFlagC);
    CTypeDef(int32_t nKind, int32_t bByRef, int32_t nFlagA, int32_t nFlagB, int32_t nFlagC, CTypeDef* pValueType);
    static void AddTo(CRef<CFuncList>& pList, CFuncDef* pDecl);
};

// A value type (kind 1..4) or its by-reference twin referring to pValueType; the caller owns the
// returned reference.
CTypeDef* BuildValueType(int32_t bByRef, int32_t nKind, CTypeDef* pValueType);
// An object type (kind 0) or its by-reference twin.
CTypeDef* BuildObjectType(int32_t nFlagA, CTypeDef* pValueType, int32_t bByRef, int32_t nFlagB, int32_t nFlagC);
// The type as the declaration dump writes it ("int&", "array", "rootobject", ...).
const char* GetTypeName(const CTypeDef* pType);
