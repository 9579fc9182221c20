// Script host objects with a unit whose commands and events report to the test through one native.
#include "gamecore/ScriptRuntime/ScriptObject.h"

#include "common/ArchiveBytes.h"
#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zctest;

namespace {
class ScriptObjectTest : public CScriptHostTest {};
}  // namespace

TEST_F(ScriptObjectTest, LoadingChecksTheKindAndRestartsTheScript)
{
    auto* pObject = new CGlobalScriptObject();
    // LoadScript answers 1 for a refused and for a missing unit as well, so the checks below go by
    // path, timer and reported codes instead.
    EXPECT_EQ(pObject->LoadScript("Scripts\\Global.zco"), 1);
    EXPECT_EQ(pObject->GetObjectNumber(), 1);
    // TakeCodes hands over the codes reported so far and empties the log, so each check sees just
    // what happened since the last one.
    EXPECT_EQ(TakeCodes(), (std::vector<int>{CODE_START}));
    pObject->SetTimer(2, 5);

    // A world unit in a global host: refused, the script and its timers stay; the number still advances.
    EXPECT_EQ(pObject->LoadScript("Scripts\\World.zco"), 1);
    EXPECT_EQ(pObject->GetObjectNumber(), 2);
    EXPECT_EQ(pObject->GetTimerPeriod(2), 5);
    EXPECT_STREQ(pObject->GetScriptPath().GetText(), "Scripts\\Global.zco");
    EXPECT_EQ(pObject->LoadScript("Scripts\\Missing.zco"), 1);
    EXPECT_TRUE(TakeCodes().empty());

    // The same path again: stop and destroy the old one, start the new one, timers cleared.
    pObject->LoadScriptFile("Scripts\\Global.zco");
    EXPECT_EQ(TakeCodes(), (std::vector<int>{CODE_STOP, CODE_DESTROY, CODE_START}));
    EXPECT_EQ(pObject->GetTimerPeriod(2), 0);
    pObject->Release();
    // Dropping the last reference runs the same stop and destroy pair as a reload, without a new
    // start.
    EXPECT_EQ(TakeCodes(), (std::vector<int>{CODE_STOP, CODE_DESTROY}));
}

TEST_F(ScriptObjectTest, TimersArePeriodicAndPausesAreSeparate)
{
    auto* pObject = new CWorldScriptObject();
    ASSERT_EQ(pObject->LoadScript("Scripts\\World.zco"), 1);
    TakeCodes();
    pObject->SetTimer(3, 5);
    // With period 5 and countdown 5 the first firing is on tick 5, then on 10 and 15. Without the
    // countdown it would fire on the first tick, as timer 7 does.
    pObject->SetTimerCountdown(3, 5);
    pObject->SetTimer(7, 2);  // countdown 0: fires on the next counted tick
    std::vector<int> arrTicks3;
    std::vector<int> arrTicks7;
    // Declared outside the loop because the hook captures it by reference to note the tick of each
    // firing.
    int nTick = 0;
    HookLog().fnOnCode = [&](int nCode) {
        (nCode == 3 ? arrTicks3 : arrTicks7).push_back(nTick);
        // Timer 7 fires on ticks 1 and 3; the period set to 0 during the second firing has to
        // hold, or tick 5 would show up in the list too.
        if (nCode == 7 && arrTicks7.size() == 2)
            pObject->SetTimer(7, 0);  // stops it from inside its own event
    };
    for (nTick = 1; nTick <= 15; ++nTick)
        pObject->Update(true, true);
    EXPECT_EQ(arrTicks3, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(arrTicks7, (std::vector<int>{1, 3}));
    EXPECT_EQ(Ticks(*pObject), 15);

    pObject->SetTimersPaused(true);
    pObject->Update(true, true);
    EXPECT_EQ(Ticks(*pObject), 16) << "the script runs while the timers are paused";
    pObject->SetTimersPaused(false);
    pObject->SetScriptPaused(true);
    arrTicks3.clear();
    // Timer 3 was rewound to 5 on tick 15, so five updates are one full period and give one
    // firing, while the script's own tick count stays at 16.
    for (int i = 0; i < 5; ++i)
        pObject->Update(true, true);
    EXPECT_EQ(Ticks(*pObject), 16);
    EXPECT_EQ(arrTicks3.size(), 1u) << "the timers count while the script is paused";
    // The hook captures locals of this test by reference and lives in a shared log, so it is
    // removed before they go. It also keeps codes reported by the release out of the lists.
    HookLog().fnOnCode = nullptr;
    pObject->Release();
}

TEST_F(ScriptObjectTest, AttributesParseAndCompareWithoutCase)
{
    CGlobalScriptObject object;
    object.SetAttribute("Gold", "12");
    int32_t nValue = -1;
    EXPECT_TRUE(object.GetAttributeInt("gold", nValue));
    EXPECT_EQ(nValue, 12);
    // Leading blanks and a sign are accepted. A trailing blank, an empty text or a text without
    // digits fails the parse.
    const struct {
        const char* szValue;
        bool bParses;
    } CASES[] = {{" 12", true}, {"12 ", false}, {"", false}, {"x", false}, {"-4", true}};
    for (const auto& c : CASES) {
        object.SetAttribute("gold", c.szValue);
        EXPECT_EQ(object.GetAttributeInt("GOLD", nValue), c.bParses) << '"' << c.szValue << '"';
    }
    object.SetNumberedAttribute(7, 70);
    CSStringA strValue;
    EXPECT_TRUE(object.GetNumberedAttribute(7, strValue));
    EXPECT_STREQ(strValue.GetText(), "70");
    object.RemoveAttribute("7");
    // Two removals are enough to empty the map: setting "gold" replaced the value under "Gold"
    // instead of adding a second key, and number 7 is stored under the text "7".
    object.RemoveAttribute("Gold");
    ASSERT_NE(object.GetAttributes(), nullptr) << "an emptied map stays";
    EXPECT_EQ(object.GetAttributes()->GetCount(), 0);
}

TEST_F(ScriptObjectTest, SaveAndLoadRoundTripByteExact)
{
    auto* pObject = new CCampaignScriptObject();
    ASSERT_EQ(pObject->LoadScript("Scripts\\Campaign.zco"), 1);
    pObject->SetTimer(4, 9);
    pObject->SetTimerCountdown(4, 3);
    pObject->SetAttribute("Weather", "rain");
    // With the script paused, the first update only counts the timer down from 3 to 2. The second
    // runs the script once but has its second argument false, so the timer stays at 2. The copy
    // must therefore show 1 tick and countdown 2.
    pObject->SetScriptPaused(true);
    pObject->Update(true, true);
    pObject->SetScriptPaused(false);
    pObject->Update(true, false);

    CArchiveBytes first;
    first.Write([&](CSArchive& archive) { archive.WriteObjectRef(pObject); });
    CSObject* pLoaded = nullptr;
    // The unit read stands in for the live one until the read ends; the script object read is the test's.
    BeginNotingReadUnits();
    first.Read([&](CSArchive& archive) { archive.ReadObjectRef(pLoaded); });
    EndNotingReadUnits(false);
    // The cast checks that the archive recreated the object as its own class and not as a base.
    auto* pCopy = dynamic_cast<CCampaignScriptObject*>(pLoaded);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(Ticks(*pCopy), 1);
    EXPECT_EQ(pCopy->GetTimerCountdown(4), 2);
    // The unit's stored form carries its reference count: drop the original first.
    pObject->Release();
    CArchiveBytes second;
    second.Write([&](CSArchive& archive) { archive.WriteObjectRef(pCopy); });
    // The sizes are asserted first, so that the comparison cannot run past the shorter buffer.
    ASSERT_EQ(first.Size(), second.Size());
    EXPECT_EQ(std::memcmp(first.Data(), second.Data(), first.Size()), 0);
    pCopy->Release();
}

TEST_F(ScriptObjectTest, GlobalAndWorldObjectsStoreTheirOwnFieldsAfterTheBase)
{
    auto* pGlobal = new CGlobalScriptObject();
    pGlobal->RequestRemoval();
    pGlobal->SetNumberedAttribute(3, 4);
    auto* pWorld = new CWorldScriptObject();  // no script: the instance is stored as absent
    pWorld->SetTimer(9, 2);
    CArchiveBytes first;
    // Both objects share one archive, so the second reads correctly only if the first consumes
    // exactly the bytes it wrote.
    first.Write([&](CSArchive& archive) {
        archive.WriteObjectRef(pGlobal);
        archive.WriteObjectRef(pWorld);
    });
    CSObject* apLoaded[2] = {};
    first.Read([&](CSArchive& archive) {
        archive.ReadObjectRef(apLoaded[0]);
        archive.ReadObjectRef(apLoaded[1]);
        EXPECT_TRUE(archive.IsOk());
    });
    auto* pGlobalCopy = dynamic_cast<CGlobalScriptObject*>(apLoaded[0]);
    auto* pWorldCopy = dynamic_cast<CWorldScriptObject*>(apLoaded[1]);
    ASSERT_NE(pGlobalCopy, nullptr);
    ASSERT_NE(pWorldCopy, nullptr);
    EXPECT_TRUE(pGlobalCopy->IsRemovalRequested());
    EXPECT_EQ(pWorldCopy->GetTimerPeriod(9), 2);
    CArchiveBytes second;
    // Neither object has a script, so no unit reference count goes into the bytes and the
    // originals can stay alive during the second save.
    second.Write([&](CSArchive& archive) {
        archive.WriteObjectRef(pGlobalCopy);
        archive.WriteObjectRef(pWorldCopy);
    });
    ASSERT_EQ(first.Size(), second.Size());
    EXPECT_EQ(std::memcmp(first.Data(), second.Data(), first.Size()), 0);
    for (CScriptObject* pObject : {static_cast<CScriptObject*>(pGlobal), static_cast<CScriptObject*>(pWorld),
                                   static_cast<CScriptObject*>(pGlobalCopy), static_cast<CScriptObject*>(pWorldCopy)})
        pObject->Release();
}

TEST_F(ScriptObjectTest, ObjectReleasedByItsOwnScriptLivesUntilTheCallReturns)
{
    auto* pObject = new CGlobalScriptObject();
    ASSERT_EQ(pObject->LoadScript("Scripts\\Global.zco"), 1);
    pObject->SetTimer(0, 1);
    TakeCodes();
    // Only the timer's code 0 releases the object, so the codes that follow cannot release it a
    // second time.
    HookLog().fnOnCode = [&](int nCode) {
        if (nCode == 0) {
            pObject->Release();  // the session drops the object from inside its own event
            EXPECT_NE(CScriptObject::FromWord(pObject->ToWord()), nullptr);
        }
    };
    // Taken before the update, because the object is gone afterwards and pObject must not be used
    // then.
    const uint32_t nWord = pObject->ToWord();
    pObject->Update(true, true);
    HookLog().fnOnCode = nullptr;
    // Stop and destroy come after the event's code: the destruction waits until the running call
    // has returned.
    EXPECT_EQ(TakeCodes(), (std::vector<int>{0, CODE_STOP, CODE_DESTROY}));
    EXPECT_EQ(CScriptObject::FromWord(nWord), nullptr);
}
