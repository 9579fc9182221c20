#include "gamecore/ScriptRuntime/AsmGen.h"

#include "core/gamecore/ScriptRuntime/AsmTestUtil.h"

#include <gtest/gtest.h>

using namespace asmtest;

namespace {
constexpr int32_t A = 0x12345678;
#define ADDR "78 56 34 12"

struct FormCase {
    const char* szName;
    int nId;
    int nOperands;
    SOperand aOps[3];
    const char* szHex;  // "" when refused
};

int Id(int nGroup, int nMember = 0) { return AsmId(nGroup, nMember); }

const FormCase FORM_CASES[] = {
    // no operand
    {"daa", Id(ASM_PLAIN, 0), 0, {}, "27"},
    {"pusha", Id(ASM_PLAIN, 4), 0, {}, "66 60"},
    {"cwd", Id(ASM_PLAIN, 15), 0, {}, "66 99"},
    {"leave", Id(ASM_PLAIN, 38), 0, {}, "c9"},
    {"std", Id(ASM_PLAIN, 53), 0, {}, "fd"},
    {"plain member 54", Id(ASM_PLAIN, 54), 0, {}, ""},
    {"aad", Id(ASM_PLAIN2, 0), 0, {}, "d5 0a"},
    {"emms", Id(ASM_PLAIN2, 5), 0, {}, "0f 77"},
    {"plain2 member 6", Id(ASM_PLAIN2, 6), 0, {}, ""},
    {"ret", Id(ASM_RET, 0), 0, {}, "c3"},
    {"retf", Id(ASM_RET, 1), 0, {}, "cb"},
    {"add has no 0-operand form", Id(ASM_ALU, 0), 0, {}, ""},

    // group 3
    {"add eax, 1", Id(ASM_ALU, 0), 2, {R(REG_EAX), I(1)}, "05 01 00 00 00"},
    {"add al, 200", Id(ASM_ALU, 0), 2, {R(REG_AL), I(200)}, ""},
    {"add ecx, 1", Id(ASM_ALU, 0), 2, {R(REG_ECX), I(1)}, "83 c1 01"},
    {"add ecx, 1000", Id(ASM_ALU, 0), 2, {R(REG_ECX), I(1000)}, "81 c1 e8 03 00 00"},
    {"add ecx, kind 3 of 1", Id(ASM_ALU, 0), 2, {R(REG_ECX), I32(1)}, "81 c1 01 00 00 00"},
    {"or ax, 0x1234", Id(ASM_ALU, 1), 2, {R(REG_AX), I(0x1234)}, "66 0d 34 12"},
    {"sbb eax, kind 3 of 1", Id(ASM_ALU, 3), 2, {R(REG_EAX), I32(1)}, "1d 01 00 00 00"},
    {"and byte [ebx], 0x7f", Id(ASM_ALU, 4), 2, {M(1, REG_EBX), I(0x7f)}, "80 23 7f"},
    {"sub [ebp-8], edx", Id(ASM_ALU, 5), 2, {M(4, REG_EBP, -8), R(REG_EDX)}, "29 55 f8"},
    {"xor cx, 5", Id(ASM_ALU, 6), 2, {R(REG_CX), I(5)}, "66 83 f1 05"},
    {"add cx, 1000", Id(ASM_ALU, 0), 2, {R(REG_CX), I(1000)}, "66 81 c1 e8 03"},
    {"cmp edx, [esi]", Id(ASM_ALU, 7), 2, {R(REG_EDX), M(4, REG_ESI)}, "3b 16"},
    {"add bl, cl", Id(ASM_ALU, 0), 2, {R(REG_BL), R(REG_CL)}, "00 cb"},
    {"add ecx, edx", Id(ASM_ALU, 0), 2, {R(REG_ECX), R(REG_EDX)}, "01 d1"},
    {"alu member 8", Id(ASM_ALU, 8), 2, {R(REG_ECX), I(1)}, ""},
    {"add [eax], [ebx]", Id(ASM_ALU, 0), 2, {M(4, REG_EAX), M(4, REG_EBX)}, ""},

    {"arpl [eax], cx", Id(ASM_ARPL), 2, {M(2, REG_EAX), R(REG_CX)}, "66 63 08"},
    {"arpl member 1", Id(ASM_ARPL, 1), 2, {M(2, REG_EAX), R(REG_CX)}, ""},
    {"str ax", Id(ASM_SYSTEM, 0), 1, {R(REG_AX)}, "66 0f 00 c8"},
    {"lmsw [eax]", Id(ASM_SYSTEM, 4), 1, {M(2, REG_EAX)}, "66 0f 01 30"},
    {"system member 5", Id(ASM_SYSTEM, 5), 1, {R(REG_AX)}, ""},
    {"lea eax, [ebx+ecx*2+4]", Id(ASM_BITSCAN, 4), 2, {R(REG_EAX), M(4, REG_EBX, 4, REG_ECX, 2)}, "8d 44 4b 04"},
    {"bsf edx, eax", Id(ASM_BITSCAN, 2), 2, {R(REG_EDX), R(REG_EAX)}, "0f bc d0"},
    {"lar ax, cx", Id(ASM_BITSCAN, 0), 2, {R(REG_AX), R(REG_CX)}, "66 0f 02 c1"},
    {"bt ecx, 5", Id(ASM_BITTEST, 0), 2, {R(REG_ECX), I(5)}, "0f ba e1 05"},
    {"btc cx, 3", Id(ASM_BITTEST, 3), 2, {R(REG_CX), I(3)}, "66 0f ba f9 03"},
    {"bts [eax], edx", Id(ASM_BITTEST, 1), 2, {M(4, REG_EAX), R(REG_EDX)}, "0f ab 10"},
    {"cmpxchg [ecx], eax", Id(ASM_XCHGOP, 0), 2, {M(4, REG_ECX), R(REG_EAX)}, "0f a7 01"},
    {"xadd bl, al", Id(ASM_XCHGOP, 1), 2, {R(REG_BL), R(REG_AL)}, "0f c0 c3"},

    {"inc eax", Id(ASM_INCDEC, 0), 1, {R(REG_EAX)}, "40"},
    {"dec cx", Id(ASM_INCDEC, 1), 1, {R(REG_CX)}, "66 49"},
    {"inc byte [eax]", Id(ASM_INCDEC, 0), 1, {M(1, REG_EAX)}, "fe 00"},
    {"dec dword [esp+4]", Id(ASM_INCDEC, 1), 1, {M(4, REG_ESP, 4)}, "ff 4c 24 04"},
    {"neg eax", Id(ASM_UNARY, 1), 1, {R(REG_EAX)}, "f7 d8"},
    {"mul cx", Id(ASM_UNARY, 2), 1, {R(REG_CX)}, "66 f7 e1"},
    {"idiv byte [ecx]", Id(ASM_UNARY, 4), 1, {M(1, REG_ECX)}, "f6 39"},
    {"enter 16, 0", Id(ASM_ENTER, 1), 2, {I(16), I(0)}, "c8 10 00 00"},
    {"enter with a 16-bit frame", Id(ASM_ENTER, 0), 2, {I(16), I(1)}, "66 c8 10 00 01"},
    {"enter member 2", Id(ASM_ENTER, 2), 2, {I(16), I(0)}, ""},
    {"bswap ecx", Id(ASM_BSWAP), 1, {R(REG_ECX)}, "0f c9"},
    {"bswap cx", Id(ASM_BSWAP), 1, {R(REG_CX)}, ""},

    {"imul ecx", Id(ASM_IMUL), 1, {R(REG_ECX)}, "f7 e9"},
    {"imul eax, [ebx]", Id(ASM_IMUL), 2, {R(REG_EAX), M(4, REG_EBX)}, "0f af 03"},
    {"imul ecx, 5", Id(ASM_IMUL), 2, {R(REG_ECX), I(5)}, "6b c9 05"},
    {"imul cx, 1000", Id(ASM_IMUL), 2, {R(REG_CX), I(1000)}, "66 69 c9 e8 03"},
    {"imul eax, ecx, 1000", Id(ASM_IMUL), 3, {R(REG_EAX), R(REG_ECX), I(1000)}, "69 c1 e8 03 00 00"},
    {"imul edx, ecx, -2", Id(ASM_IMUL), 3, {R(REG_EDX), R(REG_ECX), I(-2)}, "6b d1 fe"},
    {"imul [eax], ecx, 2", Id(ASM_IMUL), 3, {M(4, REG_EAX), R(REG_ECX), I(2)}, ""},

    {"in al, 0x60", Id(ASM_IN), 2, {R(REG_AL), I(0x60)}, "e4 60"},
    {"in ax, 0x60", Id(ASM_IN), 2, {R(REG_AX), I(0x60)}, "66 e5 60"},
    {"in eax, dx", Id(ASM_IN), 2, {R(REG_EAX), R(REG_DX)}, "ed"},
    {"in al, 200", Id(ASM_IN), 2, {R(REG_AL), I(200)}, ""},
    {"out 0x60, al", Id(ASM_OUT), 2, {I(0x60), R(REG_AL)}, "e6 60"},
    {"out dx, ax", Id(ASM_OUT), 2, {R(REG_DX), R(REG_AX)}, "66 ef"},

    {"int 3", Id(ASM_INT), 1, {I(3)}, "cc"},
    {"int 4", Id(ASM_INT), 1, {I(4)}, "ce"},
    {"int 33", Id(ASM_INT), 1, {I(33)}, "cd 21"},
    {"int 200", Id(ASM_INT), 1, {I(200)}, ""},

    {"je 100", Id(ASM_JCC, CC_E), 1, {I(100)}, "74 64"},
    {"je 1000", Id(ASM_JCC, CC_E), 1, {I(1000)}, "66 0f 84 e8 03"},
    {"je 100000", Id(ASM_JCC, CC_E), 1, {I(100000)}, "0f 84 a0 86 01 00"},
    {"jg kind 3 of 100", Id(ASM_JCC, CC_G), 1, {I32(100)}, "0f 8f 64 00 00 00"},
    {"jcc condition 16", Id(ASM_JCC, 16), 1, {I(100)}, ""},
    {"jcxz 5", Id(ASM_JCXZ, 0), 1, {I(5)}, "66 e3 05"},
    {"jecxz -3", Id(ASM_JCXZ, 1), 1, {I(-3)}, "e3 fd"},
    {"jcxz member 2", Id(ASM_JCXZ, 2), 1, {I(5)}, ""},
    {"call 100", Id(ASM_CALL), 1, {I(100)}, "66 e8 64 00"},
    {"call 0x12345", Id(ASM_CALL), 1, {I(0x12345)}, "e8 45 23 01 00"},
    {"call kind 3 of 5", Id(ASM_CALL), 1, {I32(5)}, "e8 05 00 00 00"},
    {"call eax", Id(ASM_CALL), 1, {R(REG_EAX)}, "ff d0"},
    {"call [eax+8]", Id(ASM_CALL), 1, {M(4, REG_EAX, 8)}, "ff 50 08"},
    {"jmp -2", Id(ASM_JMP), 1, {I(-2)}, "eb fe"},
    {"jmp 1000", Id(ASM_JMP), 1, {I(1000)}, "66 e9 e8 03"},
    {"jmp 100000", Id(ASM_JMP), 1, {I(100000)}, "e9 a0 86 01 00"},
    {"jmp ecx", Id(ASM_JMP), 1, {R(REG_ECX)}, "ff e1"},
    {"loop -5", Id(ASM_LOOP, 2), 1, {I(-5)}, "e2 fb"},
    {"loop 300", Id(ASM_LOOP, 2), 1, {I(300)}, ""},

    // mov
    {"mov ecx, [A]", Id(ASM_MOV), 2, {R(REG_ECX), M(4, REG_NONE, A)}, "8b 0d " ADDR},
    {"mov al, [A]", Id(ASM_MOV), 2, {R(REG_AL), M(1, REG_NONE, A)}, "a0 " ADDR},
    {"mov ax, [A]", Id(ASM_MOV), 2, {R(REG_AX), M(2, REG_NONE, A)}, "66 a1 " ADDR},
    {"mov [A], eax", Id(ASM_MOV), 2, {M(4, REG_NONE, A), R(REG_EAX)}, "a3 " ADDR},
    {"mov al, dword [A]", Id(ASM_MOV), 2, {R(REG_AL), M(4, REG_NONE, A)}, ""},
    {"mov eax, 1", Id(ASM_MOV), 2, {R(REG_EAX), I(1)}, "b8 01 00 00 00"},
    {"mov al, 5", Id(ASM_MOV), 2, {R(REG_AL), I(5)}, "b0 05"},
    {"mov cx, 7", Id(ASM_MOV), 2, {R(REG_CX), I(7)}, "66 b9 07 00"},
    {"mov dword [ebp-4], 0", Id(ASM_MOV), 2, {M(4, REG_EBP, -4), I(0)}, "c7 45 fc 00 00 00 00"},
    {"mov byte [eax], 1", Id(ASM_MOV), 2, {M(1, REG_EAX), I(1)}, "c6 00 01"},
    {"mov [esi], ecx", Id(ASM_MOV), 2, {M(4, REG_ESI), R(REG_ECX)}, "89 0e"},
    {"mov edx, [ebp+8]", Id(ASM_MOV), 2, {R(REG_EDX), M(4, REG_EBP, 8)}, "8b 55 08"},
    {"mov ecx, edx", Id(ASM_MOV), 2, {R(REG_ECX), R(REG_EDX)}, "89 d1"},
    {"mov cx, [eax+esp]", Id(ASM_MOV), 2, {R(REG_CX), M(2, REG_EAX, 0, REG_ESP, 1)}, ""},
    {"movzx eax, byte [ecx]", Id(ASM_MOVX, 0), 2, {R(REG_EAX), M(1, REG_ECX)}, "0f b6 01"},
    {"movsx ecx, ax", Id(ASM_MOVX, 1), 2, {R(REG_ECX), R(REG_AX)}, "0f bf c8"},
    {"movzx ax, bl", Id(ASM_MOVX, 0), 2, {R(REG_AX), R(REG_BL)}, "66 0f b6 c3"},
    {"movzx ax, cx", Id(ASM_MOVX, 0), 2, {R(REG_AX), R(REG_CX)}, ""},

    {"pop ebp", Id(ASM_POP), 1, {R(REG_EBP)}, "5d"},
    {"pop ax", Id(ASM_POP), 1, {R(REG_AX)}, "66 58"},
    {"pop dword [A]", Id(ASM_POP), 1, {M(4, REG_NONE, A)}, "8f 05 " ADDR},
    {"pop word [A]", Id(ASM_POP), 1, {M(2, REG_NONE, A)}, "66 8f 05 " ADDR},
    {"pop [eax] takes plain addresses only", Id(ASM_POP), 1, {M(4, REG_EAX)}, ""},
    {"push ebp", Id(ASM_PUSH), 1, {R(REG_EBP)}, "55"},
    {"push 5", Id(ASM_PUSH), 1, {I(5)}, "6a 05"},
    {"push 1000", Id(ASM_PUSH), 1, {I(1000)}, "66 68 e8 03"},
    {"push kind 3 of 5", Id(ASM_PUSH), 1, {I32(5)}, "68 05 00 00 00"},
    {"push dword [A]", Id(ASM_PUSH), 1, {M(4, REG_NONE, A)}, "ff 35 " ADDR},

    {"shl eax, 1", Id(ASM_SHIFT, 4), 2, {R(REG_EAX), I(1)}, "d1 e0"},
    {"shl al, 1", Id(ASM_SHIFT, 4), 2, {R(REG_AL), I(1)}, "d0 e0"},
    {"shl eax, cl", Id(ASM_SHIFT, 4), 2, {R(REG_EAX), R(REG_CL)}, "d3 e0"},
    {"shl al, cl", Id(ASM_SHIFT, 4), 2, {R(REG_AL), R(REG_CL)}, "d2 e0"},
    {"shl eax, 5", Id(ASM_SHIFT, 4), 2, {R(REG_EAX), I(5)}, "c1 e0 05"},
    {"shl al, 5", Id(ASM_SHIFT, 4), 2, {R(REG_AL), I(5)}, "c0 e0 05"},
    {"sar edx, 2", Id(ASM_SHIFT, 6), 2, {R(REG_EDX), I(2)}, "c1 fa 02"},
    {"rol cx, 1", Id(ASM_SHIFT, 0), 2, {R(REG_CX), I(1)}, "66 d1 c1"},
    {"shl eax, kind 3 of 1", Id(ASM_SHIFT, 4), 2, {R(REG_EAX), I32(1)}, ""},
    {"shift member 7", Id(ASM_SHIFT, 7), 2, {R(REG_EAX), I(1)}, ""},
    {"ret 0", Id(ASM_RET, 0), 1, {I(0)}, "c3"},
    {"ret 8", Id(ASM_RET, 0), 1, {I(8)}, "c2 08 00"},
    {"retf 4", Id(ASM_RET, 1), 1, {I(4)}, "ca 04 00"},
    {"sete al", Id(ASM_SETCC, CC_E), 1, {R(REG_AL)}, "0f 94 c0"},
    {"setne cl", Id(ASM_SETCC, CC_NE), 1, {R(REG_CL)}, "0f 95 c9"},
    {"sete byte [eax]", Id(ASM_SETCC, CC_E), 1, {M(1, REG_EAX)}, ""},
    {"shld eax, edx, 4", Id(ASM_SHIFTD, 0), 3, {R(REG_EAX), R(REG_EDX), I(4)}, "0f a4 d0 04"},
    {"shrd [ebx], ecx, cl", Id(ASM_SHIFTD, 1), 3, {M(4, REG_EBX), R(REG_ECX), R(REG_CL)}, "0f ad 0b"},
    {"shld ax, dx, cl", Id(ASM_SHIFTD, 0), 3, {R(REG_AX), R(REG_DX), R(REG_CL)}, "66 0f a5 d0"},
    {"shld eax, dx, cl", Id(ASM_SHIFTD, 0), 3, {R(REG_EAX), R(REG_DX), R(REG_CL)}, ""},

    {"test eax, 1", Id(ASM_TEST), 2, {R(REG_EAX), I(1)}, "a9 01 00 00 00"},
    {"test al, 1", Id(ASM_TEST), 2, {R(REG_AL), I(1)}, "a8 01"},
    {"test ecx, ecx", Id(ASM_TEST), 2, {R(REG_ECX), R(REG_ECX)}, "85 c9"},
    {"test byte [eax], 8", Id(ASM_TEST), 2, {M(1, REG_EAX), I(8)}, "f6 00 08"},
    {"test edx, [ebx]", Id(ASM_TEST), 2, {R(REG_EDX), M(4, REG_EBX)}, "85 13"},
    {"xchg eax, ecx", Id(ASM_XCHG), 2, {R(REG_EAX), R(REG_ECX)}, "91"},
    {"xchg ecx, eax", Id(ASM_XCHG), 2, {R(REG_ECX), R(REG_EAX)}, "91"},
    {"xchg ax, dx", Id(ASM_XCHG), 2, {R(REG_AX), R(REG_DX)}, "66 92"},
    {"xchg [eax], bl", Id(ASM_XCHG), 2, {M(1, REG_EAX), R(REG_BL)}, "86 18"},
    {"xchg ecx, edx", Id(ASM_XCHG), 2, {R(REG_ECX), R(REG_EDX)}, "87 d1"},
    {"0f 11 ecx, edx", Id(ASM_MOVCR), 2, {R(REG_ECX), R(REG_EDX)}, "0f 11 d1"},
    {"0f 12 bl, [eax]", Id(ASM_MOVCR), 2, {R(REG_BL), M(1, REG_EAX)}, "0f 12 18"},
    {"cmove eax, ecx", Id(ASM_CMOVCC, CC_E), 2, {R(REG_EAX), R(REG_ECX)}, "0f 44 c1"},
    {"cmovl cx, [esi]", Id(ASM_CMOVCC, CC_L), 2, {R(REG_CX), M(2, REG_ESI)}, "66 0f 4c 0e"},

    // MMX
    {"punpcklwd mm1, mm2", Id(ASM_PUNPCKL, 1), 2, {R(REG_MM1), R(REG_MM2)}, "0f 61 ca"},
    {"pxor mm0, mm0", Id(ASM_MMX, 25), 2, {R(REG_MM0), R(REG_MM0)}, "0f ef c0"},
    {"paddd mm1, [eax]", Id(ASM_MMX, 32), 2, {R(REG_MM1), M(4, REG_EAX)}, "0f fe 08"},
    {"paddd mm1, qword [eax]", Id(ASM_MMX, 32), 2, {R(REG_MM1), M(8, REG_EAX)}, ""},
    {"mmx member 33", Id(ASM_MMX, 33), 2, {R(REG_MM0), R(REG_MM0)}, ""},
    {"movq mm0, [esi]", Id(ASM_MOVQ), 2, {R(REG_MM0), M(4, REG_ESI)}, "0f 6f 06"},
    {"movq [edi], mm1", Id(ASM_MOVQ), 2, {M(4, REG_EDI), R(REG_MM1)}, "0f 7f 0f"},
    {"movq mm1, mm2", Id(ASM_MOVQ), 2, {R(REG_MM1), R(REG_MM2)}, "0f 6f ca"},
    {"movd mm0, eax", Id(ASM_MOVD), 2, {R(REG_MM0), R(REG_EAX)}, "0f 6e c0"},
    {"movd eax, mm0", Id(ASM_MOVD), 2, {R(REG_EAX), R(REG_MM0)}, "0f 7e c0"},
    {"psrlq mm1, mm2", Id(ASM_MMXSHIFT, 2), 2, {R(REG_MM1), R(REG_MM2)}, "0f d3 ca"},
    {"psllw mm3, 4", Id(ASM_MMXSHIFT, 5), 2, {R(REG_MM3), I(4)}, "0f 71 f3 04"},
    {"psrad mm0, 1", Id(ASM_MMXSHIFT, 4), 2, {R(REG_MM0), I(1)}, "0f 72 e0 01"},

    // identifiers outside every group
    {"group 0", Id(0, 11), 0, {}, ""},
    {"group 39", Id(39, 0), 2, {R(REG_EAX), R(REG_ECX)}, ""},
    {"negative identifier", -1, 1, {I(1)}, ""},
};

int EncodeCase(CAsmGen& gen, const FormCase& c)
{
    switch (c.nOperands) {
    case 0: return gen.Encode(c.nId);
    case 1: return gen.Encode(c.nId, c.aOps[0]);
    case 2: return gen.Encode(c.nId, c.aOps[0], c.aOps[1]);
    default: return gen.Encode(c.nId, c.aOps[0], c.aOps[1], c.aOps[2]);
    }
}
}  // namespace

TEST(AsmGenForms, EveryFormEncodesItsBytesOrIsRefused)
{
    for (const FormCase& c : FORM_CASES) {
        CAsmGen gen;
        gen.EmitByte(0x90);  // a refused form must leave earlier code alone
        const int n = EncodeCase(gen, c);
        const std::string strExpected = *c.szHex ? std::string("90 ") + c.szHex : "90";
        EXPECT_EQ(Hex(gen), strExpected) << c.szName;
        EXPECT_EQ(n, gen.GetCode().GetSize() - 1) << c.szName;
    }
}

TEST(AsmGenForms, FormsAppendOneAfterAnother)
{
    // A small function: push ebp; mov ebp, esp; mov eax, [ebp+8]; add eax, 1; pop ebp; ret 4.
    CAsmGen gen;
    gen.Encode(AsmId(ASM_PUSH, 0), R(REG_EBP));
    gen.Encode(AsmId(ASM_MOV, 0), R(REG_EBP), R(REG_ESP));
    gen.Encode(AsmId(ASM_MOV, 0), R(REG_EAX), M(4, REG_EBP, 8));
    gen.Encode(AsmId(ASM_ALU, 0), R(REG_EAX), I(1));
    gen.Encode(AsmId(ASM_POP, 0), R(REG_EBP));
    gen.Encode(AsmId(ASM_RET, 0), I(4));
    EXPECT_EQ(Hex(gen), "55 89 e5 8b 45 08 05 01 00 00 00 5d c2 04 00");
}
