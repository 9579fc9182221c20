#include "gamecore/ScriptRuntime/NativeTable.h"

#include "common/ErrorCapture.h"
#include "platform/x86/GuestArena.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
int s_nCalls = 0;

int32_t AddTo(int32_t* pValue, int32_t nAmount)
{
    ++s_nCalls;
    if (!pValue)
        return -1;
    *pValue += nAmount;
    return *pValue;
}

int32_t Increment(int32_t& nValue)
{
    ++s_nCalls;
    return ++nValue;
}

uint32_t Word(const void* pAddress)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pAddress));
}
}  // namespace

// Pointer and reference words reach a routine only when they lie in script memory; a forged word ends
// the call with a report and the neutral answer, and the routine never runs.
TEST(NativeTable, PointerArgumentsOutsideScriptMemoryNeverReachTheRoutine)
{
    const int nAddTo = AppendNative(NativeCallback<&AddTo>(), 2);
    const int nIncrement = AppendNative(NativeCallback<&Increment>(), 1);
    auto* pValue = static_cast<int32_t*>(GuestArenaAlloc(sizeof(int32_t)));
    *pValue = 40;
    s_nCalls = 0;

    uint32_t anGood[2] = {Word(pValue), 2};
    EXPECT_EQ(CallNativeFromHost(nAddTo, anGood), 42u);
    uint32_t anNull[2] = {0, 2};
    EXPECT_EQ(CallNativeFromHost(nAddTo, anNull), static_cast<uint32_t>(-1)) << "null pointers are the routine's";
    uint32_t nGoodRef = Word(pValue);
    EXPECT_EQ(CallNativeFromHost(nIncrement, &nGoodRef), 43u);
    EXPECT_EQ(s_nCalls, 3);

    CErrorCapture errors;
    for (const uint32_t nForged : {0x1000u, 0xfffffff0u}) {
        uint32_t anForged[2] = {nForged, 2};
        EXPECT_EQ(CallNativeFromHost(nAddTo, anForged), 0u);
        uint32_t nForgedRef = nForged;
        EXPECT_EQ(CallNativeFromHost(nIncrement, &nForgedRef), 0u);
    }
    uint32_t nNullRef = 0;
    EXPECT_EQ(CallNativeFromHost(nIncrement, &nNullRef), 0u) << "a reference is never null";
    EXPECT_EQ(s_nCalls, 3);
    EXPECT_EQ(errors.Count(), 5u);
    EXPECT_TRUE(errors.Contains("lies outside script memory"));
    EXPECT_EQ(*pValue, 43);
    GuestArenaFree(pValue);
}
