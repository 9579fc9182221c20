// Where the hero camera's input anchors the view: a fallen hero lying as a rag doll at the doll's hips
// (the body rolls away from where the hero stood), a living or a hidden one at the hero's position.
#include "core/gamecore/Gameplay/Character/CharacterFixture.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Hosts/GamePresentationHost.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/HeroCameraInput.h"

#include <gtest/gtest.h>

class HeroViewAnchorTest : public CCharacterTest {
protected:
    void SetUp() override
    {
        CCharacterTest::SetUp();
        m_saved = GetSession();
        GetSession().m_bGameRunning = 1;
        m_pHero = dynamic_cast<CHero*>(Make("Hero"));
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->SetLevel(&m_level);
        SetCurrentLevel(&m_level);
        auto* pPlayer = new CPlayer();
        pPlayer->SetUp(0);
        SetPlayerSlot(pPlayer, 0);
        pPlayer->SetHero(m_pHero);
        m_players.pHero = m_pHero;
    }
    void TearDown() override
    {
        SetCurrentLevel(nullptr);
        EndCurrentGame(0, 0, 0);
        if (m_pHero)
            m_pHero->SetLevel(nullptr);
        GetSession() = m_saved;
        CCharacterTest::TearDown();
    }
    SHeroCameraInput CameraInput()
    {
        SHeroCameraInput input;
        EXPECT_TRUE(m_host.GetHeroCameraInput(input));
        EXPECT_EQ(input.m_bHasLocalHero, 1);
        return input;
    }

    SSession m_saved;
    CWorld m_level;
    CHero* m_pHero = nullptr;
    CGamePresentationHost m_host;
};

TEST_F(HeroViewAnchorTest, AFallenHerosViewFollowsItsRagDollsHipsUnlessTheBodyIsHidden)
{
    SCharacterMesh& mesh = Built(*m_pHero);
    mesh.SetPositionAndAngles({10, 20, 0, 0}, 0, 0, 0);
    ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, -1, -1));
    const uint32_t nAlive = m_pHero->GetFlags();
    m_pHero->SetFlags(nAlive & ~OBJECT_FLAG_ALIVE);
    int32_t anHips[3] = {};
    GetHipsPosition(mesh, anHips);
    const CSPoint3D& own = m_pHero->GetPosition();
    ASSERT_FALSE(anHips[0] == own.x && anHips[1] == own.y && anHips[2] == own.z) << "the hips lie off the hero's place";

    struct SCase {
        const char* szHero;
        uint32_t nFlags;
        bool bAtHips;
    };
    for (const SCase& c : {SCase{"fallen", nAlive & ~OBJECT_FLAG_ALIVE, true},
                           SCase{"fallen and hidden", (nAlive & ~OBJECT_FLAG_ALIVE) | OBJECT_FLAG_HIDDEN, false},
                           SCase{"alive", nAlive | OBJECT_FLAG_ALIVE, false}}) {
        m_pHero->SetFlags(c.nFlags);
        const SHeroCameraInput input = CameraInput();
        const int32_t anWant[3] = {c.bAtHips ? anHips[0] : own.x, c.bAtHips ? anHips[1] : own.y,
                                   c.bAtHips ? anHips[2] : own.z};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(input.m_vViewPosition[i], anWant[i]) << c.szHero << " axis " << i;
            EXPECT_EQ(input.m_vFocusPoint[i], anWant[i]) << c.szHero << " axis " << i;
        }
    }
    m_pHero->SetFlags(nAlive & ~OBJECT_FLAG_ALIVE);
    ReleaseUnitRagDoll(mesh);
    const SHeroCameraInput input = CameraInput();
    EXPECT_EQ(input.m_vViewPosition[2], own.z) << "without its doll the body lies where the hero fell";
}
