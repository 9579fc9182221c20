#include "gamecore/ScriptRuntime/AsmGen.h"

namespace {
constexpr int CODE_GROW_BY = 4096;

bool IsReg32Code(int nReg) { return (nReg & ~7) == REG_EAX; }
bool FitsSigned8(int32_t nValue) { return nValue >= -128 && nValue <= 127; }

int ScaleBits(int nScale)
{
    switch (nScale) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

int PutDisp32(int32_t nValue, uint8_t* pOut)
{
    const auto nBits = static_cast<uint32_t>(nValue);
    for (int i = 0; i < 4; ++i)
        pOut[i] = static_cast<uint8_t>(nBits >> (8 * i));
    return 4;
}

// ModRM (rm field 4), SIB and the shortest displacement that the operand's kind allows. With no base,
// the SIB base field 5 under mod 0 stands for a 32-bit displacement alone.
int EncodeWithSib(const CAsmGen::SOperand& op, int nReg, uint8_t nSib, uint8_t* pOut)
{
    const bool bShortest = op.m_nKind == CAsmGen::SOperand::KIND_MEM;
    const int nBase = op.m_nReg;
    if (nBase == REG_NONE) {
        pOut[0] = static_cast<uint8_t>(nReg << 3 | 4);
        pOut[1] = static_cast<uint8_t>((nSib & 0xf8) | 5);
        return 2 + PutDisp32(op.m_nValue, pOut + 2);
    }
    if (op.m_nValue == 0 && bShortest && nBase != REG_EBP) {
        pOut[0] = static_cast<uint8_t>(nReg << 3 | 4);
        pOut[1] = nSib;
        return 2;
    }
    if (bShortest && FitsSigned8(op.m_nValue)) {
        pOut[0] = static_cast<uint8_t>(0x40 | nReg << 3 | 4);
        pOut[1] = nSib;
        pOut[2] = static_cast<uint8_t>(op.m_nValue);
        return 3;
    }
    pOut[0] = static_cast<uint8_t>(0x80 | nReg << 3 | 4);
    pOut[1] = nSib;
    return 2 + PutDisp32(op.m_nValue, pOut + 2);
}

int EncodeBaseOnly(const CAsmGen::SOperand& op, int nReg, uint8_t* pOut)
{
    const bool bShortest = op.m_nKind == CAsmGen::SOperand::KIND_MEM;
    const int nBase = op.m_nReg & 7;
    if (op.m_nValue == 0 && bShortest && op.m_nReg != REG_EBP) {
        pOut[0] = static_cast<uint8_t>(nReg << 3 | nBase);
        return 1;
    }
    if (bShortest && FitsSigned8(op.m_nValue)) {
        pOut[0] = static_cast<uint8_t>(0x40 | nReg << 3 | nBase);
        pOut[1] = static_cast<uint8_t>(op.m_nValue);
        return 2;
    }
    pOut[0] = static_cast<uint8_t>(0x80 | nReg << 3 | nBase);
    return 1 + PutDisp32(op.m_nValue, pOut + 1);
}
}  // namespace

CAsmGen::CAsmGen()
{
    m_arrCode.SetGrowBy(CODE_GROW_BY);
}

bool CAsmGen::IsImm8(const SOperand& op)
{
    return op.m_nKind == SOperand::KIND_IMM && FitsSigned8(op.m_nValue);
}

bool CAsmGen::IsImm16(const SOperand& op)
{
    return op.m_nKind == SOperand::KIND_IMM && op.m_nValue >= -32768 && op.m_nValue <= 32767;
}

bool CAsmGen::IsImm32(const SOperand& op)
{
    return op.m_nKind == SOperand::KIND_IMM || op.m_nKind == SOperand::KIND_IMM32;
}

int CAsmGen::EncodeModRM(const SOperand& op, int nReg, uint8_t* pOut)
{
    nReg &= 7;
    if (op.m_nKind == SOperand::KIND_REG) {
        if (op.m_nSize != 1 && op.m_nSize != 2 && op.m_nSize != 4 && op.m_nSize != 8)
            return 0;
        pOut[0] = static_cast<uint8_t>(0xc0 | nReg << 3 | (op.m_nReg & 7));
        return 1;
    }
    if (!IsMem(op) || (op.m_nReg != REG_NONE && !IsReg32Code(op.m_nReg)))
        return 0;
    if (op.m_nIndex != REG_NONE) {
        const int nScaleBits = ScaleBits(op.m_nScale);
        if (!IsReg32Code(op.m_nIndex) || op.m_nIndex == REG_ESP || nScaleBits < 0)
            return 0;
        const auto nSib = static_cast<uint8_t>(nScaleBits << 6 | (op.m_nIndex & 7) << 3 | (op.m_nReg & 7));
        return EncodeWithSib(op, nReg, nSib, pOut);
    }
    if (op.m_nReg == REG_ESP)
        return EncodeWithSib(op, nReg, 0x24, pOut);
    if (op.m_nReg != REG_NONE)
        return EncodeBaseOnly(op, nReg, pOut);
    pOut[0] = static_cast<uint8_t>(nReg << 3 | 5);
    return 1 + PutDisp32(op.m_nValue, pOut + 1);
}

int CAsmGen::EmitByte(uint8_t nByte)
{
    return m_arrCode.Append(&nByte, 1) ? 1 : 0;
}

int CAsmGen::EmitValue(int32_t nValue, int nBytes)
{
    uint8_t aBytes[4];
    PutDisp32(nValue, aBytes);
    return m_arrCode.Append(aBytes, nBytes) ? nBytes : 0;
}

int CAsmGen::EmitImm8(const SOperand& op) { return EmitValue(op.m_nValue, 1); }
int CAsmGen::EmitImm16(const SOperand& op) { return EmitValue(op.m_nValue, 2); }
int CAsmGen::EmitImm32(const SOperand& op) { return EmitValue(op.m_nValue, 4); }

int CAsmGen::EmitOpcode(uint8_t nOpcode, int nSizeCode)
{
    const uint8_t aBytes[2] = {0x66, nOpcode};
    const int n = nSizeCode == 1 ? 2 : 1;
    return m_arrCode.Append(aBytes + 2 - n, n) ? n : 0;
}

int CAsmGen::EmitModRM(const SOperand& op, int nReg)
{
    uint8_t aBytes[6];
    const int n = EncodeModRM(op, nReg, aBytes);
    return n > 0 && m_arrCode.Append(aBytes, n) ? n : 0;
}
