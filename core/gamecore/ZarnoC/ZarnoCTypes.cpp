/*
 * Builds the script API's types and declarations and writes them out as text. A native's
 * constructor stores the signature first and then appends the callback to the native table;
 * commands and events store a signature only. Declarations reach a type's three lists through one
 * helper that creates a list on demand, and the dump walks those lists before the constants. Types
 * and declarations hold counted references to each other, so a type has to be cleared explicitly.
 */
#include "gamecore/ZarnoC/ZarnoCTypes.h"

#include "enginecore/StdLib/Stream.h"

#include <cstring>

namespace {
// Indexed by the list number that CTypeDef::DumpDeclarations passes down. The blanks on both sides
// separate the words, so DumpLine adds none around them.
const char* const LIST_WORDS[3] = {" function ", " event ", " command "};

void WriteText(CSStream& file, const CSStringA& strText)
{
    file.Write(strText.GetText(), strText.GetLength());
}
}  // namespace

// ---- declarations ----

CFuncDef::CFuncDef(const SNativeCallback& callback, const char* szExtra, int bStatic, int bByAddress,
                   const char* szName, CTypeDef* pReturnType, std::initializer_list<CTypeDef*> argTypes)
    : CFuncDef(callback, szExtra, bStatic, bByAddress, szName, pReturnType,
               std::span<CTypeDef* const>(argTypes.begin(), argTypes.size()))
{
}

CFuncDef::CFuncDef(const SNativeCallback& callback, const char* szExtra, int bStatic, int bByAddress,
                   const char* szName, CTypeDef* pReturnType, std::span<CTypeDef* const> argTypes)
    : m_bStatic(bStatic), m_bByAddress(bByAddress)
{
    SetSignature(szName, szExtra, pReturnType, argTypes);
    // Has to follow SetSignature, since the count is read from the stored argument array. With two
    // declared arguments a member native registers 3 words, a static one 2.
    m_nNativeIndex = AppendNative(callback, GetNativeArgCount());
}

CFuncDef::CFuncDef(const SNativeCallback& callback, const char* szExtra, int bStatic, const char* szName,
                   CTypeDef* pReturnType, std::initializer_list<CTypeDef*> argTypes)
    : CFuncDef(callback, szExtra, bStatic, 0, szName, pReturnType, argTypes)
{
}

CFuncDef::CFuncDef(const char* szName, CTypeDef* pReturnType, std::span<CTypeDef* const> argTypes)
{
    // No callback is appended, so m_nNativeIndex keeps its -1 and the numbering of the natives is
    // not shifted.
    SetSignature(szName, nullptr, pReturnType, argTypes);
}

void CFuncDef::SetSignature(const char* szName, const char* szExtra, CTypeDef* pReturnType,
                            std::span<CTypeDef* const> argTypes)
{
    m_strName = szName;
    m_strExtra = szExtra;
    m_pReturnType.Share(pReturnType);
    m_arrArgTypes.SetSize(static_cast<int>(argTypes.size()));
    int i = 0;
    for (CTypeDef* pType : argTypes)
        m_arrArgTypes[i++].Share(pType);
}

int CFuncDef::GetNativeArgCount() const
{
    return m_arrArgTypes.GetSize() + (m_bStatic ? 0 : 1);
}

// A private member function f of a type Unit that returns int and takes int& and string gives
// "Unit function int f(int&, string) private".
void CFuncDef::DumpLine(CSStream& file, const char* szTypeText, int nList) const
{
    CSStringA strLine(szTypeText);
    strLine += LIST_WORDS[nList];
    if (m_pReturnType) {
        strLine += GetTypeName(m_pReturnType.Get());
        strLine += " ";
    }
    strLine += m_strName;
    strLine += "(";
    const int nLast = m_arrArgTypes.GetSize() - 1;
    for (int i = 0; i <= nLast; ++i) {
        if (!m_arrArgTypes[i])
            continue;
        strLine += GetTypeName(m_arrArgTypes[i].Get());
        if (i != nLast)
            strLine += ", ";
    }
    strLine += ")";
    if (!m_strExtra.IsEmpty()) {
        strLine += " ";
        strLine += m_strExtra;
    }
    // Only functions carry a visibility word.
    if (nList == 0)
        strLine += m_bPublic ? " public" : " private";
    if (m_bStatic)
        strLine += " static";
    strLine += "\n";
    WriteText(file, strLine);
}

int CFuncList::Add(CFuncDef* pDecl)
{
    // The list takes a reference of its own; the caller still has to release the one it holds.
    CRef<CFuncDef> pRef;
    pRef.Share(pDecl);
    m_arrFuncs.Add(pRef);
    return 1;
}

void CFuncList::DumpDeclarations(CSStream& file, const char* szTypeText, int nList) const
{
    for (const CRef<CFuncDef>& pDecl : m_arrFuncs) {
        if (pDecl && pDecl->m_strName.GetText()[0] != '$')
            pDecl->DumpLine(file, szTypeText, nList);
    }
}

// ---- types ----

CTypeDef::CTypeDef(int32_t nKind, int32_t bByRef, int32_t nFlagA, int32_t nFlagB, int32_t nFlagC,
                   CTypeDef* pValueType)
    : m_nKind(nKind), m_bByRef(bByRef), m_nTypeFlagA(nFlagA), m_nTypeFlagB(nFlagB), m_nTypeFlagC(nFlagC)
{
    m_pValueType.Share(pValueType);
}

CTypeDef::CTypeDef(CTypeDef* pElementType) : CTypeDef(TYPE_ARRAY, 0, 1, 0, 0, nullptr)
{
    m_pElementType.Share(pElementType);
}

CTypeDef* BuildValueType(int32_t bByRef, int32_t nKind, CTypeDef* pValueType)
{
    // The constructor takes the kind before the by-reference flag, the other way round from this
    // function. Both are int32_t, so a mix-up would compile without a warning.
    return new CTypeDef(nKind, bByRef, 1, 0, 0, pValueType);
}

CTypeDef* BuildObjectType(int32_t nFlagA, CTypeDef* pValueType, int32_t bByRef, int32_t nFlagB, int32_t nFlagC)
{
    return new CTypeDef(TYPE_OBJECT, bByRef, nFlagA, nFlagB, nFlagC, pValueType);
}

void CTypeDef::AddTo(CRef<CFuncList>& pList, CFuncDef* pDecl)
{
    // Attach takes over the reference the new list is born with; Share would add a second one and
    // the list would never die.
    if (!pList)
        pList.Attach(new CFuncList());
    pList->Add(pDecl);
}

void CTypeDef::AddFunction(CFuncDef* pDecl)
{
    AddTo(m_pFunctions, pDecl);
}

void CTypeDef::AddEvent(CFuncDef* pDecl)
{
    AddTo(m_pEvents, pDecl);
}

void CTypeDef::AddCommand(CFuncDef* pDecl)
{
    AddTo(m_pCommands, pDecl);
}

void CTypeDef::AddFunctionAndRelease(CFuncDef* pDecl, CTypeDef* pType)
{
    pType->AddFunction(pDecl);
    // The list holds its own reference by now, so the declaration lives on under the type. The
    // caller must not release it again.
    pDecl->Release();
}

void CTypeDef::DumpDeclarations(CSStream& file) const
{
    const char* szText = GetTypeName(this);
    // The order must match LIST_WORDS and the list numbers of DumpLine.
    const CRef<CFuncList>* apLists[3] = {&m_pFunctions, &m_pEvents, &m_pCommands};
    for (int nList = 0; nList < 3; ++nList) {
        if (*apLists[nList])
            (*apLists[nList])->DumpDeclarations(file, szText, nList);
    }
    // Constants are written by name only, without their value.
    for (const SConst& constant : m_arrConsts) {
        CSStringA strLine;
        strLine.Format("%s const %s\n", szText, constant.m_strName.GetText());
        WriteText(file, strLine);
    }
}

// Works up the whole chain of base types, which therefore must not loop. A base shared with other
// types is emptied for them too, so call this only when no declaration is needed any more.
void CTypeDef::Clear()
{
    m_pFunctions.Release();
    m_pEvents.Release();
    m_pCommands.Release();
    if (m_pBaseType) {
        m_pBaseType->Clear();
        m_pBaseType.Release();
    }
    m_arrEnums.RemoveAll();
}

// Returns a literal or a pointer into the type's own name, valid only while the type lives and
// keeps that name. The type must not be null.
const char* GetTypeName(const CTypeDef* pType)
{
    switch (pType->m_nKind) {
    case TYPE_OBJECT:
        return pType->m_strName.IsEmpty() ? "rootobject" : pType->m_strName.GetText();
    case TYPE_INT:
        return pType->m_bByRef ? "int&" : "int";
    case TYPE_STRING:
        return pType->m_bByRef ? "string&" : "string";
    case TYPE_STRINGW:
        return pType->m_bByRef ? "stringW&" : "stringW";
    case TYPE_VOID:
        return "void";
    case TYPE_ARRAY:
        return "array";
    // Written without "&" even when by reference, unlike TYPE_INT.
    case TYPE_INT_ALIAS:
        return "int";
    default:
        return pType->m_strName.GetText();
    }
}
