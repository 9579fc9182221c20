#pragma once
#include <cstdint>

// Direct questions to the processor: CPUID leaves and whether an instruction set really executes.

// Registers of one CPUID leaf.
struct SCpuIdRegs {
    uint32_t nEax;
    uint32_t nEbx;
    uint32_t nEcx;
    uint32_t nEdx;
};

// Reads a CPUID leaf (0x0... or 0x80000000... range); false, with zeros, when the leaf lies above the
// highest leaf of its range.
bool ReadCpuId(uint32_t nLeaf, SCpuIdRegs& regs);

enum class EInstructionSet { Mmx, Sse, Sse2, Amd3DNow };

// Executes one instruction of the set (MMX: PXOR then EMMS, SSE: XORPS, SSE2: XORPD, 3DNow!: PFRCP
// then FEMMS); false when the processor faults on it.
bool ProbeInstructionSet(EInstructionSet eSet);

// Runs pfnProbe with processor faults (illegal instruction, bad access, arithmetic trap) caught;
// false when one occurred. The probe must own no resources, as a fault abandons it midway.
bool RunsWithoutFault(void (*pfnProbe)());
