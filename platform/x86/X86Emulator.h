#pragma once
// Runs 32-bit script code on this 64-bit host: one IA-32 emulator (unicorn, flat protected mode) that
// sees the whole guest arena at identical addresses, a guest stack inside the arena, and a page of
// traps through which compiled code reaches host routines (natives). Belongs to the main thread.
//
// A trap is one byte per trap number; code calls it like a standard-call function. The trap handler
// gets the arguments from the guest stack and says how many words to pop. Host code may call back into
// guest code from inside a trap: the nested call runs on the same guest stack below the caller's frame.
// A fault in guest code (unmapped access, invalid instruction, a stray interrupt, a runaway loop) ends
// that one call with a report and a result of 0; the emulator stays usable.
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
    // Drops translations of [nAddress, nAddress + nSize): needed whenever the host writes code bytes.
    void InvalidateCode(uint32_t nAddress, uint32_t nSize);

    // Guest calls in progress on this emulator (0 outside script code).
    int GetDepth() const { return m_nDepth; }
    // Budget of translated blocks per call; tests lower it to see runaways end quickly.
    void SetBlockBudget(uint64_t nBlocks) { m_nBlockBudget = nBlocks ? nBlocks : DEFAULT_BLOCK_BUDGET; }
    uint64_t GetBlockBudget() const { return m_nBlockBudget; }
    // The guest stack: [GetStackBase(), GetStackTop()).
    uint32_t GetStackBase() const { return m_nStackBase; }
    uint32_t GetStackTop() const { return m_nStackTop; }

    CX86Emulator(const CX86Emulator&) = delete;
    CX86Emulator& operator=(const CX86Emulator&) = delete;

private:
    CX86Emulator();
    ~CX86Emulator();

    bool Setup();
    // Maps the guest arena into the emulator, with the guard page under the stack left inaccessible.
    bool MapArena();
    void Shutdown();
    // Runs from nEntry until the return trap; false after a fault (already reported).
    bool Run(uint32_t nEntry);
    // Ends the running guest code early for nReason (a reason code of the .cpp) at nAddress.
    void Stop(int nReason, uint32_t nAddress);
    void OnInterrupt(uint32_t nIntNo);
    void OnBlock();
    // Runs before the `ret` at a trap byte or the return trap.
    void OnTrap(uint32_t nAddress);
    static void InterruptHook(uc_struct* pEngine, uint32_t nIntNo, void* pUser);
    static void BlockHook(uc_struct* pEngine, uint64_t nAddress, uint32_t nSize, void* pUser);
    static void TrapHook(uc_struct* pEngine, uint64_t nAddress, uint32_t nSize, void* pUser);

    uc_struct* m_pEngine = nullptr;
    uc_context* m_apSaved[MAX_DEPTH] = {};
    TrapHandlerFn m_pfnTrapHandler = nullptr;
    uint8_t* m_pTrapPage = nullptr;   // MAX_TRAPS trap bytes, then the return trap
    uint32_t m_nTrapBase = 0;
    uint32_t m_nReturnAddress = 0;
    uint8_t* m_pStack = nullptr;
    uint32_t m_nStackBase = 0;
    uint32_t m_nStackTop = 0;
    int m_nDepth = 0;
    uint64_t m_nBlockBudget = DEFAULT_BLOCK_BUDGET;
    uint64_t m_nBlocksLeft = 0;
    // Why the running call stopped early: 0 none, else a reason code of the .cpp.
    int m_nStopReason = 0;
    uint32_t m_nStopAddress = 0;
};
