/*
 * Drives CSWDFile against real files in a temporary folder. The fixture writes one archive and
 * several loose files, then mounts their folder, and the tests open names through the mounted file
 * system and compare the bytes, sizes, ids and handles they get. Written files land in the
 * separate user folder and become readable names once they are closed. The mount is state shared
 * through static CFileManager calls, so the base fixture unmounts before and after each test, and
 * files added on the host later need a new mount.
 */
#include "enginecore/ResourceSystem/WDFile.h"

#include "VfsTestFixture.h"
#include "common/ErrorCapture.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/WdArchiveWriter.h"

#include <vector>

namespace {

const SGuid GUID_TEXT = ParseGuid("01234567-89ab-cdef-0123-456789abcdef");

}  // namespace

// Lays out the same sources for each test: Pack.wd with packed, raw and text entries, two data
// files with an id, and a plain text file. Tests may change or delete these, as the next test gets
// its own folder.
class WDFile : public CVfsTest {
protected:
    void SetUp() override
    {
        // The base unmounts whatever is left and opens an empty settings store, so it has to run
        // before anything is mounted here.
        CVfsTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data");
        CWdArchiveWriter writer;
        ASSERT_TRUE(writer.Open(Host("data/Pack.wd").c_str(), true));
        SWdEntryOptions packed;
        ASSERT_TRUE(writer.AddEntry("Data\\Big.bin", m_strBig.data(), int(m_strBig.size()), packed));
        SWdEntryOptions raw;
        raw.bCompress = false;
        ASSERT_TRUE(writer.AddEntry("Data\\Raw.bin", m_strRaw.data(), int(m_strRaw.size()), raw));
        SWdEntryOptions text;
        text.bText = true;
        text.bCompress = false;
        text.pGuid = &GUID_TEXT;
        // The length is given because the text holds zero bytes: a two-byte mark and four two-byte
        // characters make 10, while a plain C string would end after three.
        const std::string strText("\xff\xfeh\0i\0\r\0\n\0", 10);
        ASSERT_TRUE(writer.AddEntry("Data\\Text.txt", strText.data(), int(strText.size()), text));
        // The same options are used again for Ansi.txt, so the GUID is cleared below; otherwise
        // two entries would carry it and the lookup by GUID would be ambiguous.
        text.bCompress = true;
        text.pGuid = nullptr;
        ASSERT_TRUE(writer.AddEntry("Data\\Ansi.txt", "ab\r\ncd", 6, text));
        ASSERT_TRUE(writer.Close());
        // Big.bin was added first, so it is record 0. Only the length of this string is used, as
        // the stored size to expect from a raw read.
        m_strStoredBig.resize(writer.GetDirectory().arrRecords[0].nSize);

        SDataFileOptions header;
        header.nId = 0x4C56;
        ASSERT_TRUE(WriteDataFile(Host("data/Level.lnd").c_str(), "level body", 10, header));
        // Level.lnd was written before this line and is uncompressed; Packed.lnd keeps the same id
        // but gets a compressed body.
        header.nZlibLevel = 6;
        ASSERT_TRUE(WriteDataFile(Host("data/Packed.lnd").c_str(), m_strBig.data(), int(m_strBig.size()), header));
        WriteHostFile("data/Notes.txt", "one\r\ntwo\r\n");
        Mount(Vfs("data"));
    }

    // Far larger than the 3000-byte pieces of ReadAll, so reading it takes many calls and crosses
    // many block borders.
    const std::string m_strBig = BytePattern(200000);
    const std::string m_strRaw = BytePattern(5000);
    std::string m_strStoredBig;
};

TEST_F(WDFile, CompressedEntryReadsWholeOrRaw)
{
    // The buffer has 16 bytes to spare, but the read asks for exactly the unpacked size and must
    // get it in a single call.
    CSWDFile file("Data\\Big.bin", STREAM_READ);
    ASSERT_TRUE(file.IsOk());
    std::vector<char> arrBuffer(m_strBig.size() + 16);
    EXPECT_EQ(file.Read(arrBuffer.data(), int(m_strBig.size())), int(m_strBig.size())) << "one call for the whole";
    EXPECT_EQ(std::string(arrBuffer.data(), m_strBig.size()), m_strBig);
    file.Close();

    CSWDFile raw("Data\\Big.bin", STREAM_READ | STREAM_RAW);
    ASSERT_TRUE(raw.IsOk());
    // In raw mode the data size is the stored size from the archive record, not the 200000 bytes
    // of the content.
    EXPECT_EQ(raw.GetDataSize(), int(m_strStoredBig.size()));
    const std::string strStored = ReadAll(raw);
    EXPECT_EQ(int(strStored.size()), raw.GetDataSize());
    EXPECT_EQ(static_cast<unsigned char>(strStored[0]), 0x78) << "a zlib stream as stored";

    // The entry was added as "Data\Raw.bin"; opening it in lower case shows that names are matched
    // without regard to case.
    CSWDFile plain("data\\raw.bin", STREAM_READ | STREAM_SEEKABLE);
    ASSERT_TRUE(plain.IsOk());
    EXPECT_EQ(ReadAll(plain), m_strRaw);
}

TEST_F(WDFile, LooseDataFilesDeliverTheirContentAndId)
{
    struct Case {
        const char* szName;
        std::string strContent;
    } aCases[] = {
        {"Level.lnd", "level body"},
        {"Packed.lnd", m_strBig},
    };
    // Both files must look alike to the reader: the size and compression of the body differ, the
    // id and the way of reading do not.
    for (const Case& c : aCases) {
        CSWDFile file(c.szName, STREAM_READ);
        ASSERT_TRUE(file.IsOk()) << c.szName;
        EXPECT_EQ(file.GetDataId(), 0x4C56) << c.szName;
        EXPECT_EQ(ReadAll(file), c.strContent) << c.szName;
    }
}

// Every buffer size, down to one byte, reads a compressed data file (header stream, then content
// stream) alike, mounted and before mounting (where the caller names the compression).
TEST_F(WDFile, CompressedDataFileReadsAlikeWithEveryBufferSize)
{
    const std::string strContent = BytePattern(3000);
    SDataFileOptions header;
    header.nZlibLevel = 9;
    header.szStoredName = "Levels\\Small.lnd";
    header.nId = 0x4C56;
    header.pGuid = &GUID_TEXT;
    ASSERT_TRUE(WriteDataFile(Host("data/Small.lnd").c_str(), strContent.data(), int(strContent.size()), header));
    // SetUp mounted the folder before Small.lnd existed, so it is mounted again to get the new
    // file registered.
    Mount(Vfs("data"));

    std::vector<int> arrSizes;
    // Sizes 1 to 64 put the border between buffer fills at many places in the header; the larger
    // ones cover fills that take in much or all of the file at once.
    for (int nSize = 1; nSize <= 64; ++nSize)
        arrSizes.push_back(nSize);
    for (int nSize : {100, 255, 256, 2048, 65536})
        arrSizes.push_back(nSize);
    // The mounted pass has to come first, since the second pass unmounts and nothing mounts again.
    for (bool bMounted : {true, false}) {
        if (!bMounted)
            CFileManager::Unmount();
        const std::string strName = bMounted ? "Small.lnd" : Vfs("data/Small.lnd");
        for (int nSize : arrSizes) {
            CErrorCapture errors;
            // The file was packed at level 9 but 6 is named here: the level matters only when
            // packing, so naming one merely tells the reader that the content is compressed.
            const int nMode = bMounted ? STREAM_READ : STREAM_READ | StreamZlibLevel(6);
            CSWDFile file(strName.c_str(), nMode, nSize);
            ASSERT_TRUE(file.IsOk()) << nSize << (bMounted ? " mounted" : " host path");
            EXPECT_EQ(file.GetDataId(), 0x4C56) << nSize;
            std::string strBack;
            // Seven does not divide 3000: after 428 full pieces, or 2996 bytes, a short read of 4
            // has to be delivered before the read that returns 0.
            char abPiece[7];
            for (int nGot = 1; nGot > 0;) {
                nGot = file.Read(abPiece, int(sizeof(abPiece)));
                strBack.append(abPiece, nGot);
            }
            // The strings are compared inside EXPECT_TRUE so that a failure prints the size
            // reached instead of 3000 bytes of pattern.
            EXPECT_TRUE(strBack == strContent) << nSize << (bMounted ? " mounted" : " host path") << ": "
                                               << strBack.size() << " bytes";
            EXPECT_EQ(errors.Count(), 0u) << nSize;
        }
    }
}

TEST_F(WDFile, TextModeOnLooseFilesAndEntries)
{
    CSWDFile loose("Notes.txt", STREAM_READ | STREAM_TEXT);
    ASSERT_TRUE(loose.IsOk());
    // For a loose file, text mode turns each CR LF pair into a single LF; the entries below keep
    // theirs.
    EXPECT_EQ(ReadAll(loose), "one\ntwo\n");

    CSWDFile entry("Data\\Text.txt", STREAM_READ | STREAM_TEXT);
    ASSERT_TRUE(entry.IsOk());
    EXPECT_EQ(entry.GetTextEncoding(), CSFile::TEXT_UTF16LE);
    // The two-byte mark is recognised and skipped, so 8 of the 10 stored bytes are left to read.
    EXPECT_EQ(entry.GetDataSize(), 8);
    EXPECT_EQ(ReadAll(entry), std::string("h\0i\0\r\0\n\0", 8)) << "entry bytes stay as stored";

    CSWDFile ansi("Data\\Ansi.txt", STREAM_READ | STREAM_TEXT);
    ASSERT_TRUE(ansi.IsOk());
    EXPECT_EQ(ansi.GetTextEncoding(), CSFile::TEXT_ANSI);
    EXPECT_EQ(ReadAll(ansi), "ab\r\ncd") << "a compressed entry without a mark is read from its start";

    CSWDFile byGuid(GUID_TEXT);
    ASSERT_TRUE(byGuid.IsOk());
    // Opened without text mode, the same entry gives all 10 bytes, mark included.
    EXPECT_EQ(ReadAll(byGuid).size(), 10u);
}

TEST_F(WDFile, ThreeStreamsOnOneArchive)
{
    CSWDFile first("Data\\Big.bin", STREAM_READ);
    CSWDFile second("Data\\Raw.bin", STREAM_READ);
    CSWDFile third("Data\\Big.bin", STREAM_READ);
    ASSERT_TRUE(first.IsOk() && second.IsOk() && third.IsOk());
    // Streams on one archive must not share a handle, even when they read the same entry, as first
    // and third do.
    EXPECT_NE(first.GetHandle(), third.GetHandle());
    EXPECT_NE(second.GetHandle(), third.GetHandle());
    // Interleaved reads: each stream keeps its own place.
    std::string strA, strB, strC;
    char buffer[1000];
    // A round ends the loop only when all three streams deliver nothing. Raw.bin is done after 5
    // pieces of 1000 while Big.bin needs 200, so the second stream also shows that reading on at
    // the end keeps returning 0.
    for (int nGot = 1; nGot > 0;) {
        nGot = 0;
        for (auto [pFile, pOut] : {std::pair{&first, &strA}, {&second, &strB}, {&third, &strC}}) {
            const int n = pFile->Read(buffer, int(sizeof(buffer)));
            pOut->append(buffer, n);
            nGot += n;
        }
    }
    EXPECT_EQ(strA, m_strBig);
    EXPECT_EQ(strB, m_strRaw);
    EXPECT_EQ(strC, m_strBig);
    // Taken before the close, because the handle has to be compared with the one the next open
    // receives.
    const int hFirst = first.GetHandle();
    first.Close();
    CSWDFile fourth("Data\\Raw.bin", STREAM_READ);
    EXPECT_EQ(fourth.GetHandle(), hFirst) << "a closed stream gives its handle back";
}

TEST_F(WDFile, VanishedFileIsReported)
{
    // Removed on the host behind the file system's back: the name is still registered, but opening
    // it fails.
    std::filesystem::remove(Host("data/Notes.txt"));
    CErrorCapture errors;
    CSWDFile file("Notes.txt", STREAM_READ);
    EXPECT_FALSE(file.IsOk());
    EXPECT_TRUE(errors.Contains("Cannot open \"Notes.txt\""));
    CSWDFile unknown("Nothing.txt", STREAM_READ);
    EXPECT_FALSE(unknown.IsOk());
    EXPECT_EQ(errors.Count(), 1u) << "a name that was never there is no error";
}

TEST_F(WDFile, WrittenFilesRegisterThemselves)
{
    {
        CSWDFile file("Saves\\Slot1\\Game.sav", STREAM_WRITE);
        ASSERT_TRUE(file.IsOk());
        file.Write("saved", 5);
        EXPECT_FALSE(IsRegistered("Saves\\Slot1\\Game.sav")) << "registered at close";
    }
    EXPECT_EQ(ReadHostFile(Host("user/Saves/Slot1/Game.sav")), "saved");
    // The file is found by its name alone, without a new mount, and in another case than it was
    // written.
    CSWDFile reader("saves\\slot1\\game.sav", STREAM_READ);
    ASSERT_TRUE(reader.IsOk());
    EXPECT_EQ(ReadAll(reader), "saved");

    // Writing over an archive entry: the old copy is gone from the moment of the open.
    CSWDFile over("Data\\Raw.bin", STREAM_WRITE);
    ASSERT_TRUE(over.IsOk());
    // Nothing has been written yet, so a reader at this point finds neither the old entry nor the
    // new file.
    EXPECT_FALSE(IsRegistered("Data\\Raw.bin"));
    over.Write("new", 3);
    over.Close();
    CSWDFile fresh("Data\\Raw.bin", STREAM_READ);
    // The name now leads to the user file, although the archive was mounted with an entry of the
    // same name.
    EXPECT_EQ(ReadAll(fresh), "new");

    CErrorCapture errors;
    for (const char* szName : {"..\\Escape.txt", "/tmp/Escape.txt", "Saves\\..\\..\\Escape.txt"}) {
        CSWDFile bad(szName, STREAM_WRITE);
        EXPECT_FALSE(bad.IsOk()) << szName;
    }
    // Taken from the user folder, both names with ".." would lead to this place, so a file here
    // means one of them got through.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Escape.txt"));
    EXPECT_EQ(errors.Count(), 3u);
}

// A user file is replaced whole or not at all: while a write is under way (the game may be killed at
// any moment) the file on disk is the old copy, and a write that cannot be put in place leaves it too.
TEST_F(WDFile, WritesReplaceTheFileOnlyWhenComplete)
{
    const std::string strHost = Host("user/Players/Hero/UserInfo.usr");
    {
        // The inner scope matters: the destructor closes the file, which puts the first copy in
        // place before the second write begins.
        CSWDFile first("Players\\Hero\\UserInfo.usr", STREAM_WRITE);
        first.Write("old profile", 11);
    }
    {
        CSWDFile second("Players\\Hero\\UserInfo.usr", STREAM_WRITE);
        ASSERT_TRUE(second.IsOk());
        second.Write(m_strBig.data(), int(m_strBig.size()));
        // Pushes the buffered bytes out, so the check that follows does not pass merely because
        // they are still in memory.
        second.Flush();
        EXPECT_EQ(ReadHostFile(strHost), "old profile") << "the file is never written in place";
        // Closing is the step that swaps the copies, and its result is the only sign of whether
        // that worked: 1 here, 0 for the blocked file below.
        EXPECT_EQ(second.Close(), 1);
    }
    EXPECT_EQ(ReadHostFile(strHost), m_strBig);
    EXPECT_TRUE(IsRegistered("Players\\Hero\\UserInfo.usr"));

    // A folder where the file should go: the write cannot be put in place, is reported, and leaves
    // neither the folder changed nor a temporary file behind.
    std::filesystem::create_directories(Host("user/Players/Hero/Keys.dat/inside"));
    CErrorCapture errors;
    CSWDFile blocked("Players\\Hero\\Keys.dat", STREAM_WRITE);
    blocked.Write("keys", 4);
    EXPECT_EQ(blocked.Close(), 0);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(Host("user/Players/Hero/Keys.dat/inside")));
    // Counts the entries of the folder; a temporary file left behind would make it 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("user/Players/Hero")),
                            std::filesystem::directory_iterator()), 2) << "UserInfo.usr and Keys.dat only";
}

TEST_F(WDFile, DeletingFilesAndFolders)
{
    // Deleting an archive entry only drops its name from the file system, while deleting a loose
    // file, as below, also removes it from the disk.
    EXPECT_EQ(CFileManager::DeleteFile("Data\\Big.bin"), 1);
    EXPECT_FALSE(IsRegistered("Data\\Big.bin"));
    EXPECT_TRUE(std::filesystem::exists(Host("data/Pack.wd"))) << "the archive stays";
    EXPECT_TRUE(IsRegistered("Data\\Raw.bin"));
    EXPECT_EQ(CFileManager::DeleteFile("Notes.txt"), 1);
    EXPECT_FALSE(std::filesystem::exists(Host("data/Notes.txt")));
    // The first delete took the name away, so a second one finds nothing and returns 0.
    EXPECT_EQ(CFileManager::DeleteFile("Notes.txt"), 0);

    for (const char* szName : {"Players\\Hero\\UserInfo.usr", "Players\\Hero\\Keys\\Bindings.dat"}) {
        CSWDFile file(szName, STREAM_WRITE);
        file.Write("x", 1);
    }
    WriteHostFile("outside.txt", "keep");
    // The link points out of the folder about to be deleted; following it would destroy
    // outside.txt.
    std::filesystem::create_symlink(Host("outside.txt"), Host("user/Players/Hero/Link.txt"));
    CErrorCapture errors;
    // This would be the mounted data folder next to the user folder; the name climbs out of the
    // user folder and is refused.
    EXPECT_EQ(DeleteFolderRecursive("..\\data"), 0);
    EXPECT_EQ(DeleteFolderRecursive("Players\\Hero"), 1);
    EXPECT_FALSE(std::filesystem::exists(Host("user/Players/Hero")));
    EXPECT_TRUE(std::filesystem::exists(Host("outside.txt"))) << "links are removed, not followed";
    // Deleting a folder must also unregister files in its subfolders, or their names would still
    // be found with no file behind them.
    EXPECT_FALSE(IsRegistered("Players\\Hero\\Keys\\Bindings.dat"));
    EXPECT_EQ(DeleteFolderRecursive("Players\\Nobody"), 0);
}

TEST_F(WDFile, BeforeMountingNamesAreHostPaths)
{
    // Without a mount there is no list of names: a full path opens the file and its header still
    // gives the id, while the bare name finds nothing.
    CFileManager::Unmount();
    CSWDFile file(Vfs("data/Level.lnd").c_str(), STREAM_READ);
    ASSERT_TRUE(file.IsOk());
    EXPECT_EQ(file.GetDataId(), 0x4C56);
    EXPECT_EQ(ReadAll(file), "level body");
    CSWDFile unknown("Level.lnd", STREAM_READ);
    EXPECT_FALSE(unknown.IsOk());
}
