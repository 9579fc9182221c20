#include "gamecore/ScriptRuntime/NativeGuard.h"

#include "common/ErrorCapture.h"
#include "enginecore/StdLib/Object.h"
#include "gamecore/ScriptRuntime/NativeTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A set of the test's own, swapped in for the process's.
class CTestLiveObjects : public CLiveObjectSet {
public:
    CTestLiveObjects() { SetLiveObjects(this); }
    ~CTestLiveObjects() override { SetLiveObjects(nullptr); }
    static uint32_t Key(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
};

class CTestObject : public CSObject {
public:
    explicit CTestObject(unsigned nClassId) : m_nClassId(nClassId) {}
    unsigned GetClassId() const override { return m_nClassId; }

private:
    unsigned m_nClassId;
};

struct STestUnit : CTestObject {
    static constexpr uint32_t CLASS_ID = 0x10212;
    STestUnit() : CTestObject(0x1010212) {}
};
}  // namespace

TEST(NativeGuard, ObjectWordsPassOnlyWhenLiveAndOfTheClassNeeded)
{
    // Objects live in the arena (the global new), so a word names them.
    CTestLiveObjects live;
    auto pHeroObject = std::make_unique<STestUnit>();
    auto pPassiveObject = std::make_unique<CTestObject>(0x10812);
    auto pPlayer = std::make_unique<int>(0);
    STestUnit& hero = *pHeroObject;
    CTestObject& passive = *pPassiveObject;
    int& nPlayer = *pPlayer;
    live.Add(&hero, ELiveObjectKind::WorldObject, nullptr);
    live.Add(&passive, ELiveObjectKind::WorldObject, nullptr);
    live.Add(&nPlayer, ELiveObjectKind::Player, nullptr);
    const uint32_t nHero = CTestLiveObjects::Key(&hero), nPassive = CTestLiveObjects::Key(&passive),
                   nPlayerWord = CTestLiveObjects::Key(&nPlayer);

    CErrorCapture errors;
    EXPECT_EQ(GetScriptWorldObjectAs<STestUnit>(nHero), &hero) << "a hero is a unit";
    EXPECT_EQ(GetScriptWorldObject(nHero, 0x12), &hero) << "and a storeable";
    EXPECT_EQ(GetScriptLiveObject(nPlayerWord, ELiveObjectKind::Player), &nPlayer);
    // Normal script values, answered neutrally without a report.
    EXPECT_EQ(GetScriptWorldObjectAs<STestUnit>(nPassive), nullptr) << "a passive is no unit";
    EXPECT_EQ(GetScriptWorldObject(0, 0x12), nullptr);
    EXPECT_EQ(errors.Count(), 0u);

    // Faults of the script: reported.
    live.Remove(&hero);
    EXPECT_EQ(GetScriptWorldObjectAs<STestUnit>(nHero), nullptr) << "a stale word";
    EXPECT_EQ(GetScriptWorldObject(0xdead0000, 0x12), nullptr) << "a forged word";
    EXPECT_EQ(GetScriptLiveObject(nPassive, ELiveObjectKind::Player), nullptr) << "an object of another kind";
    EXPECT_EQ(errors.Count(), 3u);
    EXPECT_TRUE(errors.Contains("which is no live player"));
}

namespace {
// A counted object that enters the set when made and leaves it when the last reference goes.
struct SCounted : CTestObject {
    static const SLiveObjectCounting COUNTING;
    SCounted() : CTestObject(0x12) { GetLiveObjects().Add(this, ELiveObjectKind::WorldObject, &COUNTING); }
    ~SCounted() override { GetLiveObjects().Remove(this); }
    int m_nRefs = 1;
};
const SLiveObjectCounting SCounted::COUNTING = {
    [](void* p) { ++static_cast<SCounted*>(p)->m_nRefs; },
    [](void* p) {
        auto* pObject = static_cast<SCounted*>(p);
        if (--pObject->m_nRefs == 0)
            delete pObject;
    },
};
}  // namespace

// The identity, add-reference and release natives of the counted types, called by index as compiled
// code calls them for its object variables (1399-1402 are those of the game-object type).
TEST(NativeGuard, LifecycleNativesCountLiveObjectsAndRefuseStaleOnes)
{
    CTestLiveObjects live;
    auto* pObject = new SCounted;
    const uint32_t nWord = CTestLiveObjects::Key(pObject);
    CErrorCapture errors;
    EXPECT_EQ(CallNativeFromHost(1399, &nWord), nWord) << "identity";
    CallNativeFromHost(1401, &nWord);
    EXPECT_EQ(pObject->m_nRefs, 2);
    CallNativeFromHost(1402, &nWord);
    CallNativeFromHost(1402, &nWord);
    EXPECT_EQ(live.GetCount(), 0) << "the last release deleted the object";
    const uint32_t nNull = 0;
    CallNativeFromHost(1401, &nNull);
    EXPECT_EQ(errors.Count(), 0u);

    CallNativeFromHost(1402, &nWord);
    EXPECT_EQ(CallNativeFromHost(1399, &nWord), 0u);
    EXPECT_EQ(errors.Count(), 2u) << "a stale word is reported, never released again";
    EXPECT_TRUE(errors.Contains("Script native 1402 was handed"));
}

TEST(NativeGuard, NeutralTextIsEmptyForBothWidths)
{
    const uint32_t nText = GetNeutralScriptText();
    ASSERT_NE(nText, 0u);
    EXPECT_EQ(*reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(nText)), u'\0');
    EXPECT_EQ(*reinterpret_cast<const char*>(static_cast<uintptr_t>(nText)), '\0');
}
