// Teleports that link themselves through the level's teleport markers, the search for a teleport at a
// point, portals that scripts open and travellers choose between, and the effects and room-making of
// travel.
#include <gtest/gtest.h>

#include "LoadedLevelTest.h"
#include "ActionUpdatesTestSupport.h"
#include "core/gamecore/Graph/PresentationTestHost.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// The same constants name the templates written by SetUp and the level markers the tests add, so
// both sides stay in step when a name changes here.
constexpr const char* TELEPORT_MARKER = "TeleportMarker";
constexpr const char* DESTINATION_HERE = "TeleportHere";

// Fixture whose parameters replace those of the loaded level test it builds on. It supplies four
// kinds of teleport template, and its helpers drive a journey to its end and put numbered markers
// into the level. The tests place objects at plain coordinates, mostly at ground height.
class CTeleportTest : public CLoadedLevelTest {
protected:
    // The demo's templates, game rules that let travellers use teleports within 512, and a group of
    // special updates whose entries 7 to 10 name the markers that follow them.
    void SetUp() override
    {
        // The base goes first because it prepares m_level. The parameters are then dropped, so
        // that the set read at the end of this method stands alone and template names resolve to
        // it.
        CLoadedLevelTest::SetUp();
        FreeParameters();
        CParFileWriter writer;
        const int nDemoGroup = AddDemoWorldTemplates(writer);
        // The 512 in these rules is the inclusive range that the range test below checks: a
        // traveller 512 from the teleport is accepted and one at 513 is not.
        const uint32_t nRules = AddObjectTemplate(writer, nDemoGroup, "Rules", 0, "", {{31, 512}, {32, 512}, {33, 512}});
        const int nGroup = writer.Groups().GetSize();
        // Computes the id of a template that is not written yet. It relies on nGroup being the
        // index the next group will get, and on the special updates filling that group up to
        // SPECIAL_UPDATE_GAME_RULES. Marker k then follows at index SPECIAL_UPDATE_GAME_RULES + 1
        // + k.
        const auto marker = [&](int k) { return writer.TemplateId(nGroup, 1 + SPECIAL_UPDATE_GAME_RULES + k); };
        AddSpecialUpdateGroup(writer, {{7, marker(0)}, {8, marker(1)}, {9, marker(2)}, {10, marker(3)},
                                       {SPECIAL_UPDATE_GAME_RULES, nRules}});
        // The order must match the ids handed out above: index 0 is what entry 7 refers to, index
        // 1 entry 8, and so on. Adding another template between the group and these four would
        // shift every marker id.
        const char* aszMarkers[4] = {TELEPORT_MARKER, DESTINATION_HERE, "TeleportSecond", "TeleportFirst"};
        for (const char* szMarker : aszMarkers)
            writer.AddTemplate(nGroup, szMarker).Int(0);
        const int32_t nSpark = EarlierTemplateId(writer, nDemoGroup, "Spark");
        // The kind word is what makes this a portal, which starts closed and has to be opened by
        // SetPortalState. The two templates after it leave that word out and behave as linked
        // gateways.
        AddObjectTemplate(writer, nGroup, "Portal", CLASS_ID_TELEPORT, "Teleport.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}, {TELEPORT_WORD_KIND, 1}});
        // Has a mesh name of its own, so that a test can give it an arrival slot without changing
        // the teleports that share Teleport.vdf.
        AddObjectTemplate(writer, nGroup, "TurnedGateway", CLASS_ID_TELEPORT, "TurnedTeleport.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}});
        // The delay of 3 keeps the teleport in its departing state for some turns, so a test can
        // look at the effects before the traveller is gone.
        AddObjectTemplate(writer, nGroup, "SparkGateway", CLASS_ID_TELEPORT, "Teleport.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}, {TELEPORT_WORD_DEPARTURE_EFFECT, nSpark},
                           {TELEPORT_WORD_ARRIVAL_EFFECT, nSpark}, {TELEPORT_WORD_POINT_ARRIVAL_EFFECT, nSpark},
                           {TELEPORT_WORD_DEPARTURE_DELAY, 3}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    // Runs the teleport's turns until it hands the journey to the level, which completes it.
    void Travel(CTeleport& from)
    {
        // The limit of 20 turns makes a teleport that is stuck fail the assertion below instead of
        // hanging the run. That assertion leaves just this helper, not the test that called it.
        for (int i = 0; i < 20 && from.GetState() != TELEPORT_STATE_DEPARTED; ++i)
            from.UpdateTurn();
        ASSERT_EQ(from.GetState(), TELEPORT_STATE_DEPARTED);
        CompleteTeleportArrivals(m_level);
    }
    // Puts a marker at ground height. The number is what pairs a departure marker with its
    // destination marker, so both ends of a link need the same one.
    void AddMarker(const char* szName, int32_t nNumber, int x, int y)
    {
        CLevelMarker marker(szName, nNumber);
        marker.m_nX = x;
        marker.m_nY = y;
        marker.m_nZ = GROUND;
        // The insertion keeps the marker list in order, so tests may add markers in any sequence.
        m_level.GetMarkers().InsertSorted(marker);
    }
};

TEST_F(CTeleportTest, AMarkerPairLinksToTheTeleportAtTheDestinationOrToItsPoint)
{
    auto* pFrom = Place<CTeleport>("Gateway", 1000, 1000);
    auto* pTo = Place<CTeleport>("Gateway", 3000, 3000);
    // Neither marker lies exactly on its teleport: this one is 100 units from pFrom and the
    // destination is 50 from pTo. Linking therefore has to search around the markers rather than
    // compare positions.
    AddMarker(TELEPORT_MARKER, 3, 1100, 1000);
    AddMarker(DESTINATION_HERE, 3, 3050, 3000);
    pFrom->LinkFromMarkers();
    EXPECT_EQ(pFrom->GetTargetTeleport(), pTo);
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_READY);
    CSPoint3D arrival;
    uint8_t nDirection = 0;
    // Passing true asks for the exit override. Linking pFrom has set that override on pTo, which
    // is why x is the marker's 3050 and not the teleport's own 3000.
    pTo->GetArrivalPoint(arrival, nDirection, true);
    EXPECT_EQ(arrival.x, 3050) << "the target's exit is the destination marker";

    // Without a teleport at the destination the marker's point is the target.
    AddMarker(TELEPORT_MARKER, 4, 1000, 2000);
    // This point is more than 1000 units from pTo, the nearest teleport, so the link ends at the
    // bare point and the target teleport stays null.
    AddMarker(DESTINATION_HERE, 4, 2000, 3500);
    auto* pToPoint = Place<CTeleport>("Gateway", 1000, 2000);
    pToPoint->LinkFromMarkers();
    EXPECT_EQ(pToPoint->GetTargetTeleport(), nullptr);
    EXPECT_EQ(pToPoint->GetTargetLevel(), m_level.GetLevelNumber());
    EXPECT_TRUE(pToPoint->IsLinked());
}

TEST_F(CTeleportTest, TheArrivalPointTurnsWithTheTeleportAndAddsItsOwnDirection)
{
    // The mesh slot that GetArrivalPoint reads: 100 units along the teleport's x axis, with a
    // direction of its own of 64, a quarter of the 256 steps in a full turn.
    CGameMeshParams::SSlot point;
    point.locatorKind = 13;
    point.x = 100;
    point.angle0 = 64;
    GetMeshParamsStore().AddMeshParams(MakeMeshParams("TurnedTeleport.vdf", 80, 80, 5, {point}));
    // Yaw 64 turns the offset (100, 0) into (0, -100), so the point becomes (2000, 1900) and the
    // direction 64 + 64 = 128. At yaw 192 the sum is 256, which an eight-bit direction holds as 0.
    const struct {
        const char* szTemplate;
        uint8_t nYaw;
        bool bOverride;
        int32_t x, y;
        uint8_t nDirection;
    } CASES[] = {
        {"TurnedGateway", 0, false, 2100, 2000, 64},
        {"TurnedGateway", 64, false, 2000, 1900, 128},
        {"TurnedGateway", 192, false, 2000, 2100, 0}, // the direction wraps
        {"TurnedGateway", 0, true, 2500, 2600, 64},   // the override moves the point, not the direction
        {"Gateway", 64, false, 2000, 2000, 64},       // without an arrival point: the heading
    };
    for (const auto& c : CASES) {
        auto* pTeleport = Place<CTeleport>(c.szTemplate, 2000, 2000, GROUND, c.nYaw);
        // The override is set in every case, including those that do not ask for it. This shows
        // that the flag passed to GetArrivalPoint decides, not the mere presence of an override.
        pTeleport->SetExitOverride({2500, 2600, GROUND});
        CSPoint3D arrival;
        uint8_t nDirection = 0;
        pTeleport->GetArrivalPoint(arrival, nDirection, c.bOverride);
        EXPECT_EQ(arrival.x, c.x) << c.szTemplate << " yaw " << int(c.nYaw);
        EXPECT_EQ(arrival.y, c.y) << c.szTemplate << " yaw " << int(c.nYaw);
        EXPECT_EQ(nDirection, c.nDirection) << c.szTemplate << " yaw " << int(c.nYaw);
    }
}

TEST_F(CTeleportTest, ATeleportFarFromEveryMarkerOrWithoutItsDestinationStaysUnlinked)
{
    // The numbers 5 and 6 differ on purpose, so the two markers do not form a pair. The first
    // teleport fails on distance, while the second stands right on its marker and can fail just
    // for want of a destination.
    AddMarker(TELEPORT_MARKER, 5, 1000, 1000);
    AddMarker(DESTINATION_HERE, 6, 3000, 3000);
    auto* pFar = Place<CTeleport>("Gateway", 1000, 1500);
    pFar->LinkFromMarkers();
    EXPECT_FALSE(pFar->IsLinked()) << "500 units from the marker";
    auto* pNoPair = Place<CTeleport>("Gateway", 1000, 1000);
    pNoPair->LinkFromMarkers();
    EXPECT_FALSE(pNoPair->IsLinked()) << "no destination marker numbered 5";
    EXPECT_EQ(pNoPair->GetState(), TELEPORT_STATE_NO_TARGET);
}

TEST_F(CTeleportTest, TheSearchFindsAFixedTeleportByItsFootprintOrItsPoints)
{
    auto* pTeleport = Place<CTeleport>("Gateway", 2000, 2000);
    // The offsets bracket the 384 limit along one axis: 380 is found and 400 is not. The miss at
    // 400 also shows that the footprint of this teleport does not reach that far.
    EXPECT_EQ(FindTeleportNear(m_level, {2000, 2000, GROUND}), pTeleport);
    EXPECT_EQ(FindTeleportNear(m_level, {2000 + 380, 2000, GROUND}), pTeleport) << "within 384 of its position";
    EXPECT_EQ(FindTeleportNear(m_level, {2000 + 400, 2000, GROUND}), nullptr);
    EXPECT_EQ(FindTeleportInParked(m_level, {2000, 2000, GROUND}), nullptr) << "it is not parked";
}

TEST_F(CTeleportTest, AnOpenPortalIsListedAndClosingOrRemovingItTakesItsItemAway)
{
    auto* pPortal = Place<CTeleport>("Portal", 1000, 1000);
    ASSERT_EQ(pPortal->GetState(), TELEPORT_STATE_PORTAL_CLOSED);
    EXPECT_FALSE(pPortal->IsUsable());
    // The first two numbers appear in the list item in swapped order: 2 and 1 are passed, and the
    // item holds 1, 2, 5, 20.
    pPortal->SetPortalState(2, 1, true, false, "North", 5, 20);
    EXPECT_EQ(pPortal->GetState(), TELEPORT_STATE_PORTAL_OPEN);
    EXPECT_TRUE(pPortal->IsUsable());
    ASSERT_EQ(m_level.GetTeleportListItems().size(), 1u);
    // This refers to an element of the level's own list, so it must not be used once the portal
    // closes below and its item is taken out.
    const CTeleportListItem& item = m_level.GetTeleportListItems()[0];
    EXPECT_EQ(item.m_pObject.Get(), pPortal);
    EXPECT_EQ(std::vector<int32_t>(item.m_anValues, item.m_anValues + 4), std::vector<int32_t>({1, 2, 5, 20}));
    EXPECT_STREQ(item.m_strName, "North");

    pPortal->SetPortalState(-1, -1, false, false, nullptr, -1, -1);
    EXPECT_EQ(pPortal->GetState(), TELEPORT_STATE_PORTAL_CLOSED);
    EXPECT_TRUE(m_level.GetTeleportListItems().empty());

    // Opened again so that the removal that follows meets an open portal. The flag check at the
    // end shows that the portal itself is closed too, not just dropped from the list.
    pPortal->SetPortalState(0, 0, true, true, "South", -1, -1);
    pPortal->RemoveFromLevel(1);
    EXPECT_TRUE(m_level.GetTeleportListItems().empty()) << "a portal leaving its level closes";
    EXPECT_FALSE(pPortal->HasFlag(TELEPORT_PORTAL_OPEN));
}

TEST_F(CTeleportTest, ATravellerInAnOpenPortalGoesToTheReceivingPortalItChooses)
{
    // Three portals, of which pClosed is not opened at all. pTo is opened with the fourth argument
    // true, unlike pFrom, which makes it a valid choice.
    auto* pFrom = Place<CTeleport>("Portal", 500, 500);
    auto* pClosed = Place<CTeleport>("Portal", 2000, 2000);
    auto* pTo = Place<CTeleport>("Portal", 3000, 3000);
    pFrom->SetPortalState(0, 0, true, false, nullptr, -1, -1);
    pTo->SetPortalState(1, 1, true, true, nullptr, -1, -1);
    auto* pKnight = Place<CUnitBase>("Knight", 510, 500);
    ASSERT_TRUE(pFrom->Enter(pKnight));
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_PORTAL_OPEN) << "it waits for the choice";

    // A portal that does not receive sends the traveller away.
    pFrom->ChoosePortalTarget(pClosed, pKnight);
    EXPECT_EQ(pFrom->GetTraveller(), nullptr);
    // After the refused choice the portal has no traveller but is still open, so the same knight
    // can enter again without any reset.
    ASSERT_TRUE(pFrom->Enter(pKnight));
    pFrom->ChoosePortalTarget(pTo, pKnight);
    ASSERT_EQ(pFrom->GetState(), TELEPORT_STATE_PORTAL_CHOSEN);
    Travel(*pFrom);
    EXPECT_EQ(pKnight->GetPosition().x, 3000);
    EXPECT_EQ(pKnight->GetPosition().y, 3000);
    // Once the journey is complete the portal forgets its target and opens again, so the next
    // traveller has to choose anew. The receiving end rests after the arrival.
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_PORTAL_OPEN);
    EXPECT_EQ(pFrom->GetTargetTeleport(), nullptr);
    EXPECT_EQ(pTo->GetState(), TELEPORT_STATE_RESTING);
}

TEST_F(CTeleportTest, TheLocalHeroSteppingIntoAPortalIsOfferedTheChoiceOnceUntilItStepsOutAndIn)
{
    // Stands in for the game's presentation and records in m_arrTeleportChoices each portal whose
    // choice is offered, which is how the test sees an offer.
    CTestPresentationHost host;
    auto* pPortal = Place<CTeleport>("Portal", 500, 500);
    pPortal->SetPortalState(0, 0, true, false, nullptr, -1, -1);
    auto* pKnight = Place<CUnitBase>("Knight", 500, 500);
    auto* pHero = Place<CHero>("Hero", 2000, 2000);
    ASSERT_TRUE(pPortal->Enter(pKnight));
    // Naming the portal itself as the target turns the journey down and lets the traveller go.
    // Without this the knight would still occupy the portal when the hero enters.
    pPortal->ChoosePortalTarget(pPortal, pKnight);
    ASSERT_TRUE(pPortal->Enter(pHero));
    pPortal->ChoosePortalTarget(pPortal, pHero);
    EXPECT_TRUE(host.m_arrTeleportChoices.empty()) << "neither a plain unit nor a hero without the local control";

    pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
    ASSERT_TRUE(pPortal->Enter(pHero));
    // Entering a second time is accepted for the traveller already inside, but it must not produce
    // a second offer; the recorded list still has one entry.
    ASSERT_TRUE(pPortal->Enter(pHero));
    EXPECT_EQ(host.m_arrTeleportChoices, (std::vector<CStoreable*>{pPortal})) << "not again while it chooses";
    pPortal->ChoosePortalTarget(pPortal, pHero);  // the player turned the choice down
    EXPECT_EQ(pPortal->GetTraveller(), nullptr);

    // The touch search finds a unit once while it stays; after a search that found nobody it touches again.
    pKnight->RemoveFromLevel(1);
    MoveUnitToLevel(*pHero, m_level, {500, 500, GROUND}, 0);
    EXPECT_EQ(pPortal->FindObjectsInRadius(), pHero);
    EXPECT_EQ(pPortal->FindObjectsInRadius(), nullptr);
    MoveUnitToLevel(*pHero, m_level, {2000, 2000, GROUND}, 0);
    EXPECT_EQ(pPortal->FindObjectsInRadius(), nullptr);
    MoveUnitToLevel(*pHero, m_level, {500, 500, GROUND}, 0);
    EXPECT_EQ(pPortal->FindObjectsInRadius(), pHero);
}

TEST_F(CTeleportTest, TravelShowsItsEffectsAndMovesUnitsOffTheArrivalPoint)
{
    auto* pFrom = Place<CTeleport>("SparkGateway", 500, 500);
    auto* pTo = Place<CTeleport>("SparkGateway", 2000, 2000);
    // Links the two directly, so this test needs no markers.
    pFrom->SetTargetTeleport(pTo);
    auto* pTraveller = Place<CUnitBase>("Knight", 510, 500);
    auto* pStander = Place<CUnitBase>("Knight", 2000, 2000);
    // Counted after everything has been placed, so that the difference seen later comes from the
    // effects alone.
    const int nObjects = m_level.CountObjects();
    ASSERT_TRUE(pFrom->Enter(pTraveller));
    // One turn is enough to begin the departure and show both effects, while the delay of 3 keeps
    // the teleport from having departed yet.
    pFrom->UpdateTurn();
    ASSERT_EQ(pFrom->GetState(), TELEPORT_STATE_DEPARTING);
    EXPECT_EQ(m_level.CountObjects(), nObjects + 2) << "a departure effect here and an arrival effect there";
    Travel(*pFrom);
    EXPECT_EQ(pTraveller->GetPosition().x, 2000);
    EXPECT_EQ(pTraveller->GetPosition().y, 2000);
    // Read after the arrival. The distance is the sum of both axes, so the stander may have been
    // moved in any direction as long as the sum reaches 128.
    const CSPoint3D& moved = pStander->GetPosition();
    EXPECT_GE(std::abs(moved.x - 2000) + std::abs(moved.y - 2000), 128) << "the unit standing there made room";
}

// A traveller the hero's use of the gateway puts in (not a touch) sets out as one that walks in does,
// whether it stands in the gateway's touch or only within its reach: the gateway's search for touching
// units must not keep its departure waiting.
TEST_F(CTeleportTest, ATravellerPutInByItsUseSetsOutFromTheTouchOrFromWithinReach)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    ASSERT_EQ(arrLevels.GetSize(), 0);
    // A target point carries its level, and a traveller waits until that level is in the game's
    // array, as the last test here shows. The array therefore needs the level before the journey
    // starts.
    arrLevels.Add(&m_level);
    // Both distances lie well inside the 512 of the rules. They differ in whether the gateway's
    // own touch search can find the traveller.
    const struct {
        int nDistance;
        const char* szWhat;
    } cases[] = {{10, "in the touch"}, {170, "within reach"}};
    int nY = 500;
    for (const auto& c : cases) {
        auto* pFrom = Place<CTeleport>("Gateway", 500, nY);
        pFrom->SetTargetPoint({2000, nY, GROUND}, 0, &m_level);
        auto* pTraveller = Place<CUnitBase>("Knight", 500 + c.nDistance, nY);
        ASSERT_TRUE(pFrom->Enter(pTraveller)) << c.szWhat;
        for (int i = 0; i < 40 && pFrom->GetState() != TELEPORT_STATE_DEPARTED; ++i)
            pFrom->UpdateTurn();
        ASSERT_EQ(pFrom->GetState(), TELEPORT_STATE_DEPARTED) << c.szWhat;
        CompleteTeleportArrivals(m_level);
        EXPECT_EQ(pTraveller->GetPosition().x, 2000) << c.szWhat;
        // The next case runs 600 units further along y, from 500 to 1100, so its gateway,
        // traveller and arrival point stay clear of those left by the first.
        nY += 600;
    }
    // The array is shared by the whole program and holds a plain pointer to the fixture's level.
    // It is emptied before that level goes away, and other tests assert that they find it empty.
    arrLevels.RemoveAll();
}

TEST_F(CTeleportTest, ATravellerOutOfTheTeleportsRangeIsLetGoAndStays)
{
    auto* pFrom = Place<CTeleport>("SparkGateway", 500, 500);
    auto* pTo = Place<CTeleport>("SparkGateway", 2000, 2000);
    pFrom->SetTargetTeleport(pTo);
    // The two positions sit on either side of the limit: 512 units from pFrom still counts as in
    // range, 513 does not.
    const struct {
        int x;
        bool bInRange;
    } cases[] = {{500 + 512, true}, {500 + 513, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsInTeleportRange(pFrom, *Place<CUnitBase>("Knight", c.x, 500)), c.bInRange) << c.x;
    EXPECT_FALSE(IsInTeleportRange(pTo, *Place<CUnitBase>("Knight", 500, 500))) << "no teleport in range";
    EXPECT_FALSE(IsInTeleportRange(Place("Knight", 600, 600), *Place<CUnitBase>("Knight", 500, 500))) << "no teleport";

    // The wanderer stands 700 units away, beyond 512. Enter accepts it all the same; the range is
    // checked in the turn that follows, which drops the traveller and leaves the teleport ready
    // for the next one.
    auto* pWanderer = Place<CUnitBase>("Knight", 1200, 500);
    ASSERT_TRUE(pFrom->Enter(pWanderer));
    pFrom->UpdateTurn();
    EXPECT_EQ(pFrom->GetTraveller(), nullptr);
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_READY);
    EXPECT_EQ(pWanderer->GetPosition().x, 1200) << "it stays where it stands";
}

} // namespace

// A traveller sent to a point where a crate stands is given a free place near it at departure, and keeps
// it even when the crate is gone by its arrival; a crate put there while it travels sends it to a free place
// anew; one whose point stays free lands on it, beside the effect that greets it.
TEST_F(CTeleportTest, ATravellerLandingWhereItCannotStandIsMovedNearbyAndOneThatCanStaysPut)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    // With level number 0 and an empty array, the Add below puts the level at the index that
    // equals its number.
    ASSERT_EQ(m_level.GetLevelNumber(), 0);
    ASSERT_EQ(arrLevels.GetSize(), 0);
    arrLevels.Add(&m_level);
    // The cases differ in when the crate stands on the arrival point: at departure, at arrival, at
    // both or at neither. A place is sought at departure and checked again at arrival, so each
    // moment needs its own case.
    enum ECrate { NONE, BEFORE_DEPARTURE, GONE_BY_ARRIVAL, PUT_WHILE_AWAY };
    const struct {
        ECrate eCrate;
        const char* szWhat;
    } cases[] = {{NONE, "a free arrival point"},
                 {BEFORE_DEPARTURE, "a crate stands on the arrival point"},
                 {GONE_BY_ARRIVAL, "the crate goes while the traveller is away"},
                 {PUT_WHILE_AWAY, "a crate is put on the arrival point while the traveller is away"}};
    int nX = 500;
    for (const auto& c : cases) {
        // Each case has its own column: nX runs 500, 800, 1100, 1400, which gives arrival points
        // at x 2000, 2300, 2600 and 2900.
        const CSPoint3D arrival = {nX + 1500, 2500, GROUND};
        auto* pFrom = Place<CTeleport>("SparkGateway", nX, 500);
        pFrom->SetTargetPoint(arrival, 0, &m_level);
        auto* pTraveller = Place<CUnitBase>("Knight", nX + 10, 500);
        CStoreable* pCrate = c.eCrate == BEFORE_DEPARTURE || c.eCrate == GONE_BY_ARRIVAL
                                 ? Place("Crate", arrival.x, arrival.y)
                                 : nullptr;
        ASSERT_TRUE(pFrom->Enter(pTraveller)) << c.szWhat;
        for (int i = 0; i < 20 && pFrom->GetState() != TELEPORT_STATE_DEPARTED; ++i)
            pFrom->UpdateTurn();
        ASSERT_EQ(pFrom->GetState(), TELEPORT_STATE_DEPARTED) << c.szWhat;
        // Between the departed state and the completion of arrivals the traveller is in neither
        // place, so a crate removed or added here changes the arrival point while it is away.
        if (c.eCrate == GONE_BY_ARRIVAL)
            pCrate->RemoveFromLevel(1);
        if (c.eCrate == PUT_WHILE_AWAY)
            Place("Crate", arrival.x, arrival.y);
        CompleteTeleportArrivals(m_level);
        const CSPoint3D& at = pTraveller->GetPosition();
        const int nMoved = std::abs(at.x - arrival.x) + std::abs(at.y - arrival.y);
        EXPECT_TRUE(CanUnitStandAt(*pTraveller, 0)) << c.szWhat;
        if (c.eCrate == NONE) {
            EXPECT_EQ(nMoved, 0) << c.szWhat;
        } else {
            // The traveller must have moved by at least its own radius to be off the crate's
            // point. The upper bound allows 320 on each axis, 640 in sum. The case whose crate is
            // gone expects this too, as the place found at departure is kept.
            EXPECT_GE(nMoved, pTraveller->GetRadius()) << c.szWhat;
            EXPECT_LE(nMoved, 2 * 320) << c.szWhat;
        }
        nX += 300;
    }
    arrLevels.RemoveAll();
}

TEST_F(CTeleportTest, ATravellerWaitsForATargetLevelTheGameHasNotMadeYet)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    ASSERT_EQ(arrLevels.GetSize(), 0);
    auto* pFrom = Place<CTeleport>("SparkGateway", 500, 500);
    pFrom->SetTargetPoint({2000, 2500, GROUND}, 0, &m_level);
    auto* pTraveller = Place<CUnitBase>("Knight", 510, 500);
    ASSERT_TRUE(pFrom->Enter(pTraveller));
    // Forty turns are far more than the departure delay of 3, so a teleport that is still waiting
    // afterwards is held back by the absent level and not by its delay.
    for (int i = 0; i < 40; ++i)
        pFrom->UpdateTurn();
    EXPECT_EQ(pFrom->GetTraveller(), pTraveller) << "the level is not in the game's array: the traveller waits";
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_ENTERED);

    // Nothing else changes here: the traveller does not enter again, and adding the level is
    // enough for the waiting teleport to go on.
    arrLevels.Add(&m_level);
    for (int i = 0; i < 20 && pFrom->GetState() != TELEPORT_STATE_DEPARTED; ++i)
        pFrom->UpdateTurn();
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_DEPARTED) << "once it is there the journey goes on";
    CompleteTeleportArrivals(m_level);
    arrLevels.RemoveAll();
}
