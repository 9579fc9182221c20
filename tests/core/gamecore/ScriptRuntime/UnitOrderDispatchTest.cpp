// Orders dispatched to a unit script whose commands hand every value they receive to a recording native.
#include "gamecore/ScriptRuntime/UnitOrderDispatch.h"

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zctest;

namespace {
// Commands below this number stay empty, so a kind mistaken for a command number would not reach
// the recording code.
constexpr int FIRST_COMMAND = 5;

struct SRecord {
    std::vector<uint32_t> arrValues;
    void* pOrder = nullptr;
    int32_t bImmediate = -1;
    // Runs once from inside the native, while the order is still executing.
    std::function<void()> fnDuring;
};
SRecord& Record()
{
    static SRecord s_record;
    return s_record;
}
// The first parameter receives the leading word of the script call and is ignored; the seven
// others are the recorded values.
int NativeRecord(uint8_t*, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f, uint32_t g)
{
    Record().arrValues = {a, b, c, d, e, f, g};
    Record().pOrder = GetExecutingOrder().m_pOrder;
    Record().bImmediate = GetExecutingOrder().m_bImmediate;
    // The function is taken out before it runs. An order dispatched from inside it reaches this
    // native again and would otherwise recurse without end.
    if (Record().fnDuring)
        std::exchange(Record().fnDuring, nullptr)();
    // A distinctive result, so the test can tell that it came back through the script command to
    // the dispatcher.
    return 77;
}

int ValueCount(int nKind)
{
    // The values themselves are thrown away; only the returned count is wanted.
    uint32_t anValues[ORDER_MAX_VALUES];
    return GetOrderCommandValues(nKind, SScriptOrderFields(), anValues);
}

// Command 5 + k takes as many values as kind k passes and records them (zeros after the last).
void BuildOrderUnit(CZCAsmGen& unit)
{
    // Static, so the native is added to the table once for the whole process and not again for
    // each test.
    static const int s_nRecord = AppendNative(NativeCallback<&NativeRecord>(), 8);
    unit.SetInstanceSize(8);
    unit.GetCommands().SetSize(FIRST_COMMAND + ORDER_PARAM_KIND_MAX + 1);
    CUnitAsm a(unit);
    for (int nKind = 0; nKind <= ORDER_PARAM_KIND_MAX; ++nKind) {
        const int nCount = ValueCount(nKind);
        a.Command(FIRST_COMMAND + nKind);
        // Values are pushed from last to first, so the first ends up on top. Value i sits at 4 *
        // (i + 1) on entry and moves 4 further with each push. For a kind with one value, six
        // zeros go first and value 1 is then read at 8 + 24 = 32.
        for (int i = ORDER_MAX_VALUES; i >= 1; --i) {
            const int nPushed = ORDER_MAX_VALUES - i;
            if (i <= nCount)
                a.PushStack(4 * (i + 1) + 4 * nPushed);
            else
                a.Op(ASM_PUSH, I(0));
        }
        // The leading word was at offset 4 and is now behind seven pushes, at 4 + 28 = 32.
        a.PushStack(4 + 4 * ORDER_MAX_VALUES);
        a.CallNative(s_nRecord);
        // Pops the leading word and the values of this kind, so a dispatcher passing another
        // number of values would upset the stack.
        a.Ret(4 * (nCount + 1));
    }
}

class UnitOrderDispatch : public CScriptUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        CZCAsmGen unit;
        BuildOrderUnit(unit);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Orders.zco").c_str(), unit, {0x0dde4, 1, 1, {1}}, 0));
        Mount(Vfs("data"), "wd;zco");
        m_pInstance = CreateScriptInstanceByName("Scripts\\Orders.zco", nullptr);
        ASSERT_NE(m_pInstance, nullptr);
        // The record is static and outlives a test, so it is reset here.
        Record() = SRecord();
        // Parameter i holds 100 + i, so a recorded 107 shows directly that parameter 7 was passed.
        for (int i = 0; i < ORDER_PARAM_COUNT; ++i)
            m_fields.m_anParams[i] = 100 + i;
        m_fields.m_nTarget = 0x5000;
        m_fields.m_szText = u"text";
    }
    void TearDown() override
    {
        ScriptInstance::Destroy(m_pInstance);
        ScriptInstance::Free(m_pInstance);
        CScriptUnitTest::TearDown();
    }

    SScriptInstance* m_pInstance = nullptr;
    SScriptOrderFields m_fields;
};
}  // namespace

TEST_F(UnitOrderDispatch, EveryKindPassesItsFieldsInOrder)
{
    const uint32_t T = 0x5000;
    const uint32_t X = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_fields.m_szText));
    // The position in the table is the kind. The order within an entry matters: kind 4 passes
    // parameter 9 before parameter 7.
    const std::vector<uint32_t> EXPECTED[ORDER_PARAM_KIND_MAX + 1] = {
        {}, {107}, {107}, {109}, {109, 107}, {T}, {T, 107}, {T, 107, 109}, {101, 102, 103}, {101, 102, 103, 104},
        {101, 102, 103, 104}, {101, 102, 103, 107}, {101, 102, 103, 104, 105, 106}, {101, 102, 103, 107, 109},
        {101, 102, 103, 104, 105, 106, 109}, {T, 101, 102, 103}, {T, 101, 102, 103, 104, 105, 106},
        {T, 101, 102, 103, 107}, {T, 101, 102, 103, 109}, {T, 101, 102, 103, 107, 109}, {107, X},
    };
    int nOrder = 0;
    for (int nKind = 0; nKind <= ORDER_PARAM_KIND_MAX; ++nKind) {
        int nResult = -1;
        // The immediate flag alternates with the kind, so both of its values are seen arriving in
        // the native.
        ASSERT_TRUE(DispatchOrderToScript(m_pInstance, FIRST_COMMAND + nKind, nKind, m_fields, &nOrder, nKind % 2, nResult));
        EXPECT_EQ(nResult, 77) << "kind " << nKind;
        std::vector<uint32_t> arrExpected = EXPECTED[nKind];
        // The script fills unused places with zeros, so the expected list is padded the same way
        // to seven values.
        arrExpected.resize(ORDER_MAX_VALUES, 0);
        EXPECT_EQ(Record().arrValues, arrExpected) << "kind " << nKind;
        EXPECT_EQ(Record().pOrder, &nOrder);
        EXPECT_EQ(Record().bImmediate, nKind % 2);
    }
    EXPECT_EQ(GetExecutingOrder().m_pOrder, nullptr) << "cleared after the call";

    int nResult = -1;
    // Kind 21 is one past the last: the dispatch fails and the preset -1 is replaced by 0.
    EXPECT_FALSE(DispatchOrderToScript(m_pInstance, FIRST_COMMAND, 21, m_fields, &nOrder, false, nResult));
    EXPECT_EQ(nResult, 0);
    // A missing command is no failure: the dispatch still answers true, with result 0.
    EXPECT_TRUE(DispatchOrderToScript(m_pInstance, 200, 0, m_fields, &nOrder, false, nResult));
    EXPECT_EQ(nResult, 0) << "a command the unit lacks";
}

TEST_F(UnitOrderDispatch, NestedOrderLeavesTheOuterOrderPublished)
{
    int nOuter = 0;
    int nInner = 0;
    void* pSeenAfterInner = nullptr;
    Record().fnDuring = [&] {
        int nResult = 0;
        // Kind 0 runs through the same native and overwrites the record while the outer call is
        // still in it.
        DispatchOrderToScript(m_pInstance, FIRST_COMMAND, 0, m_fields, &nInner, true, nResult);
        pSeenAfterInner = GetExecutingOrder().m_pOrder;
    };
    int nResult = 0;
    DispatchOrderToScript(m_pInstance, FIRST_COMMAND + 2, 2, m_fields, &nOuter, false, nResult);
    // The outer call recorded first and the nested one last, so the record holds the inner order.
    EXPECT_EQ(Record().pOrder, &nInner);
    // The inner dispatch has to put back the order it found, not clear it; clearing is right only
    // for the outermost one.
    EXPECT_EQ(pSeenAfterInner, &nOuter);
    EXPECT_EQ(GetExecutingOrder().m_pOrder, nullptr);
}
