/*
 * Drives objects that follow a host through movement, level change, host death, lifetime, storing
 * and pool limits. The fixture links two flat levels side by side and puts a live host in the west
 * one; the follow tests change the host, then call UpdateTurn by hand to make the follower react.
 * Each test has to drop its followers before it ends, because TearDown expects a live count of
 * zero.
 */
#include "gamecore/Gameplay/Dynamic.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ErrorCapture.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"

namespace {

// Three angle bytes, the first of them the yaw, where 64 is a quarter turn.
constexpr uint8_t NO_TURN[3] = {0, 0, 0};

} // namespace

class DynamicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 16 by 16 tiles of 256 units, 4096 units a side, with the ground at 1000.
        CLevelFileBuilder builder(16, 16, 1000);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        for (CWorld* pLevel : {&m_west, &m_east}) {
            pLevel->SetFileName(pLevel == &m_west ? "Levels\\West.lnd" : "Levels\\East.lnd");
            ASSERT_TRUE(ReadWholeLevel(arrBytes, pLevel));
        }
        m_west.SetNeighbour(LEVEL_LINK_EAST, &m_east);
        m_east.SetNeighbour(LEVEL_LINK_WEST, &m_west);
        m_pHost = new CStoreable;
        m_pHost->PlaceInLevel(&m_west, {1000, 1000, 1000}, NO_TURN, 0, 0, 0);
        // Without this flag the host counts as dead, and a follower not set to outlive it leaves
        // at its next UpdateTurn.
        m_pHost->SetFlags(m_pHost->GetFlags() | OBJECT_FLAG_ALIVE);
    }
    void TearDown() override
    {
        m_pHost->RemoveFromLevel(1);
        m_pHost->Release();
        m_west.UnloadLevelData();
        m_east.UnloadLevelData();
        // The terrains the levels' reads built, as a game's end frees them.
        FreeLevelTerrainSlots();
        EXPECT_EQ(CDynamic::GetLiveCount(), 0);
    }

    // A follower placed at the position, following the host.
    CDynamic* Follower(const CSPoint3D& at, bool bFollowYaw, bool bKeepHeight, bool bOutlive)
    {
        auto* pDynamic = new CDynamic;
        pDynamic->PlaceInLevel(&m_west, at, NO_TURN, 0, 0, 0);
        // The offset is taken from where both stand at this call, so the follower has to be placed
        // first.
        pDynamic->SetHost(m_pHost, bFollowYaw, bKeepHeight, bOutlive);
        pDynamic->SetLifeTime(-1);
        return pDynamic;
    }

    CWorld m_west, m_east;
    CStoreable* m_pHost = nullptr;
};

TEST_F(DynamicTest, FollowsItsHostAtItsOffsetAndTurnsWithIt)
{
    CDynamic* pDynamic = Follower({1000, 1200, 1100}, true, true, false);
    // Measured on the ground plane: 1200 - 1000 is 200, and the height difference of 100 is kept
    // apart.
    EXPECT_EQ(pDynamic->GetFollowDistance(), 200);
    EXPECT_EQ(pDynamic->GetFollowDir(), 0); // along +y

    m_pHost->SetPosition({1500, 1000, 900}, NO_TURN);
    pDynamic->UpdateTurn();
    EXPECT_EQ(pDynamic->GetPosition().x, 1500);
    EXPECT_EQ(pDynamic->GetPosition().y, 1200);
    // The kept height difference: 900 + 100.
    EXPECT_EQ(pDynamic->GetPosition().z, 1000);

    // A quarter turn of the host takes the follower round to +x.
    const uint8_t anQuarter[3] = {64, 0, 0};
    m_pHost->SetPosition({1500, 1000, 900}, anQuarter);
    pDynamic->UpdateTurn();
    // The 200 along +y now points along +x: 1500 + 200, with y back at the host's 1000.
    EXPECT_EQ(pDynamic->GetPosition().x, 1700);
    EXPECT_EQ(pDynamic->GetPosition().y, 1000);
    EXPECT_EQ(pDynamic->GetYaw(), 64);
    pDynamic->RemoveFromLevel(1);
    pDynamic->Release();
}

TEST_F(DynamicTest, GroundFollowersStandOnTheTerrainAndCrossIntoTheHostsLevel)
{
    CDynamic* pDynamic = Follower({1000, 1100, 5000}, false, false, false);
    // 300 units past the east edge at 4096, which is x 300 in the east level.
    m_pHost->SetPosition({16 * 256 + 300, 1000, 0}, NO_TURN);
    m_pHost->RemoveFromLevel(0);
    m_pHost->PlaceInLevel(&m_east, {300, 1000, 0}, NO_TURN, 0, 0, 0);
    pDynamic->UpdateTurn();
    EXPECT_EQ(pDynamic->GetLevel(), &m_east);
    EXPECT_EQ(pDynamic->GetPosition().x, 300);
    EXPECT_EQ(pDynamic->GetPosition().y, 1100);
    // Height is not kept, so the start at 5000 gives way to the ground at 1000.
    EXPECT_EQ(pDynamic->GetPosition().z, 1000);
    // Shows that the follower was entered into the new level's cell and does not merely point at
    // the level.
    EXPECT_TRUE(m_east.GetCell(0, 1)->Contains(pDynamic));
    pDynamic->RemoveFromLevel(1);
    pDynamic->Release();
}

TEST_F(DynamicTest, ADeadHostTakesItsFollowersUnlessTheyOutliveIt)
{
    CDynamic* pMortal = Follower({1000, 1100, 0}, false, false, false);
    CDynamic* pLasting = Follower({1000, 1100, 0}, false, false, true);
    m_pHost->SetFlags(m_pHost->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(pMortal->UpdateTurn(), 0);
    // The follower was taken off the level during its own UpdateTurn; the test's reference keeps
    // the object until the Release below.
    EXPECT_FALSE(pMortal->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(pLasting->UpdateTurn(), 1);
    EXPECT_TRUE(pLasting->HasFlag(OBJECT_FLAG_LINKED));
    for (CDynamic* p : {pMortal, pLasting}) {
        // Also runs for the mortal one, which is already off the level.
        p->RemoveFromLevel(1);
        p->Release();
    }
}

TEST_F(DynamicTest, LifetimeRunsOutAndTheFollowerLeavesItsCell)
{
    CRef<CStoreable> free;
    auto* pDynamic = new CDynamic;
    // Attach takes over the reference from new, so the object needs no Release here.
    free.Attach(pDynamic);
    pDynamic->PlaceInLevel(&m_west, {500, 500, 0}, NO_TURN, 0, 0, 0);
    // Three updates return 1 and the fourth, finding the time used up, returns 0.
    pDynamic->SetLifeTime(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pDynamic->UpdateTurn(), 1);
    EXPECT_EQ(pDynamic->UpdateTurn(), 0);
    EXPECT_FALSE(pDynamic->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(m_west.CountObjects(), 1); // the host only
}

TEST_F(DynamicTest, StoredFormKeepsTheFollowAndComesFromThePool)
{
    const SClassRegistration* pRegistration = FindClassRegistration(CLASS_ID_DYNAMIC);
    ASSERT_NE(pRegistration, nullptr);
    // Outside any level, so that the stored form holds the two objects only.
    CRef<CStoreable> host;
    host.Attach(new CStoreable);
    host->SetPosition({1000, 1000, 1000}, NO_TURN);
    CRef<CStoreable> follower;
    auto* pDynamic = new CDynamic;
    follower.Attach(pDynamic);
    pDynamic->SetPosition({1000, 1200, 1100}, NO_TURN);
    pDynamic->SetHost(host.Get(), true, true, false);
    pDynamic->SetModelName("Glow.prt");
    // A finite value on purpose: with the stopped flag it has to come back as endless, not as 77.
    pDynamic->SetLifeTime(77);
    pDynamic->SetFlags(pDynamic->GetFlags() | DYNAMIC_FLAG_STOPPED);
    EXPECT_EQ(CDynamic::GetLiveCount(), 1);

    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        pDynamic->Store(archive);
        // Closed, and its scope left, before the bytes are read back through pData and nSize.
        archive.Close();
    }
    auto* pLoaded = static_cast<CDynamic*>(pRegistration->m_pfnCreate());
    EXPECT_EQ(CDynamic::GetLiveCount(), 2);
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        pLoaded->Load(archive);
        EXPECT_TRUE(archive.IsOk());
    }
    ThreadFree(pData);
    EXPECT_STREQ(pLoaded->GetModelName(), "Glow.prt");
    EXPECT_EQ(pLoaded->GetFollowDistance(), 200);
    EXPECT_EQ(pLoaded->GetLifeTime(), DYNAMIC_LIFETIME_ENDLESS); // stopped: never expires
    EXPECT_EQ(pLoaded->GetPosition().y, 1200);
    ASSERT_NE(pLoaded->GetHost(), nullptr);
    EXPECT_EQ(pLoaded->GetHost()->GetPosition().x, 1000);
    pLoaded->ReleaseEntity(0);
    pLoaded->Release();
}

TEST_F(DynamicTest, AFullPoolRefusesFollowersWithAReport)
{
    const SClassRegistration* pRegistration = FindClassRegistration(CLASS_ID_DYNAMIC);
    ASSERT_NE(pRegistration, nullptr);
    std::vector<CRef<CStoreable>> arrMade;
    CErrorCapture errors;
    while (CSObject* pObject = pRegistration->m_pfnCreate()) {
        arrMade.emplace_back();
        arrMade.back().Attach(static_cast<CDynamic*>(pObject));
    }
    // 256 blocks of 256 followers; the one beyond is refused, reported, and nothing is constructed.
    EXPECT_EQ(arrMade.size(), 256u * 256u);
    EXPECT_EQ(CDynamic::GetLiveCount(), 256 * 256);
    EXPECT_TRUE(errors.Contains("is full"));
    EXPECT_EQ(new CDynamic, nullptr);
    // The vector holds the only references, so this empties the pool and the next new has to
    // succeed.
    arrMade.clear();
    EXPECT_EQ(CDynamic::GetLiveCount(), 0);
    CRef<CStoreable> again;
    again.Attach(new CDynamic);
    EXPECT_NE(again.Get(), nullptr);
}
