#include "gamecore/ScriptRuntime/AsmGen.h"

#include "core/gamecore/ScriptRuntime/AsmTestUtil.h"

#include <gtest/gtest.h>

using namespace asmtest;

namespace {
struct ModRMCase {
    const char* szName;
    SOperand op;
    int nReg;
    const char* szHex;  // "" when refused
};

const ModRMCase MODRM_CASES[] = {
    {"[ebp] takes a zero disp8", M(4, REG_EBP), 0, "45 00"},
    {"[esp] needs a SIB", M(4, REG_ESP), 0, "04 24"},
    {"[esp+8]", M(4, REG_ESP, 8), 0, "44 24 08"},
    {"[esp+0x200]", M(4, REG_ESP, 0x200), 0, "84 24 00 02 00 00"},
    {"[ebx+esi*4+0x100]", M(4, REG_EBX, 0x100, REG_ESI, 4), 1, "8c b3 00 01 00 00"},
    {"[ebx+esi*4+8]", M(4, REG_EBX, 8, REG_ESI, 4), 1, "4c b3 08"},
    {"[eax+ecx*8]", M(4, REG_EAX, 0, REG_ECX, 8), 2, "14 c8"},
    {"[ebp+eax] takes a zero disp8", M(4, REG_EBP, 0, REG_EAX, 1), 0, "44 05 00"},
    {"[esi*4+0x10] has no base", M(4, REG_NONE, 0x10, REG_ESI, 4), 0, "04 b5 10 00 00 00"},
    {"kind 5 [eax] keeps a 32-bit zero", SOperand::Mem32(4, REG_EAX), 0, "80 00 00 00 00"},
    {"kind 4 [eax]", M(4, REG_EAX), 0, "00"},
    {"kind 5 [esp+1]", SOperand::Mem32(4, REG_ESP, 1), 3, "9c 24 01 00 00 00"},
    {"[eax-128] is still disp8", M(4, REG_EAX, -128), 0, "40 80"},
    {"[eax-129] needs disp32", M(4, REG_EAX, -129), 0, "80 7f ff ff ff"},
    {"[0x12345678]", M(4, REG_NONE, 0x12345678), 1, "0d 78 56 34 12"},
    {"ecx", R(REG_ECX), 0, "c1"},
    {"mm3", R(REG_MM3), 2, "d3"},
    {"bh", R(REG_BH), 7, "ff"},
    {"index esp is refused", M(4, REG_EAX, 0, REG_ESP, 1), 0, ""},
    {"index of 16 bits is refused", M(4, REG_EAX, 0, REG_SI, 1), 0, ""},
    {"scale 3 is refused", M(4, REG_EAX, 0, REG_ECX, 3), 0, ""},
    {"base of 16 bits is refused", M(4, REG_BX), 0, ""},
    {"register of size 3 is refused", SOperand{SOperand::KIND_REG, REG_ECX, 0, 1, 0, 3}, 0, ""},
    {"immediate is refused", I(5), 0, ""},
    {"kind 3 is refused", I32(5), 0, ""},
};
}  // namespace

TEST(AsmGen, ModRMEncodingsAndRefusals)
{
    for (const ModRMCase& c : MODRM_CASES) {
        CAsmGen gen;
        gen.EmitByte(0x90);
        const int n = gen.EmitModRM(c.op, c.nReg);
        const std::string strExpected = *c.szHex ? std::string("90 ") + c.szHex : "90";
        EXPECT_EQ(Hex(gen), strExpected) << c.szName;
        EXPECT_EQ(n, gen.GetCode().GetSize() - 1) << c.szName;
    }
}

TEST(AsmGen, OperandClasses)
{
    struct Case {
        const char* szName;
        SOperand op;
        const char* szClasses;  // one letter per predicate below, in order: 8 16 32 i8 i16 i32 rm8 rm16 rm32
    } cases[] = {
        {"al", R(REG_AL), "100000100"},
        {"ax", R(REG_AX), "010000010"},
        {"edi", R(REG_EDI), "001000001"},
        {"mm0", R(REG_MM0), "000000000"},
        {"127", I(127), "000111000"},
        {"-128", I(-128), "000111000"},
        {"128", I(128), "000011000"},
        {"-32769", I(-32769), "000001000"},
        {"kind 3 of 1", I32(1), "000001000"},
        {"byte [eax]", M(1, REG_EAX), "000000100"},
        {"word [eax]", M(2, REG_EAX), "000000010"},
        {"dword [eax]", SOperand::Mem32(4, REG_EAX), "000000001"},
        {"qword [eax]", M(8, REG_EAX), "000000000"},
        {"ecx claiming two bytes", SOperand{SOperand::KIND_REG, REG_ECX, 0, 1, 0, 2}, "000000000"},
    };
    for (const Case& c : cases) {
        const bool abIs[] = {CAsmGen::IsR8(c.op),    CAsmGen::IsR16(c.op),  CAsmGen::IsR32(c.op),
                             CAsmGen::IsImm8(c.op),  CAsmGen::IsImm16(c.op), CAsmGen::IsImm32(c.op),
                             CAsmGen::IsRm8(c.op),   CAsmGen::IsRm16(c.op), CAsmGen::IsRm32(c.op)};
        std::string strClasses;
        for (bool b : abIs)
            strClasses += b ? '1' : '0';
        EXPECT_EQ(strClasses, c.szClasses) << c.szName;
    }
    EXPECT_TRUE(CAsmGen::IsMoffs(M(4, REG_NONE, 0x1000)));
    EXPECT_FALSE(CAsmGen::IsMoffs(M(4, REG_NONE, 0x1000, REG_EAX, 1)));
}

TEST(AsmGen, PrimitivesAppendLittleEndian)
{
    CAsmGen gen;
    EXPECT_EQ(gen.EmitOpcode(0xa5, 1), 2);
    EXPECT_EQ(gen.EmitOpcode(0xa5, 2), 1);
    EXPECT_EQ(gen.EmitImm8(I(-2)), 1);
    EXPECT_EQ(gen.EmitImm16(I(0x1234)), 2);
    EXPECT_EQ(gen.EmitImm32(I32(-0x12345678)), 4);
    EXPECT_EQ(Hex(gen), "66 a5 a5 fe 34 12 88 a9 cb ed");
    EXPECT_EQ(gen.GetCode().GetGrowBy(), 4096);
    EXPECT_EQ(gen.GetCode().GetCapacity(), 2 + 4096) << "the first two bytes exactly, then one step";
}
