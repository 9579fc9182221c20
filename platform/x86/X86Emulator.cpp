#include "platform/x86/X86Emulator.h"

#include "platform/x86/GuestArena.h"
#include "platform/x86/X86Report.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
constexpr uint32_t PAGE_BYTES = 4096;
// Where the emulator's own pages lie in its part of the arena. The stack comes first: nothing of the
// arena lies below it, and a gap of unmapped pages separates it from the rest.
constexpr uint32_t DESCRIPTOR_OFFSET = 2u << 20;
constexpr uint32_t TRAP_OFFSET = DESCRIPTOR_OFFSET + (64u << 10);
constexpr uint32_t TRAP_BYTES = (CX86Emulator::MAX_TRAPS + PAGE_BYTES + PAGE_BYTES - 1) & ~(PAGE_BYTES - 1);
// Bytes left free below the frame of a call that runs a nested call.
constexpr uint32_t NESTED_GAP = 64;
// A call needs at least this much stack.
constexpr uint32_t STACK_RESERVE = 1024;
// The guest time is looked at once per this many blocks (a power of two).
constexpr uint64_t CLOCK_CHECK_BLOCKS = 1024;
// Natives between two looks at the clock: at most this many, and fewer when natives are slow, so that
// the clock is looked at about once per 1/CLOCK_CHECKS_PER_LIMIT of the time bound. A loop through slow
// natives then ends as close to its bound as a loop of guest code.
constexpr uint32_t CLOCK_CHECK_TRAPS = 64;
constexpr uint64_t CLOCK_CHECKS_PER_LIMIT = 64;
constexpr uint8_t OPCODE_INT3 = 0xCC;
constexpr uint8_t OPCODE_RET = 0xC3;
constexpr uint8_t OPCODE_IRETD = 0xCF;

// Flat 4 GiB segments: null, user code (execute/read), user data (read/write), and the data segment the
// switch to user privilege starts from (unicorn's own stack segment is 16-bit). The accessed bits are
// set so that loading a segment never writes to the read-only table.
constexpr uint64_t DESCRIPTORS[] = {0, 0x00CFFB000000FFFFull, 0x00CFF3000000FFFFull, 0x00CF93000000FFFFull};
constexpr uint16_t USER_CODE_SELECTOR = 0x08 | 3;
constexpr uint16_t USER_DATA_SELECTOR = 0x10 | 3;
constexpr uint16_t SYSTEM_DATA_SELECTOR = 0x18;
constexpr uint32_t EFLAGS_RESERVED = 0x2;

enum EStopReason : int {
    STOP_NONE = 0,
    STOP_RUNAWAY,
    STOP_TIMEOUT,
    STOP_STRAY_INTERRUPT,
    STOP_SYSTEM_INSTRUCTION,
    STOP_UNKNOWN_TRAP,
    STOP_BAD_STACK,
};

uint32_t GuestAddress(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

void* HostPointer(uint64_t nAddress)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(nAddress));
}

uint32_t WholePages(uint32_t nSize)
{
    return (nSize + PAGE_BYTES - 1) & ~(PAGE_BYTES - 1);
}

uint64_t NowNs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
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
        X86ReportHook().Report("Script emulator: no guest arena");
        return false;
    }
    if (uc_open(UC_ARCH_X86, UC_MODE_32, &m_pEngine) != UC_ERR_OK) {
        X86ReportHook().Report("Script emulator: cannot create the IA-32 emulator");
        m_pEngine = nullptr;
        return false;
    }
    const uintptr_t nOwnPages = GuestArenaPart(EGuestArenaPart::Emulator).nBase;
    m_pTrapPage = static_cast<uint8_t*>(HostPointer(nOwnPages + TRAP_OFFSET));
    // Trap bytes (and the return trap after them) are plain `ret`s: the trap hook runs before each one,
    // does the host call and leaves the return address on top of the stack, so script code never leaves
    // the emulator for a native. The rest of the page raises an interrupt: reaching it is a fault.
    std::memset(m_pTrapPage, OPCODE_RET, MAX_TRAPS + 1);
    std::memset(m_pTrapPage + MAX_TRAPS + 1, OPCODE_INT3, TRAP_BYTES - MAX_TRAPS - 1);
    std::memcpy(HostPointer(nOwnPages + DESCRIPTOR_OFFSET), DESCRIPTORS, sizeof(DESCRIPTORS));
    m_nTrapBase = GuestAddress(m_pTrapPage);
    m_nReturnAddress = m_nTrapBase + MAX_TRAPS;
    m_nStackBase = static_cast<uint32_t>(nOwnPages);
    m_nStackTop = m_nStackBase + STACK_BYTES;
    if (!MapArena())
        return false;

    // Runs end at the return trap, not at an exit address: unicorn retranslates an exit address after
    // every run, which would cost each call a fresh translation. Port access and system calls raise no
    // interrupt in unicorn, whatever the privilege: without their hooks it would step over them. Blocks
    // are counted in the code part only: the trap page's `ret`s are counted as natives, and a block hook
    // costs every native one more host call.
    const SGuestArenaPart code = GuestArenaPart(EGuestArenaPart::Code);
    uc_hook hInterrupt = 0, hBlock = 0, hTrap = 0, hSyscall = 0, hSysenter = 0, hIn = 0, hOut = 0;
    if (uc_ctl_exits_enable(m_pEngine) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hTrap, UC_HOOK_CODE, reinterpret_cast<void*>(&TrapHook), this, m_nTrapBase,
                    m_nReturnAddress) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hInterrupt, UC_HOOK_INTR, reinterpret_cast<void*>(&InterruptHook), this, 1, 0) !=
            UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hBlock, UC_HOOK_BLOCK, reinterpret_cast<void*>(&BlockHook), this, code.nBase,
                    code.nBase + code.nSize - 1) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hSyscall, UC_HOOK_INSN, reinterpret_cast<void*>(&SystemCallHook), this, 1, 0,
                    UC_X86_INS_SYSCALL) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hSysenter, UC_HOOK_INSN, reinterpret_cast<void*>(&SystemCallHook), this, 1, 0,
                    UC_X86_INS_SYSENTER) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hIn, UC_HOOK_INSN, reinterpret_cast<void*>(&PortInHook), this, 1, 0,
                    UC_X86_INS_IN) != UC_ERR_OK ||
        uc_hook_add(m_pEngine, &hOut, UC_HOOK_INSN, reinterpret_cast<void*>(&PortOutHook), this, 1, 0,
                    UC_X86_INS_OUT) != UC_ERR_OK) {
        X86ReportHook().Report("Script emulator: cannot install its hooks");
        return false;
    }
    return EnterUserMode();
}

bool CX86Emulator::MapArena()
{
    // The arena is mapped at its own addresses: a guest word is a host address. Each piece is a
    // mapping of its own, so that its rights never need a split (which walks every page of a mapping).
    // The code part is mapped block by block as blocks are sealed.
    //
    // Unicorn treats every guest store as a possible write to translated code: it looks up the code
    // records of the page, which it keeps for spans of 1,024 pages of its own memory numbering, where
    // mappings follow one another in the order they are made. A store into a span without any code costs
    // one small lookup; a store into a span that holds code anywhere takes a lock, a tree node and an
    // invalidation walk, three times per native call (two arguments and the return address). So the heap
    // is mapped between the stack and the traps: stack stores, the most frequent, never share a span
    // with code.
    const uintptr_t nOwnPages = GuestArenaPart(EGuestArenaPart::Emulator).nBase;
    const SGuestArenaPart heap = GuestArenaPart(EGuestArenaPart::Heap);
    const struct {
        uint64_t nFrom;
        uint64_t nSize;
        uint32_t nProt;
    } pieces[] = {
        {m_nStackBase, STACK_BYTES, UC_PROT_READ | UC_PROT_WRITE},
        {nOwnPages + DESCRIPTOR_OFFSET, PAGE_BYTES, UC_PROT_READ},
        {heap.nBase, heap.nSize & ~static_cast<uint64_t>(PAGE_BYTES - 1), UC_PROT_READ | UC_PROT_WRITE},
        {m_nTrapBase, TRAP_BYTES, UC_PROT_READ | UC_PROT_EXEC},
    };
    for (const auto& piece : pieces) {
        const uc_err err = uc_mem_map_ptr(m_pEngine, piece.nFrom, piece.nSize, piece.nProt, HostPointer(piece.nFrom));
        if (err != UC_ERR_OK) {
            X86ReportHook().Report("Script emulator: cannot map the guest arena: %s", uc_strerror(err));
            return false;
        }
    }
    return true;
}

bool CX86Emulator::EnterUserMode()
{
    // The emulator starts at full privilege, where hlt, port access or a write to a control register
    // would run. An iret with a user frame leaves it for good: the return trap stops the run there.
    const uint32_t nDescriptors =
        static_cast<uint32_t>(GuestArenaPart(EGuestArenaPart::Emulator).nBase) + DESCRIPTOR_OFFSET;
    const uc_x86_mmr gdtr = {0, nDescriptors, sizeof(DESCRIPTORS) - 1, 0};
    const uint32_t nIret = m_nTrapBase + TRAP_BYTES - 1;
    const uint32_t anFrame[5] = {m_nReturnAddress, USER_CODE_SELECTOR, EFLAGS_RESERVED, m_nStackTop,
                                 USER_DATA_SELECTOR};
    const uint32_t nFrame = m_nStackTop - sizeof(anFrame);
    std::memcpy(HostPointer(nFrame), anFrame, sizeof(anFrame));
    m_pTrapPage[TRAP_BYTES - 1] = OPCODE_IRETD;
    bool bOk = uc_reg_write(m_pEngine, UC_X86_REG_GDTR, &gdtr) == UC_ERR_OK;
    bOk = bOk && uc_reg_write(m_pEngine, UC_X86_REG_SS, &SYSTEM_DATA_SELECTOR) == UC_ERR_OK;
    for (int nSegment : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_FS, UC_X86_REG_GS})
        bOk = bOk && uc_reg_write(m_pEngine, nSegment, &USER_DATA_SELECTOR) == UC_ERR_OK;
    WriteReg(m_pEngine, UC_X86_REG_ESP, nFrame);
    m_nBlocksLeft = m_nBlockBudget;
    m_nCallStartNs = NowNs();
    bOk = bOk && uc_emu_start(m_pEngine, nIret, 0, 0, 0) == UC_ERR_OK &&
          ReadReg(m_pEngine, UC_X86_REG_EIP) == m_nReturnAddress &&
          (ReadReg(m_pEngine, UC_X86_REG_CS) & 3) == 3;
    m_pTrapPage[TRAP_BYTES - 1] = OPCODE_INT3;
    uc_ctl_remove_cache(m_pEngine, nIret, nIret + 1);
    bOk = bOk && uc_context_alloc(m_pEngine, &m_pCleanState) == UC_ERR_OK &&
          uc_context_save(m_pEngine, m_pCleanState) == UC_ERR_OK;
    if (!bOk)
        X86ReportHook().Report("Script emulator: cannot switch to user privilege");
    return bOk;
}

void CX86Emulator::Shutdown()
{
    for (uc_context*& pContext : m_apSaved) {
        if (pContext)
            uc_context_free(pContext);
        pContext = nullptr;
    }
    if (m_pCleanState)
        uc_context_free(m_pCleanState);
    m_pCleanState = nullptr;
    if (m_pEngine)
        uc_close(m_pEngine);
    m_pEngine = nullptr;
    m_pTrapPage = nullptr;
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

bool CX86Emulator::SealCode(uint32_t nAddress, uint32_t nSize)
{
    if (!m_pEngine)
        return false;
    const SGuestArenaPart code = GuestArenaPart(EGuestArenaPart::Code);
    const uint64_t nEnd = static_cast<uint64_t>(nAddress) + WholePages(nSize);
    if (nSize == 0 || (nAddress & (PAGE_BYTES - 1)) != 0 || nAddress < code.nBase ||
        nEnd > code.nBase + code.nSize) {
        X86ReportHook().Report("Script emulator: %u bytes at %08x are no code block", nSize, nAddress);
        return false;
    }
    const uc_err err = uc_mem_map_ptr(m_pEngine, nAddress, WholePages(nSize), UC_PROT_READ | UC_PROT_EXEC,
                                      HostPointer(nAddress));
    if (err != UC_ERR_OK) {
        X86ReportHook().Report("Script emulator: cannot seal the code at %08x: %s", nAddress, uc_strerror(err));
        return false;
    }
    return true;
}

void CX86Emulator::UnsealCode(uint32_t nAddress, uint32_t nSize)
{
    if (!m_pEngine || nSize == 0)
        return;
    const uint64_t nEnd = static_cast<uint64_t>(nAddress) + WholePages(nSize);
    uc_ctl_remove_cache(m_pEngine, nAddress, nEnd);
    uc_mem_unmap(m_pEngine, nAddress, WholePages(nSize));
}

void CX86Emulator::SetTimeLimit(uint32_t nMilliseconds)
{
    m_nTimeLimitNs = static_cast<uint64_t>(nMilliseconds ? nMilliseconds : DEFAULT_TIME_LIMIT_MS) * 1000000;
}

uint64_t CX86Emulator::GuestTimeUsed(uint64_t nNow) const
{
    return (m_nPauseDepth > 0 ? m_nPausedSince : nNow) - m_nCallStartNs - m_nPausedNs;
}

void CX86Emulator::CheckGuestTime(uint64_t nNow)
{
    if (GuestTimeUsed(nNow) > m_nTimeLimitNs)
        Stop(STOP_TIMEOUT, 0);
}

void CX86Emulator::CheckGuestTimeAfterNatives()
{
    const uint64_t nNow = NowNs();
    const uint64_t nPerTrap = (nNow - m_nTrapClockNs) / m_nTrapClockInterval;
    const uint64_t nTraps = nPerTrap > 0 ? m_nTimeLimitNs / CLOCK_CHECKS_PER_LIMIT / nPerTrap : CLOCK_CHECK_TRAPS;
    m_nTrapClockInterval = static_cast<uint32_t>(std::clamp<uint64_t>(nTraps, 1, CLOCK_CHECK_TRAPS));
    m_nTrapsUntilClockCheck = m_nTrapClockInterval;
    m_nTrapClockNs = nNow;
    CheckGuestTime(nNow);
}

void CX86Emulator::PauseGuestClock()
{
    if (m_nDepth > 0 && m_nPauseDepth++ == 0)
        m_nPausedSince = NowNs();
}

void CX86Emulator::ResumeGuestClock()
{
    if (m_nDepth > 0 && m_nPauseDepth > 0 && --m_nPauseDepth == 0)
        m_nPausedNs += NowNs() - m_nPausedSince;
}

bool CX86Emulator::Call(uint32_t nEntry, const uint32_t* pArgs, int nArgs, uint32_t& nResult)
{
    nResult = 0;
    if (!m_pEngine) {
        X86ReportHook().Report("Script emulator is not available; call of %08x skipped", nEntry);
        return false;
    }
    if (m_nDepth >= MAX_DEPTH || nArgs < 0) {
        X86ReportHook().Report("Script calls nested %d deep; call of %08x refused", m_nDepth, nEntry);
        return false;
    }
    ++s_qwCallCount;

    // An outermost call starts from the clean state, whatever the last call left in the segment
    // registers or flags; a nested call starts below the frame of the code that trapped out to the host.
    uint32_t nEsp = m_nStackTop;
    if (m_nDepth > 0) {
        if (!m_apSaved[m_nDepth] && uc_context_alloc(m_pEngine, &m_apSaved[m_nDepth]) != UC_ERR_OK) {
            m_apSaved[m_nDepth] = nullptr;
            X86ReportHook().Report("Script emulator: cannot save its state for a nested call");
            return false;
        }
        uc_context_save(m_pEngine, m_apSaved[m_nDepth]);
        nEsp = (ReadReg(m_pEngine, UC_X86_REG_ESP) - NESTED_GAP) & ~15u;
    } else {
        uc_context_restore(m_pEngine, m_pCleanState);
    }
    const uint64_t nNeeded = 4ull * (static_cast<uint64_t>(nArgs) + 1) + STACK_RESERVE;
    if (nEsp < m_nStackBase + nNeeded || nEsp > m_nStackTop) {
        X86ReportHook().Report("Script stack exhausted; call of %08x refused", nEntry);
        if (m_nDepth > 0)
            uc_context_restore(m_pEngine, m_apSaved[m_nDepth]);
        return false;
    }

    nEsp -= 4 * static_cast<uint32_t>(nArgs);
    if (nArgs > 0)
        std::memcpy(HostPointer(nEsp), pArgs, 4 * static_cast<size_t>(nArgs));
    nEsp -= 4;
    std::memcpy(HostPointer(nEsp), &m_nReturnAddress, 4);
    WriteReg(m_pEngine, UC_X86_REG_ESP, nEsp);

    const uint64_t nOuterBlocksLeft = m_nBlocksLeft;
    const int nOuterStopReason = m_nStopReason;
    m_nBlocksLeft = m_nBlockBudget;
    if (m_nDepth == 0) {
        m_nCallStartNs = NowNs();
        m_nPausedNs = 0;
        m_nPauseDepth = 0;
        // The first native of a call looks at the clock, to learn how long natives take.
        m_nTrapsUntilClockCheck = 1;
        m_nTrapClockInterval = 1;
        m_nTrapClockNs = m_nCallStartNs;
    }
    // Guest code called back from inside a pause counts: the pause is lifted while it runs.
    const int nOuterPauseDepth = m_nPauseDepth;
    if (nOuterPauseDepth > 0) {
        m_nPauseDepth = 1;
        ResumeGuestClock();
    }
    ++m_nDepth;
    const bool bOk = Run(nEntry);
    --m_nDepth;
    if (nOuterPauseDepth > 0) {
        PauseGuestClock();
        m_nPauseDepth = nOuterPauseDepth;
    }
    nResult = bOk ? ReadReg(m_pEngine, UC_X86_REG_EAX) : 0;
    m_nBlocksLeft = nOuterBlocksLeft;
    m_nStopReason = nOuterStopReason;
    if (m_nDepth > 0)
        uc_context_restore(m_pEngine, m_apSaved[m_nDepth]);
    return bOk;
}

bool CX86Emulator::Run(uint32_t nEntry)
{
    const CPlatformReportHook& report = X86ReportHook();
    m_nStopReason = STOP_NONE;
    uint32_t nPc = nEntry;
    for (;;) {
        const uc_err err = uc_emu_start(m_pEngine, nPc, 0, 0, 0);
        nPc = ReadReg(m_pEngine, UC_X86_REG_EIP);
        if (err != UC_ERR_OK) {
            report.Report("Script code fault at %08x (call of %08x): %s", nPc, nEntry, uc_strerror(err));
            return false;
        }
        switch (m_nStopReason) {
        case STOP_NONE:
            break;
        case STOP_RUNAWAY:
            report.Report("Script code at %08x runs away (call of %08x); call abandoned", nPc, nEntry);
            return false;
        case STOP_TIMEOUT:
            report.Report("Script code at %08x ran out of its %u ms (call of %08x); call abandoned", nPc,
                          GetTimeLimit(), nEntry);
            return false;
        case STOP_STRAY_INTERRUPT:
            report.Report("Script code raised an interrupt (%u) at %08x (call of %08x)", m_nStopCode,
                          m_nStopAddress, nEntry);
            return false;
        case STOP_SYSTEM_INSTRUCTION:
            report.Report("Script code ran a system call or port access at %08x (call of %08x)", m_nStopAddress,
                          nEntry);
            return false;
        case STOP_UNKNOWN_TRAP:
            report.Report("Script code called the unbound native %d (call of %08x)", GetTrapAt(m_nStopAddress),
                          nEntry);
            return false;
        default:
            report.Report("Script code trapped with a bad stack pointer at %08x (call of %08x)", m_nStopAddress,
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

void CX86Emulator::SystemCallHook(uc_struct* pEngine, void* pUser)
{
    static_cast<CX86Emulator*>(pUser)->Stop(STOP_SYSTEM_INSTRUCTION, ReadReg(pEngine, UC_X86_REG_EIP));
}

uint32_t CX86Emulator::PortInHook(uc_struct* pEngine, uint32_t /*nPort*/, int /*nSize*/, void* pUser)
{
    SystemCallHook(pEngine, pUser);
    return 0;
}

void CX86Emulator::PortOutHook(uc_struct* pEngine, uint32_t /*nPort*/, int /*nSize*/, uint32_t /*nValue*/,
                               void* pUser)
{
    SystemCallHook(pEngine, pUser);
}

void CX86Emulator::OnBlock()
{
    if (m_nBlocksLeft > 0 && --m_nBlocksLeft > 0) {
        if ((m_nBlocksLeft & (CLOCK_CHECK_BLOCKS - 1)) == 0)
            CheckGuestTime(NowNs());
        return;
    }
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
    // Traps never raise interrupts: any interrupt or exception (a privileged instruction raises one at
    // user privilege) is script code misbehaving.
    const uint32_t nEip = ReadReg(m_pEngine, UC_X86_REG_EIP);
    m_nStopCode = nIntNo;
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
    auto* pFrame = static_cast<uint32_t*>(HostPointer(nEsp));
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
    int anRegs[2] = {UC_X86_REG_ESP, UC_X86_REG_EAX};
    uint32_t anValues[2] = {nRetEsp, nResult};
    void* const apValues[2] = {&anValues[0], &anValues[1]};
    uc_reg_write_batch(m_pEngine, anRegs, apValues, 2);
    if (--m_nTrapsUntilClockCheck == 0)
        CheckGuestTimeAfterNatives();
}
