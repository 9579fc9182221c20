// The party, kind and ownership tests of the unit searches.
#include "gamecore/Gameplay/Units/TargetFilter.h"

#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/WorldParams.h"

class TargetFilterTest : public CLoadedLevelTest {};

TEST_F(TargetFilterTest, AUnitOutsideThePartiesPassesOnlyWhenItBelongsToTheSearchersLink)
{
    auto* pSearcher = Place<CUnitBase>("Knight", 2000, 2000);
    auto* pLeader = Place<CUnitBase>("Knight", 2400, 2000);
    auto* pServant = Place<CUnitBase>("Knight", 2100, 2000);
    auto* pStranger = Place<CUnitBase>("Knight", 2200, 2000);
    ASSERT_TRUE(pSearcher && pLeader && pServant && pStranger);
    // Servant and stranger are both in party 5 while the search wants 7, so the party test alone
    // would refuse both. The only difference left between them is the servant's link to the
    // leader.
    pServant->GetPartyNums().AddSorted(5);
    pStranger->GetPartyNums().AddSorted(5);
    pServant->SetLinkedUnit(pLeader);
    CPartyNumsArray arrSought;
    arrSought.AddSorted(7);

    const uint32_t nOwned = TARGET_FILTER_DEFAULT | TARGET_FILTER_OWNED_BY_LINKED;
    EXPECT_FALSE(CheckTargetFilter(pServant, pSearcher, arrSought, nOwned, 0)) << "the searcher has no link";
    // Searcher and servant now link to the same leader, and that shared link lets the servant pass
    // when the owned flag is set.
    pSearcher->SetLinkedUnit(pLeader);
    EXPECT_TRUE(CheckTargetFilter(pServant, pSearcher, arrSought, nOwned, 0));
    EXPECT_FALSE(CheckTargetFilter(pServant, pSearcher, arrSought, TARGET_FILTER_DEFAULT, 0)) << "without the flag";
    EXPECT_FALSE(CheckTargetFilter(pStranger, pSearcher, arrSought, nOwned, 0)) << "linked to nobody";
    EXPECT_FALSE(CheckTargetFilter(pServant, nullptr, arrSought, nOwned, 0));
    // The link still matches here, so the refusal can only come from the unit no longer being
    // alive.
    pServant->SetFlags(pServant->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_FALSE(CheckTargetFilter(pServant, pSearcher, arrSought, nOwned, 0)) << "the other tests still apply";
}

// A search for visible units passes over a unit hidden by hand and one the eased game state hides.
TEST_F(TargetFilterTest, AVisibleOnlySearchTakesOnlyUnitsThatShow)
{
    // The fixture's templates are replaced by the demo set plus one knight that hides in the dark.
    // This has to come before the units are placed, since they are made from these templates.
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    AddObjectTemplate(writer, nGroup, "ShadyKnight", CLASS_ID_UNIT, "Knight.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 50}, {PARAMS_WORD_LOOK_FLAGS, static_cast<int32_t>(LOOK_FLAG_HIDE_IN_DARK)}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    auto* pSearcher = Place<CUnitBase>("Knight", 2000, 2000);
    auto* pPlain = Place<CUnitBase>("Knight", 2100, 2000);
    auto* pShady = Place<CUnitBase>("ShadyKnight", 2200, 2000);
    // Any party is accepted, so the party test cannot decide any of the results below.
    CPartyNumsArray arrEvery;
    arrEvery.AddSorted(CPartyNumsArray::ANY_PARTY);
    const uint32_t nVisible = TARGET_FILTER_DEFAULT | TARGET_FILTER_VISIBLE;
    // In state 0 both knights show. In state 1 the shady one drops out of the visible search, yet
    // is still found by a search without the flag.
    for (const int nState : {0, 1}) {
        GetSession().m_nEasedStateValue = nState;
        EXPECT_TRUE(CheckTargetFilter(pPlain, pSearcher, arrEvery, nVisible, 0)) << nState;
        EXPECT_EQ(CheckTargetFilter(pShady, pSearcher, arrEvery, nVisible, 0), nState == 0);
        EXPECT_TRUE(CheckTargetFilter(pShady, pSearcher, arrEvery, TARGET_FILTER_DEFAULT, 0)) << "without the flag";
    }
    // Back to state 0, which also keeps the session clean for later tests, so the next refusal
    // comes from the hidden flag alone.
    GetSession().m_nEasedStateValue = 0;
    pPlain->SetFlags(pPlain->GetFlags() | OBJECT_FLAG_HIDDEN);
    EXPECT_FALSE(CheckTargetFilter(pPlain, pSearcher, arrEvery, nVisible, 0));
}
