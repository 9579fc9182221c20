/*
 * Checks the declaration side of the script runtime: how functions, commands and events are
 * numbered and printed, how types are named, and how natives receive script words. Natives with
 * simple arithmetic are wrapped by NativeCallback and handed to function declarations, whose
 * construction adds them to the process-wide native table. STypes supplies the types the
 * declarations refer to and stays alive for the whole of a test; DumpText turns a dump into a
 * string that can be compared.
 */
#include "gamecore/ZarnoC/ZarnoCTypes.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {
int NativeTwice(int n) { return 2 * n; }
int NativeSum3(int a, int b, int c) { return a + b + c; }
void NativeOnObject(uint8_t* /*pObject*/) {}

struct SObject {
    int nValue;
};
int s_nSeen = 0;
// A null p is recorded as -1, which tells a lost pointer from the 5 the test stores in the object.
int NativeMixed(SObject* p, int& nOut, int n)
{
    s_nSeen = p ? p->nValue : -1;
    nOut = n * 3;
    return -n;
}

// Text written to a memory stream.
template <class Fn> std::string DumpText(Fn fnDump)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        // The stream reports its block and length through pData and nSize, so both are read only
        // after Close. The block is then this function's to free.
        CSBuffer buffer(&pData, &nSize, STREAM_WRITE, -1, 256);
        fnDump(buffer);
        buffer.Close();
    }
    std::string strText(reinterpret_cast<const char*>(pData), static_cast<size_t>(nSize));
    ThreadFree(pData);
    return strText;
}

// The value types and an array type, as the registration root builds them.
struct STypes {
    CTypeDef* pInt = BuildValueType(0, TYPE_INT, nullptr);
    CTypeDef* pIntRef = BuildValueType(1, TYPE_INT, pInt);
    CTypeDef* pVoid = BuildValueType(0, TYPE_VOID, nullptr);
    CTypeDef* pRoot = BuildObjectType(0, nullptr, 0, 1, 1);
    CTypeDef* pArray = new CTypeDef(pInt);
    ~STypes()
    {
        // Types built from others go first: pArray and pIntRef were made from pInt, which
        // therefore comes last.
        for (CTypeDef* p : {pArray, pRoot, pVoid, pIntRef, pInt}) {
            p->Clear();
            p->Release();
        }
    }
};
}  // namespace

TEST(ZarnoCTypes, FunctionDeclarationsTakeConsecutiveNativeIndexes)
{
    STypes types;
    // Other tests in the process may have added natives already, so the indexes are checked
    // relative to this count and not from zero.
    const int nFirst = GetNativeCount();
    auto* pA = new CFuncDef(NativeCallback<&NativeTwice>(), nullptr, 0, "", types.pInt, {});
    auto* pCommand = new CCommandDef("", types.pInt, {types.pInt});
    auto* pEvent = new CEventDef("", nullptr, {});
    auto* pB = new CFuncDef(NativeCallback<&NativeSum3>(), nullptr, 1, "", types.pInt,
                            {types.pInt, types.pInt, types.pInt});
    EXPECT_EQ(pA->m_nNativeIndex, nFirst);
    EXPECT_EQ(pB->m_nNativeIndex, nFirst + 1) << "commands and events take no index";
    EXPECT_EQ(pCommand->m_nNativeIndex, -1);
    EXPECT_EQ(GetNativeCount(), nFirst + 2);
    // With flag 0 the object itself is an argument even though the list is empty; with flag 1 the
    // count is just the list, here 3.
    EXPECT_EQ(GetNative(pA->m_nNativeIndex)->m_nArgCount, 1) << "member native: the object only";
    EXPECT_EQ(GetNative(pB->m_nNativeIndex)->m_nArgCount, 3);

    // The table outlives the declarations.
    const int nIndexB = pB->m_nNativeIndex;
    for (CFuncDef* p : std::initializer_list<CFuncDef*>{pA, pCommand, pEvent, pB})
        p->Release();
    const uint32_t anArgs[3] = {1, 2, 3};
    EXPECT_EQ(CallNativeFromHost(nIndexB, anArgs), 6u);
}

TEST(ZarnoCTypes, DeclarationDumpLines)
{
    STypes types;
    auto* pPublic = new CFuncDef(NativeCallback<&NativeTwice>(), nullptr, 0, "", types.pInt, {types.pInt});
    pPublic->m_bPublic = 1;
    // A static native takes the array first: it counts the array as an argument word of its own.
    auto* pStatic = new CFuncDef(NativeCallback<&NativeSum3>(), nullptr, 1, "", types.pVoid,
                                 {types.pArray, types.pInt, types.pInt});
    // Like pStatic this one is not public, yet only pStatic is printed as private: it is the
    // "$hidden" text that keeps a function out of the dump.
    auto* pHidden = new CFuncDef(NativeCallback<&NativeTwice>(), nullptr, 0, "$hidden", types.pInt, {});
    CTypeDef::AddFunctionAndRelease(pPublic, types.pArray);
    CTypeDef::AddFunctionAndRelease(pStatic, types.pArray);
    CTypeDef::AddFunctionAndRelease(pHidden, types.pArray);

    auto* pCommand = new CCommandDef("", types.pInt, {});
    types.pRoot->AddCommand(pCommand);
    pCommand->Release();
    auto* pRootFunction = new CFuncDef(NativeCallback<&NativeOnObject>(), nullptr, 0, "", nullptr, {});
    pRootFunction->m_bPublic = 1;
    CTypeDef::AddFunctionAndRelease(pRootFunction, types.pRoot);
    EXPECT_FALSE(types.pRoot->m_pEvents) << "lists are made on first use";

    EXPECT_EQ(DumpText([&](CSStream& s) { types.pArray->DumpDeclarations(s); }),
              "array function int (int) public\n"
              "array function void (array, int, int) private static\n");
    // Functions are printed before commands, although the command was added first.
    EXPECT_EQ(DumpText([&](CSStream& s) { types.pRoot->DumpDeclarations(s); }),
              "rootobject function () public\n"
              "rootobject command int ()\n");
}

TEST(ZarnoCTypes, TypeNames)
{
    STypes types;
    // The alias is built with the same leading 1 as pIntRef and pStringRef, but its name comes out
    // without the "&".
    CTypeDef* pAlias = BuildValueType(1, TYPE_INT_ALIAS, nullptr);
    CTypeDef* pStringRef = BuildValueType(1, TYPE_STRING, nullptr);
    CTypeDef* pWide = BuildValueType(0, TYPE_STRINGW, nullptr);
    CTypeDef* pRootRef = BuildObjectType(0, types.pRoot, 1, 1, 1);
    const struct {
        CTypeDef* pType;
        const char* szName;
    } cases[] = {{types.pInt, "int"},   {types.pIntRef, "int&"},     {types.pVoid, "void"},
                 {types.pRoot, "rootobject"}, {pRootRef, "rootobject"}, {types.pArray, "array"},
                 {pAlias, "int"},       {pStringRef, "string&"},     {pWide, "stringW"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetTypeName(c.pType), c.szName);
    for (CTypeDef* p : {pAlias, pStringRef, pWide, pRootRef})
        p->Release();
}

TEST(ZarnoCTypes, NativeCallbacksConvertScriptWords)
{
    // A script word has 32 bits, so the addresses passed below must survive the cast to uint32_t.
    // Both objects come from the engine's allocator for that, not from the stack.
    auto* pObject = static_cast<SObject*>(MEM_ALLOC(sizeof(SObject)));
    pObject->nValue = 5;
    auto* pVariable = static_cast<int*>(MEM_ALLOC(4));
    const SNativeCallback callback = NativeCallback<&NativeMixed>();
    EXPECT_EQ(callback.m_nSignatureArgs, 3);
    const uint32_t anArgs[3] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject)),
                                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pVariable)), 7};
    // The result comes back as an unsigned word and is cast to recover -7; the out-argument
    // receives 7 * 3 = 21.
    EXPECT_EQ(static_cast<int32_t>(callback.m_pfnInvoke(anArgs)), -7);
    EXPECT_EQ(s_nSeen, 5);
    EXPECT_EQ(*pVariable, 21);
    ThreadFree(pObject);
    ThreadFree(pVariable);
}
