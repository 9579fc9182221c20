// The order machine of a unit whose script's order commands report to a recording native.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "common/ArchiveBytes.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/ScriptRuntime/UnitOrderDispatch.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

using namespace zctest;

namespace {

// The store test sets this on the writing archives and on the reading one before any object passes
// through, so both directions work with the same save version.
constexpr uint32_t SAVE_VERSION = 0x24015653;
// The order types the test script implements, with the answer its command gives.
constexpr int32_t TYPES[] = {5, 6, 14, 32, 37, 142};

// One run of the test script's command, as the native saw it while the order was executing.
struct SCall {
    int32_t nType;
    bool bImmediate;
};
// What the native records and how it answers. nResult stays in force for each later call until a
// test changes it, while fnDuring is used up by the first call that finds it set.
struct SOrderLog {
    std::vector<SCall> arrCalls;
    int nResult = 1;
    std::function<void()> fnDuring;
};
// The native is a plain function bound as a template argument, so it can't capture the fixture.
// Both reach the same log through this function, and SetUp resets it for each test.
SOrderLog& OrderLog()
{
    static SOrderLog s_log;
    return s_log;
}
// The order comes from the executing-order record, not from the argument bytes, which go unused.
// The call is logged before the hook runs, so the log already holds it when the hook acts on the
// unit. nResult is read last, so a hook may still change the answer.
int NativeOrder(uint8_t*)
{
    const SExecutingOrder& order = GetExecutingOrder();
    OrderLog().arrCalls.push_back({static_cast<CCommand*>(order.m_pOrder)->GetType(), order.m_bImmediate != 0});
    // The hook is taken out of the log before it is called, so an order issued from inside it
    // would not run it a second time.
    if (OrderLog().fnDuring)
        std::exchange(OrderLog().fnDuring, nullptr)();
    return OrderLog().nResult;
}

// Each implemented command hands the data to the native and pops what its type's kind passed.
void BuildOrderScript(CZCAsmGen& unit)
{
    // SetUp builds the script anew for each test, but the native is appended just once per
    // process; later builds reuse its index.
    static const int s_nNative = AppendNative(NativeCallback<&NativeOrder>(), 1);
    unit.SetInstanceSize(8);
    // Commands are indexed by order type, so the last type needs one slot more than its number.
    // Types outside TYPES keep an empty slot, which is how order 7 comes to be one the script
    // lacks.
    unit.GetCommands().SetSize(COMMAND_LAST_ORDER + 1);
    CUnitAsm a(unit);
    for (int32_t nType : TYPES) {
        uint32_t anValues[ORDER_MAX_VALUES];
        // Just the count matters here: the values are built from empty fields and dropped. The
        // count depends on the type's parameter kind, so each command needs its own return size.
        const int nCount = GetOrderCommandValues(GetCommandTypeRecord(nType).m_nParamKind, SScriptOrderFields(), anValues);
        a.Command(nType);
        a.PushStack(4);
        a.CallNative(s_nNative);
        // Drops the passed values and one word more, at 4 bytes each: a kind with two values
        // returns with 12. A wrong size would leave the script stack unbalanced after the command.
        a.Ret(4 * (nCount + 1));
    }
}

CRef<CCommand> Order(int32_t nType)
{
    return CRef<CCommand>(new CCommand(nType));
}

} // namespace

class UnitBaseOrders : public CScriptUnitTest {
protected:
    // The order of steps matters: the script file is written before it is asked for by name, and
    // the parameters are read before the "Wolf" template is looked up in them. The cast to
    // CUnitBase is unchecked and relies on the class id given to that template.
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        CZCAsmGen unit;
        BuildOrderScript(unit);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Orders.zco").c_str(), unit, {0x0dde5, 1, 1, {2}}, 0));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "Wolf", CLASS_ID_UNIT_BASE, "Wolf.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 50}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_pUnit = static_cast<CUnitBase*>(CreateObjectFromParamsBound(GetUpdateIdByName("Wolf")));
        ASSERT_NE(m_pUnit, nullptr);
        m_pUnit->SetScript("Scripts\\Orders.zco", 0);
        ASSERT_NE(m_pUnit->GetScript(), nullptr);
        // Comes last, so that neither an answer or hook left by an earlier test nor a call made
        // during this set-up reaches the test body.
        OrderLog() = SOrderLog();
    }
    // Undoes SetUp in reverse: the unit goes while its parameters still exist, and the base
    // fixture is torn down last.
    void TearDown() override
    {
        m_pUnit->ReleaseEntity(0);
        m_pUnit->Release();
        FreeParameters();
        CScriptUnitTest::TearDown();
    }

    // Returns whether the unit accepted the order, not whether the order is still current: one
    // that ends at once also gives 1. The temporary reference lasts until IssueCommand returns, so
    // a later look at the order relies on the unit's own hold on it.
    int Issue(int32_t nType, int bReplaceLast = 0)
    {
        return m_pUnit->IssueCommand(Order(nType).Get(), 0, 1, bReplaceLast);
    }
    // Lists the orders whose script command really ran, in running order. Orders that were
    // refused, are still waiting or have no command in the script don't appear.
    std::vector<int32_t> CalledTypes() const
    {
        std::vector<int32_t> arrTypes;
        for (const SCall& call : OrderLog().arrCalls)
            arrTypes.push_back(call.nType);
        return arrTypes;
    }

    CUnitBase* m_pUnit = nullptr;
};

TEST_F(UnitBaseOrders, PlainOrdersReplaceEachOtherAndImmediateOrdersLeaveThemAlone)
{
    EXPECT_EQ(Issue(6), 1);
    ASSERT_NE(m_pUnit->GetCurrentOrder(), nullptr);
    EXPECT_EQ(m_pUnit->GetCurrentOrder()->GetType(), 6);
    // The immediate order's script finishing "its" order changes nothing.
    OrderLog().fnDuring = [this] { m_pUnit->FinishCurrentOrder(0); };
    EXPECT_EQ(Issue(37), 1);
    ASSERT_NE(m_pUnit->GetCurrentOrder(), nullptr);
    EXPECT_EQ(m_pUnit->GetCurrentOrder()->GetType(), 6);
    ASSERT_EQ(OrderLog().arrCalls.size(), 2u);
    EXPECT_FALSE(OrderLog().arrCalls[0].bImmediate);
    EXPECT_TRUE(OrderLog().arrCalls[1].bImmediate);

    // A command the script answers 0 ends its order at once; one it lacks as well.
    OrderLog().nResult = 0;
    // Order 14 first replaces the waiting 6, then ends by its own answer, so no current order is
    // left rather than the old one coming back.
    EXPECT_EQ(Issue(14), 1);
    EXPECT_EQ(m_pUnit->GetCurrentOrder(), nullptr);
    EXPECT_EQ(Issue(7), 1);
    EXPECT_EQ(m_pUnit->GetCurrentOrder(), nullptr);
}

TEST_F(UnitBaseOrders, FiltersRefuseByStateAndRange)
{
    struct Case {
        uint32_t nSetFlags;
        uint32_t nClearFlags;
        int32_t nType;
        int nExpected;
    } cases[] = {
        {0, 0, 261, 0},                            // outside the table
        {0, 0, -4, 0},
        {0, 0, 3, 0},                              // lifecycle commands are never orders
        {0, 0, 170, 0},                            // player commands
        {UNIT_FLAG_RESTRICTED, 0, 43, 0},          // active immediate order beyond 37..42
        {UNIT_FLAG_RESTRICTED, 0, 37, 1},
        {UNIT_FLAG_RIDER_SET, 0, 6, 0},
        {UNIT_FLAG_RIDER_SET, 0, 5, 1},
        {0, OBJECT_FLAG_ALIVE, 9, 1},              // a dead unit takes a replay even without a controller
        {0, OBJECT_FLAG_ALIVE, 6, 0},
    };
    for (const Case& c : cases) {
        const uint32_t nFlags = m_pUnit->GetFlags();
        // Clearing is applied after setting, so a bit named in both masks ends up clear.
        m_pUnit->SetFlags((nFlags | c.nSetFlags) & ~c.nClearFlags);
        EXPECT_EQ(Issue(c.nType), c.nExpected) << c.nType;
        // The whole saved word is put back, so a case neither hands its flags to the next nor
        // keeps flag changes made by its own order.
        m_pUnit->SetFlags(nFlags);
    }
}

TEST_F(UnitBaseOrders, RecordedListRunsOnTheNextTurnsAndConsumingWrapsToKeptOrders)
{
    EXPECT_EQ(Issue(COMMAND_LIST_RECORD), 1);
    Issue(6);
    Issue(6, 1); // replaces the last place order
    Issue(14);
    Issue(5);
    // Of the four orders issued, the second 6 took the place of the first, which leaves 6, 14 and
    // 5.
    EXPECT_EQ(m_pUnit->GetOrderList().size(), 3u);
    EXPECT_TRUE(OrderLog().arrCalls.empty()) << "recorded orders do not run";
    Issue(COMMAND_LIST_CONSUME);
    Issue(COMMAND_LIST_RUN);
    EXPECT_TRUE(m_pUnit->HasFlag(UNIT_FLAG_LIST_RUNNING | UNIT_FLAG_LIST_CONSUMING));

    // Each listed order runs on a turn; the second is kept, so the list wraps to it.
    for (int nTurn = 0; nTurn < 3; ++nTurn) {
        // Finishing with 0 drops the order from the consumed list and finishing with 1 keeps it.
        // So 6 goes, 14 stays and 5 goes, and the index wraps to 0, where 14 now stands.
        m_pUnit->UpdateTurn();
        m_pUnit->FinishCurrentOrder(nTurn == 1 ? 1 : 0);
    }
    EXPECT_EQ(CalledTypes(), (std::vector<int32_t>{6, 14, 5}));
    ASSERT_EQ(m_pUnit->GetOrderList().size(), 1u);
    EXPECT_EQ(m_pUnit->GetOrderList()[0]->GetType(), 14);
    EXPECT_EQ(m_pUnit->GetOrderIndex(), 0);
    // The fourth turn runs the kept 14 again. Finished with 0 this time, it empties the list,
    // which also clears both list flags and the index.
    m_pUnit->UpdateTurn();
    m_pUnit->FinishCurrentOrder(0);
    EXPECT_TRUE(m_pUnit->GetOrderList().empty());
    EXPECT_FALSE(m_pUnit->HasFlag(UNIT_FLAG_LIST_RUNNING));
    EXPECT_FALSE(m_pUnit->HasFlag(UNIT_FLAG_LIST_CONSUMING));
    EXPECT_EQ(m_pUnit->GetOrderIndex(), ORDER_INDEX_NONE);
}

TEST_F(UnitBaseOrders, QueueingWaitsForTheOrderBeingExecutedAndAPlainOrderEndsTheList)
{
    Issue(6);
    Issue(COMMAND_LIST_QUEUE);
    Issue(14);
    Issue(5);
    // The index marks a list that has not begun: order 6 is still current and is not itself an
    // entry of the list.
    EXPECT_EQ(m_pUnit->GetOrderIndex(), ORDER_INDEX_AFTER_CURRENT);
    m_pUnit->UpdateTurn();
    EXPECT_EQ(CalledTypes(), (std::vector<int32_t>{6})) << "the list waits for the move";
    m_pUnit->FinishCurrentOrder(0);
    m_pUnit->UpdateTurn();
    EXPECT_EQ(CalledTypes(), (std::vector<int32_t>{6, 14}));
    Issue(COMMAND_LIST_STOP);
    Issue(32);
    EXPECT_TRUE(m_pUnit->GetOrderList().empty());
    EXPECT_EQ(m_pUnit->GetOrderIndex(), ORDER_INDEX_NONE);
    EXPECT_FALSE(m_pUnit->HasFlag(UNIT_FLAG_LIST_RUNNING));
    EXPECT_EQ(m_pUnit->GetCurrentOrder()->GetType(), 32);
}

TEST_F(UnitBaseOrders, ActionQueueKeepsOneOfAKindAndStartsAtMostEight)
{
    CScriptCall action;
    action.m_nKind = 20;
    action.SetWord(7, 3);
    m_pUnit->AppendAction(action);
    m_pUnit->AppendAction(action);
    EXPECT_EQ(m_pUnit->GetQueuedActions().size(), 1u) << "a copy of the last action is not added";
    CScriptCall other;
    other.m_nKind = 21;
    m_pUnit->AppendAction(other);
    // The changed word makes this action differ from the first of kind 20, and the last in the
    // queue is now kind 21. So it is appended and the older 20 removed, leaving 21, then 20.
    action.SetWord(7, 4);
    m_pUnit->AppendAction(action);
    ASSERT_EQ(m_pUnit->GetQueuedActions().size(), 2u);
    EXPECT_EQ(m_pUnit->GetQueuedActions()[0].m_nKind, 21) << "the earlier action of the kind went";

    // Kinds the base unit does not know end at once: ten of them start eight and leave two.
    m_pUnit->GetQueuedActions().clear();
    // The ten kinds all differ, since the rule of one action per kind would otherwise shrink the
    // queue before it is run.
    for (int8_t nKind = 40; nKind < 50; ++nKind) {
        CScriptCall quick;
        quick.m_nKind = nKind;
        m_pUnit->AppendAction(quick);
    }
    EXPECT_EQ(m_pUnit->ExecuteQueuedCommands(0), 8);
    EXPECT_EQ(m_pUnit->GetQueuedActions().size(), 2u);
}

TEST_F(UnitBaseOrders, MoveActionRunsThroughTheControllerUntilItArrives)
{
    CRef<CUnitMove> pCtrl(new CUnitLand(16, 32, 16));
    m_pUnit->SetMoveCtrl(pCtrl.Get());
    pCtrl->SetOwner(m_pUnit);
    // The action is taken up at once: the unit is in the move state before any turn has passed,
    // and nothing is left queued.
    m_pUnit->SetPendingAction(ACTION_MOVE_TO, 200, 0, 0);
    EXPECT_EQ(m_pUnit->GetActionState(), ACTION_STATE_MOVE);
    EXPECT_FALSE(m_pUnit->HasActions());
    // Without a level the controller cannot move the unit: the action ends on its first step.
    m_pUnit->UpdateTurn();
    EXPECT_EQ(m_pUnit->GetActionState(), ACTION_STATE_IDLE);
}

TEST_F(UnitBaseOrders, StoredUnitKeepsOrdersListScriptControllerAndLoot)
{
    CRef<CUnitMove> pCtrl(new CUnitLand(16, 32, 16));
    m_pUnit->SetMoveCtrl(pCtrl.Get());
    pCtrl->SetOwner(m_pUnit);
    Issue(6);
    Issue(COMMAND_LIST_QUEUE);
    Issue(14);
    Issue(5);
    CInventoryItem coin;
    coin.SetFromTemplate(GetUpdateIdByName("Coin"), CSStringW(u"Lucky"), -1, nullptr, m_pUnit->TakeLootEntryId(), 2, 3);
    m_pUnit->GetLoot(0).push_back(coin);
    // A value set by hand, so that finding 9 after loading shows the script's running state was
    // stored and not just its name.
    m_pUnit->GetScript()->m_nWait = 9;

    CArchiveBytes first;
    first.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(m_pUnit);
    });
    CSObject* pObject = nullptr;
    // As a game's read does, the read holds the script unit it makes until it ends.
    BeginNotingReadUnits();
    first.Read([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.ReadObjectRef(pObject, CLASS_ID_UNIT_BASE);
        EXPECT_TRUE(archive.IsOk());
    });
    EndNotingReadUnits(false);
    auto* pLoaded = dynamic_cast<CUnitBase*>(pObject);
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_NE(pLoaded->GetCurrentOrder(), nullptr);
    EXPECT_EQ(pLoaded->GetCurrentOrder()->GetType(), 6);
    // The current order 6 is stored apart from the list, which holds the waiting 14 and 5.
    ASSERT_EQ(pLoaded->GetOrderList().size(), 2u);
    EXPECT_EQ(pLoaded->GetOrderIndex(), ORDER_INDEX_AFTER_CURRENT);
    ASSERT_NE(pLoaded->GetScript(), nullptr);
    EXPECT_EQ(pLoaded->GetScript()->m_nWait, 9);
    EXPECT_NE(dynamic_cast<CUnitLand*>(pLoaded->GetMoveCtrl()), nullptr);
    ASSERT_EQ(pLoaded->GetLoot(0).size(), 1u);
    EXPECT_TRUE(pLoaded->GetLoot(0)[0].m_strName == CSStringW(u"Lucky"));

    // The compiled script is stored with its reference count: the first unit lets go of it, as a game
    // that loads a save has no other holder.
    m_pUnit->SetScript(nullptr, 0);
    CArchiveBytes second;
    second.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(pLoaded);
    });
    ASSERT_EQ(second.Size(), first.Size());
    // Comparing whole archives also covers stored fields that have no check of their own above.
    EXPECT_EQ(std::vector<uint8_t>(first.Data(), first.Data() + first.Size()),
              std::vector<uint8_t>(second.Data(), second.Data() + second.Size()))
        << "a loaded unit writes the bytes it was read from";
    // The test owns the loaded unit and lets it go here; TearDown releases just the fixture's
    // unit.
    pLoaded->ReleaseEntity(0);
    pLoaded->Release();
}
