#include "gamecore/App/Game/EntityStreaming.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/Matrix.h"
#include "core/gamecore/App/DebugHeroGame.h"
#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Runs the streaming tick once at each game tick from nFrom to nTo.
void TickThrough(int nFrom, int nTo)
{
    for (int t = nFrom; t <= nTo; ++t) {
        GetSession().m_nGameTurn = t;
        StreamEntitiesTick();
    }
}

class EntityStreamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PresentationVars() = SPresentationVars();
        GetSession().m_nGameKind = GAME_KIND_STARTED;
        GetSession().m_bNetworkGame = 0;
        ResetEntityStreaming();
        m_nPrefetches = GetEntityStreamingState().m_nPrefetchPasses;
        m_nReleases = GetEntityStreamingState().m_nReleasePasses;
    }
    void TearDown() override
    {
        GetSession().m_nGameTurn = 0;
        GetSession().m_nGameKind = GAME_KIND_NONE;
    }
    int Prefetches() const { return GetEntityStreamingState().m_nPrefetchPasses - m_nPrefetches; }
    int Releases() const { return GetEntityStreamingState().m_nReleasePasses - m_nReleases; }

    int m_nPrefetches = 0;
    int m_nReleases = 0;
};

TEST_F(EntityStreamingTest, RadiiAreRoundedUpToWholeCells)
{
    struct Case {
        float fEngineUnits;
        int nWorldUnits;
    };
    // Prefetch, far release, hidden release and other heroes' release with the default settings.
    const Case cases[] = {{600.0f + 1300.0f, 12288}, {500.0f + 600.0f + 1300.0f, 15360},
                          {100.0f + 1300.0f, 9216}, {500.0f + 500.0f, 7168}, {0.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CellRoundedRadius(c.fEngineUnits), c.nWorldUnits) << c.fEngineUnits;
}

TEST_F(EntityStreamingTest, AfterAStartThePassesAndTheOutOfSightHoldWaitTheirIntervals)
{
    // The first tick seen only sets the clock.
    TickThrough(1000, 1000);
    TickThrough(1001, 1107);
    EXPECT_EQ(GetEntityStreamingState().m_nLoadHold, 1);
    TickThrough(1108, 1108);
    EXPECT_EQ(GetEntityStreamingState().m_nLoadHold, 0);
    TickThrough(1109, 1215);
    EXPECT_EQ(Prefetches(), 0);
    TickThrough(1216, 1216);
    EXPECT_EQ(Prefetches(), 1);
    // Then the prefetch every 54 ticks; the release waits out its 270.
    TickThrough(1217, 1269);
    EXPECT_EQ(Prefetches(), 1);
    EXPECT_EQ(Releases(), 0);
    TickThrough(1270, 1270);
    EXPECT_EQ(Prefetches(), 2);
    EXPECT_EQ(Releases(), 1);
    // A frame that sees no new tick does nothing.
    StreamEntitiesTick();
    EXPECT_EQ(Prefetches(), 2);
    EXPECT_EQ(Releases(), 1);
}

TEST_F(EntityStreamingTest, AStallCountsAsFifteenTicksAndTheEditorKindStreamsNothing)
{
    TickThrough(500, 500);
    TickThrough(540, 540);
    EXPECT_EQ(GetEntityStreamingState().m_nPrefetchCountdown, 4 * 54 - 15);
    EXPECT_EQ(GetEntityStreamingState().m_nReleaseCountdown, 2 * 135 - 15);
    EXPECT_EQ(GetEntityStreamingState().m_nLoadHold, 2 * 54 - 15);
    // A clock that goes back counts nothing.
    TickThrough(100, 100);
    EXPECT_EQ(GetEntityStreamingState().m_nPrefetchCountdown, 4 * 54 - 15);

    GetSession().m_nGameKind = GAME_KIND_STILL;
    TickThrough(101, 2000);
    EXPECT_EQ(Prefetches(), 0);
    EXPECT_EQ(Releases(), 0);
}

// A level of 64 x 64 squares (16 x 16 cells) with herbs near the camera, beyond its view but within the
// prefetch radius, and far away; the camera looks at square (4, 4) with the view distance of a start.
class EntityStreamingWorldTest : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        CLevelFileBuilder wide(64, 64);
        wide.Object(Line("Herb", 4 * 256, 5 * 256)).Object(Line("Herb", 48 * 256, 4 * 256));
        wide.Object(Line("Herb", 60 * 256, 60 * 256));
        ASSERT_TRUE(wide.WriteFile(Host("data/Levels/Wide.lnd").c_str()));
        CFileManager::Unmount();
        Mount(Vfs("data"));
        m_pLevel = OpenGameLevel("Levels\\Wide.lnd", 0);
        ASSERT_NE(m_pLevel, nullptr);
        m_pLevel->LoadFullLevel(false);
        SetCurrentLevel(m_pLevel);
        m_pLevel->VisitObjectsOnce(
            [](CStoreable* pObject, void* pContext) {
                (*static_cast<std::map<int, CStoreable*>*>(pContext))[pObject->GetPosition().x / 256] = pObject;
            },
            &m_mapHerbs);
        ASSERT_EQ(m_mapHerbs.size(), 3u);
        m_fOldViewDistance = EngineSettings().m_fViewDistance;
        EngineSettings().m_fViewDistance = 1300.0f;
        PresentationVars() = SPresentationVars();
        CreateGameCamera(800, 600);
        SetFollowCameraPose(4.0f, 4.0f, 16.5f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
    void TearDown() override
    {
        DeleteGameCamera();
        EngineSettings().m_fViewDistance = m_fOldViewDistance;
        CGameLevelsTest::TearDown();
    }
    bool HasEntity(int nSquareX) { return m_mapHerbs[nSquareX]->GetEntityHolder().HasEntity(); }

    CWorld* m_pLevel = nullptr;
    std::map<int, CStoreable*> m_mapHerbs;
    float m_fOldViewDistance = 0.0f;
};

TEST_F(EntityStreamingWorldTest, PrefetchReachesBeyondTheViewAndReleaseDropsTheFarOnes)
{
    SCellRect rect;
    ASSERT_TRUE(GetVisibleCellRect(rect, m_pLevel, 0));
    EXPECT_TRUE(rect.Contains(1, 1));
    EXPECT_FALSE(rect.Contains(12, 1));

    PrefetchEntities();
    EXPECT_FALSE(HasEntity(4));  // in view: the visible-object pass draws it
    EXPECT_TRUE(HasEntity(48));  // beyond the view, 11776 units from the focus: fetched
    EXPECT_FALSE(HasEntity(60)); // beyond the prefetch radius

    AddVisibleObjects();
    EXPECT_TRUE(HasEntity(4));

    m_mapHerbs[60]->GetEntityHolder().Ensure();
    ReleaseFarEntities();
    EXPECT_FALSE(HasEntity(60)); // beyond the far release radius
    EXPECT_TRUE(HasEntity(48));  // within it and seen from where the viewer stands
    EXPECT_TRUE(HasEntity(4));   // in view
}

// A character is drawn with its yaw about the vertical and its pitch and roll from the ground fit: the
// model's forward axis (world +y before the turn) points along the direction byte.
TEST_F(EntityStreamingWorldTest, ACharacterIsDrawnWithItsYawPitchAndRoll)
{
    CStoreable& herb = *m_mapHerbs[4];
    struct Case {
        uint8_t anDir[3];
        float fForwardX, fForwardY;
    };
    const Case cases[] = {{{64, 0, 0}, 1.0f, 0.0f}, {{128, 0, 0}, 0.0f, -1.0f}, {{192, 16, 240}, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        herb.SetPosition(herb.GetPosition(), c.anDir);
        c_VECTOR position;
        float afAngles[3];
        GetCharacterPlacement(herb, position, afAngles);
        EXPECT_FLOAT_EQ(position.x, float(herb.GetPosition().x) * 0.15625f);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(afAngles[i], float(c.anDir[i]) * float(M_PI) / 128.0f) << i;
        if (c.anDir[1] || c.anDir[2])
            continue;
        c_MATRIX m;
        MatrixRotationEuler(m, afAngles[0], afAngles[1], afAngles[2]);
        EXPECT_NEAR(m.m[1][0], c.fForwardX, 1e-6) << int(c.anDir[0]);
        EXPECT_NEAR(m.m[1][1], c.fForwardY, 1e-6) << int(c.anDir[0]);
        EXPECT_NEAR(m.m[2][2], 1.0f, 1e-6) << "upright";
    }
}

// A knight of the hero's party, its slot-8 weapon drawn (gone hidden), 512 units in front of the hero or
// far beyond its sight.
TEST_F(CDebugHeroGameTest, AHiddenUnitOfTheHerosPartyIsNotDrawnWhereTheHeroCannotSeeIt)
{
    CRef<CUnit> pKnight;
    pKnight.Attach(dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Knight"))));
    ASSERT_NE(pKnight.Get(), nullptr);
    const uint8_t anNorth[3] = {0, 0, 0};
    m_pHero->SetPosition({4096, 4096, 4096}, anNorth);
    m_pHero->GetPartyNums().AddSorted(5);
    struct Case {
        int nY;
        bool bSameParty, bHidden;
        int8_t nState;
        bool bNotDrawn;
    };
    const Case cases[] = {
        {4096 + 100000, true, true, 0, true},   {4096 + 100000, true, true, 25, false},
        {4096 + 100000, true, true, 26, false}, {4096 + 100000, true, false, 0, false},
        {4096 + 100000, false, true, 0, false}, {4096 + 512, true, true, 0, false},
    };
    for (const Case& c : cases) {
        pKnight->SetPosition({4096, c.nY, 4096}, anNorth);
        pKnight->GetPartyNums().RemoveAll();
        pKnight->GetPartyNums().AddSorted(c.bSameParty ? 5 : 6);
        pKnight->SetUnitFlags(c.bHidden ? UNIT_SLOT8_WEAPON_DRAWN : 0);
        pKnight->SetActionState(c.nState);
        EXPECT_EQ(IsHiddenFromLocalHero(pKnight.Get(), m_pHero.Get()), c.bNotDrawn)
            << c.nY << c.bSameParty << c.bHidden << int(c.nState);
    }
    EXPECT_FALSE(IsHiddenFromLocalHero(m_pHero.Get(), m_pHero.Get()));
    EXPECT_FALSE(IsHiddenFromLocalHero(pKnight.Get(), nullptr));
}

} // namespace
