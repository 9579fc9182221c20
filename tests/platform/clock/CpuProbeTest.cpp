/*
 * Compares the CPUID reader with the compiler's own __cpuid and runs small functions that fault on
 * purpose, to show that a fault comes back as false and does not end the process.
 */
#include "platform/clock/CpuProbe.h"

#include <gtest/gtest.h>

#include <cpuid.h>
#include <cstring>

namespace {

void IllegalInstruction() { asm volatile("ud2"); }
// The pointer itself is volatile, so the compiler must load it and cannot reason about the address
// 16, which lies in the normally unmapped first page.
int* volatile s_pUnmapped = reinterpret_cast<int*>(16);

void BadAccess() { *s_pUnmapped = 1; }
void Harmless() { asm volatile("nop"); }

} // namespace

TEST(CpuProbe, ReadsLeavesAndRefusesLeavesAboveTheMaximum)
{
    SCpuIdRegs regs;
    ASSERT_TRUE(ReadCpuId(0, regs));
    unsigned int nEax, nEbx, nEcx, nEdx;
    __cpuid(0, nEax, nEbx, nEcx, nEdx);
    EXPECT_EQ(regs.nEax, nEax);
    EXPECT_EQ(regs.nEbx, nEbx);

    // EAX of leaf 0 is the highest basic leaf, so one more must be refused, and the registers
    // filled above must then read as zero.
    EXPECT_FALSE(ReadCpuId(regs.nEax + 1, regs));
    EXPECT_EQ(regs.nEdx, 0u);
}

TEST(CpuProbe, FaultsAreCaughtAgainAndAgain)
{
    // The second round proves the signal mask was restored after the first caught fault.
    for (int nRound = 0; nRound < 2; ++nRound) {
        EXPECT_FALSE(RunsWithoutFault(IllegalInstruction));
        EXPECT_FALSE(RunsWithoutFault(BadAccess));
        EXPECT_TRUE(RunsWithoutFault(Harmless));
    }
}

TEST(CpuProbe, InstructionSetsOfEveryX86_64Run)
{
    EXPECT_TRUE(ProbeInstructionSet(EInstructionSet::Mmx));
    EXPECT_TRUE(ProbeInstructionSet(EInstructionSet::Sse));
    EXPECT_TRUE(ProbeInstructionSet(EInstructionSet::Sse2));
}
