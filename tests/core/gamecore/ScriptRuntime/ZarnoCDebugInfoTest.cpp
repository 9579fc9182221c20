/*
 * Checks the stream form of a script's debug info by comparing whole byte strings instead of
 * single fields. Fill builds a populated block, Written turns a block into bytes and ReadFrom
 * loads bytes into another block, so writing what was read must give the first bytes again. The
 * same helpers then serve an empty block, a stream cut short and an assigned copy.
 */
#include "gamecore/ScriptRuntime/ZarnoCDebugInfo.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Written(const CZCDebugInfo& info)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSBuffer buffer(&pData, &nSize, STREAM_WRITE, -1, 256);
        EXPECT_TRUE(info.Write(buffer));
        // The buffer works on pData and nSize through their addresses, so it is closed before
        // either is used.
        buffer.Close();
    }
    std::string strBytes(reinterpret_cast<const char*>(pData), static_cast<size_t>(nSize));
    ThreadFree(pData);
    return strBytes;
}

void ReadFrom(CZCDebugInfo& info, const std::string& strBytes)
{
    // The extra byte keeps the allocation above zero size for empty input; nSize still carries the
    // true length.
    auto* pData = static_cast<uint8_t*>(ThreadAlloc(strBytes.size() + 1));
    std::memcpy(pData, strBytes.data(), strBytes.size());
    int nSize = static_cast<int>(strBytes.size());
    {
        CSBuffer buffer(&pData, &nSize, STREAM_READ);
        info.Read(buffer);
    }
    ThreadFree(pData);
}

CDbgVariableInfo Variable(const char* szA, int nKey)
{
    CDbgVariableInfo var;
    var.m_strA = szA;
    var.m_anValues[1] = -5;
    var.m_strB = "b";
    var.m_nKey = nKey;
    return var;
}

void Fill(CZCDebugInfo& info)
{
    info.m_strFirst = "unit.zc";
    info.m_arrTexts.Add(CSStringA("one"));
    info.m_arrTexts.Add(CSStringA(""));
    info.m_arrTexts.SetGrowBy(16);
    info.m_arrLabels.Add({1, 2, {3, 4, 5}});
    info.m_arrVariables1.Add(Variable("x", 9));
    info.m_arrBlocks.SetSize(1);
    CDbgCodeBlockInfo& block = info.m_arrBlocks[0];
    block.m_strText = "block";
    block.m_anValues[3] = 44;
    block.m_arrVariables2.Add(Variable("y", 1));
    block.m_arrSortedLabels.Add({0, 1, {}});
    block.m_arrSortedLabels.Add({0, 2, {}});
    block.m_arrSortedVariables.Add(Variable("z", 3));
    info.m_arrCalls.Add({{7, 8, 9}});
    info.m_arrConsts.Add({CSStringA("MAX"), 100});
    info.m_strSecond = "end";
    info.m_nValue = -1;
}
}  // namespace

TEST(ZarnoCDebugInfo, BlockReadsBackByteForByte)
{
    CZCDebugInfo info;
    Fill(info);
    const std::string strBytes = Written(info);
    CZCDebugInfo read;
    ReadFrom(read, strBytes);
    EXPECT_EQ(Written(read), strBytes);
    EXPECT_EQ(read.m_arrBlocks[0].m_arrSortedVariables[0].m_strA, CSStringA("z"));
    EXPECT_EQ(read.m_arrTexts.GetGrowBy(), 16);
}

TEST(ZarnoCDebugInfo, EmptyBlockIsZeroCountsAndSteps)
{
    CZCDebugInfo info;
    // Two empty texts, seven arrays of count and step, the value.
    EXPECT_EQ(Written(info), std::string(4 + 7 * 8 + 4 + 4, '\0'));
}

TEST(ZarnoCDebugInfo, TruncatedBlockKeepsWhatArrivedAndAllocatesNoMore)
{
    CZCDebugInfo info;
    Fill(info);
    std::string strBytes = Written(info);
    // The text list claims a huge count but the data end after its first element.
    strBytes.replace(11, 4, std::string("\xff\xff\xff\x0f", 4));
    // The cut leaves 26 bytes: 11 for the first text (4 of length, 7 of characters), 8 for the
    // list's count and step, and 4 + 3 for "one". The count now reads 0x0fffffff, so sizing the
    // array from it up front would ask for over 268 million elements.
    strBytes.resize(11 + 8 + 4 + 3);
    CErrorCapture errors;
    CZCDebugInfo read;
    ReadFrom(read, strBytes);
    EXPECT_EQ(read.m_strFirst, CSStringA("unit.zc"));
    EXPECT_LE(read.m_arrTexts.GetSize(), 2);
    EXPECT_TRUE(read.m_arrBlocks.IsEmpty());
    EXPECT_TRUE(read.m_strSecond.IsEmpty());
}

TEST(ZarnoCDebugInfo, CopyIsIndependentOfItsSource)
{
    auto* pSource = new CZCDebugInfo();
    Fill(*pSource);
    const std::string strBytes = Written(*pSource);
    CZCDebugInfo copy;
    copy.m_arrTexts.SetGrowBy(3);
    copy = *pSource;
    // Deleting the source before the comparison would expose element memory that the copy still
    // shared with it.
    delete pSource;
    EXPECT_EQ(copy.m_arrTexts.GetGrowBy(), 3) << "the target keeps its own step";
    // The step is part of the stream, so it has to equal Fill's 16 before the bytes can match.
    copy.m_arrTexts.SetGrowBy(16);
    EXPECT_EQ(Written(copy), strBytes);
}
