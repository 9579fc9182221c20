#include "platform/x86/X86Emulator.h"

#include "common/PlatformReportCapture.h"
#include "platform/x86/GuestArena.h"
#include "platform/x86/X86Report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {
// Guest code bytes in a sealed code block, freed with the fixture. pfnFill may patch the bytes once
// their address is known, before they are sealed.
class CGuestCode {
public:
    explicit CGuestCode(const std::vector<uint8_t>& bytes, void (*pfnFill)(std::vector<uint8_t>&, uint32_t) = nullptr)
        : m_nSize(static_cast<uint32_t>(bytes.size()))
    {
        m_pBytes = static_cast<uint8_t*>(GuestArenaCodeAlloc(bytes.size()));
        std::vector<uint8_t> filled = bytes;
        if (pfnFill)
            pfnFill(filled, Address());
        std::memcpy(m_pBytes, filled.data(), filled.size());
        EXPECT_TRUE(CX86Emulator::Get().SealCode(Address(), m_nSize));
    }
    ~CGuestCode()
    {
        CX86Emulator::Get().UnsealCode(Address(), m_nSize);
        GuestArenaFree(m_pBytes);
    }
    CGuestCode(const CGuestCode&) = delete;
    CGuestCode& operator=(const CGuestCode&) = delete;

    uint32_t Address(uint32_t nOffset = 0) const
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_pBytes)) + nOffset;
    }
    uint8_t* Bytes() { return m_pBytes; }
    uint32_t Size() const { return m_nSize; }

private:
    uint8_t* m_pBytes;
    uint32_t m_nSize;
};

void PutWord(std::vector<uint8_t>& bytes, uint32_t nWord)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(nWord >> (8 * i)));
}

void SetWord(std::vector<uint8_t>& bytes, size_t nOffset, uint32_t nWord)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[nOffset + i] = static_cast<uint8_t>(nWord >> (8 * i));
}

int s_nCallerTrap = 0;

// A function of two arguments that calls trap nTrap with (a, b) and returns its result plus 1:
// push [esp+8]; push [esp+8]; call trap; inc eax; ret 8
CGuestCode* MakeTrapCaller(int nTrap)
{
    s_nCallerTrap = nTrap;
    std::vector<uint8_t> bytes = {0xff, 0x74, 0x24, 0x08, 0xff, 0x74, 0x24, 0x08, 0xe8};
    PutWord(bytes, 0);
    bytes.insert(bytes.end(), {0x40, 0xc2, 0x08, 0x00});
    return new CGuestCode(bytes, [](std::vector<uint8_t>& code, uint32_t nAddress) {
        SetWord(code, 9, CX86Emulator::Get().GetTrapAddress(s_nCallerTrap) - (nAddress + 13));
    });
}

// Calls trap nTrap nCalls times with the arguments (1, 7), then returns 1:
// mov ecx, nCalls; L: push ecx; push 7; push 1; call trap; pop ecx; dec ecx; jnz L; mov eax, 1; ret
CGuestCode* MakeTrapLoop(int nTrap, uint8_t nCalls)
{
    s_nCallerTrap = nTrap;
    const std::vector<uint8_t> bytes = {0xb9, nCalls, 0, 0, 0, 0x51, 0x6a, 0x07, 0x6a, 0x01, 0xe8, 0, 0, 0, 0,
                                        0x59, 0x49, 0x75, 0xf2, 0xb8, 0x01, 0, 0, 0, 0xc3};
    return new CGuestCode(bytes, [](std::vector<uint8_t>& code, uint32_t nAddress) {
        SetWord(code, 11, CX86Emulator::Get().GetTrapAddress(s_nCallerTrap) - (nAddress + 15));
    });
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
constexpr int TRAP_SLOW = 6;
constexpr int TRAP_PAUSED_SLOW = 7;
constexpr int TRAP_NESTED = 9;
constexpr int TRAP_NESTED_FAULT = 10;
constexpr int TRAP_LOAD_CODE = 11;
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
    case TRAP_SLOW:
        std::this_thread::sleep_for(std::chrono::milliseconds(pArgs[0]));
        nResult = pArgs[1];
        return 2;
    case TRAP_PAUSED_SLOW: {
        CGuestClockPause pause;
        std::this_thread::sleep_for(std::chrono::milliseconds(pArgs[0]));
        nResult = pArgs[1];
        return 2;
    }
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
    case TRAP_LOAD_CODE: {
        // As a native that loads one unit and unloads another while script code runs: seals a new
        // block, takes the other away, and runs the new one.
        CGuestCode loaded(ADD_TWO);
        emu.UnsealCode(pArgs[0], 1);
        const uint32_t anArgs[2] = {pArgs[1], 100};
        EXPECT_TRUE(emu.Call(loaded.Address(), anArgs, 2, nResult));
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
    void TearDown() override
    {
        emu.SetBlockBudget(0);
        emu.SetTimeLimit(0);
    }
    // Calls nEntry expecting a fault reported with szReport, then checks that a good call still runs.
    void ExpectFaultThenRecovery(uint32_t nEntry, const char* szReport)
    {
        CPlatformReportCapture errors(X86ReportHook());
        uint32_t nResult = 99;
        const uint32_t anArgs[2] = {1, 2};
        EXPECT_FALSE(emu.Call(nEntry, anArgs, 2, nResult));
        EXPECT_EQ(nResult, 0u);
        EXPECT_TRUE(errors.Contains(szReport)) << (errors.Count() ? errors.Reports()[0] : "no report");
        EXPECT_EQ(emu.GetDepth(), 0);

        CGuestCode good(ADD_TWO);
        ASSERT_TRUE(emu.Call(good.Address(), anArgs, 2, nResult)) << "the emulator stays usable";
        EXPECT_EQ(nResult, 3u);
    }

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
    const uint64_t nCallsBefore = CX86Emulator::GetCallCount();
    ASSERT_TRUE(emu.Call(pOuter->Address(), anArgs, 2, nResult));
    EXPECT_EQ(static_cast<int32_t>(nResult), (30 - 40 + 1) + 3 + 1);
    EXPECT_EQ(s_nTrapCalls, 2);
    EXPECT_EQ(CX86Emulator::GetCallCount() - nCallsBefore, 2u) << "the outer call and the nested one";
    EXPECT_EQ(emu.GetDepth(), 0);
}

TEST_F(X86Emulator, FaultOrPrivilegedInstructionEndsOnlyThatCallWithAReport)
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
        // Privileged and system instructions: script code runs at user privilege.
    };
    emu.SetBlockBudget(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::unique_ptr<CGuestCode> pCode(c.code.empty() ? MakeTrapCaller(77) : new CGuestCode(c.code));
        if (std::strcmp(c.szWhat, "jump past the traps") == 0)
            pCode.reset(MakeJump(emu.GetTrapAddress(CX86Emulator::MAX_TRAPS - 1) + 2));
        ExpectFaultThenRecovery(pCode->Address(), c.szReport);
    }
}

TEST_F(X86Emulator, FaultInANestedCallLeavesTheOuterCallRunning)
{
    CGuestCode fault({0x8b, 0x05, 0x10, 0x00, 0x00, 0x00, 0xc3});
    s_nFaultEntry = fault.Address();
    std::unique_ptr<CGuestCode> pOuter(MakeTrapCaller(TRAP_NESTED_FAULT));
    CPlatformReportCapture errors(X86ReportHook());
    const uint32_t anArgs[2] = {20, 1};
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(pOuter->Address(), anArgs, 2, nResult));
    EXPECT_EQ(nResult, 22u);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(X86Emulator, HostWritesToCodeTakeEffectAfterResealing)
{
    CGuestCode code({0xb8, 0x01, 0x00, 0x00, 0x00, 0xc3});  // mov eax, 1; ret
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(code.Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 1u);
    emu.UnsealCode(code.Address(), code.Size());
    code.Bytes()[1] = 7;
    ASSERT_TRUE(emu.SealCode(code.Address(), code.Size()));
    ASSERT_TRUE(emu.Call(code.Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 7u);
}

TEST_F(X86Emulator, RunawayRecursionFaultsBelowTheStack)
{
    CGuestCode code({0xe8, 0xfb, 0xff, 0xff, 0xff});  // call $ : pushes until the stack ends
    CPlatformReportCapture errors(X86ReportHook());
    uint32_t nResult = 5;
    EXPECT_FALSE(emu.Call(code.Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 0u);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(X86Emulator, OnlySealedCodeRunsAndNoneIsWritten)
{
    uint32_t* pHostBuffer = static_cast<uint32_t*>(GuestArenaAlloc(64));
    pHostBuffer[0] = 0x90c3c031u;  // xor eax, eax; ret; nop: would run if the heap were executable
    const uint32_t nHostBuffer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pHostBuffer));
    // call next; pop eax; mov byte [eax], 0xc3; ret: the code patches itself.
    CGuestCode selfPatch({0xe8, 0x00, 0x00, 0x00, 0x00, 0x58, 0xc6, 0x00, 0xc3, 0xc3});
    // push 0x90c3c031; jmp esp: runs from the stack.
    CGuestCode stackRun({0x68, 0x31, 0xc0, 0xc3, 0x90, 0xff, 0xe4});
    struct Case {
        const char* szWhat;
        uint32_t nTarget;
        const char* szReport;
    };
    const Case cases[] = {
        {"a host buffer", nHostBuffer, "UC_ERR_FETCH_PROT"},
        {"an address of the emulator's part", 0x12345678, "fault"},
        {"the descriptor table", emu.GetStackTop() + (1u << 20), "fault"},
        {"the stack", emu.GetStackTop() - 64, "UC_ERR_FETCH_PROT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::unique_ptr<CGuestCode> pJump(MakeJump(c.nTarget));
        ExpectFaultThenRecovery(pJump->Address(), c.szReport);
    }
    {
        SCOPED_TRACE("code written by itself");
        ExpectFaultThenRecovery(selfPatch.Address(), "UC_ERR_WRITE_PROT");
        EXPECT_EQ(selfPatch.Bytes()[5], 0x58) << "the code is unchanged";
    }
    {
        SCOPED_TRACE("code pushed on the stack");
        ExpectFaultThenRecovery(stackRun.Address(), "UC_ERR_FETCH_PROT");
    }
    {
        SCOPED_TRACE("an unsealed block");
        CGuestCode unsealed({0x31, 0xc0, 0xc3});
        emu.UnsealCode(unsealed.Address(), unsealed.Size());
        ExpectFaultThenRecovery(unsealed.Address(), "fault");
        ASSERT_TRUE(emu.SealCode(unsealed.Address(), unsealed.Size()));
    }
    GuestArenaFree(pHostBuffer);
    EXPECT_FALSE(emu.SealCode(nHostBuffer & ~4095u, 4096)) << "heap pages never become code";
}

TEST_F(X86Emulator, StackOverrunFaultsBeforeWritingOutsideTheStack)
{
    ASSERT_EQ(emu.GetStackBase(), GuestArenaBase()) << "nothing of the arena lies below the stack";
    uint8_t* pLowestHeap = reinterpret_cast<uint8_t*>(GuestArenaPart(EGuestArenaPart::Heap).nBase);
    const uint8_t nHeapByte = *pLowestHeap;
    struct Case {
        const char* szWhat;
        uint32_t nFrame;
        bool bRecurse;
    };
    const Case cases[] = {
        {"recursion with 20 KB frames", 20 * 1024, true},
        {"a 2.4 MB local array", 2400 * 1024, false},
        {"a 1 GB local array", 1u << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // sub esp, n; mov [esp], eax; then either call the function again or: add esp, n; ret
        std::vector<uint8_t> bytes = {0x81, 0xec};
        PutWord(bytes, c.nFrame);
        bytes.insert(bytes.end(), {0x89, 0x04, 0x24});
        if (c.bRecurse) {
            bytes.push_back(0xe8);
            PutWord(bytes, static_cast<uint32_t>(-static_cast<int32_t>(bytes.size() + 4)));
        } else {
            bytes.insert(bytes.end(), {0x81, 0xc4});
            PutWord(bytes, c.nFrame);
            bytes.push_back(0xc3);
        }
        CGuestCode code(bytes);
        ExpectFaultThenRecovery(code.Address(), "UC_ERR_WRITE_UNMAPPED");
    }
    EXPECT_EQ(*pLowestHeap, nHeapByte);
}

TEST_F(X86Emulator, OutermostCallStartsFromCleanSegments)
{
    // xor eax, eax; mov ds, ax; mov es, ax; std; ret: leaves null data segments and the direction flag.
    CGuestCode spoil({0x31, 0xc0, 0x8e, 0xd8, 0x8e, 0xc0, 0xfd, 0xc3});
    uint32_t* pWord = static_cast<uint32_t*>(GuestArenaAlloc(16));
    pWord[0] = 0x1234;
    // mov eax, [word]; ret: reads through the data segment.
    std::vector<uint8_t> bytes = {0xa1};
    PutWord(bytes, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pWord)));
    bytes.push_back(0xc3);
    CGuestCode read(bytes);
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(spoil.Address(), nullptr, 0, nResult));
    ASSERT_TRUE(emu.Call(read.Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 0x1234u);
    GuestArenaFree(pWord);
}

TEST_F(X86Emulator, RunawayCallEndsAtItsTimeBoundNativesIncludedButNotPausedHostWork)
{
    emu.SetTimeLimit(50);
    CGuestCode loop({0xeb, 0xfe});
    ExpectFaultThenRecovery(loop.Address(), "ran out of its 50 ms");

    // 100 natives of at least a millisecond each: their time counts, so the call ends at its bound, at
    // the first native that ends after it...
    std::unique_ptr<CGuestCode> pSlow(MakeTrapLoop(TRAP_SLOW, 100));
    s_nTrapCalls = 0;
    ExpectFaultThenRecovery(pSlow->Address(), "ran out of its 50 ms");
    EXPECT_LE(s_nTrapCalls, 51);

    // ...unless the natives pause the clock around their slow work.
    std::unique_ptr<CGuestCode> pPaused(MakeTrapLoop(TRAP_PAUSED_SLOW, 100));
    s_nTrapCalls = 0;
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(pPaused->Address(), nullptr, 0, nResult));
    EXPECT_EQ(nResult, 1u);
    EXPECT_EQ(s_nTrapCalls, 100);
}

TEST_F(X86Emulator, NativesMaySealAndUnsealCodeWhileScriptsRun)
{
    CGuestCode other(ADD_TWO);
    std::unique_ptr<CGuestCode> pCaller(MakeTrapCaller(TRAP_LOAD_CODE));
    const uint32_t anArgs[2] = {other.Address(), 5};
    uint32_t nResult = 0;
    ASSERT_TRUE(emu.Call(pCaller->Address(), anArgs, 2, nResult));
    EXPECT_EQ(nResult, 106u);
    ExpectFaultThenRecovery(other.Address(), "fault");
    ASSERT_TRUE(emu.SealCode(other.Address(), other.Size()));
}
