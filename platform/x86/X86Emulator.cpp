#include "platform/x86/X86Emulator.h"

#include "enginecore/Misc/ErrorReport.h"
#include "platform/x86/GuestArena.h"

#include <unicorn/unicorn.h>

#include <cstring>

namespace {
constexpr uint32_t GUEST_STACK_BYTES = 1u << 20;
constexpr uint32_t PAGE_BYTES = 4096;
// Bytes left free below the frame of a call that runs a nested call.
constexpr uint32_t NESTED_GAP = 64;
// A call needs at least this much stack above the guard page.
constexpr uint32_t STACK_RESERVE = 1024;
constexpr uint8_t OPCODE_INT3 = 0xCC;
constexpr uint8_t OPCODE_RET = 0xC3;

enum EStopReason : int {
    STOP_NONE = 0,
    STOP_RUNAWAY,
    STOP_STRAY_INTERRUPT,
    STOP_UNKNOWN_TRAP,
    STOP_BAD_STACK,
};

uint32_t GuestAddress(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

uint32_t ReadReg(uc_engine* pEngine, int nReg)
{
    uint32_t nValue = 0;
    uc_reg_read(pEngine, nReg, &nValue);
    return nValue;
}

void WriteReg(uc_engine* pEngine, int nReg, uint32_t nValue)
{
    uc_reg_write(pEngine, nReg, &nValue);
}
}  // namespace

CX86Emulator& CX86Emulator::Get()
{
    static CX86Emulator s_emulator;
    return s_emulator;
}

CX86Emulator::CX86Emulator()
{
    if (!Setup())
        Shutdown();
}

CX86Emulator::~CX86Emulator()
{
    Shutdown();
}

bool CX86Emulator::Setup()
{
    if (!GuestArenaReady()) {
        REPORT_ERROR("Script emulator: no guest arena");
        return false;
    }
    if (uc_open(UC_ARCH_X86, UC_MODE_32, &m_pEngine) != UC_ERR_OK) {
        REPORT_ERROR("Script emulator: cannot create the IA-32 emulator");
        m_pEngine = nullptr;
        return false;
    }
    m_pTrapPage = static_cast<uint8_t*>(GuestArenaAlloc(MAX_TRAPS + PAGE_BYTES, PAGE_BYTES));
    m_pStack = static_cast<uint8_t*>(GuestArenaAlloc(GUEST_STACK_BYTES, PAGE_BYTES));
    if (!m_pTrapPage || !m_pStack) {
        REPORT_ERROR("Script emulator: no guest memory for its traps and stack");
        return false;
    }
    // Trap bytes (and the return trap after them) are plain `ret`s: the trap hook runs before each one,
    // does the host call and leaves the return address on top of the stack, so script code never leaves
    // the emulator for a native. The rest of the page raises an interrupt: reaching it is a fault.
    std::memset(m_pTrapPage, OPCODE_RET, MAX_TRAPS + 1);
    std::memset(m_pTrapPage + MAX_TRAPS + 1, OPCODE_INT3, PAGE_BYTES - 1);
    m_nTrapBase = GuestAddress(m_pTrapPage);
    m_nReturnAddress = m_nTrapBase + MAX_TRAPS;
    m_nStackBase = GuestAddress(m_pStack);
    m_nStackTop = m_nStackBase + GUEST_STACK_BYTES;
    if (!MapArena())
        return false;

    // Runs end at the return trap, not at an exit address: unicorn retranslates an exit address after
    // every run, which would cost each call a fresh translation.
    uc_hook hInterrupt = 0, hBlock = 0, hTrap = 0;
    if (uc_ctl_exits_enable(m_pEngine) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hTrap, UC_HOOK_CODE, reinterpret_cast<void*>(&TrapHook), this, m_nTrapBase,
                    m_nReturnAddress) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hInterrupt, UC_HOOK_INTR, reinterpret_cast<void*>(&InterruptHook), this, 1, 0) !=
            UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hBlock, UC_HOOK_BLOCK, reinterpret_cast<void*>(&BlockHook), this, 1, 0) !=
            UC_ERR_OK) {
        REPORT_ERROR("Script emulator: cannot install its hooks");
        return false;
    }
    return true;
}

bool CX86Emulator::MapArena()
{
    // The arena is mapped at its own addresses: a guest word is a host address. A guard page under the
    // stack turns runaway recursion into a fault instead of a wild write. It is mapped as three pieces
    // from the start: protecting a page later splits the mapping, which costs a walk over every page.
    const uint64_t nBase = GuestArenaBase();
    const uint64_t nEnd = nBase + (GuestArenaSize() & ~static_cast<uint64_t>(PAGE_BYTES - 1));
    const uint64_t nGuard = m_nStackBase;
    const struct {
        uint64_t nFrom, nTo;
        uint32_t nProt;
    } pieces[] = {
        {nBase, nGuard, UC_PROT_ALL},
        {nGuard, nGuard + PAGE_BYTES, UC_PROT_NONE},
        {nGuard + PAGE_BYTES, nEnd, UC_PROT_ALL},
    };
    for (const auto& piece : pieces) {
        if (piece.nFrom >= piece.nTo)
            continue;
        const uc_err err = uc_mem_map_ptr(m_pEngine, piece.nFrom, piece.nTo - piece.nFrom, piece.nProt,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(piece.nFrom)));
        if (err != UC_ERR_OK) {
            REPORT_ERROR("Script emulator: cannot map the guest arena: %s", uc_strerror(err));
            return false;
        }
    }
    return true;
}

void CX86Emulator::Shutdown()
{
    for (uc_context*& pContext : m_apSaved) {
        if (pContext)
            uc_context_free(pContext);
        pContext = nullptr;
    }
    if (m_pEngine)
        uc_close(m_pEngine);
    m_pEngine = nullptr;
    GuestArenaFree(m_pTrapPage);
    GuestArenaFree(m_pStack);
    m_pTrapPage = m_pStack = nullptr;
}

uint32_t CX86Emulator::GetTrapAddress(int nTrap) const
{
    if (!m_pEngine || nTrap < 0 || nTrap >= MAX_TRAPS)
        return 0;
    return m_nTrapBase + static_cast<uint32_t>(nTrap);
}

int CX86Emulator::GetTrapAt(uint32_t nAddress) const
{
    if (!m_pEngine || nAddress < m_nTrapBase || nAddress >= m_nTrapBase + MAX_TRAPS)
        return -1;
    return static_cast<int>(nAddress - m_nTrapBase);
}

void CX86Emulator::InvalidateCode(uint32_t nAddress, uint32_t nSize)
{
    if (m_pEngine && nSize > 0)
        uc_ctl_remove_cache(m_pEngine, static_cast<uint64_t>(nAddress), static_cast<uint64_t>(nAddress) + nSize);
}

bool CX86Emulator::Call(uint32_t nEntry, const uint32_t* pArgs, int nArgs, uint32_t& nResult)
{
    nResult = 0;
    if (!m_pEngine) {
        REPORT_ERROR("Script emulator is not available; call of %08x skipped", nEntry);
        return false;
    }
    if (m_nDepth >= MAX_DEPTH || nArgs < 0) {
        REPORT_ERROR("Script calls nested %d deep; call of %08x refused", m_nDepth, nEntry);
        return false;
    }

    // A nested call starts below the frame of the code that trapped out to the host.
    uint32_t nEsp = m_nStackTop;
    if (m_nDepth > 0) {
        if (!m_apSaved[m_nDepth] && uc_context_alloc(m_pEngine, &m_apSaved[m_nDepth]) != UC_ERR_OK) {
            m_apSaved[m_nDepth] = nullptr;
            REPORT_ERROR("Script emulator: cannot save its state for a nested call");
            return false;
        }
        uc_context_save(m_pEngine, m_apSaved[m_nDepth]);
        nEsp = (ReadReg(m_pEngine, UC_X86_REG_ESP) - NESTED_GAP) & ~15u;
    }
    const uint64_t nNeeded = 4ull * (static_cast<uint64_t>(nArgs) + 1) + STACK_RESERVE;
    if (nEsp < m_nStackBase + PAGE_BYTES + nNeeded || nEsp > m_nStackTop) {
        REPORT_ERROR("Script stack exhausted; call of %08x refused", nEntry);
        if (m_nDepth > 0)
            uc_context_restore(m_pEngine, m_apSaved[m_nDepth]);
        return false;
    }

    nEsp -= 4 * static_cast<uint32_t>(nArgs);
    if (nArgs > 0)
        std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(nEsp)), pArgs, 4 * static_cast<size_t>(nArgs));
    nEsp -= 4;
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(nEsp)), &m_nReturnAddress, 4);
    WriteReg(m_pEngine, UC_X86_REG_ESP, nEsp);

    const uint64_t nOuterBlocksLeft = m_nBlocksLeft;
    const int nOuterStopReason = m_nStopReason;
    m_nBlocksLeft = m_nBlockBudget;
    ++m_nDepth;
    const bool bOk = Run(nEntry);
    --m_nDepth;
    nResult = bOk ? ReadReg(m_pEngine, UC_X86_REG_EAX) : 0;
    m_nBlocksLeft = nOuterBlocksLeft;
    m_nStopReason = nOuterStopReason;
    if (m_nDepth > 0)
        uc_context_restore(m_pEngine, m_apSaved[m_nDepth]);
    return bOk;
}

bool CX86Emulator::Run(uint32_t nEntry)
{
    m_nStopReason = STOP_NONE;
    uint32_t nPc = nEntry;
    for (;;) {
        const uc_err err = uc_emu_start(m_pEngine, nPc, 0, 0, 0);
        nPc = ReadReg(m_pEngine, UC_X86_REG_EIP);
        if (err != UC_ERR_OK) {
            REPORT_ERROR("Script code fault at %08x (call of %08x): %s", nPc, nEntry, uc_strerror(err));
            return false;
        }
        switch (m_nStopReason) {
        case STOP_NONE:
            break;
        case STOP_RUNAWAY:
            REPORT_ERROR("Script code at %08x runs away (call of %08x); call abandoned", nPc, nEntry);
            return false;
        case STOP_STRAY_INTERRUPT:
            REPORT_ERROR("Script code raised an interrupt at %08x (call of %08x)", m_nStopAddress, nEntry);
            return false;
        case STOP_UNKNOWN_TRAP:
            REPORT_ERROR("Script code called the unbound native %d (call of %08x)",
                         GetTrapAt(m_nStopAddress), nEntry);
            return false;
        default:
            REPORT_ERROR("Script code trapped with a bad stack pointer at %08x (call of %08x)", m_nStopAddress,
                         nEntry);
            return false;
        }
        if (nPc == m_nReturnAddress)
            return true;
        // A stop meant for a nested call can end this run early as well: go on where it stopped.
    }
}

void CX86Emulator::InterruptHook(uc_struct* /*pEngine*/, uint32_t nIntNo, void* pUser)
{
    static_cast<CX86Emulator*>(pUser)->OnInterrupt(nIntNo);
}

void CX86Emulator::BlockHook(uc_struct* /*pEngine*/, uint64_t /*nAddress*/, uint32_t /*nSize*/, void* pUser)
{
    static_cast<CX86Emulator*>(pUser)->OnBlock();
}

void CX86Emulator::TrapHook(uc_struct* /*pEngine*/, uint64_t nAddress, uint32_t /*nSize*/, void* pUser)
{
    static_cast<CX86Emulator*>(pUser)->OnTrap(static_cast<uint32_t>(nAddress));
}

void CX86Emulator::OnBlock()
{
    if (m_nBlocksLeft > 0 && --m_nBlocksLeft > 0)
        return;
    Stop(STOP_RUNAWAY, 0);
}

void CX86Emulator::Stop(int nReason, uint32_t nAddress)
{
    m_nStopReason = nReason;
    m_nStopAddress = nAddress;
    uc_emu_stop(m_pEngine);
}

void CX86Emulator::OnInterrupt(uint32_t nIntNo)
{
    // Traps never raise interrupts: any interrupt is script code misbehaving.
    const uint32_t nEip = ReadReg(m_pEngine, UC_X86_REG_EIP);
    Stop(STOP_STRAY_INTERRUPT, nIntNo == 3 ? nEip - 1 : nEip);
}

void CX86Emulator::OnTrap(uint32_t nAddress)
{
    // A stop here takes effect before the `ret` under the hook runs.
    if (nAddress == m_nReturnAddress) {
        uc_emu_stop(m_pEngine);
        return;
    }
    const uint32_t nEsp = ReadReg(m_pEngine, UC_X86_REG_ESP);
    if (nEsp < m_nStackBase || nEsp + 4 > m_nStackTop) {
        Stop(STOP_BAD_STACK, nAddress);
        return;
    }
    auto* pFrame = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(nEsp));
    const uint32_t nReturn = pFrame[0];
    uint32_t nResult = 0;
    const int nPop = m_pfnTrapHandler ? m_pfnTrapHandler(nAddress - m_nTrapBase, pFrame + 1, nResult) : -1;
    if (nPop < 0) {
        Stop(STOP_UNKNOWN_TRAP, nAddress);
        return;
    }
    const uint32_t nRetEsp = nEsp + 4 * static_cast<uint32_t>(nPop);
    if (static_cast<uint64_t>(nRetEsp) + 4 > m_nStackTop) {
        Stop(STOP_BAD_STACK, nAddress);
        return;
    }
    // Standard call: the arguments are popped by moving the return address over the last of them; the
    // `ret` then returns to the caller. Writing EIP here instead would force unicorn out of its loop.
    pFrame[nPop] = nReturn;
    WriteReg(m_pEngine, UC_X86_REG_ESP, nRetEsp);
    WriteReg(m_pEngine, UC_X86_REG_EAX, nResult);
}
