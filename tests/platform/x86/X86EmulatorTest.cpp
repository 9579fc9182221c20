#include "platform/x86/X86Emulator.h"

#include "common/ErrorCapture.h"
#include "platform/x86/GuestArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Guest code bytes in the arena, freed with the fixture.
class CGuestCode {
public:
    explicit CGuestCode(std::vector<uint8_t> bytes) : m_nSize(bytes.size())
    {
        m_pBytes = static_cast<uint8_t*>(GuestArenaAlloc(bytes.size() + 16, 16));
        std::memcpy(m_pBytes, bytes.data(), bytes.size());
        CX86Emulator::Get().InvalidateCode(Address(), static_cast<uint32_t>(m_nSize));
    }
    ~CGuestCode() { GuestArenaFree(m_pBytes); }
    uint32_t Address(uint32_t nOffset = 0) const
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_pBytes)) + nOffset;
    }
    uint8_t* Bytes() { return m_pBytes; }

private:
    uint8_t* m_pBytes;
    size_t m_nSize;
};

void PutWord(std::vector<uint8_t>& bytes, uint32_t nWord)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(nWord >> (8 * i)));
}

// A function of two arguments that calls trap nTrap with (a, b) and returns its result plus 1:
// push [esp+8]; push [esp+8]; call trap; inc eax; ret 8
CGuestCode* MakeTrapCaller(int nTrap)
{
    std::vector<uint8_t> bytes = {0xff, 0x74, 0x24, 0x08, 0xff, 0x74, 0x24, 0x08, 0xe8};
    auto* pCode = new CGuestCode(std::vector<uint8_t>(32, 0x90));
    const uint32_t nAfterCall = pCode->Address(static_cast<uint32_t>(bytes.size()) + 4);
    PutWord(bytes, CX86Emulator::Get().GetTrapAddress(nTrap) - nAfterCall);
    bytes.insert(bytes.end(), {0x40, 0xc2, 0x08, 0x00});
    std::memcpy(pCode->Bytes(), bytes.data(), bytes.size());
    CX86Emulator::Get().InvalidateCode(pCode->Address(), 32);
    return pCode;
}

// mov eax, nTarget; jmp eax
CGuestCode* MakeJump(uint32_t nTarget)
{
    std::vector<uint8_t> bytes = {0xb8};
    PutWord(bytes, nTarget);
    bytes.insert(bytes.end(), {0xff, 0xe0});
    return new CGuestCode(bytes);
}

const std::vector<uint8_t> ADD_TWO = {0x8b, 0x44, 0x24, 0x04, 0x03, 0x44, 0x24, 0x08, 0xc2, 0x08, 0x00};

constexpr int TRAP_SUB = 5;
constexpr int TRAP_NESTED = 9;
constexpr int TRAP_NESTED_FAULT = 10;
uint32_t s_nNestedEntry = 0;
uint32_t s_nFaultEntry = 0;
int s_nTrapCalls = 0;

int TestTrapHandler(uint32_t nTrap, const uint32_t* pArgs, uint32_t& nResult)
{
    CX86Emulator& emu = CX86Emulator::Get();
    ++s_nTrapCalls;
    switch (nTrap) {
    case TRAP_SUB:
        nResult = pArgs[0] - pArgs[1];
        return 2;
    case TRAP_NESTED: {
        // Calls back into guest code, then mixes the inner result with the outer arguments.
        uint32_t nInner = 0;
        const uint32_t anArgs[2] = {pArgs[0] * 10, pArgs[1] * 10};
        EXPECT_TRUE(emu.Call(s_nNestedEntry, anArgs, 2, nInner));
        nResult = nInner + pArgs[0];
        return 2;
    }
    case TRAP_NESTED_FAULT: {
        uint32_t nInner = 1234;
        EXPECT_FALSE(emu.Call(s_nFaultEntry, nullptr, 0, nInner));
        EXPECT_EQ(nInner, 0u);
        nResult = pArgs[0] + pArgs[1];
        return 2;
    }
    default:
        return -1;
    }
}

class X86Emulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.IsReady());
        emu.SetTrapHandler(&TestTrapHandler);
    }
    void TearDown() override { emu.SetBlockBudget(0); }

    CX86Emulator& emu = CX86Emulator::Get();
};
}  // namespace

TEST_F(X86Emulator, StandardCallReturnsEaxAndPopsItsArguments)
{
    CGuestCode code(ADD_TWO);
    const uint32_t anArgs[2] = {40, 2};
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(code.Address(), anArgs, 2, nResult));
    EXPECT_EQ(nResult, 42u);
    EXPECT_EQ(emu.GetDepth(), 0);
}

TEST_F(X86Emulator, TrapCallsTheHostWithTheGuestArguments)
{
    std::unique_ptr<CGuestCode> pCaller(MakeTrapCaller(TRAP_SUB));
    const uint32_t anArgs[2] = {50, 8};
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(pCaller->Address(), anArgs, 2, nResult));
    EXPECT_EQ(nResult, 43u) << "trap result in eax, arguments popped, the caller's code went on";
}

TEST_F(X86Emulator, HostCallsBackIntoGuestCodeFromATrap)
{
    CGuestCode inner(ADD_TWO);
    s_nNestedEntry = inner.Address();
    std::unique_ptr<CGuestCode> pOuter(MakeTrapCaller(TRAP_NESTED));
    const uint32_t anArgs[2] = {3, 4};
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(pOuter->Address(), anArgs, 2, nResult));
    EXPECT_EQ(nResult, 30u + 40u + 3u + 1u);

    // The inner function itself traps out to the host: guest -> host -> guest -> host. Each trap runs
    // the host exactly once, also the outer one whose guest code was interrupted by the nested run.
    std::unique_ptr<CGuestCode> pMiddle(MakeTrapCaller(TRAP_SUB));
    s_nNestedEntry = pMiddle->Address();
    s_nTrapCalls = 0;
    ASSERT_TRUE(emu.Call(pOuter->Address(), anArgs, 2, nResult));
    EXPECT_EQ(static_cast<int32_t>(nResult), (30 - 40 + 1) + 3 + 1);
    EXPECT_EQ(s_nTrapCalls, 2);
    EXPECT_EQ(emu.GetDepth(), 0);
}

TEST_F(X86Emulator, FaultEndsOnlyThatCallWithAReport)
{
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> code;
        const char* szReport;
    };
    const Case cases[] = {
        {"read of an unmapped address", {0xa1, 0x00, 0x00, 0x00, 0x00, 0xc3}, "fault"},
        {"invalid instruction", {0x0f, 0x0b}, "fault"},
        {"stray interrupt", {0xcd, 0x21, 0xc3}, "interrupt"},
        {"endless loop", {0xeb, 0xfe}, "runs away"},
        {"unbound trap", {}, "unbound native"},
        {"jump past the traps", {}, "interrupt"},
    };
    emu.SetBlockBudget(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::unique_ptr<CGuestCode> pCode(c.code.empty() ? MakeTrapCaller(77) : new CGuestCode(c.code));
        if (std::strcmp(c.szWhat, "jump past the traps") == 0)
            pCode.reset(MakeJump(emu.GetTrapAddress(CX86Emulator::MAX_TRAPS - 1) + 2));
        CErrorCapture errors;
        uint32_t nResult = 99;
        const uint32_t anArgs[2] = {1, 2};
        EXPECT_FALSE(emu.Call(pCode->Address(), anArgs, 2, nResult));
        EXPECT_EQ(nResult, 0u);
        EXPECT_TRUE(errors.Contains(c.szReport)) << (errors.Count() ? errors.Reports()[0] : "no report");
        EXPECT_EQ(emu.GetDepth(), 0);

        CGuestCode good(ADD_TWO);
        ASSERT_TRUE(emu.Call(good.Address(), anArgs, 2, nResult)) << "the emulator stays usable";
        EXPECT_EQ(nResult, 3u);
    }
}

TEST_F(X86Emulator, FaultInANestedCallLeavesTheOuterCallRunning)
{
    CGuestCode fault({0x8b, 0x05, 0x10, 0x00, 0x00, 0x00, 0xc3});
    s_nFaultEntry = fault.Address();
    std::unique_ptr<CGuestCode> pOuter(MakeTrapCaller(TRAP_NESTED_FAULT));
    CErrorCapture errors;
    const uint32_t anArgs[2] = {20, 1};
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(pOuter->Address(), anArgs, 2, nResult));
    EXPECT_EQ(nResult, 22u);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(X86Emulator, HostWritesToCodeTakeEffectAfterInvalidation)
{
    CGuestCode code({0xb8, 0x01, 0x00, 0x00, 0x00, 0xc3});  // mov eax, 1; ret
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(code.Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 1u);
    code.Bytes()[1] = 7;
    emu.InvalidateCode(code.Address(), 6);
    ASSERT_TRUE(emu.Call(code.Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 7u);
}

TEST_F(X86Emulator, RunawayRecursionHitsTheGuardInsteadOfTheHost)
{
    CGuestCode code({0xe8, 0xfb, 0xff, 0xff, 0xff});  // call $ : pushes until the stack ends
    CErrorCapture errors;
    uint32_t nResult = 5;
    EXPECT_FALSE(emu.Call(code.Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 0u);
    EXPECT_EQ(errors.Count(), 1u);
}
