/*
 * Tests a player's command queue: orders are queued, then a turn hands them to units, applies them
 * to the player's own interface, tells the level's scripts or drops them. A recorder stands in for
 * the unit order system, so a test sees which unit got which order. Leave commands and commands
 * aimed into a dropped level are taken out by calls of their own, and a last test stores and
 * reloads a player with its queue.
 */
#include "gamecore/App/Game/Player.h"

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/UnitOrders.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t SAVE_GAME_VERSION = 0x24015653;

// A unit (its class id holds the unit base's bits) that obeys the player of m_nOwner.
class CTestUnit : public CStoreable {
public:
    // The default owner -1 matches no player slot, so such a unit obeys nobody by ownership.
    explicit CTestUnit(int nOwner = -1) : m_nOwner(nOwner) {}
    unsigned GetClassId() const override { return CLASS_ID_UNIT; }
    int m_nOwner;
};

// Records the orders units were given, and answers each test unit's owner.
class CRecordingOrders : public IUnitOrders {
public:
    // Registers itself for the whole program, and the destructor takes it out again so that no
    // dangling pointer stays behind.
    CRecordingOrders() { SetUnitOrders(this); }
    ~CRecordingOrders() override { SetUnitOrders(nullptr); }
    int IssueCommand(CStoreable* pUnit, CCommand* pCommand, int nFlagA, int nFlagB, int nFlagC) override
    {
        // Type and target are copied at the moment of the call, because the queue lets go of the
        // command afterwards.
        m_arrIssued.push_back({pUnit, pCommand->GetType(), pCommand->GetTarget(), nFlagA, nFlagB, nFlagC});
        return 1;
    }
    int GetOwnerPlayer(const CStoreable* pUnit) const override
    {
        const auto* pTest = dynamic_cast<const CTestUnit*>(pUnit);
        return pTest ? pTest->m_nOwner : -1;
    }

    // The pointers hold no references; tests keep the units alive themselves and only compare
    // addresses.
    struct SIssued {
        CStoreable* pUnit;
        int32_t nType;
        CStoreable* pTargetLeft;
        int nFlagA, nFlagB, nFlagC;
    };
    std::vector<SIssued> m_arrIssued;
};

// Callers often pass the result on as a temporary, which ends with the statement, so the queue has
// to hold its own reference.
CRef<CCommand> NewCommand(int32_t nType, CStoreable* pTarget = nullptr)
{
    CRef<CCommand> pCommand(new CCommand(nType));
    pCommand->SetTarget(pTarget);
    return pCommand;
}

// The recorder is declared before the player, so it is built first and destroyed last and is
// registered for the player's whole life. The player sits in slot 2, which the owner and leave
// tests count on.
class PlayerQueue : public ::testing::Test {
protected:
    PlayerQueue() { m_player.SetUp(2); }

    CRecordingOrders m_orders;
    CPlayer m_player;
};

} // namespace

TEST_F(PlayerQueue, CommandsFillFreeEntriesAndATurnFreesThemAll)
{
    for (int32_t nType : {14, 15, 16})
        m_player.QueueCommand(NewCommand(nType).Get());
    ASSERT_EQ(m_player.GetQueue().GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_player.GetQueue()[i].m_pCommand->GetType(), 14 + i);

    CRef<CTestUnit> pHero(new CTestUnit());
    m_player.SetHero(pHero.Get());
    m_player.ExecuteQueuedCommands();
    ASSERT_EQ(m_orders.m_arrIssued.size(), 3u);
    for (const auto& issued : m_orders.m_arrIssued) {
        EXPECT_EQ(issued.pUnit, pHero.Get());
        EXPECT_EQ(issued.nFlagA, 1);
    }
    // A turn empties the entries but keeps the array at its size of 3.
    for (const CNewCommandData& entry : m_player.GetQueue()) {
        EXPECT_EQ(entry.m_nUsed, 0);
        EXPECT_EQ(entry.m_pCommand.Get(), nullptr);
    }

    // The new command goes into freed entry 0 rather than a fourth one.
    m_player.QueueCommand(NewCommand(20).Get());
    EXPECT_EQ(m_player.GetQueue().GetSize(), 3);
    EXPECT_EQ(m_player.GetQueue()[0].m_pCommand->GetType(), 20);
}

TEST_F(PlayerQueue, AnOrderWithoutHeroIsDroppedAtTheNextTurn)
{
    m_player.QueueCommand(NewCommand(14).Get());
    // The order is used up by the turn, not kept until a hero appears.
    m_player.ExecuteQueuedCommands();
    EXPECT_TRUE(m_orders.m_arrIssued.empty());
    EXPECT_EQ(m_player.GetQueue()[0].m_nUsed, 0);
}

TEST_F(PlayerQueue, TargetOrdersReachOnlyUnitsThatObeyTheSender)
{
    CRef<CTestUnit> pHero(new CTestUnit());
    m_player.SetHero(pHero.Get());
    CRef<CTestUnit> pOwn(new CTestUnit(2));
    CRef<CTestUnit> pForeign(new CTestUnit(5));
    CRef<CStoreable> pNotUnit(new CStoreable());

    // Four orders go in and two come out: the first target is no unit and the second obeys player
    // 5, not 2. The third obeys player 2, and the hero gets its order although its owner reads -1.
    m_player.QueueCommand(NewCommand(40, pNotUnit.Get()).Get());
    m_player.QueueCommand(NewCommand(40, pForeign.Get()).Get());
    m_player.QueueCommand(NewCommand(41, pOwn.Get()).Get());
    m_player.QueueCommand(NewCommand(43, pHero.Get()).Get());
    m_player.ExecuteQueuedCommands();

    ASSERT_EQ(m_orders.m_arrIssued.size(), 2u);
    EXPECT_EQ(m_orders.m_arrIssued[0].pUnit, pOwn.Get());
    EXPECT_EQ(m_orders.m_arrIssued[0].nType, 41);
    // The unit receives the order without the order's own reference to it.
    EXPECT_EQ(m_orders.m_arrIssued[0].pTargetLeft, nullptr);
    EXPECT_EQ(m_orders.m_arrIssued[1].pUnit, pHero.Get());
}

TEST_F(PlayerQueue, PlayerCommandsEndTheConversationAndTheScriptPause)
{
    CPlayerInterface* pInterface = m_player.GetInterface();
    ASSERT_NE(pInterface, nullptr);
    EXPECT_EQ(pInterface->GetSlot(), 2);
    // Each of the two is begun alone: beginning one ends the other.
    CStoreable* const apNoParticipants[PLAYER_CONVERSATION_PARTICIPANTS] = {};
    pInterface->BeginConversation(nullptr, 0, 0, 0, apNoParticipants);
    CRef<CCommand> pEnd = NewCommand(COMMAND_END_CONVERSATION);
    pEnd->SetValue(3);
    m_player.QueueCommand(pEnd.Get());
    m_player.ExecuteQueuedCommands();
    EXPECT_FALSE(pInterface->IsInConversation());

    pInterface->BeginScriptPause(0, 0, 0);
    m_player.QueueCommand(NewCommand(COMMAND_END_SCRIPT_PAUSE).Get());
    m_player.ExecuteQueuedCommands();
    EXPECT_FALSE(pInterface->IsInScriptPause());
}

TEST_F(PlayerQueue, AnEndOfConversationWithoutARunningConversationIsDropped)
{
    CPlayerInterface* pInterface = m_player.GetInterface();
    ASSERT_NE(pInterface, nullptr);
    CRef<CCommand> pForged = NewCommand(COMMAND_END_CONVERSATION);
    pForged->SetValue(0x40);
    m_player.QueueCommand(pForged.Get());
    // Set up just before the turn, so the captured error comes from executing the command, not
    // from queueing it.
    CErrorCapture errors;
    m_player.ExecuteQueuedCommands();
    EXPECT_TRUE(errors.Contains("not running"));
}

TEST_F(PlayerQueue, AnEndOfChatForNoStartedChatIsDropped)
{
    CRef<CCommand> pForged = NewCommand(COMMAND_CHAT_END);
    pForged->SetParam(COMMAND_PARAM_X, 12);
    pForged->SetParam(COMMAND_PARAM_Y, 1);
    m_player.QueueCommand(pForged.Get());
    CErrorCapture errors;
    m_player.ExecuteQueuedCommands();
    EXPECT_TRUE(errors.Contains("ended a chat that was not running"));
}

// Opening and closing the trade window reach the scripts of the hero's level, once each; a player without
// a hero, or whose hero stands in no level, tells nobody.
TEST_F(PlayerQueue, TradeWindowCommandsReachTheScriptsOfTheHerosLevel)
{
    // Declared before the hero, so it outlives it; the hero still leaves the level at the end of
    // the test.
    CWorld level;
    CRef<CTestUnit> pHero(new CTestUnit());
    const struct {
        bool bHero, bInLevel;
        int nEvents;
    } cases[] = {{false, false, 0}, {true, false, 0}, {true, true, 2}};
    for (const auto& c : cases) {
        m_player.SetHero(c.bHero ? pHero.Get() : nullptr);
        pHero->SetLevel(c.bInLevel ? &level : nullptr);
        // The event count runs on across cases and tests, so only its growth is compared. In the
        // last case it grows by 2, one for opening and one for closing.
        const int nBefore = GetWorldEventCount();
        m_player.QueueCommand(NewCommand(COMMAND_TRADE_OPENED).Get());
        m_player.QueueCommand(NewCommand(COMMAND_TRADE_CLOSED).Get());
        m_player.ExecuteQueuedCommands();
        EXPECT_EQ(GetWorldEventCount() - nBefore, c.nEvents) << c.bHero << c.bInLevel;
        EXPECT_TRUE(m_orders.m_arrIssued.empty()) << "player commands are no unit orders";
    }
    pHero->SetLevel(nullptr);
    m_player.SetHero(nullptr);
}

TEST_F(PlayerQueue, APlayerLeavesOnlyItsOwnSlot)
{
    struct Case {
        int32_t nSlotNamed;
        bool bCollected;
    };
    // The player is in slot 2, so only the first case names its own slot; the others name a
    // different one or none.
    const Case cases[] = {{2, true}, {0, false}, {9, false}, {-1, false}};
    for (const Case& c : cases) {
        CRef<CCommand> pLeave = NewCommand(COMMAND_PLAYER_LEAVES);
        pLeave->SetParam(COMMAND_PARAM_X, c.nSlotNamed);
        m_player.QueueCommand(pLeave.Get());
        m_player.QueueCommand(NewCommand(14).Get());
        CSArray<int32_t> arrSlots;
        // Leave commands are collected ahead of the turn, while the queue is still filled.
        m_player.CollectLeaveCommands(arrSlots);
        EXPECT_EQ(arrSlots.GetSize(), c.bCollected ? 1 : 0) << c.nSlotNamed;
        // The leave command is taken out either way; the other order stays for the turn.
        EXPECT_EQ(m_player.GetQueue()[0].m_nUsed, 0);
        EXPECT_EQ(m_player.GetQueue()[1].m_nUsed, 1);
        // Frees entry 1 as well, so the next case again finds the leave command in entry 0 and the
        // order in entry 1. There is no hero, so the order is dropped.
        m_player.ExecuteQueuedCommands();
    }
}

TEST_F(PlayerQueue, DroppingALevelRemovesOnlyCommandsAimedIntoIt)
{
    // A made-up address that serves only as an identity. Nothing called here may read through it,
    // and the unit must let go of it before it is destroyed.
    CWorld* pLevel = reinterpret_cast<CWorld*>(0x1000);
    CRef<CTestUnit> pInLevel(new CTestUnit());
    pInLevel->SetLevel(pLevel);
    CRef<CTestUnit> pElsewhere(new CTestUnit());
    m_player.QueueCommand(NewCommand(40, pInLevel.Get()).Get());
    m_player.QueueCommand(NewCommand(41, pElsewhere.Get()).Get());
    m_player.QueueCommand(NewCommand(42, pInLevel.Get()).Get());
    m_player.DropCommandsForLevel(pLevel);
    // Unlike a turn, dropping shrinks the array: of three entries the one at index 1 moves to the
    // front.
    ASSERT_EQ(m_player.GetQueue().GetSize(), 1);
    EXPECT_EQ(m_player.GetQueue()[0].m_pCommand->GetType(), 41);
    pInLevel->SetLevel(nullptr);
}

TEST_F(PlayerQueue, AStoredPlayerComesBackWithItsQueueInOrder)
{
    m_player.SetName(CSStringW::FromAnsi("Mira"));
    m_player.SetGuild(CSStringW::FromAnsi("Wolves"), 1);
    m_player.SetLocal(true);
    m_player.SetValue(7);
    for (int32_t nType : {14, 15, 16}) {
        CRef<CCommand> pCommand = NewCommand(nType);
        // Gives the orders different values, 140, 150 and 160, so a lost or swapped parameter
        // shows after loading.
        pCommand->SetParam(COMMAND_PARAM_Y, nType * 10);
        m_player.QueueCommand(pCommand.Get());
    }
    CArchiveBytes bytes;
    // Written as an object reference, so that reading creates a new player instead of filling an
    // existing one.
    bytes.Write([&](CSArchive& archive) { archive.WriteObjectRef(&m_player); });
    CSObject* pObject = nullptr;
    bytes.Read([&](CSArchive& archive) {
        archive.SetVersion(SAVE_GAME_VERSION); // commands read their later fields by the save's version
        archive.ReadObjectRef(pObject, CLASS_ID_PLAYER);
        EXPECT_TRUE(archive.IsOk());
    });
    auto* pLoaded = dynamic_cast<CPlayer*>(pObject);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetSlot(), 2);
    EXPECT_EQ(pLoaded->GetName(), CSStringW::FromAnsi("Mira"));
    EXPECT_EQ(pLoaded->GetGuildName(), CSStringW::FromAnsi("Wolves"));
    EXPECT_EQ(pLoaded->GetGuildIndex(), 1);
    EXPECT_TRUE(pLoaded->IsLocal());
    EXPECT_EQ(pLoaded->GetValue(), 7);
    // The interface has to be there after loading too, tied to the stored slot 2, without a call
    // of SetUp by the test.
    ASSERT_NE(pLoaded->GetInterface(), nullptr);
    EXPECT_EQ(pLoaded->GetInterface()->GetSlot(), 2);
    ASSERT_EQ(pLoaded->GetQueue().GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pLoaded->GetQueue()[i].m_nUsed, 1);
        EXPECT_EQ(pLoaded->GetQueue()[i].m_pCommand->GetType(), 14 + i);
        EXPECT_EQ(pLoaded->GetQueue()[i].m_pCommand->GetY(), (14 + i) * 10);
    }
    // The test holds the loaded player by plain pointer and has to delete it itself.
    delete pLoaded;
}
