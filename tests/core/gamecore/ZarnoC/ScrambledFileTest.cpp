// Scrambled files of the file system, written by scrambling plain bytes with the same operation.
#include "gamecore/ZarnoC/ScrambledFile.h"

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// Gives each test a file system with resource files bound to it, and a way to put scrambled files
// on the host disk before mounting.
class ScrambledVfsFile : public CVfsTest {
protected:
    // Resource files open through the file system, as after mounting at start-up.
    void SetUp() override
    {
        CVfsTest::SetUp();
        // The pointer is not kept; TearDown() removes the binding through DeleteResourceBinding(),
        // before the base class takes down the file system.
        new c_MX_WDFILE_RESBIND();
    }
    void TearDown() override
    {
        DeleteResourceBinding();
        CVfsTest::TearDown();
    }
    // Writes the scrambled form of strPlain as data/Fonts/<name>.
    void WriteScrambled(const std::string& strName, std::string strPlain)
    {
        uint8_t abKey[SCRAMBLE_KEY_BYTES];
        BuildScrambleKey(abKey);
        // The buffer points into strPlain, which is taken by value, so scrambling in place leaves
        // the caller's text as it was.
        SFileBuffer buffer{reinterpret_cast<uint8_t*>(strPlain.data()), static_cast<int32_t>(strPlain.size())};
        // The operation is an exclusive or with the key, so applying it to plain bytes scrambles
        // them and applying it again restores them.
        UnscrambleBuffer(buffer, abKey);
        WriteHostFile("data/Fonts/" + strName, strPlain);
    }
};
}  // namespace

TEST_F(ScrambledVfsFile, RoundTripsWithTheKeyRepeatingEvery24Bytes)
{
    // One byte more than the key: the final 'Y', at offset 24, meets key byte 0 again.
    const std::string strPlain = "abcdefghijklmnopqrstuvwxY";  // 25 bytes
    WriteScrambled("Face.dat", strPlain);
    Mount(Vfs("data"), "dat");
    SFileBuffer buffer;
    ASSERT_EQ(ReadScrambledFile(&buffer, "Fonts\\Face.dat"), 1);
    ASSERT_EQ(buffer.m_nSize, 25);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.m_pData), 25), strPlain);

    // The round trip alone would pass with any key order, as both directions use the same
    // operation, so the stored byte is checked too.
    const std::string strScrambled = ReadHostFile(Host("data/Fonts/Face.dat"));
    uint8_t abKey[SCRAMBLE_KEY_BYTES];
    BuildScrambleKey(abKey);
    EXPECT_EQ(static_cast<uint8_t>(strScrambled[24]), static_cast<uint8_t>('Y' ^ abKey[0]));
    // After a successful read the caller owns the bytes and frees them.
    ThreadFree(buffer.m_pData);
}

// A file that claims nSize bytes and delivers nDelivered.
class CFakeFile : public c_MX_FILE {
public:
    CFakeFile(int nSize, int nDelivered) : m_nSize(nSize), m_nDelivered(nDelivered) {}
    int Read(void* pBuffer, int nCount) override
    {
        // Asked for 40 bytes with 10 to deliver, it fills and returns 10.
        const int nBytes = std::min(nCount, m_nDelivered);
        // A negative count would turn into a huge size, hence the lower bound of 0.
        std::memset(pBuffer, 'x', static_cast<size_t>(std::max(nBytes, 0)));
        return nBytes;
    }
    int Tell() override { return 0; }
    int Seek(int, int) override { return 0; }
    int GetSize() override { return m_nSize; }
    const uint8_t* GetData() override { return nullptr; }

private:
    int m_nSize;
    int m_nDelivered;
};

TEST_F(ScrambledVfsFile, EmptyMissingAndShortFiles)
{
    // An empty file is a success with a null pointer and size 0; a missing one leaves the same
    // buffer but returns 0, so only the result tells them apart.
    CFakeFile emptyFile(0, 0);
    SFileBuffer empty;
    EXPECT_EQ(ReadScrambledContents(emptyFile, empty, "Empty.dat"), 1);
    EXPECT_EQ(empty.m_pData, nullptr);
    EXPECT_EQ(empty.m_nSize, 0);

    SFileBuffer missing;
    EXPECT_EQ(ReadScrambledFile(&missing, "Fonts\\Missing.dat"), 0);
    EXPECT_EQ(missing.m_pData, nullptr);
    EXPECT_EQ(missing.m_nSize, 0);

    // Created after the first two reads, so the count covers the short read alone.
    CErrorCapture errors;
    CFakeFile shortFile(40, 10);
    SFileBuffer shortened;
    EXPECT_EQ(ReadScrambledContents(shortFile, shortened, "Short.dat"), 0) << "a short read is a failure";
    EXPECT_EQ(shortened.m_pData, nullptr);
    EXPECT_EQ(errors.Count(), 1u);
}
