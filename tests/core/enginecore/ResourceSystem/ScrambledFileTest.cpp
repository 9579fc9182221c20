/*
 * Checks that scrambling is its own inverse and depends on a byte's place in the file, then that
 * loading from disk undoes it and leaves an empty image when the file is missing.
 */
#include "enginecore/ResourceSystem/ScrambledFile.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(ScrambledFile, ScramblingTwiceGivesBackTheBytesAndChangesThemOnce)
{
    std::vector<uint8_t> arrBytes(100);
    // The factor 7 is odd, so the 100 values all differ even after they wrap: byte 37 is 259, kept
    // as 3.
    for (size_t i = 0; i < arrBytes.size(); ++i)
        arrBytes[i] = uint8_t(i * 7);
    std::vector<uint8_t> arrScrambled = arrBytes;
    ScrambleBytes(arrScrambled.data(), arrScrambled.size());
    EXPECT_NE(arrScrambled, arrBytes);
    // The key repeats every 24 bytes, so a byte scrambled at its place in the file matches.
    std::vector<uint8_t> arrTail(arrBytes.begin() + 30, arrBytes.end());
    // The third argument is the place of the first byte in the file: 30 falls on key position 30 -
    // 24 = 6, not on position 0.
    ScrambleBytes(arrTail.data(), arrTail.size(), 30);
    EXPECT_TRUE(std::equal(arrTail.begin(), arrTail.end(), arrScrambled.begin() + 30));
    ScrambleBytes(arrScrambled.data(), arrScrambled.size());
    EXPECT_EQ(arrScrambled, arrBytes);
}

TEST(ScrambledFile, LoadingUnscramblesTheWholeFileAndFailsForAMissingOne)
{
    CTempDir dir;
    std::vector<uint8_t> arrBytes = {1, 2, 3, 4, 5, 250, 0, 9};
    std::vector<uint8_t> arrStored = arrBytes;
    ScrambleBytes(arrStored.data(), arrStored.size());
    std::ofstream(dir.File("font.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrStored.data()), std::streamsize(arrStored.size()));
    std::ofstream(dir.File("empty.dat"), std::ios::binary).flush();

    std::vector<uint8_t> arrImage;
    ASSERT_TRUE(LoadScrambledFile(arrImage, dir.File("font.dat").c_str()));
    EXPECT_EQ(arrImage, arrBytes);
    EXPECT_TRUE(LoadScrambledFile(arrImage, dir.File("empty.dat").c_str()));
    EXPECT_TRUE(arrImage.empty());
    // Filled again because the empty file left the image empty; now only the failing load can have
    // cleared it.
    arrImage = arrBytes;
    EXPECT_FALSE(LoadScrambledFile(arrImage, dir.File("missing.dat").c_str()));
    EXPECT_TRUE(arrImage.empty());
}

} // namespace
