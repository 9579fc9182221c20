// The instruction forms of the encoder: one operation per group and operand count, collected in a
// table by operand count. Each operation tries its group's forms in order and encodes the first whose
// operand classes match. A form is built completely before anything is appended, so a refused form
// (no match, or a memory operand the ModRM encoding refuses) leaves the code buffer as it was.
#include "gamecore/ScriptRuntime/AsmGen.h"

namespace {
using SOperand = CAsmGen::SOperand;

// A form's operand classes did not match: the next form is tried.
constexpr int NO_MATCH = -1;

// The bytes of one instruction, collected before they are appended.
class CForm {
public:
    // b16: the operand-size prefix 66; bEscape: the two-byte opcode escape 0f.
    explicit CForm(bool b16 = false, bool bEscape = false)
    {
        if (b16)
            Byte(0x66);
        if (bEscape)
            Byte(0x0f);
    }
    CForm& Byte(int nByte)
    {
        m_aBytes[m_nCount++] = static_cast<uint8_t>(nByte);
        return *this;
    }
    CForm& ModRM(const SOperand& rm, int nReg)
    {
        const int n = CAsmGen::EncodeModRM(rm, nReg, m_aBytes + m_nCount);
        m_bOk = m_bOk && n > 0;
        m_nCount += n;
        return *this;
    }
    // The immediate's value in nBytes bytes, little-endian.
    CForm& Imm(const SOperand& op, int nBytes)
    {
        const auto nBits = static_cast<uint32_t>(op.m_nValue);
        for (int i = 0; i < nBytes; ++i)
            Byte(static_cast<int>((nBits >> (8 * i)) & 0xff));
        return *this;
    }
    int AppendTo(CAsmGen& gen) const
    {
        return m_bOk && gen.GetCode().Append(m_aBytes, m_nCount) ? m_nCount : 0;
    }

private:
    uint8_t m_aBytes[16] = {};
    int m_nCount = 0;
    bool m_bOk = true;
};

bool IsReg(const SOperand& op, int nReg)
{
    return op.m_nKind == SOperand::KIND_REG && op.m_nReg == nReg && op.m_nSize == SOperand::RegSize(nReg);
}
bool IsImmValue(const SOperand& op, int32_t nValue) { return op.m_nKind == SOperand::KIND_IMM && op.m_nValue == nValue; }
int RegNum(const SOperand& op) { return op.m_nReg & 7; }
int Result(int n) { return n == NO_MATCH ? 0 : n; }

// rm8,r8: [0f] op8 /r; rm16,r16: 66 [0f] op /r; rm32,r32: [0f] op /r (op8 < 0: no byte form).
int RmReg(CAsmGen& gen, const SOperand& rm, const SOperand& r, int nOp8, int nOp, bool bEscape = false)
{
    if (nOp8 >= 0 && CAsmGen::IsRm8(rm) && CAsmGen::IsR8(r))
        return CForm(false, bEscape).Byte(nOp8).ModRM(rm, r.m_nReg).AppendTo(gen);
    if (CAsmGen::IsRm16(rm) && CAsmGen::IsR16(r))
        return CForm(true, bEscape).Byte(nOp).ModRM(rm, r.m_nReg).AppendTo(gen);
    if (CAsmGen::IsRm32(rm) && CAsmGen::IsR32(r))
        return CForm(false, bEscape).Byte(nOp).ModRM(rm, r.m_nReg).AppendTo(gen);
    return NO_MATCH;
}

// The rm,r forms, then the r,rm forms with the next opcodes.
int RmRegBothWays(CAsmGen& gen, const SOperand& a, const SOperand& b, int nOp8, int nOp, int nOp8Rev, int nOpRev,
                  bool bEscape = false)
{
    const int n = RmReg(gen, a, b, nOp8, nOp, bEscape);
    return n != NO_MATCH ? n : RmReg(gen, b, a, nOp8Rev, nOpRev, bEscape);
}

// rm8: op8 /d; rm16: 66 op /d; rm32: op /d (op8 < 0: no byte form).
int RmDigit(CAsmGen& gen, const SOperand& rm, int nOp8, int nOp, int nDigit)
{
    if (nOp8 >= 0 && CAsmGen::IsRm8(rm))
        return CForm().Byte(nOp8).ModRM(rm, nDigit).AppendTo(gen);
    if (CAsmGen::IsRm16(rm))
        return CForm(true).Byte(nOp).ModRM(rm, nDigit).AppendTo(gen);
    if (CAsmGen::IsRm32(rm))
        return CForm().Byte(nOp).ModRM(rm, nDigit).AppendTo(gen);
    return NO_MATCH;
}

// al,imm8: op8 ib; ax,imm16: 66 op iw; eax,imm32: op id.
int AccImm(CAsmGen& gen, const SOperand& acc, const SOperand& imm, int nOp8, int nOp)
{
    if (IsReg(acc, REG_AL) && CAsmGen::IsImm8(imm))
        return CForm().Byte(nOp8).Imm(imm, 1).AppendTo(gen);
    if (IsReg(acc, REG_AX) && CAsmGen::IsImm16(imm))
        return CForm(true).Byte(nOp).Imm(imm, 2).AppendTo(gen);
    if (IsReg(acc, REG_EAX) && CAsmGen::IsImm32(imm))
        return CForm().Byte(nOp).Imm(imm, 4).AppendTo(gen);
    return NO_MATCH;
}

// rm8,imm8: op8 /d ib; rm16,imm16: 66 op /d iw; rm32,imm32: op /d id.
int RmImm(CAsmGen& gen, const SOperand& rm, const SOperand& imm, int nOp8, int nOp, int nDigit)
{
    if (CAsmGen::IsRm8(rm) && CAsmGen::IsImm8(imm))
        return CForm().Byte(nOp8).ModRM(rm, nDigit).Imm(imm, 1).AppendTo(gen);
    if (CAsmGen::IsRm16(rm) && CAsmGen::IsImm16(imm))
        return CForm(true).Byte(nOp).ModRM(rm, nDigit).Imm(imm, 2).AppendTo(gen);
    if (CAsmGen::IsRm32(rm) && CAsmGen::IsImm32(imm))
        return CForm().Byte(nOp).ModRM(rm, nDigit).Imm(imm, 4).AppendTo(gen);
    return NO_MATCH;
}

// r16,rm16: 66 0f op /r; r32,rm32: 0f op /r.
int RegRmEscaped(CAsmGen& gen, const SOperand& r, const SOperand& rm, int nOp)
{
    return RmReg(gen, rm, r, -1, nOp, true);
}

// mm, mm or memory of size 4: 0f op /r.
int MmxRm(CAsmGen& gen, const SOperand& mm, const SOperand& rm, int nOp)
{
    if (CAsmGen::IsMm(mm) && CAsmGen::IsMmOrM32(rm))
        return CForm(false, true).Byte(nOp).ModRM(rm, mm.m_nReg).AppendTo(gen);
    return NO_MATCH;
}

// Relative targets: imm8 (when nOp8 >= 0), imm16 with the 66 prefix, any other immediate as 32 bits.
int Relative(CAsmGen& gen, const SOperand& target, int nOp8, int nOp, bool bEscape)
{
    if (nOp8 >= 0 && CAsmGen::IsImm8(target))
        return CForm().Byte(nOp8).Imm(target, 1).AppendTo(gen);
    if (CAsmGen::IsImm16(target))
        return CForm(true, bEscape).Byte(nOp).Imm(target, 2).AppendTo(gen);
    if (CAsmGen::IsImm32(target))
        return CForm(false, bEscape).Byte(nOp).Imm(target, 4).AppendTo(gen);
    return NO_MATCH;
}

// ---- no operand ----

struct SPlainOpcode {
    uint8_t nOpcode;
    uint8_t nSizeCode;  // 1: preceded by 66
};

constexpr SPlainOpcode PLAIN_OPCODES[] = {
    {0x27, 0}, {0x2f, 0}, {0x37, 0}, {0x3f, 0}, {0x60, 1}, {0x60, 0}, {0x61, 1}, {0x61, 0}, {0x6e, 0},
    {0x6f, 1}, {0x6f, 0}, {0x90, 0}, {0x98, 0}, {0x98, 1}, {0x99, 0}, {0x99, 1}, {0x9b, 0}, {0x9c, 1},
    {0x9c, 0}, {0x9d, 1}, {0x9d, 0}, {0x9f, 0}, {0xa4, 0}, {0xa5, 1}, {0xa5, 0}, {0xa6, 0}, {0xa7, 1},
    {0xa7, 0}, {0xaa, 0}, {0xab, 1}, {0xab, 0}, {0xac, 0}, {0xad, 1}, {0xad, 0}, {0xae, 0}, {0xaf, 1},
    {0xaf, 0}, {0xc9, 1}, {0xc9, 0}, {0xce, 0}, {0xcf, 1}, {0xcf, 0}, {0xd7, 0}, {0xf0, 0}, {0xf2, 0},
    {0xf3, 0}, {0xf4, 0}, {0xf5, 0}, {0xf8, 0}, {0xf9, 0}, {0xfa, 0}, {0xfb, 0}, {0xfc, 0}, {0xfd, 0},
};
constexpr int PLAIN_COUNT = sizeof(PLAIN_OPCODES) / sizeof(PLAIN_OPCODES[0]);
static_assert(PLAIN_COUNT == 54, "daa .. std");

int Plain(CAsmGen& gen, int m)
{
    if (m >= PLAIN_COUNT)
        return NO_MATCH;
    return gen.EmitOpcode(PLAIN_OPCODES[m].nOpcode, PLAIN_OPCODES[m].nSizeCode);
}

// aad, aam (with the base 10), clts, invd, wbinvd, emms.
int Plain2(CAsmGen& gen, int m)
{
    static constexpr uint8_t BYTES[][2] = {{0xd5, 0x0a}, {0xd4, 0x0a}, {0x0f, 0x06},
                                           {0x0f, 0x08}, {0x0f, 0x09}, {0x0f, 0x77}};
    if (m >= 6)
        return NO_MATCH;
    return CForm().Byte(BYTES[m][0]).Byte(BYTES[m][1]).AppendTo(gen);
}

int RetNone(CAsmGen& gen, int m)
{
    return m <= 1 ? CForm().Byte(0xc3 + 8 * m).AppendTo(gen) : NO_MATCH;
}

// ---- one operand ----

// str, ltr, verr, verw (0f 00 /d) and lmsw (0f 01 /6).
int System(CAsmGen& gen, int m, const SOperand& a)
{
    static constexpr uint8_t FORMS[][2] = {{0x00, 1}, {0x00, 3}, {0x00, 4}, {0x00, 5}, {0x01, 6}};
    if (m >= 5 || !CAsmGen::IsRm16(a))
        return NO_MATCH;
    return CForm(true, true).Byte(FORMS[m][0]).ModRM(a, FORMS[m][1]).AppendTo(gen);
}

int IncDec(CAsmGen& gen, int m, const SOperand& a)
{
    if (m > 1)
        return NO_MATCH;
    if (CAsmGen::IsR16(a))
        return CForm(true).Byte(0x40 + 8 * m + RegNum(a)).AppendTo(gen);
    if (CAsmGen::IsR32(a))
        return CForm().Byte(0x40 + 8 * m + RegNum(a)).AppendTo(gen);
    return RmDigit(gen, a, 0xfe, 0xff, m);
}

int Unary(CAsmGen& gen, int m, const SOperand& a)
{
    static constexpr int DIGITS[] = {2, 3, 4, 6, 7};
    return m <= 4 ? RmDigit(gen, a, 0xf6, 0xf7, DIGITS[m]) : NO_MATCH;
}

int Bswap(CAsmGen& gen, int m, const SOperand& a)
{
    return m == 0 && CAsmGen::IsR32(a) ? CForm(false, true).Byte(0xc8 + RegNum(a)).AppendTo(gen) : NO_MATCH;
}

int ImulOne(CAsmGen& gen, int m, const SOperand& a)
{
    return m == 0 ? RmDigit(gen, a, 0xf6, 0xf7, 5) : NO_MATCH;
}

// The vector is a signed byte: 3 and 4 have their own opcodes.
int Int(CAsmGen& gen, int m, const SOperand& a)
{
    if (m != 0 || !CAsmGen::IsImm8(a))
        return NO_MATCH;
    if (a.m_nValue == 3)
        return CForm().Byte(0xcc).AppendTo(gen);
    if (a.m_nValue == 4)
        return CForm().Byte(0xce).AppendTo(gen);
    return CForm().Byte(0xcd).Imm(a, 1).AppendTo(gen);
}

int Jcc(CAsmGen& gen, int m, const SOperand& a)
{
    return m <= 15 ? Relative(gen, a, 0x70 + m, 0x80 + m, true) : NO_MATCH;
}

// jcxz carries 66 (not the address-size prefix 67).
int Jcxz(CAsmGen& gen, int m, const SOperand& a)
{
    if (m > 1 || !CAsmGen::IsImm8(a))
        return NO_MATCH;
    return CForm(m == 0).Byte(0xe3).Imm(a, 1).AppendTo(gen);
}

int Call(CAsmGen& gen, int m, const SOperand& a)
{
    if (m != 0)
        return NO_MATCH;
    const int n = Relative(gen, a, -1, 0xe8, false);
    return n != NO_MATCH ? n : RmDigit(gen, a, -1, 0xff, 2);
}

int Jmp(CAsmGen& gen, int m, const SOperand& a)
{
    if (m != 0)
        return NO_MATCH;
    const int n = Relative(gen, a, 0xeb, 0xe9, false);
    return n != NO_MATCH ? n : RmDigit(gen, a, -1, 0xff, 4);
}

int Loop(CAsmGen& gen, int m, const SOperand& a)
{
    return m <= 2 && CAsmGen::IsImm8(a) ? CForm().Byte(0xe0 + m).Imm(a, 1).AppendTo(gen) : NO_MATCH;
}

// A word or double word at a plain address (op /d; no base or index register is taken), or a 16- or
// 32-bit register (nRegOp + r).
int StackForm(CAsmGen& gen, const SOperand& a, int nMemOp, int nDigit, int nRegOp)
{
    if ((CAsmGen::IsM16(a) || CAsmGen::IsM32(a)) && CAsmGen::IsMoffs(a))
        return CForm(CAsmGen::IsM16(a)).Byte(nMemOp).ModRM(a, nDigit).AppendTo(gen);
    if (CAsmGen::IsR16(a) || CAsmGen::IsR32(a))
        return CForm(CAsmGen::IsR16(a)).Byte(nRegOp + RegNum(a)).AppendTo(gen);
    return NO_MATCH;
}

int Pop(CAsmGen& gen, int m, const SOperand& a)
{
    return m == 0 ? StackForm(gen, a, 0x8f, 0, 0x58) : NO_MATCH;
}

int Push(CAsmGen& gen, int m, const SOperand& a)
{
    if (m != 0)
        return NO_MATCH;
    const int n = StackForm(gen, a, 0xff, 6, 0x50);
    return n != NO_MATCH ? n : Relative(gen, a, 0x6a, 0x68, false);
}

int RetOne(CAsmGen& gen, int m, const SOperand& a)
{
    if (m > 1 || !CAsmGen::IsImm16(a))
        return NO_MATCH;
    if (a.m_nValue == 0)
        return CForm().Byte(0xc3 + 8 * m).AppendTo(gen);
    return CForm().Byte(0xc2 + 8 * m).Imm(a, 2).AppendTo(gen);
}

// The register stands in both ModRM fields.
int Setcc(CAsmGen& gen, int m, const SOperand& a)
{
    if (m > 15 || !CAsmGen::IsR8(a))
        return NO_MATCH;
    return CForm(false, true).Byte(0x90 + m).ModRM(a, a.m_nReg).AppendTo(gen);
}

// ---- two operands ----

int Alu(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m > 7)
        return NO_MATCH;
    const int n = AccImm(gen, a, b, 0x04 + 8 * m, 0x05 + 8 * m);
    if (n != NO_MATCH)
        return n;
    if (CAsmGen::IsRm8(a) && CAsmGen::IsImm8(b))
        return CForm().Byte(0x80).ModRM(a, m).Imm(b, 1).AppendTo(gen);
    if (CAsmGen::IsRm16(a) && CAsmGen::IsImm8(b))
        return CForm(true).Byte(0x83).ModRM(a, m).Imm(b, 1).AppendTo(gen);
    if (CAsmGen::IsRm16(a) && CAsmGen::IsImm16(b))
        return CForm(true).Byte(0x81).ModRM(a, m).Imm(b, 2).AppendTo(gen);
    if (CAsmGen::IsRm32(a) && CAsmGen::IsImm8(b))
        return CForm().Byte(0x83).ModRM(a, m).Imm(b, 1).AppendTo(gen);
    if (CAsmGen::IsRm32(a) && CAsmGen::IsImm32(b))
        return CForm().Byte(0x81).ModRM(a, m).Imm(b, 4).AppendTo(gen);
    return RmRegBothWays(gen, a, b, 8 * m, 0x01 + 8 * m, 0x02 + 8 * m, 0x03 + 8 * m);
}

int Arpl(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    return m == 0 && CAsmGen::IsRm16(a) && CAsmGen::IsR16(b) ? RmReg(gen, a, b, -1, 0x63) : NO_MATCH;
}

int BitScan(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    static constexpr int OPCODES[] = {0x02, 0x03, 0xbc, 0xbd};
    if (m == 4)
        return RmReg(gen, b, a, -1, 0x8d);
    return m < 4 ? RegRmEscaped(gen, a, b, OPCODES[m]) : NO_MATCH;
}

int BitTest(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m > 3)
        return NO_MATCH;
    if (CAsmGen::IsRm16(a) && CAsmGen::IsImm8(b))
        return CForm(true, true).Byte(0xba).ModRM(a, 4 + m).Imm(b, 1).AppendTo(gen);
    if (CAsmGen::IsRm32(a) && CAsmGen::IsImm8(b))
        return CForm(false, true).Byte(0xba).ModRM(a, 4 + m).Imm(b, 1).AppendTo(gen);
    return RmReg(gen, a, b, -1, 0xa3 + 8 * m, true);
}

// cmpxchg uses 0f a6 / 0f a7.
int XchgOp(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m > 1)
        return NO_MATCH;
    return m == 0 ? RmReg(gen, a, b, 0xa6, 0xa7, true) : RmReg(gen, a, b, 0xc0, 0xc1, true);
}

int Enter(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m > 1 || !CAsmGen::IsImm16(a) || !CAsmGen::IsImm8(b))
        return NO_MATCH;
    return CForm(m == 0).Byte(0xc8).Imm(a, 2).Imm(b, 1).AppendTo(gen);
}

// In the immediate forms the register stands in both ModRM fields.
int ImulTwo(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m != 0)
        return NO_MATCH;
    const int n = RegRmEscaped(gen, a, b, 0xaf);
    if (n != NO_MATCH)
        return n;
    const bool b16 = CAsmGen::IsR16(a);
    if (!b16 && !CAsmGen::IsR32(a))
        return NO_MATCH;
    if (CAsmGen::IsImm8(b))
        return CForm(b16).Byte(0x6b).ModRM(a, a.m_nReg).Imm(b, 1).AppendTo(gen);
    if (b16 ? CAsmGen::IsImm16(b) : CAsmGen::IsImm32(b))
        return CForm(b16).Byte(0x69).ModRM(a, a.m_nReg).Imm(b, b16 ? 2 : 4).AppendTo(gen);
    return NO_MATCH;
}

// in acc, port and out port, acc: the port is a signed imm8 (op ib) or dx (opDx); ax and eax take the
// next opcode.
int PortIo(CAsmGen& gen, int m, const SOperand& acc, const SOperand& port, int nOpImm, int nOpDx)
{
    const bool b8 = IsReg(acc, REG_AL);
    const bool b16 = IsReg(acc, REG_AX);
    if (m != 0 || (!b8 && !b16 && !IsReg(acc, REG_EAX)))
        return NO_MATCH;
    const int nNext = b8 ? 0 : 1;
    if (CAsmGen::IsImm8(port))
        return CForm(b16).Byte(nOpImm + nNext).Imm(port, 1).AppendTo(gen);
    if (IsReg(port, REG_DX))
        return CForm(b16).Byte(nOpDx + nNext).AppendTo(gen);
    return NO_MATCH;
}

int In(CAsmGen& gen, int m, const SOperand& a, const SOperand& b) { return PortIo(gen, m, a, b, 0xe4, 0xec); }
int Out(CAsmGen& gen, int m, const SOperand& a, const SOperand& b) { return PortIo(gen, m, b, a, 0xe6, 0xee); }

// The accumulator and a plain address take the short a0..a3 forms.
int MovMoffs(CAsmGen& gen, const SOperand& a, const SOperand& b)
{
    static constexpr int ACCUMULATORS[] = {REG_AL, REG_AX, REG_EAX};
    for (int i = 0; i < 3; ++i) {
        const int nSize = 1 << i;
        const int nOp = i == 0 ? 0xa0 : 0xa1;
        if (IsReg(a, ACCUMULATORS[i]) && CAsmGen::IsMoffs(b) && b.m_nSize == nSize)
            return CForm(nSize == 2).Byte(nOp).Imm(b, 4).AppendTo(gen);
    }
    for (int i = 0; i < 3; ++i) {
        const int nSize = 1 << i;
        const int nOp = i == 0 ? 0xa2 : 0xa3;
        if (CAsmGen::IsMoffs(a) && a.m_nSize == nSize && IsReg(b, ACCUMULATORS[i]))
            return CForm(nSize == 2).Byte(nOp).Imm(a, 4).AppendTo(gen);
    }
    return NO_MATCH;
}

int Mov(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m != 0)
        return NO_MATCH;
    int n = MovMoffs(gen, a, b);
    if (n != NO_MATCH)
        return n;
    if (CAsmGen::IsR8(a) && CAsmGen::IsImm8(b))
        return CForm().Byte(0xb0 + RegNum(a)).Imm(b, 1).AppendTo(gen);
    if (CAsmGen::IsR16(a) && CAsmGen::IsImm16(b))
        return CForm(true).Byte(0xb8 + RegNum(a)).Imm(b, 2).AppendTo(gen);
    if (CAsmGen::IsR32(a) && CAsmGen::IsImm32(b))
        return CForm().Byte(0xb8 + RegNum(a)).Imm(b, 4).AppendTo(gen);
    n = RmImm(gen, a, b, 0xc6, 0xc7, 0);
    return n != NO_MATCH ? n : RmRegBothWays(gen, a, b, 0x88, 0x89, 0x8a, 0x8b);
}

// r16,rm8: 66 0f b6+8m /r; r32,rm8: 0f b6+8m /r; r32,rm16: 0f b7+8m /r.
int MovX(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m > 1)
        return NO_MATCH;
    if (CAsmGen::IsR16(a) && CAsmGen::IsRm8(b))
        return CForm(true, true).Byte(0xb6 + 8 * m).ModRM(b, a.m_nReg).AppendTo(gen);
    if (CAsmGen::IsR32(a) && CAsmGen::IsRm8(b))
        return CForm(false, true).Byte(0xb6 + 8 * m).ModRM(b, a.m_nReg).AppendTo(gen);
    if (CAsmGen::IsR32(a) && CAsmGen::IsRm16(b))
        return CForm(false, true).Byte(0xb7 + 8 * m).ModRM(b, a.m_nReg).AppendTo(gen);
    return NO_MATCH;
}

int Shift(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    static constexpr int DIGITS[] = {0, 1, 2, 3, 4, 5, 7};
    if (m > 6)
        return NO_MATCH;
    const int d = DIGITS[m];
    if (IsImmValue(b, 1))
        return RmDigit(gen, a, 0xd0, 0xd1, d);
    if (IsReg(b, REG_CL))
        return RmDigit(gen, a, 0xd2, 0xd3, d);
    if (!CAsmGen::IsImm8(b))
        return NO_MATCH;
    if (CAsmGen::IsRm8(a))
        return CForm().Byte(0xc0).ModRM(a, d).Imm(b, 1).AppendTo(gen);
    if (CAsmGen::IsRm16(a) || CAsmGen::IsRm32(a))
        return CForm(CAsmGen::IsRm16(a)).Byte(0xc1).ModRM(a, d).Imm(b, 1).AppendTo(gen);
    return NO_MATCH;
}

int Test(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m != 0)
        return NO_MATCH;
    int n = AccImm(gen, a, b, 0xa8, 0xa9);
    if (n == NO_MATCH)
        n = RmImm(gen, a, b, 0xf6, 0xf7, 0);
    return n != NO_MATCH ? n : RmRegBothWays(gen, a, b, 0x84, 0x85, 0x84, 0x85);
}

int Xchg(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m != 0)
        return NO_MATCH;
    if ((IsReg(a, REG_AX) && CAsmGen::IsR16(b)) || (IsReg(a, REG_EAX) && CAsmGen::IsR32(b)))
        return CForm(IsReg(a, REG_AX)).Byte(0x90 + RegNum(b)).AppendTo(gen);
    if ((CAsmGen::IsR16(a) && IsReg(b, REG_AX)) || (CAsmGen::IsR32(a) && IsReg(b, REG_EAX)))
        return CForm(IsReg(b, REG_AX)).Byte(0x90 + RegNum(a)).AppendTo(gen);
    return RmRegBothWays(gen, a, b, 0x86, 0x87, 0x86, 0x87);
}

int MovCr(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    return m == 0 ? RmRegBothWays(gen, a, b, 0x10, 0x11, 0x12, 0x13, true) : NO_MATCH;
}

int Cmovcc(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    return m <= 15 ? RegRmEscaped(gen, a, b, 0x40 + m) : NO_MATCH;
}

int Punpckl(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    return m <= 2 ? MmxRm(gen, a, b, 0x60 + m) : NO_MATCH;
}

int Mmx(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    static constexpr uint8_t OPCODES[] = {
        0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x6b, 0x74, 0x75, 0x76, 0xd5, 0xd8, 0xd9, 0xdb, 0xdc,
        0xdd, 0xdf, 0xe5, 0xe8, 0xe9, 0xeb, 0xec, 0xed, 0xef, 0xf5, 0xf8, 0xf9, 0xfa, 0xfc, 0xfd, 0xfe,
    };
    static_assert(sizeof(OPCODES) == 33, "packsswb .. paddd");
    return m < 33 ? MmxRm(gen, a, b, OPCODES[m]) : NO_MATCH;
}

int Movq(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m != 0)
        return NO_MATCH;
    const int n = MmxRm(gen, a, b, 0x6f);
    if (n != NO_MATCH)
        return n;
    if (CAsmGen::IsMmOrM32(a) && CAsmGen::IsMm(b))
        return CForm(false, true).Byte(0x7f).ModRM(a, b.m_nReg).AppendTo(gen);
    return NO_MATCH;
}

int Movd(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    if (m != 0)
        return NO_MATCH;
    if (CAsmGen::IsMm(a) && CAsmGen::IsRm32(b))
        return CForm(false, true).Byte(0x6e).ModRM(b, a.m_nReg).AppendTo(gen);
    if (CAsmGen::IsRm32(a) && CAsmGen::IsMm(b))
        return CForm(false, true).Byte(0x7e).ModRM(a, b.m_nReg).AppendTo(gen);
    return NO_MATCH;
}

int MmxShift(CAsmGen& gen, int m, const SOperand& a, const SOperand& b)
{
    static constexpr uint8_t OPCODES[] = {0xd1, 0xd2, 0xd3, 0xe1, 0xe2, 0xf1, 0xf2, 0xf3};
    static constexpr uint8_t IMM_OPCODES[] = {0x71, 0x72, 0x73, 0x71, 0x72, 0x71, 0x72, 0x73};
    static constexpr uint8_t IMM_DIGITS[] = {2, 2, 2, 4, 4, 6, 6, 6};
    if (m > 7)
        return NO_MATCH;
    const int n = MmxRm(gen, a, b, OPCODES[m]);
    if (n != NO_MATCH)
        return n;
    if (CAsmGen::IsMm(a) && CAsmGen::IsImm8(b))
        return CForm(false, true).Byte(IMM_OPCODES[m]).ModRM(a, IMM_DIGITS[m]).Imm(b, 1).AppendTo(gen);
    return NO_MATCH;
}

// ---- three operands ----

int ImulThree(CAsmGen& gen, int m, const SOperand& a, const SOperand& b, const SOperand& c)
{
    if (m != 0)
        return NO_MATCH;
    const bool b16 = CAsmGen::IsR16(a) && CAsmGen::IsRm16(b);
    if (!b16 && !(CAsmGen::IsR32(a) && CAsmGen::IsRm32(b)))
        return NO_MATCH;
    if (CAsmGen::IsImm8(c))
        return CForm(b16).Byte(0x6b).ModRM(b, a.m_nReg).Imm(c, 1).AppendTo(gen);
    if (b16 ? CAsmGen::IsImm16(c) : CAsmGen::IsImm32(c))
        return CForm(b16).Byte(0x69).ModRM(b, a.m_nReg).Imm(c, b16 ? 2 : 4).AppendTo(gen);
    return NO_MATCH;
}

int ShiftD(CAsmGen& gen, int m, const SOperand& a, const SOperand& b, const SOperand& c)
{
    const bool b16 = CAsmGen::IsRm16(a) && CAsmGen::IsR16(b);
    if (m > 1 || !(b16 || (CAsmGen::IsRm32(a) && CAsmGen::IsR32(b))))
        return NO_MATCH;
    if (CAsmGen::IsImm8(c))
        return CForm(b16, true).Byte(0xa4 + 8 * m).ModRM(a, b.m_nReg).Imm(c, 1).AppendTo(gen);
    if (IsReg(c, REG_CL))
        return CForm(b16, true).Byte(0xa5 + 8 * m).ModRM(a, b.m_nReg).AppendTo(gen);
    return NO_MATCH;
}

// The form table: one row per operand count, entry g for group g (0: no operation of that count).
using FormNone = int (*)(CAsmGen&, int);
using FormOne = int (*)(CAsmGen&, int, const SOperand&);
using FormTwo = int (*)(CAsmGen&, int, const SOperand&, const SOperand&);
using FormThree = int (*)(CAsmGen&, int, const SOperand&, const SOperand&, const SOperand&);

FormNone FormsNone(int g)
{
    switch (g) {
    case ASM_PLAIN: return Plain;
    case ASM_PLAIN2: return Plain2;
    case ASM_RET: return RetNone;
    default: return nullptr;
    }
}

FormOne FormsOne(int g)
{
    switch (g) {
    case ASM_SYSTEM: return System;
    case ASM_INCDEC: return IncDec;
    case ASM_UNARY: return Unary;
    case ASM_BSWAP: return Bswap;
    case ASM_IMUL: return ImulOne;
    case ASM_INT: return Int;
    case ASM_JCC: return Jcc;
    case ASM_JCXZ: return Jcxz;
    case ASM_CALL: return Call;
    case ASM_JMP: return Jmp;
    case ASM_LOOP: return Loop;
    case ASM_POP: return Pop;
    case ASM_PUSH: return Push;
    case ASM_RET: return RetOne;
    case ASM_SETCC: return Setcc;
    default: return nullptr;
    }
}

FormTwo FormsTwo(int g)
{
    switch (g) {
    case ASM_ALU: return Alu;
    case ASM_ARPL: return Arpl;
    case ASM_BITSCAN: return BitScan;
    case ASM_BITTEST: return BitTest;
    case ASM_XCHGOP: return XchgOp;
    case ASM_ENTER: return Enter;
    case ASM_IMUL: return ImulTwo;
    case ASM_IN: return In;
    case ASM_OUT: return Out;
    case ASM_MOV: return Mov;
    case ASM_MOVX: return MovX;
    case ASM_SHIFT: return Shift;
    case ASM_TEST: return Test;
    case ASM_XCHG: return Xchg;
    case ASM_MOVCR: return MovCr;
    case ASM_CMOVCC: return Cmovcc;
    case ASM_PUNPCKL: return Punpckl;
    case ASM_MMX: return Mmx;
    case ASM_MOVQ: return Movq;
    case ASM_MOVD: return Movd;
    case ASM_MMXSHIFT: return MmxShift;
    default: return nullptr;
    }
}

FormThree FormsThree(int g)
{
    switch (g) {
    case ASM_IMUL: return ImulThree;
    case ASM_SHIFTD: return ShiftD;
    default: return nullptr;
    }
}

// Group and member of an identifier; false for identifiers outside every group.
bool SplitId(int nId, int& nGroup, int& nMember)
{
    nGroup = nId >> 8;
    nMember = nId & 0xff;
    return nId >= 0 && nGroup >= 1 && nGroup <= ASM_GROUP_COUNT;
}
}  // namespace

int CAsmGen::Encode(int nId)
{
    int g, m;
    const FormNone pForm = SplitId(nId, g, m) ? FormsNone(g) : nullptr;
    return pForm ? Result(pForm(*this, m)) : 0;
}

int CAsmGen::Encode(int nId, const SOperand& op1)
{
    int g, m;
    const FormOne pForm = SplitId(nId, g, m) ? FormsOne(g) : nullptr;
    return pForm ? Result(pForm(*this, m, op1)) : 0;
}

int CAsmGen::Encode(int nId, const SOperand& op1, const SOperand& op2)
{
    int g, m;
    const FormTwo pForm = SplitId(nId, g, m) ? FormsTwo(g) : nullptr;
    return pForm ? Result(pForm(*this, m, op1, op2)) : 0;
}

int CAsmGen::Encode(int nId, const SOperand& op1, const SOperand& op2, const SOperand& op3)
{
    int g, m;
    const FormThree pForm = SplitId(nId, g, m) ? FormsThree(g) : nullptr;
    return pForm ? Result(pForm(*this, m, op1, op2, op3)) : 0;
}
