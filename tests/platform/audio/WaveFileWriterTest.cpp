/*
 * Writes small wave files into a temporary folder, checks the bytes on disk against the RIFF
 * layout, and checks that a writer without an open file refuses work.
 */
#include "platform/audio/WaveFileWriter.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t Word(const std::string& str, size_t nOffset)
{
    uint32_t n = 0;
    // The copy works at any alignment; the four bytes at nOffset must lie inside str.
    std::memcpy(&n, str.data() + nOffset, 4);
    return n;
}

TEST(WaveFileWriterTest, ClosedFileHasItsSizesAndFactZero)
{
    CTempDir dir;
    CWaveFileWriter writer;
    SWaveFormat format;
    format.nChannels = 1;
    format.nSampleRate = 8000;
    format.nBitsPerSample = 8;
    ASSERT_TRUE(writer.Create(dir.File("a.wav").c_str(), format));
    // The odd length shows whether a pad byte follows the data: none is expected.
    const std::string strSamples(1001, '\x80');
    ASSERT_TRUE(writer.Write(strSamples.data(), uint32_t(strSamples.size())));
    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(writer.Close());

    const std::string strFile = ReadFile(dir.File("a.wav"));
    // The 56 bytes are 12 for RIFF and WAVE, 24 for fmt, 12 for fact and 8 for the data chunk's
    // header. Stopping on a mismatch keeps the offsets below in range.
    ASSERT_EQ(strFile.size(), 56u + 1001u);
    EXPECT_EQ(strFile.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 1057 - 8 = 1049.
    EXPECT_EQ(Word(strFile, 4), 48u + 1001u);
    EXPECT_EQ(Word(strFile, 16), 16u);
    EXPECT_EQ(Word(strFile, 24), 8000u);
    EXPECT_EQ(Word(strFile, 28), 8000u);
    EXPECT_EQ(Word(strFile, 32) & 0xFFFF, 1u);     // block align
    EXPECT_EQ(Word(strFile, 32) >> 16, 8u);        // bits
    EXPECT_EQ(Word(strFile, 44), 0u);
    EXPECT_EQ(strFile.substr(48, 4), "data");
    EXPECT_EQ(Word(strFile, 52), 1001u);
}

TEST(WaveFileWriterTest, FailuresAreReported)
{
    CTempDir dir;
    CWaveFileWriter writer;
    EXPECT_FALSE(writer.Create(dir.File("missing/folder/a.wav").c_str(), SWaveFormat()));
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Close());
    // A failed Create must leave the writer usable for another file.
    ASSERT_TRUE(writer.Create(dir.File("b.wav").c_str(), SWaveFormat()));
    EXPECT_FALSE(writer.Write(nullptr, 4));
    EXPECT_TRUE(writer.Write(nullptr, 0));
}

} // namespace
