// The structure field accessors on a packed record in the guest arena, called through the routines the
// script API table names.
#include "gamecore/ZarnoC/FieldAccessors.h"

#include "ScriptNativeCall.h"
#include "enginecore/Misc/MemAlloc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// A braced list of words doesn't accept a negative int, so the conversion is spelled out; -1
// becomes 0xFFFFFFFF.
uint32_t U(int32_t nValue)
{
    return static_cast<uint32_t>(nValue);
}

// Gives each test its own record of 300 bytes. The tests expect 0 in bytes they never wrote, so
// they rely on the block arriving cleared.
class FieldAccessors : public testing::Test {
protected:
    void SetUp() override { m_pRecord = static_cast<uint8_t*>(MEM_ALLOC(300)); }
    void TearDown() override { ThreadFree(m_pRecord); }
    uint32_t Rec() const { return ArenaWord(m_pRecord); }
    int16_t I16At(int nByte) const
    {
        int16_t nValue;
        // Copied bytewise because a field of a packed record need not be aligned.
        std::memcpy(&nValue, m_pRecord + nByte, 2);
        return nValue;
    }

    uint8_t* m_pRecord = nullptr;
};
}  // namespace

TEST_F(FieldAccessors, SixteenBitSettersClampAndGettersSignExtend)
{
    const struct {
        int32_t nStored;
        int16_t nExpected;
    } CASES[] = {{40000, 32767}, {-40000, -32768}, {-5, -5}, {32767, 32767}, {INT32_MIN, -32768}};
    // Storing only the low 16 bits would turn 40000 into -25536 and -40000 into 25536; the setter
    // stops at the limits instead.
    for (const auto& c : CASES) {
        CallRoutine("Field.Set.i16.140", {Rec(), U(c.nStored)});
        EXPECT_EQ(I16At(140), c.nExpected) << c.nStored;
        EXPECT_EQ(static_cast<int32_t>(CallRoutine("Field.Get.i16.140", {Rec()})), c.nExpected);
    }
}

TEST_F(FieldAccessors, ElementsAreBoundedAndUnalignedFieldsWork)
{
    // 40 elements of two bytes start at byte 50, so the last, index 39, lies at 50 + 78 = 128.
    // Index 40 would hit byte 130 and index -1 byte 48, and both writes are dropped.
    CallRoutine("Field.Set.i16.50.x40", {Rec(), 39, U(-7)});
    EXPECT_EQ(I16At(50 + 78), -7);
    CallRoutine("Field.Set.i16.50.x40", {Rec(), 40, 1});
    CallRoutine("Field.Set.i16.50.x40", {Rec(), U(-1), 1});
    EXPECT_EQ(I16At(50 + 80), 0) << "past the last element";
    EXPECT_EQ(I16At(48), 0);
    EXPECT_EQ(CallRoutine("Field.Get.i16.50.x40", {Rec(), 40}), 0u);

    // The spacing is wider than the value: element 2 lies at 4 + 2 * 8 = 20.
    CallRoutine("Field.Set.i32.4.x8.s8", {Rec(), 2, 0x11223344});
    uint32_t nWord = 0;
    std::memcpy(&nWord, m_pRecord + 4 + 16, 4);
    EXPECT_EQ(nWord, 0x11223344u) << "elements 8 bytes apart";
    CallRoutine("Field.Set.i32.142", {Rec(), 0xCAFEF00D});
    EXPECT_EQ(CallRoutine("Field.Get.i32.142", {Rec()}), 0xCAFEF00Du) << "unaligned";
    EXPECT_EQ(CallRoutine("Field.Get.i32.142", {0}), 0u) << "null record";
}

TEST_F(FieldAccessors, CopyBlockAndPlaceholders)
{
    auto* pSource = static_cast<uint8_t*>(MEM_ALLOC(154));
    std::memset(pSource, 0x5A, 154);
    CallRoutine("Field.Copy.154", {Rec(), ArenaWord(pSource)});
    EXPECT_EQ(m_pRecord[153], 0x5A);
    EXPECT_EQ(m_pRecord[154], 0) << "exactly the record size";
    CallRoutine("Field.Copy.154", {Rec(), 0});
    ThreadFree(pSource);
    // The answer is an address inside the record, not a copy. A null record has to give 0 and not
    // 56, which a script would take for a pointer.
    EXPECT_EQ(CallRoutine("Field.Block.56", {Rec()}), Rec() + 56);
    EXPECT_EQ(CallRoutine("Field.Block.56", {0}), 0u);
    EXPECT_EQ(CallRoutine("Field.PlaceholderGet", {0, 3}), U(-1));
    // The getter answers with the address of an empty text, not with null, so the result can be
    // read without a check.
    EXPECT_EQ(*reinterpret_cast<const char*>(static_cast<uintptr_t>(CallRoutine("Field.Get.name.24", {Rec()}))), '\0')
        << "template id 0 names nothing";
}

TEST(FieldAccessNames, ParseWhatTheTableWrites)
{
    SFieldAccess access;
    // The parts are the value type, the byte offset, the element count after x and the spacing
    // after s.
    ASSERT_TRUE(ParseFieldAccessName("Field.Get.i32.112.x8.s8", access));
    EXPECT_EQ(access.m_eKind, SFieldAccess::GET_I32);
    EXPECT_EQ(access.m_nByte, 112);
    EXPECT_EQ(access.m_nCount, 8);
    EXPECT_EQ(access.m_nSpacing, 8);
    // Refused in turn: an unknown width, a name cut short, a routine of another family and an
    // unknown suffix.
    for (const char* szBad : {"Field.Get.i8.4", "Field.Get", "IntArray.Add", "Field.Set.i16.4.y3"})
        EXPECT_FALSE(ParseFieldAccessName(szBad, access)) << szBad;
}
