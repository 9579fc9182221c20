// The world search natives through a compiled unit: the found-object list, collecting by template, the
// nearest gate, and replacing objects of one template by another.
#include "gamecore/ZarnoC/WorldSearchNatives.h"

#include "NativeTestWorld.h"
#include "ScriptStringTestUtil.h"
#include "gamecore/Gameplay/World/WorldSearch.h"

using namespace zctest;

namespace {
class WorldSearchNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override { return {898, 897, 896, 899, 911, 895}; }
    void TearDown() override
    {
        ClearSearchResults();
        CNativeTestWorld::TearDown();
    }
    int32_t CountOf(const char* szKind) { return Native(899, {Level(), 2000, 2000, 4096, m_texts(szKind)}); }

    sstest::CArenaTexts m_texts;
};
}  // namespace

TEST_F(WorldSearchNatives, ReplacedObjectsAreFoundByTheirNewTemplate)
{
    for (int i = 0; i < 3; ++i)
        Place("Coin", 1000 + 100 * i, 1000);
    Place("Coin", 3500, 3500);
    EXPECT_EQ(Native(895, {Level(), 1000, 1000, 400, m_texts("Coin"), m_texts("Herb")}), 3);
    EXPECT_EQ(CountOf("Herb"), 3);
    EXPECT_EQ(Native(898, {Level()}), 3);
    const auto* pFirst = reinterpret_cast<CStoreable*>(static_cast<uintptr_t>(U(Native(897, {Level(), 0}))));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetPosition().x, 1000);
    EXPECT_EQ(Native(897, {Level(), 3}), 0);
    EXPECT_EQ(Native(897, {Level(), U(-1)}), 0);
    Native(896, {Level()});
    EXPECT_EQ(Native(898, {Level()}), 0);
    EXPECT_EQ(CountOf("Coin"), 1) << "the coin outside the radius stays";
}

TEST_F(WorldSearchNatives, UnknownKindsReplaceNothingAndLoseNothing)
{
    Place("Coin", 1000, 1000);
    const struct {
        const char* szOld;
        const char* szNew;
    } CASES[] = {{"Coin", "NoSuchKind"}, {"NoSuchKind", "Herb"}, {"Coin", nullptr}, {nullptr, "Herb"}};
    for (const auto& c : CASES) {
        EXPECT_EQ(
            Native(895, {Level(), 1000, 1000, 400, c.szOld ? m_texts(c.szOld) : 0, c.szNew ? m_texts(c.szNew) : 0}), 0);
        EXPECT_EQ(CountOf("Coin"), 1) << (c.szOld ? c.szOld : "null") << " by " << (c.szNew ? c.szNew : "null");
    }
    EXPECT_EQ(Native(895, {0, 1000, 1000, 400, m_texts("Coin"), m_texts("Herb")}), 0);
    EXPECT_EQ(Native(899, {Level(), 1000, 1000, 400, m_texts("NoSuchKind")}), 0);
    EXPECT_EQ(Native(898, {Level()}), 1) << "an unknown kind leaves the list as it was";
}

TEST_F(WorldSearchNatives, TheNearestGateWithinTheRadius)
{
    const CStoreable* pDoor = Place("Door", 1200, 1000);
    EXPECT_EQ(U(Native(911, {Level(), 1000, 1000, 1024})), W(pDoor));
    EXPECT_EQ(Native(911, {Level(), U(-5), 1000, 1024}), 0) << "a point outside the level";
    EXPECT_EQ(Native(911, {0, 1000, 1000, 1024}), 0);
}
