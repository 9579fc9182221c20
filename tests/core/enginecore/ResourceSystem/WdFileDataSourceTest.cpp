#include "enginecore/ResourceSystem/WdFileDataSource.h"

#include "VfsTestFixture.h"
#include "tools/lib/WdArchiveWriter.h"

#include <vector>

using WdFileDataSource = CVfsTest;

// Positioned reads in any order, from a loose file and an uncompressed archive entry alike: a read
// past the end comes back short, one at the end empty, one outside the file fails.
TEST_F(WdFileDataSource, ReadsAtPositionsFromLooseFilesAndArchiveEntries)
{
    const std::string strBytes = BytePattern(70000);
    WriteHostFile("data/Media/Loose.bin", strBytes);
    CWdArchiveWriter writer;
    SWdEntryOptions stored;
    stored.bCompress = false;
    ASSERT_TRUE(writer.Open(Host("data/Pack.wd").c_str(), true));
    ASSERT_TRUE(writer.AddEntry("Media\\Stored.bin", strBytes.data(), int(strBytes.size()), stored) && writer.Close());
    Mount(Vfs("data"));

    for (const char* szName : {"Media\\Loose.bin", "Media\\Stored.bin"}) {
        SCOPED_TRACE(szName);
        std::unique_ptr<CWdFileDataSource> pSource = CWdFileDataSource::Open(szName);
        ASSERT_TRUE(pSource);
        const int nSize = int(strBytes.size());
        EXPECT_EQ(pSource->GetSize(), nSize);

        std::vector<char> buffer(5000);
        for (int nOffset : {60000, 100, 0, 33333}) {
            ASSERT_EQ(pSource->ReadAt(nOffset, buffer.data(), 5000), 5000);
            EXPECT_EQ(std::string(buffer.data(), 5000), strBytes.substr(nOffset, 5000)) << nOffset;
        }
        ASSERT_EQ(pSource->ReadAt(nSize - 10, buffer.data(), 5000), 10);
        EXPECT_EQ(std::string(buffer.data(), 10), strBytes.substr(nSize - 10));
        EXPECT_EQ(pSource->ReadAt(nSize, buffer.data(), 5000), 0);
        EXPECT_EQ(pSource->ReadAt(nSize + 1, buffer.data(), 5000), -1);
        EXPECT_EQ(pSource->ReadAt(-1, buffer.data(), 5000), -1);
    }
    EXPECT_FALSE(CWdFileDataSource::Open("Media\\Missing.bin"));
}
