// The ScriptObject natives, called through their routines on live host objects and on words that name
// none.
#include "gamecore/ZarnoC/ScriptObjectNatives.h"

#include "common/ErrorCapture.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "ScriptHostTestUnits.h"
#include "ScriptNativeCall.h"

#include <gtest/gtest.h>

using namespace zctest;

namespace {
// Gives each test one live script object loaded from the Global.zco unit, with its word in
// m_nObject for Call to pass along.
class ScriptObjectNatives : public CScriptHostTest {
protected:
    void SetUp() override
    {
        CScriptHostTest::SetUp();
        m_pObject = new CGlobalScriptObject();
        // A failed load ends SetUp and skips the test body, but TearDown still runs. The object is
        // created before this check so that TearDown has something to release.
        ASSERT_EQ(m_pObject->LoadScript("Scripts\\Global.zco"), 1);
        m_nObject = m_pObject->ToWord();
        // Drops the codes that loading leaves, so a test reads those of its own calls.
        TakeCodes();
    }
    void TearDown() override
    {
        // The object goes first, while the host that the base class set up still exists.
        m_pObject->Release();
        CScriptHostTest::TearDown();
    }
    // Puts the object's word before the given arguments, as the natives take the object first. An
    // unknown routine answers 0xdeadbeef, a value that no check here expects.
    uint32_t Call(const char* szRoutine, std::initializer_list<uint32_t> args)
    {
        std::vector<uint32_t> arrArgs{m_nObject};
        arrArgs.insert(arrArgs.end(), args);
        const SNativeCallback* pRoutine = FindScriptRoutine(szRoutine);
        return pRoutine ? pRoutine->m_pfnInvoke(arrArgs.data()) : 0xdeadbeef;
    }

    // The fixture's own reference, given back in TearDown; a test that adds one must release it
    // again.
    CGlobalScriptObject* m_pObject = nullptr;
    // Tests may overwrite this word to name no object. Cleanup goes through m_pObject and does not
    // depend on it.
    uint32_t m_nObject = 0;
};
}  // namespace

TEST_F(ScriptObjectNatives, CommandsAndEventsReachOnlyWhatTheUnitHas)
{
    EXPECT_EQ(Call("CallCommand5", {1}), 0u) << "the unit has commands 0 to 4 only";
    Call("RaiseTimerEvent", {4});
    // 10 and -1 are numbers without a timer. They must leave no code, so only the 4 raised before
    // them is recorded.
    Call("RaiseTimerEvent", {10});
    Call("RaiseTimerEvent", {static_cast<uint32_t>(-1)});
    EXPECT_EQ(TakeCodes(), (std::vector<int>{4}));
}

TEST_F(ScriptObjectNatives, TimersCheckTheirNumberAndLowerTheCountdown)
{
    // Setting a period lowers a longer countdown but never raises a shorter one: 25 with period 10
    // becomes 10, while 4 with period 12 stays 4.
    m_pObject->SetTimerCountdown(3, 25);
    Call("SetTimer", {3, 10});
    EXPECT_EQ(Call("GetTimerCountdown", {3}), 10u);
    Call("SetTimerCountdown", {3, 4});
    Call("SetTimer", {3, 12});
    EXPECT_EQ(Call("GetTimerCountdown", {3}), 4u);
    EXPECT_EQ(Call("GetTimerPeriod", {3}), 12u);
    Call("SetTimer", {static_cast<uint32_t>(-1), 10});
    Call("SetTimer", {10, 10});
    // The period of 10 just given to number 10 was not stored, so it reads as 0.
    EXPECT_EQ(Call("GetTimerPeriod", {10}), 0u);
}

TEST_F(ScriptObjectNatives, AttributesThroughTheirStringAndNumberedForms)
{
    // The out variables reach the natives as 32-bit words, so their addresses must survive the cut
    // that ArenaWord makes.
    auto* pOut = new CSStringA();
    auto* pInt = new int32_t(-1);
    Call("SetAttributeInt", {ArenaText("Gold"), 12});
    // Stored as "Gold" and found as "gold": attribute names ignore case.
    EXPECT_EQ(Call("GetAttributeInt", {ArenaText("gold"), ArenaWord(pInt)}), 1u);
    EXPECT_EQ(*pInt, 12);
    Call("SetNumberedAttribute", {7, ArenaText("x")});
    EXPECT_EQ(Call("GetNumberedAttributeInt", {7, ArenaWord(pInt)}), 0u) << "x is no number";
    Call("SetNumberedAttributeInt", {8, 80});
    EXPECT_EQ(Call("GetNumberedAttribute", {8, ArenaWord(pOut)}), 1u);
    EXPECT_STREQ(pOut->GetText(), "80");
    Call("RemoveNumberedAttribute", {8});
    EXPECT_EQ(Call("GetNumberedAttribute", {8, ArenaWord(pOut)}), 0u);
    EXPECT_EQ(Call("GetAttribute", {ArenaText("Gold"), 0}), 0u) << "no out string";

    Call("RemoveAllAttributes", {});
    // Removing all attributes drops the map itself, so the next read has to cope with a null map
    // and the next write has to create one.
    EXPECT_EQ(m_pObject->GetAttributes(), nullptr);
    EXPECT_EQ(Call("GetAttribute", {ArenaText("Gold"), ArenaWord(pOut)}), 0u);
    Call("SetAttribute", {ArenaText("Gold"), ArenaText("1")});
    ASSERT_NE(m_pObject->GetAttributes(), nullptr) << "a new map";
    delete pOut;
    delete pInt;
}

TEST_F(ScriptObjectNatives, StateControlAcceptsOnlyTheUnitsStates)
{
    Call("SetWait", {9});
    Call("SetStateAndWait", {0, static_cast<uint32_t>(-1)});
    EXPECT_EQ(Call("GetWait", {}), 9u) << "a negative wait keeps the counter";
    Call("SetStateAndWait", {1, 3});
    // The refused state takes its wait with it: the 3 is not stored and the 9 from SetWait
    // remains.
    EXPECT_EQ(Call("GetWait", {}), 9u) << "state 1 does not exist: nothing changes";
    Call("SetState", {0});
    Call("RunStateNow", {});
    // Running the state now does not sit out the 9 waiting ticks: the state runs once and the
    // counter is 0 afterwards.
    EXPECT_EQ(Ticks(*m_pObject), 1);
    EXPECT_EQ(Call("GetWait", {}), 0u);
}

TEST_F(ScriptObjectNatives, NumbersPathAndReplacement)
{
    const uint32_t nFirst = Call("NewObjectNumber", {});
    EXPECT_EQ(Call("NewObjectNumber", {}), nFirst + 1);
    EXPECT_EQ(Call("GetObjectNumber", {}), 1u) << "the object's own number stays";
    auto* pOther = new CGlobalScriptObject();
    pOther->LoadScript("Scripts\\Global.zco");
    // One counter serves both the native and newly created objects. The two calls above took
    // nFirst and nFirst + 1, so this object gets nFirst + 2.
    EXPECT_EQ(static_cast<uint32_t>(pOther->GetObjectNumber()), nFirst + 2);
    pOther->Release();
    // Clears what the second object left, so the empty check below speaks for the replacement
    // alone.
    TakeCodes();

    // A mark on the running script: the period of 4 must still be there after the refused
    // replacement.
    m_pObject->SetTimer(1, 4);
    Call("ReplaceScript", {ArenaText("Scripts\\World.zco")});
    EXPECT_TRUE(TakeCodes().empty()) << "a unit of another kind is refused";
    EXPECT_EQ(m_pObject->GetTimerPeriod(1), 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(Call("GetScriptPath", {}))), "Scripts\\Global.zco");
}

TEST_F(ScriptObjectNatives, WordsThatNameNoLiveObjectGetNeutralAnswers)
{
    // The list is built once, before the body overwrites m_nObject, so the second word really lies
    // four bytes into the live object.
    for (const uint32_t nWord : {0u, m_nObject + 4}) {
        m_nObject = nWord;
        Call("SetAttribute", {ArenaText("k"), ArenaText("v")});
        Call("SetTimer", {0, 1});
        EXPECT_EQ(Call("CallCommand6", {1, 2}), 0u);
        EXPECT_EQ(Call("GetObjectNumber", {}), 0u);
        EXPECT_EQ(Call("NewObjectNumber", {}), 0u);
        EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(Call("GetScriptPath", {}))), "");
        EXPECT_EQ(Call("GetPlayerCount", {}), 0u) << "the player natives need no object";
        EXPECT_EQ(Call("GetPlayer", {0}), 0u);
    }
    // Asked through the pointer, the real object shows that neither the attribute nor the timer
    // set through the bad words reached it.
    EXPECT_EQ(m_pObject->GetAttributes(), nullptr);
    EXPECT_EQ(m_pObject->GetTimerPeriod(0), 0);
}

TEST_F(ScriptObjectNatives, ScriptVariablesCountTheirReferences)
{
    CallRoutine("AddReference", {m_nObject});
    EXPECT_EQ(m_pObject->GetRefCount(), 2);
    CallRoutine("ReleaseReference", {m_nObject});
    EXPECT_EQ(m_pObject->GetRefCount(), 1);
    CErrorCapture errors;
    // Two bad words but one error: the word inside the object is reported, while null is passed
    // over silently.
    CallRoutine("AddReference", {m_nObject + 4});
    CallRoutine("ReleaseReference", {0});
    EXPECT_EQ(m_pObject->GetRefCount(), 1) << "words of no live script object are left alone";
    EXPECT_EQ(errors.Count(), 1u) << "a forged word is reported";
}

TEST_F(ScriptObjectNatives, GlobalScriptAsksForItsRemoval)
{
    EXPECT_EQ(Call("IsGlobalScriptFinished", {}), 0u);
    Call("FinishGlobalScript", {});
    EXPECT_EQ(Call("IsGlobalScriptFinished", {}), 1u);
    // Finishing only asks for removal; the object is still alive here and can be questioned.
    EXPECT_TRUE(m_pObject->IsRemovalRequested());
    m_nObject = 0;
    // Here the answer for no object is 1, unlike the 0 that the other object natives give for a
    // null word.
    EXPECT_EQ(Call("IsGlobalScriptFinished", {}), 1u) << "no object is a finished one";
}

