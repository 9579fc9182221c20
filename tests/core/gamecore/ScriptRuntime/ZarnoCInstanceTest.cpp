/*
 * Takes script instances through creation, ticks, numbered calls, destruction and archives, using
 * the test unit of the shared fixture. Results are read straight from the instance's data bytes,
 * while Log() records what the unit's commands and natives did. An instance holds a reference on
 * its cached unit, so several tests also check that the cache empties with the last instance.
 * Archive tests write in one lambda and read back in the same order in another.
 */
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zctest;

namespace {
// nOffset counts bytes: the state number is at 0, the flags at 4 and the counter at 8.
int32_t DataWord(SScriptInstance* pInstance, int nOffset)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, pInstance->GetData() + nOffset, 4);
    return nValue;
}

void SetDataWord(SScriptInstance* pInstance, int nOffset, int32_t nValue)
{
    std::memcpy(pInstance->GetData() + nOffset, &nValue, 4);
}

// Destroy runs the script's command 1 and still needs the record, so Free has to come second.
void DestroyAndFree(SScriptInstance* pInstance)
{
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
}

class ZarnoCInstance : public CScriptUnitTest {};
}  // namespace

TEST_F(ZarnoCInstance, CreationRunsCommandZeroAndTicksPaceTheStateFunction)
{
    int nOwner = 0;
    SScriptInstance* pInstance = CreateScriptInstanceByName("Scripts\\Test.zco", &nOwner);
    ASSERT_NE(pInstance, nullptr);
    EXPECT_EQ(pInstance->m_pOwner, &nOwner);
    EXPECT_EQ(DataWord(pInstance, 8), 100) << "command 0 ran";
    EXPECT_EQ(static_cast<uint32_t>(DataWord(pInstance, 4)), SCRIPT_INSTANCE_FLAGS_INIT);

    // State 0 returns a wait of 3: the next three ticks only count down.
    const int anExpected[] = {STATE_WAIT, 2, 1, 0, STATE_WAIT};
    const int anCounter[] = {101, 101, 101, 101, 102};
    // The first call runs the state and moves the counter from 100 to 101, calls two to four
    // return 2, 1 and 0 without touching it, and the fifth runs the state again, giving 102.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ScriptInstance::Tick(pInstance), anExpected[i]) << i;
        EXPECT_EQ(DataWord(pInstance, DATA_COUNTER), anCounter[i]) << i;
    }
    for (int nState : {-1, 2}) {
        // The fifth tick left a wait of 3; without clearing it the next tick would just count down
        // and return 2. Neither -1 nor 2 names a state of the unit, so no state code runs and the
        // counter stays at 102.
        pInstance->m_nWait = 0;
        SetDataWord(pInstance, 0, nState);
        EXPECT_EQ(ScriptInstance::Tick(pInstance), 0) << nState;
        EXPECT_EQ(DataWord(pInstance, DATA_COUNTER), 102);
    }
    DestroyAndFree(pInstance);
    EXPECT_EQ(CreateScriptInstanceByName(nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateScriptInstanceByName("Scripts\\Missing.zco", nullptr), nullptr);
}

TEST_F(ZarnoCInstance, CommandsAndEventsRunByNumber)
{
    SScriptInstance* pInstance = CreateScriptInstance(nullptr, GUID_TEST);
    ASSERT_NE(pInstance, nullptr);
    // The int& out-argument lives in guest memory, as script variables do.
    auto* pOut = static_cast<int32_t*>(MEM_ALLOC(4));
    const uint32_t nOut = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pOut));
    EXPECT_EQ(CallScriptCommand(3, pInstance, {7, nOut}), 107);
    EXPECT_EQ(*pOut, 12) << "two natives: add, then store through int&";
    EXPECT_EQ(CallScriptEvent(0, pInstance, {5}), 105);
    EXPECT_EQ(static_cast<uint32_t>(CallScriptCallback(6, pInstance)), DATA_WORD) << "relocated data reference";

    // Command 7 has a slot in the table but no code, while COMMAND_COUNT and -1 fall just outside
    // the table. All three give 0 without running anything.
    EXPECT_EQ(CallScriptCallback(7, pInstance), 0) << "absent command";
    EXPECT_EQ(CallScriptCallback(COMMAND_COUNT, pInstance), 0);
    EXPECT_EQ(CallScriptCallback(-1, pInstance), 0);
    EXPECT_EQ(CallScriptEvent(1, pInstance), 0);
    ThreadFree(pOut);

    DestroyAndFree(pInstance);
    // Eight bytes have room for the state and flags words and are accepted, while the 4 tried
    // below is refused with one report. This instance has no unit, so it is freed without Destroy.
    SScriptInstance* pEmpty = AllocScriptInstance(8);
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(CallScriptCallback(0, pEmpty), 0) << "no unit, no call";
    EXPECT_EQ(ScriptInstance::Tick(pEmpty), 0);
    ScriptInstance::Free(pEmpty);
    CErrorCapture errors;
    EXPECT_EQ(AllocScriptInstance(4), nullptr);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(ZarnoCInstance, InstancesHoldTheirUnitUntilDestroyed)
{
    SScriptInstance* pA = CreateScriptInstance(nullptr, GUID_TEST);
    SScriptInstance* pB = CreateScriptInstance(nullptr, GUID_TEST);
    ASSERT_TRUE(pA && pB);
    EXPECT_EQ(pA->m_pUnit, pB->m_pUnit);
    EXPECT_EQ(pA->m_pUnit->GetRefCount(), 2);
    DestroyAndFree(pA);
    EXPECT_EQ(GetScriptUnitCacheCount(), 1);
    DestroyAndFree(pB);
    EXPECT_EQ(Log().nDestroyed, 2) << "command 1 ran for each";
    EXPECT_EQ(GetScriptUnitCacheCount(), 0) << "unloaded with its last instance";
}

// A native called from command 4 destroys the instance in the middle of that command. The
// destruction is put off until the call returns, because the script goes on to write into its
// data. The test makes no DestroyAndFree call of its own, since the record is gone once
// CallScriptCallback returns.
TEST_F(ZarnoCInstance, NativeThatKillsItsOwnInstanceWaitsForTheCallToReturn)
{
    SScriptInstance* pInstance = CreateScriptInstance(nullptr, GUID_TEST);
    ASSERT_NE(pInstance, nullptr);
    Log().pSelf = pInstance;
    // The script writes its private data after the native returned: the record must still be there.
    EXPECT_EQ(CallScriptCallback(4, pInstance), 55);
    EXPECT_EQ(Log().nDestroyedDuringKill, 0) << "command 1 did not run under the running command";
    EXPECT_EQ(Log().nDestroyed, 1) << "it ran when the call returned";
    EXPECT_EQ(GetScriptUnitCacheCount(), 0) << "and the unit went with the instance";
}

TEST_F(ZarnoCInstance, NativeCallsBackIntoTheRunningInstance)
{
    SScriptInstance* pInstance = CreateScriptInstance(nullptr, GUID_TEST);
    ASSERT_NE(pInstance, nullptr);
    Log().pSelf = pInstance;
    // The native enters the instance again while command 5 is still running. With the argument 2
    // the result is 102 * 10 + 1 = 1021, and m_nCallDepth must be back at 0 afterwards, each call
    // having undone its own step.
    EXPECT_EQ(CallScriptCommand(5, pInstance, {2}), (100 + 2) * 10 + 1);
    EXPECT_EQ(pInstance->m_nCallDepth, 0);
    DestroyAndFree(pInstance);
}

TEST_F(ZarnoCInstance, StoreAndRestoreKeepWhatTheScriptSerialises)
{
    SScriptInstance* pInstance = CreateScriptInstance(nullptr, GUID_TEST);
    ASSERT_NE(pInstance, nullptr);
    SetDataWord(pInstance, DATA_COUNTER, 4242);
    pInstance->m_nWait = 9;
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) {
        EXPECT_EQ(ScriptInstance::Store(pInstance, archive), 1);
        EXPECT_EQ(ScriptInstance::Store(nullptr, archive), 1);
    });

    int nOwner = 0;
    SScriptInstance* pRestored = nullptr;
    // This starts out non-null so the test can tell that restoring a null instance overwrites the
    // pointer.
    SScriptInstance* pNull = pInstance;
    // The unit read stands in for the live one until the read ends.
    BeginNotingReadUnits();
    bytes.Read([&](CSArchive& archive) {
        EXPECT_EQ(ScriptInstance::Restore(archive, pRestored, &nOwner), 1);
        EXPECT_EQ(ScriptInstance::Restore(archive, pNull, &nOwner), 1);
        EXPECT_TRUE(archive.IsOk());
    });
    EndNotingReadUnits(false);
    ASSERT_NE(pRestored, nullptr);
    EXPECT_EQ(pNull, nullptr);
    EXPECT_EQ(DataWord(pRestored, DATA_COUNTER), 4242) << "command 2 read back after command 0 reset it";
    EXPECT_EQ(pRestored->m_nWait, 9);
    EXPECT_EQ(pRestored->m_pOwner, &nOwner);
    EXPECT_EQ(pRestored->m_pUnit, pInstance->m_pUnit) << "the live unit of the GUID stands in";
    // The two references are those of pInstance and pRestored; the unit object read from the
    // archive leaves no third one behind.
    EXPECT_EQ(pInstance->m_pUnit->GetRefCount(), 2);
    DestroyAndFree(pRestored);
    DestroyAndFree(pInstance);
    EXPECT_EQ(GetScriptUnitCacheCount(), 0);
}

TEST_F(ZarnoCInstance, RestoreSizesTheRecordForTheUnitAndRefusesTinyRecords)
{
    SScriptInstance* pInstance = CreateScriptInstance(nullptr, GUID_TEST);
    ASSERT_NE(pInstance, nullptr);
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) {
        // The words follow the order in which Restore reads them: a 1 for an instance that exists,
        // the record size, the unit, one more word, and then what the script's command 2 reads. A
        // record kept at 8 bytes would end before the counter at byte 8, so Restore raises the
        // size to INSTANCE_SIZE.
        archive.WriteI32(1);
        archive.WriteI32(8);  // smaller than the unit's 16 bytes
        archive.WriteObjectRef(pInstance->m_pUnit);
        archive.WriteI32(0);
        archive.WriteI32(77);  // the counter, as command 2 reads it
    });
    SScriptInstance* pRestored = nullptr;
    BeginNotingReadUnits();
    bytes.Read([&](CSArchive& archive) { EXPECT_EQ(ScriptInstance::Restore(archive, pRestored, nullptr), 1); });
    EndNotingReadUnits(false);
    ASSERT_NE(pRestored, nullptr);
    EXPECT_EQ(pRestored->m_nDataSize, INSTANCE_SIZE);
    EXPECT_EQ(DataWord(pRestored, DATA_COUNTER), 77);
    DestroyAndFree(pRestored);

    CArchiveBytes tiny;
    tiny.Write([&](CSArchive& archive) {
        archive.WriteI32(1);
        archive.WriteI32(4);
        archive.WriteObjectRef(nullptr);
    });
    CErrorCapture errors;
    // pRestored still holds the address of the freed instance here, so the null check shows that a
    // refused restore clears the pointer instead of leaving it.
    tiny.Read([&](CSArchive& archive) { EXPECT_EQ(ScriptInstance::Restore(archive, pRestored, nullptr), 0); });
    EXPECT_EQ(pRestored, nullptr);
    EXPECT_GE(errors.Count(), 1u);
    DestroyAndFree(pInstance);
}

// A scope puts back the order it found when it ends, so scopes must end in reverse order, as
// nested blocks ensure.
TEST_F(ZarnoCInstance, NestedOrdersRestoreTheOuterOrder)
{
    int nOuter = 0, nInner = 0;
    {
        CScopedExecutingOrder outer(&nOuter, 0);
        {
            CScopedExecutingOrder inner(&nInner, 1);
            EXPECT_EQ(GetExecutingOrder().m_pOrder, &nInner);
            EXPECT_EQ(GetExecutingOrder().m_bImmediate, 1);
        }
        EXPECT_EQ(GetExecutingOrder().m_pOrder, &nOuter);
        EXPECT_EQ(GetExecutingOrder().m_bImmediate, 0);
    }
    EXPECT_EQ(GetExecutingOrder().m_pOrder, nullptr);
}

TEST_F(ZarnoCInstance, ScriptTextGoesToTheCallbackWhenSwitchedOn)
{
    // The vector is static so that a lambda without captures can reach it, as such a lambda
    // converts to a plain function pointer. It outlives one run of the test, hence the clear.
    static std::vector<std::string> s_arrTexts;
    s_arrTexts.clear();
    SetScriptTextCallback([](const char* szText) { s_arrTexts.push_back(szText); });
    ScriptDebugOutput("off by default");
    EXPECT_TRUE(s_arrTexts.empty());
    GetConsole().Execute("Script.TextToCallback 1", 0, 0);
    ScriptDebugOutput(nullptr);
    ScriptDebugOutput("hello");
    GetConsole().Execute("Script.TextToCallback 0", 0, 0);
    SetScriptTextCallback(nullptr);
    EXPECT_EQ(s_arrTexts, (std::vector<std::string>{"(null)", "hello"}));

    SetCurrentScriptName("Campaign", 0);
    EXPECT_EQ(GetCurrentScriptName(), CSStringA("Campaign"));
    SetCurrentScriptName(nullptr, 0);
    EXPECT_TRUE(GetCurrentScriptName().IsEmpty());
}

TEST(ZarnoCInstanceReferences, AHeldObjectComesBackAsTheRestoredObjectAndAStaleWordAsNone)
{
    // A saved game stores its levels' objects before the scripts that name them.
    CRef<CStoreable> unit;
    unit.Attach(new CStoreable);
    unit->SetFlags(unit->GetFlags() | OBJECT_FLAG_ALIVE);
    // The first word is the object's address cut to 32 bits, the form in which scripts hold
    // objects; the second names no object.
    uint32_t anHeld[2] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(unit.Get())), 0xdead0000};
    CArchiveBytes bytes;
    CErrorCapture errors;
    bytes.Write([&](CSArchive& archive) {
        archive.WriteObjectRef(unit.Get());
        SetCurrentScriptArchive(&archive);
        // SerializeReference writes or reads according to the direction of the current archive, so
        // the same loop serves both sides. The words are taken by reference because reading
        // overwrites them.
        for (uint32_t& nWord : anHeld)
            SerializeReference(&nWord);
        SetCurrentScriptArchive(nullptr);
    });
    EXPECT_EQ(errors.Count(), 1u) << "the stale word is reported, not stored";

    CSObject* pLoaded = nullptr;
    // Starting both words at 1 shows that the address and the 0 expected below were really read.
    uint32_t anRead[2] = {1, 1};
    bytes.Read([&](CSArchive& archive) {
        archive.ReadObjectRef(pLoaded);
        SetCurrentScriptArchive(&archive);
        for (uint32_t& nWord : anRead)
            SerializeReference(&nWord);
        SetCurrentScriptArchive(nullptr);
        EXPECT_TRUE(archive.IsOk());
    });
    ASSERT_NE(pLoaded, nullptr);
    CRef<CStoreable> loaded;
    loaded.Attach(dynamic_cast<CStoreable*>(pLoaded));
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(anRead[0], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pLoaded)));
    EXPECT_EQ(anRead[1], 0u);
    // The restored word names a live unit for the natives: native 1373 reads it as alive.
    const SNativeCallback* pAlive = FindScriptRoutine("N1373");
    ASSERT_NE(pAlive, nullptr);
    EXPECT_EQ(pAlive->m_pfnInvoke(&anRead[0]), 1u);
    EXPECT_EQ(errors.Count(), 1u);
}
