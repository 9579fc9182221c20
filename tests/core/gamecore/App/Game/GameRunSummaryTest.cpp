/*
 * Plays short games on two levels and checks the record left at their end. A run starts a
 * campaign, loads the levels, seeds the session words, takes 90 turns and ends the game, after
 * which the summary is read. Equal seeds must give equal checksums; the checksum is also computed
 * directly to see it change with a turn.
 */
#include "gamecore/App/Game/GameRunSummary.h"

#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/ScriptSession.h"

#include <gtest/gtest.h>

namespace {

class GameRunSummary : public CGameLevelsTest {
protected:
    // A game on both levels with the seed, 90 turns, then its end; the recorded figures.
    SGameRunSummary RunGame(uint32_t nSeed)
    {
        EXPECT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
        GetScriptSession().LoadLevel("Levels\\East.lnd", "", 1);
        SeedSessionWords(nSeed);
        GetWorldEnvironment().m_nWindTarget = 30;
        for (int i = 0; i < 90; ++i)
            WorldUpdate();
        EndCurrentGame(0, 0, 0);
        // The summary is copied, so the results of three games can be compared side by side; a
        // missing one becomes a default summary.
        const SGameRunSummary* pSummary = GetLastGameRunSummary();
        return pSummary ? *pSummary : SGameRunSummary();
    }
};

} // namespace

TEST_F(GameRunSummary, TwoGamesWithTheSameSeedEndWithTheSameChecksum)
{
    const SGameRunSummary first = RunGame(7);
    const SGameRunSummary second = RunGame(7);
    const SGameRunSummary other = RunGame(8);
    EXPECT_EQ(first.m_nChecksum, second.m_nChecksum);
    EXPECT_NE(first.m_nChecksum, other.m_nChecksum);

    EXPECT_EQ(first.m_strCampaignFile, CSStringA(CAMPAIGN));
    EXPECT_EQ(first.m_nTurns, 90);
    EXPECT_EQ(first.m_nLevels, 2);
    EXPECT_EQ(first.m_nLevelsActive, 2);
    EXPECT_EQ(first.m_nObjectsUpdated, 90 * 5);
}

TEST_F(GameRunSummary, TheChecksumFollowsTheWorldsState)
{
    ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
    GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
    ASSERT_EQ(GetGameLevels().GetSize(), 1);
    const uint32_t nBefore = ComputeWorldChecksum();
    // Asking twice without a turn between shows that computing the checksum does not alter it.
    EXPECT_EQ(ComputeWorldChecksum(), nBefore);
    WorldUpdate();
    EXPECT_NE(ComputeWorldChecksum(), nBefore);
}
