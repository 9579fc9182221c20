/*
 * Checks how a script's word is turned into an object pointer. A test-owned live set replaces the
 * current one; objects are entered by kind, and the guard functions then look up their words,
 * comparing the kind and, for world objects, the class. Mismatches that ordinary scripts produce
 * give null quietly, while stale, forged or wrong-kind words give null and an error report.
 */
#include "gamecore/ZarnoC/NativeGuard.h"

#include "common/ErrorCapture.h"
#include "enginecore/StdLib/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A set of the test's own, swapped in for the process's.
class CTestLiveObjects : public CLiveObjectSet {
public:
    // Registering itself here and withdrawing in the destructor ties the swap to the scope of the
    // test's local variable.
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

// The object's own id, 0x1010212, is more specific than CLASS_ID: its low 24 bits are 0x010212, so
// it passes as that class, while 0x10812 does not.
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
    live.Add(&hero, ELiveObjectKind::WorldObject);
    live.Add(&passive, ELiveObjectKind::WorldObject);
    live.Add(&nPlayer, ELiveObjectKind::Player);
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
    // The object itself still exists; dropping its entry from the set is enough to make the word
    // stale.
    EXPECT_EQ(GetScriptWorldObjectAs<STestUnit>(nHero), nullptr) << "a stale word";
    EXPECT_EQ(GetScriptWorldObject(0xdead0000, 0x12), nullptr) << "a forged word";
    EXPECT_EQ(GetScriptLiveObject(nPassive, ELiveObjectKind::Player), nullptr) << "an object of another kind";
    EXPECT_EQ(errors.Count(), 3u);
    EXPECT_TRUE(errors.Contains("which is no live player"));
}

TEST(NativeGuard, NeutralTextIsEmptyForBothWidths)
{
    // One word must serve natives that return narrow texts and those that return wide ones.
    const uint32_t nText = GetNeutralScriptText();
    ASSERT_NE(nText, 0u);
    EXPECT_EQ(*reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(nText)), u'\0');
    EXPECT_EQ(*reinterpret_cast<const char*>(static_cast<uintptr_t>(nText)), '\0');
}
