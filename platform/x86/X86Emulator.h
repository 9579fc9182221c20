#pragma once
// Runs 32-bit script code on this 64-bit host: one IA-32 emulator (unicorn, flat protected mode, user
// privilege) that sees the guest arena at identical addresses, a guest stack at the bottom of the arena,
// and a page of traps through which compiled code reaches host routines (natives). Belongs to the main
// thread.
//
// Guest code is a sandbox. The arena's heap is readable and writable but never runs; only sealed code
// blocks and the traps run, and those are never writable. Nothing is mapped below the stack, so an
// overrun faults before it writes a byte outside it. Privileged instructions fault. Each outermost call
// starts from the same clean registers and segments, and is bounded by blocks and by time.
//
// A trap is one byte per trap number; code calls it like a standard-call function. The trap handler
// gets the arguments from the guest stack and says how many words to pop. Host code may call back into
// guest code from inside a trap: the nested call runs on the same guest stack below the caller's frame.
// A fault in guest code (unmapped or forbidden access, invalid or privileged instruction, a stray
// interrupt, a runaway loop) ends that one call with a report and a result of 0; the emulator stays
// usable. Reports go through the hook of X86Report.h.
#include <cstdint>

struct uc_struct;
struct uc_context;

class CX86Emulator {
public:
    // Traps available; trap n lies at GetTrapAddress(n).
    static constexpr int MAX_TRAPS = 16384;
    // Deepest nesting of guest calls (host -> guest -> trap -> host -> guest ...).
    static constexpr int MAX_DEPTH = 48;
    // Translated blocks one call may execute before it counts as runaway.
    static constexpr uint64_t DEFAULT_BLOCK_BUDGET = 200000000;
    // Time one outermost call may run, natives included, slow host work under a CGuestClockPause not.
    static constexpr uint32_t DEFAULT_TIME_LIMIT_MS = 500;
    // Bytes of the guest stack.
    static constexpr uint32_t STACK_BYTES = 1u << 20;

    // Called for trap nTrap with the guest's argument words (pArgs[0] is the first argument). Stores
    // the result and returns the number of argument words the callee pops, or -1 for an unknown trap
    // (the guest call then ends as a fault).
    using TrapHandlerFn = int (*)(uint32_t nTrap, const uint32_t* pArgs, uint32_t& nResult);

    // The main thread's emulator, created on first use.
    static CX86Emulator& Get();

    // False when the emulator could not be set up (reported once); Call then always fails.
    bool IsReady() const { return m_pEngine != nullptr; }
    // Guest address of trap nTrap (0 when out of range or not ready).
    uint32_t GetTrapAddress(int nTrap) const;
    // -1 when nAddress is no trap.
    int GetTrapAt(uint32_t nAddress) const;
    void SetTrapHandler(TrapHandlerFn pfnHandler) { m_pfnTrapHandler = pfnHandler; }

    // Calls the standard-call function at nEntry with nArgs argument words. True and its EAX in nResult
    // after a normal return; false (reported, nResult 0) after a fault, a runaway or too deep nesting.
    bool Call(uint32_t nEntry, const uint32_t* pArgs, int nArgs, uint32_t& nResult);
    // Lets guest code run [nAddress, nAddress + nSize) (whole pages of a block of GuestArenaCodeAlloc)
    // and read it, never write it; false (reported) for a range outside the code part.
    bool SealCode(uint32_t nAddress, uint32_t nSize);
    // Takes a sealed range away from guest code and drops its translations: before the host rewrites
    // or frees the block.
    void UnsealCode(uint32_t nAddress, uint32_t nSize);

    // Guest calls in progress on this emulator (0 outside script code).
    int GetDepth() const { return m_nDepth; }
    // Guest calls started since the process began (nested ones included), on any emulator.
    static uint64_t GetCallCount() { return s_qwCallCount; }
    // Budget of translated blocks per call; tests lower it to see runaways end quickly.
    void SetBlockBudget(uint64_t nBlocks) { m_nBlockBudget = nBlocks ? nBlocks : DEFAULT_BLOCK_BUDGET; }
    uint64_t GetBlockBudget() const { return m_nBlockBudget; }
    // Time bound of an outermost call in milliseconds (0: the default).
    void SetTimeLimit(uint32_t nMilliseconds);
    uint32_t GetTimeLimit() const { return static_cast<uint32_t>(m_nTimeLimitNs / 1000000); }
    // Stop and restart the running call's clock around slow host work (a native that loads a level);
    // pauses nest, and guest code called back from inside a pause counts again. Nothing outside a call.
    void PauseGuestClock();
    void ResumeGuestClock();
    // The guest stack: [GetStackBase(), GetStackTop()).
    uint32_t GetStackBase() const { return m_nStackBase; }
    uint32_t GetStackTop() const { return m_nStackTop; }

    CX86Emulator(const CX86Emulator&) = delete;
    CX86Emulator& operator=(const CX86Emulator&) = delete;

private:
    CX86Emulator();
    ~CX86Emulator();

    bool Setup();
    // Maps the stack, the descriptor table, the traps and the arena's heap into the emulator.
    bool MapArena();
    // Drops to user privilege with flat segments and keeps that state as the start of every call.
    bool EnterUserMode();
    void Shutdown();
    // Runs from nEntry until the return trap; false after a fault (already reported).
    bool Run(uint32_t nEntry);
    // Ends the running guest code early for nReason (a reason code of the .cpp) at nAddress.
    void Stop(int nReason, uint32_t nAddress);
    void OnInterrupt(uint32_t nIntNo);
    void OnBlock();
    // Nanoseconds the outermost call has run until nNow, paused time left out.
    uint64_t GuestTimeUsed(uint64_t nNow) const;
    // Stops the call when its time is up; asked every few blocks and every few natives, so that a
    // loop through natives ends as soon as a loop of guest code.
    void CheckGuestTime(uint64_t nNow);
    // The look at the clock after a number of natives; sets how many natives run until the next one.
    void CheckGuestTimeAfterNatives();
    // Runs before the `ret` at a trap byte or the return trap.
    void OnTrap(uint32_t nAddress);
    static void InterruptHook(uc_struct* pEngine, uint32_t nIntNo, void* pUser);
    static void BlockHook(uc_struct* pEngine, uint64_t nAddress, uint32_t nSize, void* pUser);
    static void TrapHook(uc_struct* pEngine, uint64_t nAddress, uint32_t nSize, void* pUser);
    // System calls and port access: each ends the call.
    static void SystemCallHook(uc_struct* pEngine, void* pUser);
    static uint32_t PortInHook(uc_struct* pEngine, uint32_t nPort, int nSize, void* pUser);
    static void PortOutHook(uc_struct* pEngine, uint32_t nPort, int nSize, uint32_t nValue, void* pUser);

    uc_struct* m_pEngine = nullptr;
    uc_context* m_apSaved[MAX_DEPTH] = {};
    uc_context* m_pCleanState = nullptr;   // registers and segments every outermost call starts from
    TrapHandlerFn m_pfnTrapHandler = nullptr;
    uint8_t* m_pTrapPage = nullptr;   // MAX_TRAPS trap bytes, then the return trap
    uint32_t m_nTrapBase = 0;
    uint32_t m_nReturnAddress = 0;
    uint32_t m_nStackBase = 0;
    uint32_t m_nStackTop = 0;
    int m_nDepth = 0;
    static inline uint64_t s_qwCallCount = 0;
    uint64_t m_nBlockBudget = DEFAULT_BLOCK_BUDGET;
    uint64_t m_nBlocksLeft = 0;
    uint64_t m_nTimeLimitNs = DEFAULT_TIME_LIMIT_MS * 1000000ull;
    uint64_t m_nCallStartNs = 0;   // when the outermost call began
    uint64_t m_nPausedNs = 0;      // paused time of the outermost call before m_nPausedSince
    uint64_t m_nPausedSince = 0;   // when the current pause began
    int m_nPauseDepth = 0;
    uint32_t m_nTrapsUntilClockCheck = 0;
    uint32_t m_nTrapClockInterval = 1;   // natives between the last two looks at the clock
    uint64_t m_nTrapClockNs = 0;         // when a native last looked at the clock
    // Why the running call stopped early: 0 none, else a reason code of the .cpp.
    int m_nStopReason = 0;
    uint32_t m_nStopAddress = 0;
    uint32_t m_nStopCode = 0;       // the interrupt number of STOP_STRAY_INTERRUPT
};

// Keeps the main thread's running script call from counting the time of a slow host operation.
class CGuestClockPause {
public:
    CGuestClockPause() { CX86Emulator::Get().PauseGuestClock(); }
    ~CGuestClockPause() { CX86Emulator::Get().ResumeGuestClock(); }
    CGuestClockPause(const CGuestClockPause&) = delete;
    CGuestClockPause& operator=(const CGuestClockPause&) = delete;
};
