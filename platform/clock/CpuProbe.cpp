#include "platform/clock/CpuProbe.h"

#include <cpuid.h>
#include <csetjmp>
#include <csignal>

namespace {

constexpr int FAULT_SIGNALS[] = {SIGILL, SIGSEGV, SIGBUS, SIGFPE};
constexpr int FAULT_SIGNAL_COUNT = sizeof(FAULT_SIGNALS) / sizeof(FAULT_SIGNALS[0]);

// Set only while the owning thread runs a probe, so a fault elsewhere keeps its usual outcome.
thread_local sigjmp_buf* s_pProbeJump = nullptr;

void OnFault(int nSignal)
{
    if (s_pProbeJump)
        siglongjmp(*s_pProbeJump, 1);
    // Not ours: with the default action back, returning re-runs the faulting instruction.
    signal(nSignal, SIG_DFL);
}

void ProbeMmx() { asm volatile("pxor %%mm0, %%mm0\n\temms" ::: "mm0"); }
void ProbeSse() { asm volatile("xorps %%xmm0, %%xmm0" ::: "xmm0"); }
void ProbeSse2() { asm volatile("xorpd %%xmm0, %%xmm0" ::: "xmm0"); }
void Probe3DNow() { asm volatile("pfrcp %%mm0, %%mm0\n\tfemms" ::: "mm0"); }

} // namespace

bool ReadCpuId(uint32_t nLeaf, SCpuIdRegs& regs)
{
    regs = {};
    return __get_cpuid(nLeaf, &regs.nEax, &regs.nEbx, &regs.nEcx, &regs.nEdx) != 0;
}

bool ProbeInstructionSet(EInstructionSet eSet)
{
    switch (eSet) {
    case EInstructionSet::Mmx: return RunsWithoutFault(ProbeMmx);
    case EInstructionSet::Sse: return RunsWithoutFault(ProbeSse);
    case EInstructionSet::Sse2: return RunsWithoutFault(ProbeSse2);
    case EInstructionSet::Amd3DNow: return RunsWithoutFault(Probe3DNow);
    }
    return false;
}

bool RunsWithoutFault(void (*pfnProbe)())
{
    struct sigaction handler = {};
    handler.sa_handler = OnFault;
    sigemptyset(&handler.sa_mask);
    struct sigaction arrPrevious[FAULT_SIGNAL_COUNT];
    for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i)
        sigaction(FAULT_SIGNALS[i], &handler, &arrPrevious[i]);

    sigjmp_buf jump;
    volatile bool bFaulted = true;
    // The signal mask is saved so a fault, left through siglongjmp, does not leave its signal blocked.
    if (sigsetjmp(jump, 1) == 0) {
        s_pProbeJump = &jump;
        pfnProbe();
        bFaulted = false;
    }
    s_pProbeJump = nullptr;

    for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i)
        sigaction(FAULT_SIGNALS[i], &arrPrevious[i], nullptr);
    return !bFaulted;
}
