#pragma once
// The IA-32 machine-code encoder: operands, emit primitives, the ModRM/SIB encoding and the
// instruction forms (general-purpose, 386/486 system and MMX), appending to an executable code
// buffer. Script units derive from it because their code lives in its buffer. A refused instruction
// appends nothing and returns 0.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/ScriptRuntime/ArrayVA.h"

#include <cstdint>

// Register codes: size in bytes * 16 + the processor's register number.
enum EAsmReg : int {
    REG_NONE = 0,
    REG_AL = 0x10, REG_CL, REG_DL, REG_BL, REG_AH, REG_CH, REG_DH, REG_BH,
    REG_AX = 0x20, REG_CX, REG_DX, REG_BX, REG_SP, REG_BP, REG_SI, REG_DI,
    REG_EAX = 0x40, REG_ECX, REG_EDX, REG_EBX, REG_ESP, REG_EBP, REG_ESI, REG_EDI,
    REG_MM0 = 0x80, REG_MM1, REG_MM2, REG_MM3, REG_MM4, REG_MM5, REG_MM6, REG_MM7,
};

// Instruction groups; an instruction identifier is group * 256 + member (AsmId).
enum EAsmGroup : int {
    ASM_PLAIN = 1,      // no operand, one-byte (or 66-prefixed) opcodes: daa .. std
    ASM_PLAIN2 = 2,     // no operand, two bytes: aad, aam, clts, invd, wbinvd, emms
    ASM_ALU = 3,        // add, or, adc, sbb, and, sub, xor, cmp
    ASM_ARPL = 4,
    ASM_SYSTEM = 5,     // str, ltr, verr, verw, lmsw
    ASM_BITSCAN = 6,    // lar, lsl, bsf, bsr, lea
    ASM_BITTEST = 7,    // bt, bts, btr, btc
    ASM_XCHGOP = 8,     // cmpxchg, xadd
    ASM_INCDEC = 9,
    ASM_UNARY = 10,     // not, neg, mul, div, idiv
    ASM_ENTER = 11,     // enter with a 16-bit frame, enter
    ASM_BSWAP = 12,
    ASM_IMUL = 13,
    ASM_IN = 14,
    ASM_OUT = 15,
    ASM_INT = 16,
    ASM_JCC = 17,       // member: condition code
    ASM_JCXZ = 18,      // jcxz, jecxz
    ASM_CALL = 19,
    ASM_JMP = 20,
    ASM_LOOP = 21,      // loopne, loope, loop
    ASM_MOV = 22,
    ASM_MOVX = 23,      // movzx, movsx
    ASM_POP = 24,
    ASM_PUSH = 25,
    ASM_SHIFT = 26,     // rol, ror, rcl, rcr, shl, shr, sar
    ASM_RET = 27,       // ret, retf
    ASM_SETCC = 28,     // member: condition code
    ASM_SHIFTD = 29,    // shld, shrd
    ASM_TEST = 30,
    ASM_XCHG = 31,
    ASM_MOVCR = 32,     // the 386/486 moves 0f 10 .. 0f 13
    ASM_CMOVCC = 33,    // member: condition code
    ASM_PUNPCKL = 34,   // punpcklbw, punpcklwd, punpckldq
    ASM_MMX = 35,       // the MMX arithmetic, logic, pack and compare operations
    ASM_MOVQ = 36,
    ASM_MOVD = 37,
    ASM_MMXSHIFT = 38,  // psrlw, psrld, psrlq, psraw, psrad, psllw, pslld, psllq
    ASM_GROUP_COUNT = 38,
};

// Condition codes of jcc, setcc and cmovcc.
enum EAsmCond : int {
    CC_O, CC_NO, CC_B, CC_AE, CC_E, CC_NE, CC_BE, CC_A, CC_S, CC_NS, CC_P, CC_NP, CC_L, CC_GE, CC_LE, CC_G,
};

constexpr int AsmId(int nGroup, int nMember) { return nGroup * 256 + nMember; }

class CAsmGen : public CSObject {
public:
    // One operand, six 32-bit fields.
    struct SOperand {
        enum EKind : int32_t {
            KIND_REG = 1,
            KIND_IMM = 2,     // the shortest encoding that holds the value
            KIND_IMM32 = 3,   // always 32 bits
            KIND_MEM = 4,     // the shortest displacement
            KIND_MEM32 = 5,   // the displacement always 32 bits
        };

        int32_t m_nKind = 0;
        int32_t m_nReg = 0;     // register code, or the base register of memory (0: none)
        int32_t m_nIndex = 0;   // index register of memory (0: none)
        int32_t m_nScale = 1;   // 1, 2, 4 or 8
        int32_t m_nValue = 0;   // immediate, or displacement
        int32_t m_nSize = 0;    // operand size in bytes

        static SOperand Reg(int nReg) { return {KIND_REG, nReg, 0, 1, 0, RegSize(nReg)}; }
        static SOperand Imm(int32_t nValue) { return {KIND_IMM, 0, 0, 1, nValue, 4}; }
        static SOperand Imm32(int32_t nValue) { return {KIND_IMM32, 0, 0, 1, nValue, 4}; }
        // [base + index * scale + displacement] of nSize bytes.
        static SOperand Mem(int nSize, int nBase, int32_t nDisp = 0, int nIndex = 0, int nScale = 1)
        {
            return {KIND_MEM, nBase, nIndex, nScale, nDisp, nSize};
        }
        // The same with a displacement always encoded in 32 bits.
        static SOperand Mem32(int nSize, int nBase, int32_t nDisp = 0, int nIndex = 0, int nScale = 1)
        {
            return {KIND_MEM32, nBase, nIndex, nScale, nDisp, nSize};
        }
        // The byte size of a register code's class.
        static int RegSize(int nReg) { return nReg >> 4; }
    };

    // A position in the code with a counted reference to whatever it belongs to.
    struct SLabel {
        int32_t m_nPosition = 0;
        CRef<CSRefBase> m_pOwner;
    };

    CAsmGen();
    ~CAsmGen() override = default;
    CAsmGen(const CAsmGen&) = delete;
    CAsmGen& operator=(const CAsmGen&) = delete;

    CSArrayVA& GetCode() { return m_arrCode; }
    const CSArrayVA& GetCode() const { return m_arrCode; }
    CSArray<SLabel>& GetLabels() { return m_arrLabels; }

    // ---- operand classes ----
    static bool IsR8(const SOperand& op) { return IsRegOfSize(op, 1); }
    static bool IsR16(const SOperand& op) { return IsRegOfSize(op, 2); }
    static bool IsR32(const SOperand& op) { return IsRegOfSize(op, 4); }
    static bool IsMm(const SOperand& op) { return IsRegOfSize(op, 8); }
    static bool IsImm8(const SOperand& op);
    static bool IsImm16(const SOperand& op);
    static bool IsImm32(const SOperand& op);
    static bool IsMem(const SOperand& op) { return op.m_nKind == SOperand::KIND_MEM || op.m_nKind == SOperand::KIND_MEM32; }
    static bool IsM16(const SOperand& op) { return IsMem(op) && op.m_nSize == 2; }
    static bool IsM32(const SOperand& op) { return IsMem(op) && op.m_nSize == 4; }
    // Memory with neither base nor index: a plain address.
    static bool IsMoffs(const SOperand& op) { return IsMem(op) && op.m_nReg == 0 && op.m_nIndex == 0; }
    static bool IsRm8(const SOperand& op) { return IsR8(op) || (IsMem(op) && op.m_nSize == 1); }
    static bool IsRm16(const SOperand& op) { return IsR16(op) || IsM16(op); }
    static bool IsRm32(const SOperand& op) { return IsR32(op) || IsM32(op); }
    // A register, or memory of size 4: the second operand of the MMX forms.
    static bool IsMmOrM32(const SOperand& op) { return IsMm(op) || IsM32(op); }
    // The ModRM bytes of op with reg field nReg (at most 6); 0 when op cannot be encoded.
    static int EncodeModRM(const SOperand& op, int nReg, uint8_t* pOut);

    // ---- emit primitives: each appends and returns the bytes appended (0 when refused) ----
    int EmitByte(uint8_t nByte);
    int EmitImm8(const SOperand& op);
    int EmitImm16(const SOperand& op);
    int EmitImm32(const SOperand& op);
    // nOpcode preceded by 0x66 when nSizeCode is 1 (0 none, 1 16-bit, 2 32-bit).
    int EmitOpcode(uint8_t nOpcode, int nSizeCode);
    // The ModRM encoding of op with reg field nReg; nothing is appended when refused.
    int EmitModRM(const SOperand& op, int nReg);

    // ---- instruction forms: the first form of the identifier's group that fits ----
    int Encode(int nId);
    int Encode(int nId, const SOperand& op1);
    int Encode(int nId, const SOperand& op1, const SOperand& op2);
    int Encode(int nId, const SOperand& op1, const SOperand& op2, const SOperand& op3);

private:
    static bool IsRegOfSize(const SOperand& op, int nSize)
    {
        return op.m_nKind == SOperand::KIND_REG && op.m_nSize == nSize && (op.m_nReg >> 4) == nSize &&
               (op.m_nReg & 0x0f) < 8;
    }
    int EmitValue(int32_t nValue, int nBytes);

    CSArrayVA m_arrCode;
    // Declared after the code so that labels are released before the code buffer.
    CSArray<SLabel> m_arrLabels;
};
