// Where the hero camera's input anchors the view: a fallen hero lying as a rag doll at the doll's hips
// (the body rolls away from where the hero stood), a living or a hidden one at the hero's position; a
// rider at the saddle where its riding controller has the mount this frame, a hero its local controller
// walks at the place the controller keeps, each facing as what steers it faces.
#include "core/gamecore/Gameplay/Character/CharacterFixture.h"
#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/HeroViewAnchor.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Hosts/GamePresentationHost.h"
#include "gamecore/App/Hosts/QuestsGameHost.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/HeroCameraSettings.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/HeroCameraInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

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

class HeroSteeredViewAnchorTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        m_saved = GetSession();
        GetSession().m_bGameRunning = 1;
        GetSession().m_nLocalPlayer = 0;
        m_pHero = Place<CHero>("Hero", 1000, 1000);
        m_pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
        m_pHero->GetLocalHeroCtrl()->SyncFromHero(*m_pHero, 1);
        SetCurrentLevel(&m_level);
        auto* pPlayer = new CPlayer();
        pPlayer->SetUp(0);
        SetPlayerSlot(pPlayer, 0);
        pPlayer->SetHero(m_pHero);
    }
    void TearDown() override
    {
        SetCurrentLevel(nullptr);
        EndCurrentGame(0, 0, 0);
        GetSession() = m_saved;
        CLoadedLevelTest::TearDown();
    }
    SHeroCameraInput CameraInput()
    {
        SHeroCameraInput input;
        EXPECT_TRUE(m_host.GetHeroCameraInput(input));
        EXPECT_EQ(input.m_bHasLocalHero, 1);
        return input;
    }
    static void ExpectView(const SHeroCameraInput& input, const CSPoint3D& at, uint8_t nHeading, const char* szCase)
    {
        const int32_t anAt[3] = {at.x, at.y, at.z};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(input.m_vViewPosition[i], anAt[i]) << szCase << " axis " << i;
            EXPECT_EQ(input.m_vFocusPoint[i], anAt[i]) << szCase << " axis " << i;
        }
        EXPECT_EQ(input.m_nHeading, nHeading) << szCase;
    }
    static void AddPoint(const CStoreable& object, int nKind, int16_t z)
    {
        auto* pParams = const_cast<CGameMeshParams*>(object.GetFootprintParams());
        ASSERT_NE(pParams, nullptr);
        CGameMeshParams::SSlot slot;
        slot.x = 20;
        slot.z = z;
        slot.locatorKind = static_cast<int8_t>(nKind);
        InsertMeshParamsSlot(*pParams, slot);
    }

    SSession m_saved;
    CHero* m_pHero = nullptr;
    CGamePresentationHost m_host;
};

// The controller walks the hero ahead of its turns: the view stands where the controller has it, facing
// its way, not where the hero's last turn left it; a controller that keeps no place in the hero's level
// leaves the view on the hero.
TEST_F(HeroSteeredViewAnchorTest, TheViewFollowsThePlaceTheHerosControllerKeeps)
{
    CLocalHeroCtrl& control = *m_pHero->GetLocalHeroCtrl();
    const float afAhead[3] = {1180.0f, 1040.0f, float(GROUND)};
    const uint8_t anAheadDir[3] = {64, 0, 0};
    control.SetPosition(afAhead, anAheadDir);
    ASSERT_EQ(m_pHero->GetPosition().x, 1000) << "the hero's own place is still its last turn's";
    ExpectView(CameraInput(), {1180, 1040, GROUND}, 64, "ahead of the hero");

    control.Physics().pLevel = nullptr;
    ExpectView(CameraInput(), m_pHero->GetPosition(), m_pHero->GetYaw(), "kept in no level");
}

// A rider's view stands at the saddle (the mount's seat lowered by half the rider's hips) where the riding
// controller has the mount this frame, facing the controller's way; before the controller takes the mount
// the view stays with what the hero's controller keeps.
TEST_F(HeroSteeredViewAnchorTest, ARidersViewStandsAtTheSaddleWhereTheRidingControllerHasTheMount)
{
    auto* pHorse = Place<CUnit>("Horse", 1300, 1000);
    AddPoint(*pHorse, MESH_POINT_SEAT, 150);
    AddPoint(*m_pHero, MESH_POINT_HIPS, 90);
    ASSERT_EQ(m_pHero->MountAtOnce(pHorse), 1);
    m_pHero->GetLocalHeroCtrl()->SyncFromHero(*m_pHero, 1);
    const CSPoint3D kept = m_pHero->GetLocalHeroCtrl()->Physics().position;
    ExpectView(CameraInput(), kept, m_pHero->GetLocalHeroCtrl()->Physics().anDir[0], "the mount not yet taken");

    CLocalHorseCtrl& horse = *m_pHero->GetLocalHorseCtrl();
    const uint8_t anTurned[3] = {128, 0, 0};
    pHorse->SetPosition({1500, 1100, GROUND}, anTurned);
    horse.Attach(pHorse);
    // The mount's turn puts it back where it stood; the controller is ahead of it.
    const uint8_t anEast[3] = {0, 0, 0};
    pHorse->SetPosition({1300, 1000, GROUND}, anEast);
    ExpectView(CameraInput(), {1500 - 20, 1100, GROUND + 150 - 45}, 128, "riding");
}

// The pointer looks from where the view stands and the way it faces: with the controller ahead of the
// hero, the foe the controller faces is aimed at, not the one the hero's last turn left it facing. What is
// drawn over the hero and the map's hero sign stand where the view stands too.
TEST_F(HeroSteeredViewAnchorTest, ThePickAndTheMapsHeroSignFollowThePlaceTheHerosControllerKeeps)
{
    CLocalHeroCtrl& control = *m_pHero->GetLocalHeroCtrl();
    const float afAhead[3] = {1180.0f, 1040.0f, float(GROUND)};
    const uint8_t anAheadDir[3] = {64, 0, 0};
    control.SetPosition(afAhead, anAheadDir);
    auto* pFaced = Place<CUnit>("Knight", 1480, 1040);
    ASSERT_EQ(GetAngleFromTo(1480, 1040, 1180, 1040), 64) << "the controller faces this foe";
    const uint8_t nOwn = m_pHero->GetYaw();
    const double fTurn = nOwn * 3.14159265358979 / 128.0;
    auto* pOwnWay = Place<CUnit>("Knight", 1000 + int(std::lround(300 * std::sin(fTurn))),
                                 1000 + int(std::lround(300 * std::cos(fTurn))));
    ASSERT_EQ(GetAngleFromTo(pOwnWay->GetPosition().x, pOwnWay->GetPosition().y, 1000, 1000), nOwn)
        << "the hero's own facing points at the other foe";

    auto AimTarget = [this] {
        SPickView view;
        FillHeroAim(*m_pHero, view);
        view.nMeleeDistance = 600;
        view.isOnScreen = [](const CSPoint3D&) { return true; };
        return PickCursorTargets(m_pHero, view, nullptr).m_pAimTarget;
    };
    EXPECT_EQ(AimTarget(), pFaced);

    // The markers and the name over the hero and the end-of-world notice read the view's place; other
    // objects keep their own.
    EXPECT_EQ(ViewPositionOf(*m_pHero).x, 1180);
    EXPECT_EQ(ViewPositionOf(*m_pHero).y, 1040);
    EXPECT_EQ(ViewPositionOf(*pFaced).x, 1480);

    int nSlot = -1, x = 0, y = 0;
    ASSERT_TRUE(QuestsGameHost().GetLocalViewPosition(nSlot, x, y));
    EXPECT_EQ(x, 1180);
    EXPECT_EQ(y, 1040);

    control.Physics().pLevel = nullptr;
    EXPECT_EQ(AimTarget(), pOwnWay) << "a controller that keeps no place leaves the pick on the hero";
}

namespace {

// Keeps the type and the direction word of the orders the host issues.
class CDirectionLog final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        m_arrOrders.emplace_back(pCommand->GetType(), pCommand->GetValue());
    }
    std::vector<std::pair<int32_t, int32_t>> m_arrOrders;
};

} // namespace

// A blow struck on foot carries the way it goes: the camera's heading while directed actions follow the
// camera (the mouse's setting, on by default), else the way the hero's controller faces it; without a
// camera there is no heading to give.
TEST_F(HeroSteeredViewAnchorTest, ABlowOnFootGoesTheCamerasWayOrTheHerosOwnByTheCameraFollowSetting)
{
    ASSERT_NE(m_pHero->CreateEquipment(GetUpdateIdByName("Longsword"), 1, 0, 0, 0), nullptr);
    ASSERT_TRUE(m_pHero->HasWeaponWithAmmo() && m_pHero->HeldWeaponAmmoFlagClear()) << "a blade";
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() | UNIT_WEAPONS_DRAWN);
    const float afAt[3] = {1000.0f, 1000.0f, float(GROUND)};
    const uint8_t anFacing[3] = {160, 0, 0};
    m_pHero->GetLocalHeroCtrl()->SetPosition(afAt, anFacing);
    const SHeroCameraSettings saved = HeroCameraVars();
    CreateGameCamera(64, 32);
    // 1.6 radians: heading 65 of 256.
    GetHeroCamera().m_fYaw = 1.6;
    CDirectionLog orders;
    IPlayerOrderPath* pPrevious = SetPlayerOrderPath(&orders);
    for (const int bFollow : {1, 0}) {
        HeroCameraVars().CameraAimMouse = bFollow;
        m_host.IssueHeroActionOnTarget(1);
    }
    // A command-bar action aimed at a unit in a direction (rules that allow every action) goes the
    // camera's way whatever the setting, where another command aimed at a unit carries the entry's value.
    int32_t nDirected = 0, nOther = 0;
    for (int32_t nType = 1; nType < 256; ++nType) {
        const CCommandTypeRecord& record = GetCommandTypeRecord(nType);
        if (!IsValidCommandType(nType) || !record.m_bPointerPick || record.m_nParamKind != 6)
            continue;
        int32_t& nFound = nType >= 48 && nType <= 67 ? nDirected : nOther;
        nFound = nFound ? nFound : nType;
    }
    ASSERT_NE(nDirected, 0);
    CTestRules rules;
    SetCombatRules(&rules);
    m_host.IssueInterfaceCommand(1, 7, nDirected, 0);
    if (nOther)
        m_host.IssueInterfaceCommand(1, 7, nOther, 0);
    SetCombatRules(nullptr);
    HeroCameraVars().CameraAimMouse = 1;
    DeleteGameCamera();
    m_host.IssueHeroActionOnTarget(1);
    SetPlayerOrderPath(pPrevious);
    HeroCameraVars() = saved;
    GetHeroCamera() = SHeroCamera();
    using Order = std::pair<int32_t, int32_t>;
    std::vector<Order> arrWant = {{28, 65}, {28, 160}, {nDirected, 65}};
    if (nOther)
        arrWant.emplace_back(nOther, 7);
    arrWant.emplace_back(28, 0);
    EXPECT_EQ(orders.m_arrOrders, arrWant);
}
