// The party, kind and ownership tests of the unit searches.
#include "gamecore/Gameplay/Units/TargetFilter.h"

#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Session/PartyNumsArray.h"

class TargetFilterTest : public CLoadedLevelTest {};

TEST_F(TargetFilterTest, AUnitOutsideThePartiesPassesOnlyWhenItBelongsToTheSearchersLink)
{
    auto* pSearcher = Place<CUnitBase>("Knight", 2000, 2000);
    auto* pLeader = Place<CUnitBase>("Knight", 2400, 2000);
    auto* pServant = Place<CUnitBase>("Knight", 2100, 2000);
    auto* pStranger = Place<CUnitBase>("Knight", 2200, 2000);
    ASSERT_TRUE(pSearcher && pLeader && pServant && pStranger);
    pServant->GetPartyNums().AddSorted(5);
    pStranger->GetPartyNums().AddSorted(5);
    pServant->SetLinkedUnit(pLeader);
    CPartyNumsArray arrSought;
    arrSought.AddSorted(7);

    const uint32_t nOwned = TARGET_FILTER_DEFAULT | TARGET_FILTER_OWNED_BY_LINKED;
    EXPECT_FALSE(CheckTargetFilter(pServant, pSearcher, arrSought, nOwned, 0)) << "the searcher has no link";
    pSearcher->SetLinkedUnit(pLeader);
    EXPECT_TRUE(CheckTargetFilter(pServant, pSearcher, arrSought, nOwned, 0));
    EXPECT_FALSE(CheckTargetFilter(pServant, pSearcher, arrSought, TARGET_FILTER_DEFAULT, 0)) << "without the flag";
    EXPECT_FALSE(CheckTargetFilter(pStranger, pSearcher, arrSought, nOwned, 0)) << "linked to nobody";
    EXPECT_FALSE(CheckTargetFilter(pServant, nullptr, arrSought, nOwned, 0));
    pServant->SetFlags(pServant->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_FALSE(CheckTargetFilter(pServant, pSearcher, arrSought, nOwned, 0)) << "the other tests still apply";
}
