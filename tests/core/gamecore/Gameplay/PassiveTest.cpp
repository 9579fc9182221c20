// Passive objects in a loaded level: object lines of every kind, gates that block through their
// footprints, containers, traps, teleports, rolling stones and lights.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LoadedLevelTest.h"
#include "core/gamecore/Gameplay/Units/RulesScriptHost.h"
#include "ActionUpdatesTestSupport.h"
#include "StoreableBytes.h"
#include "3dengineex/Entity/EntityText.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/EntityObject.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/RollingStone.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

namespace {

// The reports made while it lives.
class CReportCapture {
public:
    // The report list is static and shared by the captures, so making one empties it. A test then
    // sees the reports made after its capture began, and a second capture made while one lives
    // would drop what the first had gathered.
    CReportCapture() : m_pPrevious(ErrorHook)
    {
        s_arrReports.clear();
        ErrorHook = &Hook;
    }
    ~CReportCapture() { ErrorHook = m_pPrevious; }
    // A plain substring search over the reports gathered since the last capture was made. It is
    // static because the list is, so a test can ask without naming its capture object.
    static bool Contains(const char* szText)
    {
        for (const std::string& strReport : s_arrReports) {
            if (strReport.find(szText) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    // The engine holds the hook as a plain function pointer, which can carry no object. That is
    // why the hook is a static member and writes to a static list.
    static void Hook(const char* szFormat, ...)
    {
        char szText[512] = {};
        va_list args;
        va_start(args, szFormat);
        // vsnprintf cuts a report at 511 characters and still ends it with a zero, so text beyond
        // that length cannot be found by Contains. A null format is read as an empty one, because
        // vsnprintf must not be given null.
        std::vsnprintf(szText, sizeof(szText), szFormat ? szFormat : "", args);
        va_end(args);
        s_arrReports.emplace_back(szText);
    }
    static inline std::vector<std::string> s_arrReports;
    ErrorHookFn m_pPrevious;
};

// A day of 2560 ticks, dawn at a quarter and dusk at three quarters, while it lives.
struct SDayCycle {
    // The first member is a reference to the session's live environment and the second a full copy
    // of it. The reference is declared first, so it is bound before the copy is taken. The
    // destructor writes the whole copy back, which also undoes the day clock that tests set
    // through env.
    SDayCycle() : env(GetScriptSession().GetEnvironment()), saved(env)
    {
        // The two day points count in 256ths of the day: 64 of 256 is tick 640 and 192 of 256 is
        // tick 1920. A clock of 1280 is therefore day, while 200 and 2400 are night.
        env.m_nDayLength = 2560;
        env.m_nDayPoint1 = 64;
        env.m_nDayPoint2 = 192;
    }
    ~SDayCycle() { env = saved; }
    SSessionEnvironment& env;
    const SSessionEnvironment saved;
};

// The square of the occupancy map under a point.
bool Occupied(const CWorld& level, int x, int y)
{
    // A square is 32 units wide, so a shift by 5 turns a position into its square: x 912 falls in
    // column 28 and x 1000 in column 31.
    return level.IsSquareOccupied(x >> 5, y >> 5);
}

class CPassiveTest : public CLoadedLevelTest {
protected:
    // Makes an object by the road a level file takes: the name and place are written as a text
    // line, which is then parsed into the level. The name may carry a list of sub-objects after a
    // '#', as in "Table#Coin(64)". The result is null when the line makes no object.
    CStoreable* Line(const char* szName, int x, int y)
    {
        SStoreableLine line;
        line.m_strName = szName;
        line.m_nX = x, line.m_nY = y, line.m_nZ = GROUND;
        CSStringA strLine;
        FormatStoreableLine(line, strLine);
        int nCounter = 0;
        return ParseStoreableLine(strLine.GetText(), m_level, false, nCounter);
    }
    // Drives the one object directly. The level's own turn does not run, so other objects stand
    // still unless a test updates them too.
    void Turns(CStoreable& object, int nTurns)
    {
        for (int i = 0; i < nTurns; ++i)
            object.UpdateTurn();
    }
    // The demo's templates with game rules that let a traveller use a fixed teleport within 512.
    void LoadTeleportRules()
    {
        // The templates are thrown away and read anew, so a test calls this before it places
        // anything. The ASSERT at the end leaves only this helper when it fails; the calling test
        // runs on.
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        const uint32_t nRules = AddObjectTemplate(writer, nGroup, "Rules", 0, "", {{31, 512}});
        // The rules template does nothing by merely being in the file. This group names its id as
        // the game rules, which is how the teleport finds the 512.
        AddSpecialUpdateGroup(writer, {{SPECIAL_UPDATE_GAME_RULES, nRules}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};

TEST_F(CPassiveTest, EveryLineOfAKnownClassBecomesItsObjectAndAnUnknownClassIsReported)
{
    struct SCase {
        const char* szName;
        uint32_t nClassId;
    } const aCases[] = {
        {"Tree", CLASS_ID_SIMPLE_PASSIVE}, {"Crate", CLASS_ID_PASSIVE},  {"Chest", CLASS_ID_CONTAINER},
        {"Boulder", CLASS_ID_ROLLING_STONE}, {"Door", CLASS_ID_GATE},   {"SpikeTrap", CLASS_ID_TRAP},
        {"Gateway", CLASS_ID_TELEPORT},     {"Lamp", CLASS_ID_PASSIVE},     {"SwordArtefact", CLASS_ID_EQUIPMENT_ARTEFACT},
        {"House", CLASS_ID_HOUSE},
    };
    int x = 300;
    for (const SCase& c : aCases) {
        CStoreable* pObject = Line(c.szName, x, 2000);
        ASSERT_NE(pObject, nullptr) << c.szName;
        EXPECT_EQ(pObject->GetClassId(), c.nClassId) << c.szName;
        // The objects stand 400 apart along one row, from x 300 to x 3900, so that each is made on
        // ground of its own.
        x += 400;
    }
    // The capture starts after the known classes have been placed, so the name it finds can come
    // only from the refused line.
    CReportCapture capture;
    EXPECT_EQ(Line("Helmet", 300, 3000), nullptr);
    EXPECT_TRUE(CReportCapture::Contains("Helmet")) << "a line of a class that is no world object is reported by name";
}

// The demo door's leaf stands across (1000, 1000); open, it swings into the space north of its west end.
TEST_F(CPassiveTest, AClosedDoorLeavesItsSquaresToWalkersThatMayOpenItWhileALockedOrOpenOneBlocks)
{
    auto* pDoor = Place<CGate>("Door", 1000, 1000);
    // The leaf's square is (31, 31) and the swept one (28, 28). They lie apart, so the checks can
    // tell a leaf that stands shut from one that has swung open.
    const int nLeafX = 1000 >> 5, nLeafY = 1000 >> 5, nSweptX = 912 >> 5, nSweptY = 900 >> 5;
    // The rows are steps on one door, not separate setups: each starts from the state the row
    // before left, and the third undoes the lock of the second. A closed, unlocked door leaves its
    // square free but names itself there, so that a walker can find the door it has to open.
    struct SCase {
        const char* szState;
        void (*pfnSet)(CGate&);
        bool bLeafOccupied, bLeafNamesDoor, bSweptOccupied;
    } const aCases[] = {
        {"closed", [](CGate&) {}, false, true, false},
        {"locked", [](CGate& door) { door.SetLocked(true); }, true, false, false},
        {"unlocked and open", [](CGate& door) { door.SetLocked(false), door.Operate(true, true, false, false); }, false,
         false, true},
        {"closed again", [](CGate& door) { door.Operate(false, true, false, false); }, false, true, false},
    };
    for (const SCase& c : aCases) {
        c.pfnSet(*pDoor);
        EXPECT_EQ(m_level.IsSquareOccupied(nLeafX, nLeafY), c.bLeafOccupied) << c.szState;
        EXPECT_EQ(m_level.GetObjectAt(nLeafX, nLeafY) == pDoor, c.bLeafNamesDoor) << c.szState;
        EXPECT_EQ(m_level.IsSquareOccupied(nSweptX, nSweptY), c.bSweptOccupied) << c.szState;
    }
}

TEST_F(CPassiveTest, AnAnimatedDoorBecomesPassableAtItsPassFrameAndClosesByItself)
{
    auto* pDoor = Place<CGate>("Door", 1000, 1000);
    // With the second argument false and the third true the door starts its animation and stays in
    // motion. The table test above passes them the other way round and finds the door open as soon
    // as the call returns.
    pDoor->Operate(true, false, true, false);
    ASSERT_TRUE(pDoor->HasFlag(GATE_OPENING));
    int nTurns = 0;
    // The limit of 20 turns ends the loop if the door never opens, so that the test fails on the
    // count instead of hanging.
    while (!pDoor->HasFlag(GATE_OPEN) && nTurns < 20)
        pDoor->UpdateTurn(), ++nTurns;
    EXPECT_EQ(nTurns, 5) << "four steps to the pass frame, then one turn without a step";
    EXPECT_EQ(pDoor->GetAnimFrame(), 4);
    EXPECT_EQ(m_level.GetObjectAt(1000 >> 5, 1000 >> 5), nullptr) << "the open leaf no longer stands there";
    EXPECT_TRUE(Occupied(m_level, 912, 900)) << "it stands in its swing";
    // The door is already open to walkers here while its animation still runs: GATE_OPEN comes at
    // the pass frame and GATE_OPENING goes at the last one. The delay until it closes by itself is
    // read only after that.
    while (pDoor->HasFlag(GATE_OPENING))
        pDoor->UpdateTurn();
    EXPECT_EQ(pDoor->GetAutoClose(), 90);
    // The delay read above is 90, so the same number of turns uses it up and the door starts to
    // close without a call to Operate.
    Turns(*pDoor, 90);
    EXPECT_TRUE(pDoor->HasFlag(GATE_CLOSING)) << "the delay closes the door";
    while (pDoor->HasFlag(GATE_CLOSING))
        pDoor->UpdateTurn();
    EXPECT_EQ(m_level.GetObjectAt(1000 >> 5, 1000 >> 5), pDoor);
    EXPECT_FALSE(Occupied(m_level, 912, 900));
}

TEST_F(CPassiveTest, AUnitInTheSwingKeepsADoorWaitingAndOneInTheLeafIsPushedOutWhenItClosesAtOnce)
{
    auto* pDoor = Place<CGate>("Door", 1000, 1000);
    // The two units test two different rules. This one stands where the open leaf will come to
    // rest and so can hold the opening up; the other stands in the closed leaf, which an opening
    // door leaves behind.
    auto* pInSwing = Place<CUnitBase>("Knight", 912, 880);
    auto* pInLeaf = Place<CUnitBase>("Knight", 1050, 1000);
    pDoor->Operate(true, false, true, false);
    EXPECT_TRUE(pDoor->HasFlag(GATE_WAIT_OPEN)) << "the unit in the swing holds it; the one in the leaf does not";
    pDoor->UpdateTurn();
    EXPECT_TRUE(pDoor->HasFlag(GATE_WAIT_OPEN));
    // The unit is set down 520 further along y, clear of the swing. Nothing tells the door; it
    // looks again in its own next turn.
    pInSwing->SetPosition({912, 1400, GROUND}, pInSwing->GetDirection());
    pDoor->UpdateTurn();
    EXPECT_TRUE(pDoor->HasFlag(GATE_OPENING)) << "the way is clear on the next turn";
    // The door closes at once, without animation, although it was still opening. There is no turn
    // in which it could wait for the second unit, so that one is moved out of the leaf within this
    // call.
    pDoor->Operate(false, true, false, false);
    EXPECT_FALSE(pDoor->ContainsPoint(pInLeaf->GetPosition(), false)) << "the closing door pushed the unit out";
}

// Without a push a door orders a unit out of its swing, but leaves one in the middle of a jump or a
// walk to land where it lands.
TEST_F(CPassiveTest, ADoorOrdersAUnitOutOfItsSwingUnlessTheUnitIsInAMovingAction)
{
    auto* pDoor = Place<CGate>("Door", 1000, 1000);
    // Both passes use the same place in the swing, so the unit is taken out of the level at the
    // end of each. Otherwise the first knight would still be there to receive an order in the
    // second pass.
    for (const bool bMoving : {false, true}) {
        auto* pUnit = Place<CUnit>("Knight", 912, 880);
        ASSERT_NE(pUnit->GetMoveCtrl(), nullptr);
        if (bMoving) {
            // The unit gets a goal far along y and is then put into the jump state. The ASSERT
            // makes sure that this really counts as a moving action, since the expected result of
            // no order would otherwise prove nothing.
            pUnit->GetMoveCtrl()->MoveTo(912, 3000, -1, 0, 0, 0);
            pUnit->SetActionState(ACTION_STATE_JUMP);
            ASSERT_TRUE(pUnit->IsInMovingAction());
        }
        // The order count is a running total, so the test compares it before and after the call.
        // The area is reported as not clear in both passes: an order only starts the unit on its
        // way, and a jumping unit is still there.
        const int64_t nOrders = GetExecutedOrderCount();
        EXPECT_FALSE(pDoor->ClearGateArea(true, false, false)) << bMoving;
        EXPECT_EQ(GetExecutedOrderCount() - nOrders, bMoving ? 0 : 1) << bMoving;
        pUnit->RemoveFromLevel(1);
    }
}

TEST_F(CPassiveTest, ALockedDoorRefusesToOpenUntilUnlocked)
{
    auto* pDoor = Place<CGate>("Door", 1000, 1000);
    pDoor->SetLocked(true);
    EXPECT_FALSE(pDoor->TryOpen());
    // A refused opening must leave no trace: the mask covers the motion bits together, so neither
    // a running motion nor a pending one may remain.
    EXPECT_FALSE(pDoor->HasFlag(GATE_MOTION_BITS));
    pDoor->SetLocked(false);
    EXPECT_TRUE(pDoor->TryOpen());
    EXPECT_TRUE(pDoor->HasFlag(GATE_OPENING));
}

TEST_F(CPassiveTest, AContainerOpensThroughItsAnimationAndRefusesWithoutRules)
{
    auto* pChest = Place<CContainer>("LootChest", 1000, 1000);
    auto* pKnight = Place<CUnitBase>("Knight", 1500, 1500);
    // It starts as true so that the refused request is seen to write false. RequestOpen returns 0
    // both when it refuses and when it opens the chest, so the caller has to read the outcome from
    // this argument.
    bool bOpening = true;
    EXPECT_EQ(pChest->RequestOpen(pKnight, true, false, bOpening), 0) << "no rules script: refused";
    EXPECT_FALSE(bOpening);
    EXPECT_FALSE(pChest->HasFlag(CONTAINER_OPENED_ONCE));
    // The second argument is now false, and the chest opens without asking the rules script. In
    // the call before it was true, and the missing script meant a refusal.
    EXPECT_EQ(pChest->RequestOpen(pKnight, false, false, bOpening), 0);
    EXPECT_TRUE(bOpening);
    EXPECT_EQ(pChest->Open(), 0) << "a second opening does not restart";
    Turns(*pChest, 7);
    EXPECT_TRUE(pChest->HasFlag(CONTAINER_OPEN)) << "six steps, and the last";
    pChest->Close();
    EXPECT_TRUE(pChest->HasFlag(CONTAINER_CLOSING));
}

TEST_F(CPassiveTest, AnArmedTrapHoldsTheFirstUnitThatTouchesItButNeverItsOwner)
{
    auto* pTrap = Place<CTrap>("SpikeTrap", 1000, 1000);
    auto* pOwner = Place<CUnitBase>("Knight", 1010, 1000);
    // Six turns are the span in which the armed trap further down catches its victim. The two
    // checks that nothing happens therefore wait just as long, or they might pass merely because
    // the trap had not looked yet.
    Turns(*pTrap, 6);
    EXPECT_FALSE(pTrap->HasFlag(TRAP_TRIGGERED)) << "an unarmed trap stays";
    // The last argument lengthens the hold. The trap later reports 25 turns, which is 20 of its
    // own and these 5.
    pTrap->Activate(pOwner, 0, 5);
    Turns(*pTrap, 6);
    EXPECT_FALSE(pTrap->HasFlag(TRAP_TRIGGERED)) << "the owner never springs it";
    const uint8_t anDir[3] = {};
    // The owner is moved far away, so that the knight placed next is the one unit in reach and
    // must be the victim.
    pOwner->SetPosition({3000, 3000, GROUND}, anDir);
    auto* pVictim = Place<CUnitBase>("Knight", 990, 1000);
    // The loop ends in the very turn the trap springs, so the hold time is read before it has
    // begun to run down. The 40 turns that follow are more than the hold of 25.
    for (int i = 0; i < 6 && !pTrap->HasFlag(TRAP_TRIGGERED); ++i)
        pTrap->UpdateTurn();
    ASSERT_TRUE(pTrap->HasFlag(TRAP_TRIGGERED));
    EXPECT_EQ(pTrap->GetVictim(), pVictim);
    EXPECT_EQ(pTrap->GetHoldTurns(), 25) << "hold time and bonus";
    Turns(*pTrap, 40);
    EXPECT_FALSE(pTrap->HasFlag(TRAP_TRIGGERED | TRAP_ARMED)) << "after the hold it rests, unarmed";
    EXPECT_EQ(pTrap->GetVictim(), nullptr);
}

namespace {

constexpr int RULES_OBJECT_MISSILE = 13;

// What the test's rules command 13 saw of an object's missile: the rules value and the first rules
// value of the missile's block.
struct SObjectMissileRules {
    int nCalls = 0;
    int32_t nRulesValue = 0;
    int32_t nFirstBlockWord = 0;
};
// The rules command is a plain function and can hold no state of its own, so it leaves what it saw
// in this one shared record. A test clears the record before it counts calls.
SObjectMissileRules& ObjectMissileRules()
{
    static SObjectMissileRules s_rules;
    return s_rules;
}
int NativeObjectMissile(uint8_t*, uint32_t, uint32_t nRulesValue, uint32_t, uint32_t nMissileBlock)
{
    ++ObjectMissileRules().nCalls;
    ObjectMissileRules().nRulesValue = static_cast<int32_t>(nRulesValue);
    // The script hands the block over as an address in a 32-bit word, which is widened before it
    // becomes a pointer. Zero means no block, and the recorded word then keeps its old value. Only
    // the first four bytes are copied.
    if (nMissileBlock)
        std::memcpy(&ObjectMissileRules().nFirstBlockWord, reinterpret_cast<const void*>(static_cast<uintptr_t>(nMissileBlock)), 4);
    return 0;
}

} // namespace

TEST_F(CPassiveTest, ATrapOfItsOwnBlockHandsItsMissileTheBlocksRulesValues)
{
    // Being static, the command is appended once in the life of the program, and a repeated run of
    // the test uses the same index again.
    static const int s_nNative = AppendNative(NativeCallback<&NativeObjectMissile>(), 5);
    CRulesScriptHost rules;
    rules.Start(RULES_OBJECT_MISSILE + 1, {{RULES_OBJECT_MISSILE, s_nNative, 5}}, {0x5e9, 1, 1, {13}});
    ObjectMissileRules() = SObjectMissileRules();
    SetActiveRadius(0);
    m_level.UpdateTurn();
    auto* pTrap = Place<CTrap>("SpikeTrap", 1000, 1000);
    // The trap's block is laid out as 32-bit words, and the block of its missile lies inside it
    // from TRAP_WORD_MISSILE_BLOCK on. The words not set below stay zero.
    std::vector<int32_t> arrBlock(TRAP_BLOCK_WORDS, 0);
    arrBlock[TRAP_WORD_POWER] = 30;
    arrBlock[TRAP_WORD_MISSILE] = static_cast<int32_t>(Id("Arrow"));
    arrBlock[TRAP_WORD_MISSILE_BLOCK] = 0x7AB;
    // offsetof counts bytes and the array counts words, hence the division by 4. The result is the
    // field's place within the missile's part of the trap's block.
    arrBlock[TRAP_WORD_MISSILE_BLOCK + offsetof(SMissileParams, m_nLaunchMode) / 4] = MISSILE_LAUNCH_FLYING;
    pTrap->SetFromItem(reinterpret_cast<const uint8_t*>(arrBlock.data()), 1, CSStringW());
    // The trap has no owner here, and its power gets a bonus of 4. With the 30 from the block, the
    // rules command must see 34.
    pTrap->Activate(nullptr, 4, 0);
    const int64_t nLaunched = CMissile::GetLaunchedCount();
    Place<CUnitBase>("Knight", 990, 1000);
    // The loop stops at the first call of the command, so that the trap gets no further turns once
    // it has been heard.
    for (int i = 0; i < 6 && !ObjectMissileRules().nCalls; ++i)
        pTrap->UpdateTurn();
    // The host is stopped before the checks, because a failing ASSERT leaves the test at once and
    // would skip the call.
    rules.Stop();
    ASSERT_EQ(ObjectMissileRules().nCalls, 1);
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched + 1);
    EXPECT_EQ(ObjectMissileRules().nRulesValue, 34) << "the trap's power and its bonus";
    EXPECT_EQ(ObjectMissileRules().nFirstBlockWord, 0x7AB) << "the missile's block begins with the trap's rules values";
}

// A trap's missile is marked as a trap's, to push a body it fells straight up after a trap of single use
// and not at all after one that holds its victim.
TEST_F(CPassiveTest, ATrapsMissileIsMarkedForThePushOfTheBodyItFells)
{
    SetActiveRadius(0);
    m_level.UpdateTurn();
    const struct {
        int32_t nMode;
        uint32_t nFlags;
    } cases[] = {{1, MISSILE_STATE_FROM_TRAP | MISSILE_STATE_STRAIGHT_UP}, {0, MISSILE_STATE_FROM_TRAP}};
    // The traps stand at x 1000 and x 3048, so the search for the second missile looks in another
    // cell than the one that holds the first.
    int x = 1000;
    for (const auto& c : cases) {
        auto* pTrap = Place<CTrap>("SpikeTrap", x, 1000);
        std::vector<int32_t> arrBlock(TRAP_BLOCK_WORDS, 0);
        arrBlock[TRAP_WORD_MODE] = c.nMode;
        arrBlock[TRAP_WORD_MISSILE] = static_cast<int32_t>(Id("Arrow"));
        arrBlock[TRAP_WORD_MISSILE_BLOCK + offsetof(SMissileParams, m_nLaunchMode) / 4] = MISSILE_LAUNCH_FLYING;
        // The search below looks through the trap's own cell only. A speed of 1 keeps the missile
        // from leaving it before it is found.
        arrBlock[TRAP_WORD_MISSILE_BLOCK + offsetof(SMissileParams, m_nSpeed) / 4] = 1;
        pTrap->SetFromItem(reinterpret_cast<const uint8_t*>(arrBlock.data()), 1, CSStringW());
        pTrap->Activate(nullptr, 0, 0);
        Place<CUnitBase>("Knight", x - 10, 1000);
        // A trap that springs is no longer armed, so the loop ends in the turn that launched the
        // missile.
        for (int i = 0; i < 6 && pTrap->HasFlag(TRAP_ARMED); ++i)
            pTrap->UpdateTurn();
        const CMissile* pMissile = nullptr;
        CObjectsListIterator iterator(*m_level.GetCell(x >> OBJECT_CELL_SHIFT, 0), false);
        // The cell also holds the trap and the knight, so the class id is checked before the cast.
        // The row is given as 0 because both traps stand at y 1000.
        while (CStoreable* pObject = iterator.Next()) {
            if (pObject->GetClassId() == CLASS_ID_MISSILE)
                pMissile = static_cast<const CMissile*>(pObject);
        }
        ASSERT_NE(pMissile, nullptr) << c.nMode;
        EXPECT_EQ(pMissile->GetFlags() & (MISSILE_STATE_FROM_TRAP | MISSILE_STATE_STRAIGHT_UP), c.nFlags) << c.nMode;
        x += 2048;
    }
}

TEST_F(CPassiveTest, ATeleportCarriesAUnitToItsTargetTeleport)
{
    // The templates are replaced before the teleports are placed, so that both are made from the
    // new set and find the rules that let a traveller in.
    LoadTeleportRules();
    auto* pFrom = Place<CTeleport>("Gateway", 500, 500);
    auto* pTo = Place<CTeleport>("Gateway", 3000, 3000);
    pFrom->SetTargetTeleport(pTo);
    ASSERT_EQ(pFrom->GetState(), TELEPORT_STATE_READY);
    auto* pKnight = Place<CUnitBase>("Knight", 510, 500);
    // Only the first teleport is given turns, yet both change state: the one that sends its
    // traveller off also locks the other for the arrival.
    Turns(*pFrom, 6);
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_DEPARTED);
    EXPECT_EQ(pTo->GetState(), TELEPORT_STATE_ARRIVAL_LOCK);
    // The arrival is a step of its own for the whole level. It sets the traveller down at the
    // target, makes the sender ready again and leaves the receiver resting.
    CompleteTeleportArrivals(m_level);
    EXPECT_EQ(pKnight->GetPosition().x, 3000);
    EXPECT_EQ(pKnight->GetPosition().y, 3000);
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_READY);
    EXPECT_EQ(pTo->GetState(), TELEPORT_STATE_RESTING);
}

TEST_F(CPassiveTest, ATeleportToALevelTheGameLacksKeepsItsTravellerWaitingWhereItStands)
{
    LoadTeleportRules();
    auto* pFrom = Place<CTeleport>("Gateway", 500, 500);
    pFrom->SetTargetPoint({1000, 1000, GROUND}, 0, &m_level);
    ASSERT_EQ(pFrom->GetState(), TELEPORT_STATE_READY);
    auto* pKnight = Place<CUnitBase>("Knight", 510, 500);
    CReportCapture capture;
    Turns(*pFrom, 6);
    EXPECT_FALSE(CReportCapture::Contains("which this game does not have")) << "waiting is no fault";
    // The teleport stops one state short of the journey in the test before: it has taken note of
    // its traveller but never departs, and the knight keeps its x of 510.
    EXPECT_EQ(pFrom->GetState(), TELEPORT_STATE_ENTERED);
    EXPECT_EQ(pFrom->GetTraveller(), pKnight);
    EXPECT_EQ(pKnight->GetPosition().x, 510);
}

// Two stones launched alike roll alike; a rolling stone slows to a stop on flat ground.
TEST_F(CPassiveTest, ARollingStoneIsDeterministicAndStopsOnFlatGround)
{
    // The results are given relative to the start, so that runs on different rows can be compared:
    // the turns until the stop, the way along x and the drift along y. The fine position counts
    // hundredths of a unit, so a start at 1000 is 100000.
    auto run = [this](int y) {
        auto* pStone = Place<CRollingStone>("Boulder", 1000, y);
        // A full turn has 256 steps, so 64 is a quarter turn, which is the way of growing x.
        pStone->Launch(true, 64);
        EXPECT_TRUE(pStone->IsRolling());
        int nTurns = 0;
        while (pStone->IsRolling() && nTurns < 300)
            pStone->UpdateTurn(), ++nTurns;
        EXPECT_FALSE(pStone->IsRolling());
        return std::vector<int>{nTurns, pStone->GetFineX() - 100000, pStone->GetPosition().y - y};
    };
    const std::vector<int> first = run(1000);
    EXPECT_GT(first[1], 0) << "it rolled east";
    // The second track lies 2000 further along y, well away from the first stone, which still
    // rests at the end of its own. Equal vectors mean that neither the place nor an earlier roll
    // has changed the outcome.
    EXPECT_EQ(run(3000), first);
}

// A stone is placed and rolls with its centre off the ground (straight up on flat ground), not at its foot.
TEST_F(CPassiveTest, AStonesCentreStandsItsHeightLessThreeAboveFlatGround)
{
    auto* pStone = Place<CRollingStone>("Boulder", 1000, 1000);
    // With a height of 3 or less the centre would not lie above the ground, and the expected value
    // would say nothing.
    ASSERT_GT(pStone->GetMeshHeight(), 3);
    const int nCentre = GROUND + pStone->GetMeshHeight() - 3;
    EXPECT_EQ(pStone->GetPosition().z, nCentre);
    pStone->Launch(true, 64);
    pStone->UpdateTurn();
    EXPECT_EQ(pStone->GetPosition().z, nCentre);
    EXPECT_EQ(pStone->GetPosition().y, 1000);
}

TEST_F(CPassiveTest, AStoneRunningIntoAnotherHandsItsVelocityOn)
{
    auto* pHitter = Place<CRollingStone>("Boulder", 1000, 1000);
    auto* pResting = Place<CRollingStone>("Boulder", 1100, 1000);
    pHitter->Launch(true, 64);
    // The velocity is read after the launch and before the hit, as Collide changes the stone that
    // rolls as well. Collide is called directly, so no turn of rolling slows the stone in between.
    const int nVelX = pHitter->GetVelX(), nVelY = pHitter->GetVelY();
    ASSERT_GT(nVelX, 3000);
    pHitter->Collide(*pResting);
    EXPECT_TRUE(pResting->IsRolling());
    EXPECT_EQ(pResting->GetVelX(), nVelX);
    EXPECT_EQ(pResting->GetVelY(), nVelY);
    EXPECT_LT(pHitter->GetVelX(), nVelX) << "the impulse along the line of centres is taken off";
}

// A strike at once pushes the stone away from its shooter, a flying shot along its heading when it hit
// with a kind, anything else away from the missile.
TEST_F(CPassiveTest, AMissilePushesAStoneByHowItStruck)
{
    auto* pStone = Place<CRollingStone>("Boulder", 2000, 2000);
    auto* pShooter = Place<CUnitBase>("Knight", 2000, 1500);
    // Launches a missile of the given mode at the given place, with the knight as its shooter. The
    // place is passed as both points of the launch, so that the heading comes from the angles
    // alone. The returned reference keeps the missile alive for the checks.
    const auto missileOf = [&](int32_t nMode, const CSPoint3D& at, const uint8_t (&anDir)[3]) {
        SMissileParams block{};
        block.m_nLaunchMode = nMode;
        block.m_nSpeed = 40;
        CRef<CMissile> missile(new CMissile);
        missile->LaunchFromObject(reinterpret_cast<const int32_t*>(&block), Id("Arrow"), &m_level, pShooter, 0, nullptr,
                                  at, at, anDir);
        return missile;
    };
    const uint8_t anEast[3] = {64, 0, 0};
    // The strike lies 500 away along x and the shooter 500 away along y. A push worked out from
    // the missile's place would give another angle, so the check can tell the two apart.
    CRef<CMissile> strike = missileOf(MISSILE_LAUNCH_INSTANT, {2500, 2000, GROUND}, anEast);
    EXPECT_EQ(pStone->PushDirection(*strike, 1), GetAngleFromTo(2000, 2000, 2000, 1500)) << "away from the shooter";
    // This missile also lies off its own line of flight: it stands at y 2300 but heads along x.
    // The two checks below differ only in the kind of hit, and the push changes from the flight's
    // yaw to the line between stone and missile.
    CRef<CMissile> arrow = missileOf(MISSILE_LAUNCH_FLYING, {2000, 2300, GROUND + 100}, anEast);
    ASSERT_EQ(arrow->GetFlightKind(), MISSILE_FLIGHT_STRAIGHT);
    EXPECT_EQ(pStone->PushDirection(*arrow, 1), arrow->GetYaw()) << "along the flight";
    EXPECT_EQ(pStone->PushDirection(*arrow, 0), GetAngleFromTo(2000, 2000, 2000, 2300)) << "away from the missile";
    arrow->RemoveFromLevel(1);
}

// A rolling stone crushes a crate in its way as it does a unit.
TEST_F(CPassiveTest, ARollingStoneCrushesAnObjectInItsWay)
{
    auto* pCrate = Place<CPassive>("Crate", 1140, 1000);
    auto* pStone = Place<CRollingStone>("Boulder", 1000, 1000);
    pStone->Launch(true, 64);
    // Only the stone takes turns, so the crate can lose its alive flag through nothing but the
    // stone. The limit of 30 turns ends the loop if the two never meet.
    for (int nTurn = 0; nTurn < 30 && pCrate->HasFlag(OBJECT_FLAG_ALIVE); ++nTurn)
        pStone->UpdateTurn();
    EXPECT_FALSE(pCrate->HasFlag(OBJECT_FLAG_ALIVE));
}

TEST_F(CPassiveTest, ANightLampIsLitAtNightAndUnlitByDay)
{
    SDayCycle day;
    struct SCase {
        // Night runs across midnight, so it needs two rows: 2400 lies after dusk at 1920 and 200
        // before dawn at 640. The row for 1280 lies between the two points.
        int nClock;
        bool bLit;
    } const aCases[] = {{1280, false}, {2400, true}, {200, true}};
    for (const SCase& c : aCases) {
        // The clock is set before the lamp is placed. No turn follows, so the lamp must take its
        // light from the hour at which it enters the level.
        day.env.m_nDayClock = c.nClock;
        auto* pLamp = Place<CPassive>("Lamp", 1000, 1000);
        EXPECT_EQ(pLamp->HasFlag(PASSIVE_STATE_LIT), c.bLit) << c.nClock;
    }
}

} // namespace

namespace {

// An object written as an archive's object and read back (null when the archive failed).

} // namespace

TEST_F(CPassiveTest, ALampWithoutAnEffectOfItsOwnShowsItsLightOnItsModel)
{
    SDayCycle day;
    for (const bool bNight : {false, true}) {
        day.env.m_nDayClock = bNight ? 2400 : 1280;
        auto* pLamp = Place<CPassive>("Lamp", bNight ? 1500 : 1000, 1000);
        ASSERT_EQ(pLamp->HasFlag(PASSIVE_STATE_LIT), bNight);
        // The entity has to be finished before it can be read; without this the getter may have
        // nothing to hand out yet.
        pLamp->GetEntityHolder().Finish();
        c_ENTITY* pModel = pLamp->GetEntityHolder().GetFinishedEntity();
        ASSERT_NE(pModel, nullptr);
        ASSERT_EQ(pLamp->GetEntityHolder().GetParticleEffect(), nullptr);
        // The bit is set by hand in both passes. By day RefreshLook then has something to clear,
        // so the check cannot pass merely because the bit was never there.
        pModel->m_nFlags |= 0x10000u;
        pLamp->RefreshLook(1, 1);
        EXPECT_EQ((pModel->m_nFlags & 0x10000u) != 0, bNight) << "an unlit lamp's new look is dark";
    }
}

TEST_F(CPassiveTest, ContainersAndArtefactsKeepTheirItemsThroughTheStoredForm)
{
    CRef<CContainer> chest;
    // Attach is used for an object that was just created, Share for one that somebody else already
    // holds, as in the follower tests below. Choosing the wrong one would upset the count of
    // references.
    chest.Attach(static_cast<CContainer*>(CreateObjectFromParamsBound(Id("LootChest"))));
    CInventoryItem item;
    const uint8_t aEmpty[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
    item.SetEquipment(Id("Sword"), aEmpty, 0, 0, 0);
    ASSERT_EQ(AddItemToArray(item, chest->GetItems(), CSStringW(), chest->GetNextEntryId()), 0);
    CRef<CStoreable> loaded = LoadObject(StoreObject(*chest));
    ASSERT_TRUE(loaded);
    auto& copy = static_cast<CContainer&>(*loaded);
    ASSERT_EQ(copy.GetItems().size(), 1u);
    EXPECT_EQ(copy.GetItems()[0].m_nTemplateId, Id("Sword"));
    // The counter has to be stored along with the items. One item has been added and the next id
    // is 2; if the copy began anew, a later item could get an id that is already in use.
    EXPECT_EQ(copy.GetNextEntryId(), 2);

    CRef<CEquipmentArtefact> sword;
    sword.Attach(static_cast<CEquipmentArtefact*>(CreateObjectFromParams(Id("SwordArtefact"), 255, -1)));
    uint8_t aBlock[ITEM_EQUIPMENT_BLOCK_SIZE];
    // The bytes grow by 7 and wrap round at 256, so neighbours differ. A block read back shifted,
    // cut short or left at zero would not compare equal.
    for (int i = 0; i < ITEM_EQUIPMENT_BLOCK_SIZE; ++i)
        aBlock[i] = static_cast<uint8_t>(i * 7);
    sword->SetFromItem(Id("SwordArtefact"), Id("Sword"), aBlock);
    // The variable is used again, which lets go of the chest read back above. The reference named
    // copy must not be used from here on.
    loaded = LoadObject(StoreObject(*sword));
    ASSERT_TRUE(loaded);
    auto& dropped = static_cast<CEquipmentArtefact&>(*loaded);
    EXPECT_EQ(dropped.GetEquipmentParamsId(), Id("Sword"));
    EXPECT_EQ(std::memcmp(dropped.GetEquipmentBlock(), aBlock, sizeof(aBlock)), 0);
}

TEST_F(CPassiveTest, TeleportsTrapsAndArtefactsTintTheirModels)
{
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    const struct {
        const char* szName;
        uint32_t nClassId;
        uint32_t nTint;
    } aCases[] = {
        {"RedGateway", CLASS_ID_TELEPORT, 0xFFFF0000u},
        {"GreenTrap", CLASS_ID_TRAP, 0x8000FF00u},
        {"BluePotion", CLASS_ID_POTION_ARTEFACT, 0xFF0000FFu},
        {"GreyFormula", CLASS_ID_ALCHEMY_FORMULA_ARTEFACT, 0x40808080u},
    };
    for (const auto& c : aCases)
        AddObjectTemplate(writer, nGroup, c.szName, c.nClassId, "Tinted.vdf", {{35, static_cast<int32_t>(c.nTint)}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);

    // A missing model gives an empty list, which equals no list of four values, so the check fails
    // instead of reading through null.
    const auto tint = [](CStoreable& object) {
        object.GetEntityHolder().Finish();
        auto* pModel = static_cast<c_ENTITY_MODEL*>(object.GetEntityHolder().GetFinishedEntity());
        return pModel ? std::vector<float>(pModel->m_afTint, pModel->m_afTint + 4) : std::vector<float>();
    };
    // The params hold alpha in the top byte, while the model keeps red, green, blue and alpha in
    // that order. 0x8000FF00 becomes 0, 1, 0 and 128/255, about 0.5. The lists are compared
    // exactly, so the division has to match the engine's.
    const auto floats = [](uint32_t nArgb) {
        return std::vector<float>{float((nArgb >> 16) & 0xFF) / 255.0f, float((nArgb >> 8) & 0xFF) / 255.0f,
                                  float(nArgb & 0xFF) / 255.0f, float(nArgb >> 24) / 255.0f};
    };
    for (const auto& c : aCases) {
        CRef<CStoreable> object;
        object.Attach(static_cast<CStoreable*>(CreateObjectFromParamsBound(Id(c.szName))));
        ASSERT_NE(object.Get(), nullptr) << c.szName;
        EXPECT_EQ(tint(*object), floats(c.nTint)) << c.szName << ": a new entity takes the tint";
    }

    // A potion set down from the inventory takes the tint of its own block, also on an entity made later.
    CRef<CPotionArtefact> potion;
    potion.Attach(static_cast<CPotionArtefact*>(CreateObjectFromParamsBound(Id("BluePotion"))));
    std::vector<int32_t> arrBlock(71, 0);
    // Word 5 of a potion's block holds the tint. 0xFF102030 differs from the blue of the template,
    // so the check shows which of the two the model follows.
    arrBlock[5] = static_cast<int32_t>(0xFF102030u);
    potion->SetFromItem(reinterpret_cast<const uint8_t*>(arrBlock.data()), 1, CSStringW());
    EXPECT_EQ(tint(*potion), floats(0xFF102030u));
    // Hiding the potion takes its entity away, and the tint helper then has a new one made. The
    // colour must come from the potion itself, since the tinted model is gone.
    potion->OnShowHide(0);
    EXPECT_EQ(tint(*potion), floats(0xFF102030u));
}

TEST_F(CPassiveTest, AStoredItemCountBeyondTheBytesLeftIsRefused)
{
    CRef<CContainer> chest;
    chest.Attach(static_cast<CContainer*>(CreateObjectFromParamsBound(Id("LootChest"))));
    std::vector<uint8_t> arrBytes = StoreObject(*chest);
    // The item count stands before the grow step, the next entry id, the guard and the mask.
    const size_t nCountAt = arrBytes.size() - 20;
    const int32_t nHuge = 0x10000000;
    std::memcpy(&arrBytes[nCountAt], &nHuge, sizeof(nHuge));
    // The capture also keeps reports of the refused load away from the hook that was set before,
    // where an expected failure would look like a real one.
    CReportCapture capture;
    EXPECT_FALSE(LoadObject(arrBytes));
}

namespace {

// Passive objects whose params name more: a torch and a boulder with a follower (params word 18), a
// potion used by touch, and a table whose model carries a sub-object at shift entry 13.
class CPassiveFollowerTest : public CPassiveTest {
protected:
    void SetUp() override
    {
        // The base class prepares the level and its templates first. The templates are then
        // replaced by a larger set, so a test of this class finds the demo's objects as well as
        // those added here.
        CPassiveTest::SetUp();
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // The templates below refer to the spark by id while the file is still being written, so
        // the id is asked of the writer. Id() answers only for templates that have been read.
        m_nSpark = static_cast<uint32_t>(EarlierTemplateId(writer, nGroup, "Spark"));
        const auto nSpark = static_cast<int32_t>(m_nSpark);
        AddObjectTemplate(writer, nGroup, "Torch", CLASS_ID_PASSIVE, "Lamp.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 40}, {PASSIVE_WORD_DYNAMIC, nSpark}, {PASSIVE_WORD_NIGHT_LIGHT, 100}});
        AddObjectTemplate(writer, nGroup, "DustyBoulder", CLASS_ID_ROLLING_STONE, "Boulder.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 300}, {PASSIVE_WORD_DYNAMIC, nSpark}});
        AddObjectTemplate(writer, nGroup, "Table", CLASS_ID_PASSIVE, "Table.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 20}});
        AddObjectTemplate(writer, nGroup, "NamedTable", CLASS_ID_PASSIVE, "Table.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PASSIVE_WORD_NAME_COLOUR, static_cast<int32_t>(0xFF80C0FFu)},
                           {PASSIVE_WORD_FLAGS, static_cast<int32_t>(PASSIVE_SHOWS_NAME)}});
        AddObjectTemplate(writer, nGroup, "EntryCoin", CLASS_ID_SIMPLE_PASSIVE, "Coin.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 1},
                           {PASSIVE_WORD_FLAGS, static_cast<int32_t>(PASSIVE_SUB_OBJECT_TURNS_WITH_ENTRY)}});
        AddObjectTemplate(writer, nGroup, "BreakableCrate", CLASS_ID_PASSIVE, "Crate.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PASSIVE_WORD_FLAGS, static_cast<int32_t>(PASSIVE_BREAKABLE)}});
        AddObjectTemplate(writer, nGroup, "UnhousedTable", CLASS_ID_PASSIVE, "Table.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PASSIVE_WORD_FLAGS, static_cast<int32_t>(PASSIVE_NO_HOUSE_LINK)}});
        AddObjectTemplate(writer, nGroup, "StillMarker", CLASS_ID_PASSIVE, "Table.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PASSIVE_WORD_FLAGS, static_cast<int32_t>(PASSIVE_STILL_WORLD_ONLY)}});
        // The buoy and the raft are both fitted to the surface and differ in the water flag alone.
        // The water test compares what the two store for the same height.
        AddObjectTemplate(writer, nGroup, "Buoy", CLASS_ID_PASSIVE, "Table.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PASSIVE_WORD_FLAGS, static_cast<int32_t>(PASSIVE_ON_WATER)},
                           {PARAMS_WORD_PLACEMENT_FLAGS, static_cast<int32_t>(GROUND_FIT_SURFACE)}});
        AddObjectTemplate(writer, nGroup, "Raft", CLASS_ID_PASSIVE, "Table.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PARAMS_WORD_PLACEMENT_FLAGS, static_cast<int32_t>(GROUND_FIT_SURFACE)}});
        AddObjectTemplate(writer, nGroup, "TouchPotion", CLASS_ID_POTION_ARTEFACT, "Potion.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 1},
                           {PASSIVE_WORD_FLAGS, PASSIVE_TOUCHABLE | PASSIVE_CONSUMED_BY_TOUCH | PASSIVE_RAISES_USE_EVENT}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        // The table's model gets a single shift entry, of kind 13, at 40 along x and 50 up. A coin
        // on a table at x 1000 therefore lies at x 1040, and a second sub-object finds no place.
        CGameMeshParams::SSlot slot;
        slot.locatorKind = 13;
        slot.x = 40, slot.y = 0, slot.z = 50;
        slot.angle0 = ENTRY_TURN;
        slot.angle1 = ENTRY_TILT;
        GetMeshParamsStore().AddMeshParams(MakeMeshParams("Table.vdf", 32, 32, 40, {slot}));
    }
    uint32_t m_nSpark = 0;
    // The turn of the table's shift entry 13.
    static constexpr uint8_t ENTRY_TURN = 32;
    // Only equipment takes this tilt; a coin that turns with the entry still lies level.
    static constexpr uint8_t ENTRY_TILT = 8;
};

TEST_F(CPassiveFollowerTest, ALightCarriesItsFollowerSwitchedWithTheLightAndLetsGoWhenRemoved)
{
    SDayCycle day;
    struct SCase {
        int nClock;
        bool bLit;
    } const aCases[] = {{1280, false}, {2400, true}};
    for (const SCase& c : aCases) {
        day.env.m_nDayClock = c.nClock;
        auto* pTorch = Place<CPassive>("Torch", 1000, 1000);
        auto* pFollower = static_cast<CDynamic*>(pTorch->GetDynamic());
        ASSERT_NE(pFollower, nullptr);
        EXPECT_EQ(pFollower->GetSource(), pTorch);
        EXPECT_EQ(pFollower->HasFlag(DYNAMIC_FLAG_SWITCHED_OFF), !c.bLit) << c.nClock;
        // A reference of the test's own keeps the follower alive once the torch lets go of it, so
        // that its source can still be read.
        CRef<CStoreable> hold;
        hold.Share(pFollower);
        pTorch->RemoveFromLevel(1);
        EXPECT_EQ(pTorch->GetDynamic(), nullptr);
        EXPECT_EQ(pFollower->GetSource(), nullptr) << "unlinked, so the two do not keep each other alive";
    }
}

// Out of the active area a light's follower still takes its turns with the light's look update, and the
// light counts as drawn for a second after the engine drew it without the world's countdown changing.
TEST_F(CPassiveFollowerTest, ADormantLightKeepsItsFollowerGoingAndDrawingLeavesTheWorldAlone)
{
    SDayCycle day;
    day.env.m_nDayClock = 2400;
    auto* pTorch = Place<CPassive>("Torch", 1000, 1000);
    auto* pFollower = static_cast<CDynamic*>(pTorch->GetDynamic());
    ASSERT_NE(pFollower, nullptr);
    // The torch's own turn is never called. The follower's countdown falls from 5 to 4 through
    // UpdateVisual alone, which shows who gives it its turn.
    pFollower->SetShownCountdown(5);
    pTorch->UpdateVisual();
    EXPECT_EQ(pFollower->GetShownCountdown(), 4) << "the follower's turn came with the light's";

    EXPECT_FALSE(pTorch->IsDrawnLately());
    // The call goes through the engine's owner interface, as it does when the engine itself draws
    // the entity.
    c_ENTITYOWNER& owner = *pTorch;
    EXPECT_EQ(owner.OnEntityRendered(0), 1);
    EXPECT_TRUE(pTorch->IsDrawnLately());
    EXPECT_EQ(pTorch->GetShownCountdown(), 0) << "what a viewer draws never steers the world";
    const int nTurn = GetSession().m_nGameTurn;
    // The game rate is the number of turns in a second, so the clock is moved on by one second
    // without playing the turns. It is put back at the end, because the session outlives this
    // test.
    GetSession().m_nGameTurn = nTurn + GetSession().m_nGameRate;
    EXPECT_FALSE(pTorch->IsDrawnLately()) << "a second later";
    GetSession().m_nGameTurn = nTurn;
}

TEST_F(CPassiveFollowerTest, ARollingStoneDragsItsDustAlongAndLetsItGoWhenItStops)
{
    auto* pStone = Place<CRollingStone>("DustyBoulder", 1000, 1000);
    EXPECT_EQ(pStone->GetDynamic(), nullptr) << "a resting stone carries no follower";
    EXPECT_EQ(pStone->GetEffect(), nullptr);
    pStone->Launch(true, 64);
    CRef<CStoreable> dust;
    // The stone drops its effect when it stops. This reference keeps the dust in existence, so
    // that its flag can be checked after that.
    dust.Share(pStone->GetEffect());
    ASSERT_NE(dust.Get(), nullptr);
    Turns(*pStone, 5);
    EXPECT_EQ(dust->GetPosition().x, pStone->GetPosition().x) << "the dust follows the stone";
    for (int i = 0; i < 300 && pStone->IsRolling(); ++i)
        pStone->UpdateTurn();
    ASSERT_FALSE(pStone->IsRolling());
    EXPECT_EQ(pStone->GetEffect(), nullptr);
    EXPECT_TRUE(dust->HasFlag(DYNAMIC_FLAG_LET_GO));
}

TEST_F(CPassiveFollowerTest, AnArtefactShowsItsUseEffectWhenTakenAndStaysWhenNoScriptAcceptsItsTouch)
{
    auto* pPotion = Place<CPotionArtefact>("TouchPotion", 1000, 1000);
    EXPECT_EQ(pPotion->GetUseEffectParamsId(), 0u) << "no block of its own and none in the params";
    std::vector<int32_t> arrBlock(71, 0);
    // Word 6 of the potion's block names the effect shown on use. The template names none, so the
    // id read next can only come from the block.
    arrBlock[6] = static_cast<int32_t>(m_nSpark);
    pPotion->SetFromItem(reinterpret_cast<const uint8_t*>(arrBlock.data()), 1, CSStringW());
    EXPECT_EQ(pPotion->GetUseEffectParamsId(), m_nSpark);
    const int nObjects = m_level.CountObjects();
    pPotion->FireUseEvent(nullptr);
    EXPECT_EQ(m_level.CountObjects(), nObjects + 1) << "the use effect";

    auto* pKnight = Place<CUnitBase>("Knight", 1010, 1000);
    // The call reports the touch as handled although the potion stays. Its flags say that a touch
    // uses it up, but that needs a script that accepts the event.
    EXPECT_EQ(pPotion->OnTouched(pKnight), 1);
    EXPECT_TRUE(pPotion->HasFlag(OBJECT_FLAG_LINKED)) << "no script answered the use event";
}

TEST_F(CPassiveFollowerTest, ATrapSetDownFromAnItemKeepsItsBlockAndIsFoundNearItsPlace)
{
    auto* pTrap = Place<CTrap>("SpikeTrap", 1010, 500);
    std::vector<int32_t> arrBlock(TRAP_BLOCK_WORDS, 0);
    arrBlock[TRAP_WORD_HOLD] = 7;
    arrBlock[TRAP_WORD_PICK_UP_EFFECT] = static_cast<int32_t>(m_nSpark);
    // The block is copied from an item with a count of 3, and both belong to the trap from now on.
    // The hold of 7 then stands in place of the template's value.
    pTrap->SetFromItem(reinterpret_cast<const uint8_t*>(arrBlock.data()), 3, CSStringW());
    EXPECT_EQ(pTrap->GetBlockWord(TRAP_WORD_HOLD), 7) << "its own block, not the params' default";
    EXPECT_EQ(pTrap->GetItemCount(), 3);
    const int nObjects = m_level.CountObjects();
    pTrap->SpawnPickUpEffect();
    EXPECT_EQ(m_level.CountObjects(), nObjects + 1);

    struct SCase {
        int x, y;
        bool bFound;
    } const aCases[] = {
        {1010, 500, true},
        {1030, 500, true},  // the next cell, within 64 of the edge: the trap's cell is searched too
        {1010, 566, true},  // 66 away
        {1010, 700, false},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(FindTrapNear(m_level, {c.x, c.y, GROUND}), c.bFound ? pTrap : nullptr) << c.x << ", " << c.y;
}

TEST_F(CPassiveFollowerTest, AnObjectLineWithSubObjectsPlacesThemAtTheModelsShiftEntries)
{
    // The list after the '#' is parted by commas, and the number in brackets is the turn. The
    // first coin goes to shift entry 13 and the second would go to 14.
    auto* pTable = static_cast<CPassive*>(Line("Table#Coin(64),Coin", 1000, 1000));
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(pTable->GetSubObjects().size(), 1u) << "the model has no shift entry 14 for the second";
    const SPassiveSubObject& sub = pTable->GetSubObjects()[0];
    EXPECT_EQ(sub.m_nLocator, 13);
    EXPECT_EQ(sub.m_nDirection, 64);
    ASSERT_TRUE(sub.m_pObject->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(sub.m_pObject->GetClassId(), CLASS_ID_SIMPLE_PASSIVE);
    EXPECT_EQ(sub.m_pObject->GetPosition().x, 1040);
    EXPECT_EQ(sub.m_pObject->GetYaw(), 64);
    // The table gives up its sub-objects when it leaves the level, so the coin is held here to be
    // looked at afterwards.
    CRef<CStoreable> coin;
    coin.Share(sub.m_pObject.Get());
    pTable->RemoveFromLevel(1);
    EXPECT_FALSE(coin->HasFlag(OBJECT_FLAG_LINKED)) << "it goes with the table";
}

// A sub-object turns by its own offset, or by the shift entry when its params say so (equipment takes
// the entry's tilt too); it moves, turns and rises with the object that carries it.
TEST_F(CPassiveFollowerTest, SubObjectsTakeTheirTurnByKindAndFollowTheirCarrier)
{
    const struct {
        // The three rows use the same entry and differ in whose turn counts. The plain coin keeps
        // its own 64, the second coin drops its 64 for the entry's 32, and the sword takes both
        // the 32 and the tilt of 8.
        const char* szLine;
        uint8_t nYaw, nPitch;
    } cases[] = {{"Table#Coin(64)", 64, 0},
                 {"Table#EntryCoin(64)", ENTRY_TURN, 0},
                 {"Table#Sword(4,1,0,64)", ENTRY_TURN, ENTRY_TILT}};
    int x = 1000;
    for (const auto& c : cases) {
        auto* pTable = static_cast<CPassive*>(Line(c.szLine, x, 1000));
        ASSERT_NE(pTable, nullptr) << c.szLine;
        ASSERT_EQ(pTable->GetSubObjects().size(), 1u) << c.szLine;
        CStoreable& sub = *pTable->GetSubObjects()[0].m_pObject;
        EXPECT_EQ(sub.GetYaw(), c.nYaw) << c.szLine;
        EXPECT_EQ(sub.GetDirection()[1], c.nPitch) << c.szLine;

        const CSPoint3D was = sub.GetPosition();
        const uint8_t anTurned[3] = {16, 0, 0};
        pTable->SetPosition({x + 100, 1000, pTable->GetPosition().z}, anTurned);
        EXPECT_EQ(sub.GetPosition().x, was.x + 100) << c.szLine;
        // The carrier's turn is added to the sub-object's own: 64 and 16 make 80, and 32 and 16
        // make 48. The cast wraps the sum at 256, as angles are kept in a byte. The place changes
        // by the carrier's 100 alone.
        EXPECT_EQ(sub.GetYaw(), static_cast<uint8_t>(c.nYaw + 16)) << c.szLine;
        pTable->AddHeightOffset(30);
        EXPECT_EQ(sub.GetPosition().z, was.z + 30) << c.szLine;
        x += 1000;
    }
}

// The still world (game kind 2) while it lives.
struct SStillWorld {
    // The old kind is saved before the body changes it. The destructor puts it back even when an
    // ASSERT leaves the test early, so later tests run in the kind they expect.
    SStillWorld() : nSaved(GetSession().m_nGameKind) { GetSession().m_nGameKind = GAME_KIND_STILL; }
    ~SStillWorld() { GetSession().m_nGameKind = nSaved; }
    const int nSaved;
};

TEST_F(CPassiveFollowerTest, ABreakableObjectBlocksOnlyTheSquaresItTookAndFreesOnlyThose)
{
    Place("Crate", 1000, 1000);  // squares 30 to 32 in both axes
    auto* pBreakable = Place<CPassive>("BreakableCrate", 1060, 1000);  // columns 32 to 34
    // The three points fall in columns 31, 32 and 33: the crate's alone, the one both objects
    // cover, and the breakable's alone. The crate was placed first, so the shared column belongs
    // to it.
    for (int x : {1000, 1040, 1080})
        ASSERT_TRUE(Occupied(m_level, x, 1000)) << x;
    pBreakable->RemoveFromLevel(1);
    EXPECT_FALSE(Occupied(m_level, 1080, 1000)) << "its own square is freed";
    EXPECT_TRUE(Occupied(m_level, 1040, 1000)) << "the crate's square, which it never took, stays blocked";
}

// The hero that breaks an object is busy with it while it crumbles, and free once it is gone; no other
// unit is held.
TEST_F(CPassiveFollowerTest, AnObjectInAHouseIsLinkedToItUnlessItsFlagsSayNever)
{
    auto* pHouse = Place<CHouse>("House", 1000, 1000);
    // The house is linked before anything is placed in it, so that the objects find it ready when
    // they look for a house on entering the level.
    pHouse->LinkAfterLoad();
    auto* pTable = Place<CPassive>("Table", 1010, 1000);
    auto* pUnhoused = Place<CPassive>("UnhousedTable", 990, 1000);
    EXPECT_EQ(pTable->GetLinkedObject(), pHouse->GetRootHouse());
    EXPECT_EQ(pUnhoused->GetLinkedObject(), nullptr);
    // Placing is not the only moment at which the link is looked for. A direct request shows that
    // the flag holds then too.
    pUnhoused->UpdateLinkedObject();
    EXPECT_EQ(pUnhoused->GetLinkedObject(), nullptr);
}

TEST_F(CPassiveFollowerTest, AHeroThatBreaksAnObjectIsHeldUntilItIsGone)
{
    auto* pHero = Place<CHero>("Hero", 2000, 2000);
    auto* pKnight = Place<CUnit>("Knight", 2600, 2000);
    auto* pCrate = Place<CPassive>("BreakableCrate", 2100, 2000);
    // The same crate is broken twice, first by the knight and then by the hero. Only the hero is
    // put to sleep for the length of the countdown and tied to the crate.
    pCrate->StartRemovalCountdown(pKnight, 3);
    EXPECT_EQ(pKnight->GetSleepTurns(), 0);
    pCrate->StartRemovalCountdown(pHero, 3);
    EXPECT_EQ(pHero->GetSleepTurns(), 3);
    EXPECT_EQ(pHero->m_pAttachedObject.Get(), pCrate);

    int nTurns = 0;
    while (pCrate->HasFlag(OBJECT_FLAG_LINKED) && nTurns < 10)
        pCrate->UpdateTurn(), ++nTurns;
    EXPECT_EQ(nTurns, 3);
    // The crate's going does not free the hero by itself. The hero notices in its own next turn
    // that the object has left the level, and then drops the tie and the sleep.
    pHero->UpdateTurn();
    EXPECT_EQ(pHero->m_pAttachedObject.Get(), nullptr);
    EXPECT_EQ(pHero->GetSleepTurns(), 0);

    // This countdown is long enough not to run out, so the hero can be freed only by the notice
    // that the level has gone.
    Place<CPassive>("BreakableCrate", 2300, 2000)->StartRemovalCountdown(pHero, 30);
    pHero->OnLevelRemoved(&m_level);
    EXPECT_EQ(pHero->m_pAttachedObject.Get(), nullptr) << "the object's level went";
    EXPECT_EQ(pHero->GetSleepTurns(), 0);
    pHero->ReleaseEntity(0);
}

TEST_F(CPassiveFollowerTest, ARollingStoneBlocksTheSquaresUnderItAndItsStoredSquaresAreBounded)
{
    // Wholly inside one object cell, so that the stone stands alone, without cell parts.
    auto* pStone = Place<CRollingStone>("Boulder", 1500, 1500);
    // The planar distance is the longer side plus half the shorter. Point (1560, 1500) lies in the
    // square with centre (1552, 1488), which is 52 and 12 away: 52 + 6 = 58. For (1560, 1420) the
    // sides are 76 and 52, so 76 + 26 = 102.
    struct SCase {
        int x, y;
        bool bOccupied;
    } const aCases[] = {
        {1500, 1500, true},
        {1560, 1500, true},   // the square's centre 58 away by the planar distance, within its size less 16
        {1580, 1500, false},  // 90 away
        {1560, 1420, false},  // a square its box covers, but whose centre lies 102 away
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(Occupied(m_level, c.x, c.y), c.bOccupied) << c.x << ", " << c.y;

    pStone->PlaceAt(2500, 2500);
    EXPECT_FALSE(Occupied(m_level, 1500, 1500)) << "moving frees the old squares";
    EXPECT_TRUE(Occupied(m_level, 2500, 2500));

    CRef<CStoreable> unplaced;
    // A stone that was never placed has taken no squares. Its stored list is empty, which fixes
    // where the count stands for the change made below.
    unplaced.Attach(static_cast<CStoreable*>(CreateObjectFromParamsBound(Id("Boulder"))));
    std::vector<uint8_t> arrBytes = StoreObject(*unplaced);
    const CRef<CStoreable> loaded = LoadObject(arrBytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(StoreObject(*loaded), arrBytes) << "the stored form reads back byte for byte";
    // No squares: the count and the grow step stand before the effect's reference.
    const int32_t nHuge = 0x10000000;
    // The count, the grow step and the effect's reference are four bytes each, so the count begins
    // 12 bytes before the end.
    std::memcpy(&arrBytes[arrBytes.size() - 12], &nHuge, sizeof(nHuge));
    CReportCapture capture;
    EXPECT_FALSE(LoadObject(arrBytes)) << "a square count beyond the bytes left is refused";
}

// In the still world an object's text line names what it carries, so that it can be made again.
TEST_F(CPassiveFollowerTest, AnObjectsTextLineNamesItsEquipmentAndCarriedObjects)
{
    SStillWorld still;
    struct SCase {
        const char* szLine;
        const char* szObject;
        const char* szEntry;
        int nEntryLevel, nEntryClass, nEntryTurn;
    } const aCases[] = {
        {"Sword(3,2)", "SwordArtefact", "Sword", 3, 2, 0},
        {"Table#Sword(4,1,0,64)", "Table", "Sword", 4, 1, ENTRY_TURN}, // equipment lies as the entry holds it
        {"Table#Coin(32)", "Table", "Coin", 1, 0, 32},
    };
    int x = 500;
    for (const SCase& c : aCases) {
        // The place moves on before it is used, so the objects stand at x 1000, 1500 and 2000.
        CStoreable* pObject = Line(c.szLine, x += 500, 1000);
        ASSERT_NE(pObject, nullptr) << c.szLine;
        CSStringA strText;
        ASSERT_EQ(pObject->DumpToText(strText), 1) << c.szLine;
        SStoreableLine line;
        // The text is taken apart again by the readers used for level lines, so the check does not
        // depend on how the line is spelled, only on what it brings back.
        ASSERT_GT(ReadStoreableLine(strText.GetText(), line), 0) << strText.GetText();
        SUnitCreateParams record;
        ASSERT_EQ(ParseObjectId(line.m_strName.GetText(), record), 1) << line.m_strName.GetText();
        EXPECT_EQ(record.m_nParamsId, Id(c.szObject)) << c.szLine;
        const SUnitCreateParams::SSlot& entry = record.m_aSlots[0];
        EXPECT_EQ(entry.m_nParamsId, Id(c.szEntry)) << c.szLine;
        // Level and class are compared for the sword alone, since a coin is not equipment.
        if (std::strcmp(c.szEntry, "Sword") == 0) {
            EXPECT_EQ(entry.m_nLevel, c.nEntryLevel) << c.szLine;
            EXPECT_EQ(entry.m_nClass, c.nEntryClass) << c.szLine;
        }
        EXPECT_EQ(entry.m_nExtra, c.nEntryTurn) << c.szLine;
    }
}

// Stands in for the language's table. The key is the params name with "translate" before it; this
// one key gets a text, and the others go on to the function that leaves them as they are.
int TranslateBanquet(CSStringW& strText, const char* szKey)
{
    if (std::strcmp(szKey, "translateNamedTable") != 0)
        return TranslateKeyUnchanged(strText, szKey);
    strText = CSStringW(u"Banquet table");
    return 1;
}

// The still world floats an object's name above it when its flags ask, translated where the language has
// it; the played world shows none.
TEST_F(CPassiveFollowerTest, TheStillWorldShowsTheNameOfAnObjectThatAsksForIt)
{
    EXPECT_EQ(Place<CPassive>("NamedTable", 1000, 1000)->GetNameText(), nullptr) << "not in the played world";
    SStillWorld still;
    EXPECT_EQ(Place<CPassive>("Table", 1500, 1000)->GetNameText(), nullptr) << "its flags ask for none";
    const CPassive* pNamed = Place<CPassive>("NamedTable", 2000, 1000);
    ASSERT_NE(pNamed->GetNameText(), nullptr);
    EXPECT_EQ(pNamed->GetNameText()->GetText(), "NamedTable") << "no translation: the params name";
    EXPECT_EQ(pNamed->GetNameText()->GetColor(), 0xFF80C0FFu);
    const TranslateFn pfnBefore = TranslateHook;
    // The hook is set before the object is placed, because the label takes its text when it is
    // made. The old hook is put back afterwards, as it is global and other tests read it.
    TranslateHook = &TranslateBanquet;
    EXPECT_EQ(Place<CPassive>("NamedTable", 2500, 1000)->GetNameText()->GetText(), "Banquet table");
    TranslateHook = pfnBefore;
}

// The name label takes the console's scale on its three axes when it is made; a label made earlier keeps
// its size.
TEST_F(CPassiveFollowerTest, TheNameLabelTakesTheConsolesScale)
{
    SStillWorld still;
    const c_ENTITY_TEXT* pDefault = Place<CPassive>("NamedTable", 2000, 1000)->GetNameText();
    ASSERT_NE(pDefault, nullptr);
    EXPECT_EQ(pDefault->m_vScale.x, 20.0f);
    GetConsole().Execute("Passive.NameLabelScale 2.5", false, false);
    const c_ENTITY_TEXT* pSmall = Place<CPassive>("NamedTable", 2500, 1000)->GetNameText();
    // The scale is put back before the checks, so that a failing ASSERT cannot leave later tests
    // with small labels.
    GetConsole().Execute("Passive.NameLabelScale 20", false, false);
    ASSERT_NE(pSmall, nullptr);
    EXPECT_EQ(pSmall->m_vScale.x, 2.5f);
    EXPECT_EQ(pSmall->m_vScale.y, 2.5f);
    EXPECT_EQ(pSmall->m_vScale.z, 2.5f);
    EXPECT_EQ(pSmall->m_vScale.w, 1.0f);
    EXPECT_EQ(pDefault->m_vScale.x, 20.0f);
}

// An object meant for the still world shows only there, or where the console shows such objects.
TEST_F(CPassiveFollowerTest, AnObjectOfTheStillWorldShowsOnlyThereUnlessTheConsoleShowsIt)
{
    // The marker is placed in the played world and does enter the level. The flag decides only
    // whether it is shown, so each row can ask the same object again.
    auto* pMarker = Place<CPassive>("StillMarker", 1000, 1000);
    auto* pTable = Place<CPassive>("Table", 2000, 1000);
    struct SCase {
        bool bStill;
        const char* szConsole;
        bool bShown;
    } const aCases[] = {{false, nullptr, false}, {false, "Passive.ShowStillWorldObjects 1", true}, {true, nullptr, true}};
    for (const SCase& c : aCases) {
        const int nKind = GetSession().m_nGameKind;
        if (c.bStill)
            GetSession().m_nGameKind = GAME_KIND_STILL;
        if (c.szConsole)
            GetConsole().Execute(c.szConsole, false, false);
        EXPECT_EQ(pMarker->IsShown(), c.bShown) << c.bStill << (c.szConsole != nullptr);
        EXPECT_EQ(pMarker->IsShownIn(nullptr, false), c.bShown) << c.bStill << (c.szConsole != nullptr);
        EXPECT_TRUE(pMarker->IsShownIn(nullptr, true)) << "a question that keeps hidden objects";
        EXPECT_TRUE(pTable->IsShown());
        // Each row puts the console value and the game kind back, so that the next one starts from
        // the played world with such objects hidden.
        GetConsole().Execute("Passive.ShowStillWorldObjects 0", false, false);
        GetSession().m_nGameKind = nKind;
    }
}

// An object standing on water keeps its height over the water surface through a new fit, because the
// offset it stores counts from the ground below the water.
TEST_F(CPassiveFollowerTest, AnObjectOnWaterKeepsItsHeightOverTheSurface)
{
    constexpr int SURFACE = GROUND + 200;
    CWorld lake;
    ASSERT_TRUE(ReadLevel(CLevelFileBuilder(16, 16).WaterSurface(4, 4, 8, 8, SURFACE), lake));
    struct SCase {
        const char* szName;
        // Both end up 10 above a surface that lies 200 above the ground. The buoy stores 200 + 10
        // = 210, counted from the ground, while the raft stores the plain 10. GetHeightOffset
        // answers 10 for both.
        int nStored;
    } const aCases[] = {{"Buoy", 210}, {"Raft", 10}};
    for (const SCase& c : aCases) {
        CRef<CStoreable> object;
        object.Attach(static_cast<CStoreable*>(CreateObjectFromParamsBound(Id(c.szName))));
        const uint8_t anDir[3] = {0, 0, 0};
        object->PlaceInLevel(&lake, {1536, 1536, SURFACE}, anDir, 0, 0, 0);
        object->SetHeightOffset(10);
        EXPECT_EQ(object->GetPosition().z, SURFACE + 10) << c.szName;
        EXPECT_EQ(object->GetHeightOffset(), 10) << c.szName;
        EXPECT_EQ(object->GetHeightOffsetValue(), c.nStored) << c.szName;
        // A new fit works the height out again from the stored offset. It comes out the same only
        // if the offset is counted from the level it was stored for.
        object->FitToGround(0);
        EXPECT_EQ(object->GetPosition().z, SURFACE + 10) << c.szName;
        // The object leaves the lake before the next one comes, and before the level's data are
        // unloaded below.
        object->RemoveFromLevel(1);
    }
    lake.UnloadLevelData();
}

// The follower a light carries is no object of the level's cells: it hears the level's notices through
// the light, so that hiding the light takes the follower's entity away too.
TEST_F(CPassiveFollowerTest, TheFollowerHearsTheNoticesOfTheObjectThatCarriesIt)
{
    auto* pTorch = Place<CPassive>("Torch", 1000, 1000);
    CStoreable* pFollower = pTorch->GetDynamic();
    ASSERT_NE(pFollower, nullptr);
    pFollower->GetEntityHolder().Finish();
    c_ENTITY* pEntity = pFollower->GetEntityHolder().GetFinishedEntity();
    ASSERT_NE(pEntity, nullptr);
    // The call is made on the torch, but the bit is looked for on the follower's entity, so the
    // notice must have been passed on.
    pTorch->ApplyFlag20(1);
    EXPECT_NE(pEntity->m_nFlags & ENTITY_INDOOR, 0u);
    pTorch->OnShowHide(0);
    EXPECT_EQ(pFollower->GetEntityHolder().GetFinishedEntity(), nullptr);
}

// The still world's name of an object follows it when it moves.
TEST_F(CPassiveFollowerTest, TheNameTextFollowsTheObject)
{
    SStillWorld still;
    auto* pNamed = Place<CPassive>("NamedTable", 2000, 1000);
    ASSERT_NE(pNamed->GetNameText(), nullptr);
    // The position is copied, not referred to, so the move below cannot change the value it is
    // compared with.
    const c_VECTOR before = pNamed->GetNameText()->m_vPosition;
    const uint8_t anDir[3] = {0, 0, 0};
    pNamed->SetPosition({2512, 1000, GROUND}, anDir);
    const c_VECTOR after = pNamed->GetNameText()->m_vPosition;
    // A world unit is 0.15625 of an engine unit, so the move of 512 along x shifts the text by 80.
    // The object's y stays at 1000, and the text's z stays with it.
    EXPECT_FLOAT_EQ(after.x - before.x, 512 * 0.15625f);
    EXPECT_FLOAT_EQ(after.z, before.z);
}

} // namespace
