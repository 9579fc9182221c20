/*
 * Opens resource files from a mounted temporary data folder and checks that the readers behave
 * alike for compressed and stored archive entries, loose files and plain host files. The fixture
 * writes an archive, a compressed loose data file and a raw one, mounts the folder and then
 * creates the resource binding through which names are looked up. While the binding exists, names
 * are relative to the data folder; tests that want plain host paths delete it first. Opened files
 * are held in a FilePtr, which gives them back through Release.
 */
#include "enginecore/ResourceSystem/ResourceFile.h"

#include "VfsTestFixture.h"
#include "common/ErrorCapture.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/WdArchiveWriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Little-endian 0x0201, 0x06050403, 1.0f, then a 0xFF byte and 0x7F.
const std::string FIELDS("\x01\x02\x03\x04\x05\x06\x00\x00\x80\x3F\xFF\x7F", 12);

struct SOpenMode {
    bool bStreaming;
    bool bSeekable;
    const char* szLabel;
};
// SeekAndTell picks entries 0 and 2 by index, so a new mode belongs at the end.
const SOpenMode OPEN_MODES[] = {
    {false, false, "memory"},
    {true, false, "streaming"},
    {true, true, "streaming with seeking (memory)"},
};

// Files are ended by their own Release and not by delete, so unique_ptr needs this deleter.
struct SReleaser {
    void operator()(c_MX_FILE* pFile) const
    {
        if (pFile)
            pFile->Release();
    }
};
using FilePtr = std::unique_ptr<c_MX_FILE, SReleaser>;

FilePtr Open(const std::string& strName, bool bStreaming = false, bool bSeekable = false)
{
    return FilePtr(OpenResourceFile(strName.c_str(), bStreaming, bSeekable));
}

// The message hook is a plain function without a context argument, so the recorded texts have to
// live in a global; a test clears it before use.
std::vector<std::string> s_arrMessages;
void RecordMessage(const char* szFormat, ...)
{
    // vsnprintf cuts a longer message to fit and always ends it with a zero byte.
    char szText[600];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    s_arrMessages.push_back(szText);
}

}  // namespace

class ResourceFile : public CVfsTest {
protected:
    // The order matters: the archive must be closed and the loose files written before Mount,
    // which registers what is there, and the binding comes last.
    void SetUp() override
    {
        CVfsTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data");
        CWdArchiveWriter writer;
        ASSERT_TRUE(writer.Open(Host("data/Pack.wd").c_str(), true));
        ASSERT_TRUE(writer.AddEntry("Data\\Big.bin", m_strBig.data(), int(m_strBig.size())));
        ASSERT_TRUE(writer.AddEntry("Data\\FieldsZ.bin", FIELDS.data(), int(FIELDS.size())));
        SWdEntryOptions raw;
        // Stored as it is, this entry opens as c_MX_WDFILE; the two entries above use the default
        // options and are compressed.
        raw.bCompress = false;
        ASSERT_TRUE(writer.AddEntry("Data\\Fields.bin", FIELDS.data(), int(FIELDS.size()), raw));
        ASSERT_TRUE(writer.Close());

        SDataFileOptions packed;
        packed.nId = 0x4C56;
        packed.nZlibLevel = 6;
        ASSERT_TRUE(WriteDataFile(Host("data/Packed.lnd").c_str(), m_strBig.data(), int(m_strBig.size()), packed));
        // The loose "Fields.bin" and the archive entry "Data\Fields.bin" are different names, so
        // both can be opened.
        WriteHostFile("data/Fields.bin", FIELDS);
        Mount(Vfs("data"));
        // The pointer is not kept: the binding is reached through GetResourceBinding and ended by
        // DeleteResourceBinding.
        new c_MX_WDFILE_RESBIND;
    }
    void TearDown() override
    {
        DeleteResourceBinding();
        // The hooks may point at a local variable of the test that has just ended, so they must
        // not outlive it.
        SetEngineMessageHooks(nullptr, nullptr);
        CVfsTest::TearDown();
    }

    // Big enough that reading it takes more than a few small steps; the announced size of 146 kb
    // also comes from this length.
    const std::string m_strBig = BytePattern(150000);
};

// Every reader over every source and open mode: fields are little-endian, a 0xFF byte is data
// (255), and only the end of the data gives -1.
TEST_F(ResourceFile, FieldReadersOverEverySource)
{
    const std::string strHostFields = Host("data/Fields.bin");
    struct Case {
        std::string strName;
        bool bBinding;
    } aCases[] = {
        {strHostFields, false},
        {"Data\\Fields.bin", true},
        {"Data\\FieldsZ.bin", true},
        {"Fields.bin", true},
    };
    for (const Case& c : aCases) {
        // The host path is meant for opening without a binding, so it is taken away for this case
        // and put back after the modes have run, for the cases that follow.
        if (!c.bBinding)
            DeleteResourceBinding();
        for (const SOpenMode& mode : OPEN_MODES) {
            SCOPED_TRACE(c.strName + ", " + mode.szLabel);
            FilePtr pFile = Open(c.strName, mode.bStreaming, mode.bSeekable);
            ASSERT_TRUE(pFile);
            EXPECT_EQ(pFile->GetSize(), int(FIELDS.size()));
            uint16_t nShort = 0;
            uint32_t nInt = 0;
            float fValue = 0;
            uint8_t nByte = 0;
            // The reads move through the 12 bytes at offsets 0, 2, 6, 10 and 11, so a reader that
            // takes a wrong number of bytes also spoils each value after it.
            EXPECT_EQ(pFile->ReadShort(nShort), 1);
            EXPECT_EQ(nShort, 0x0201);
            EXPECT_EQ(pFile->ReadInt(nInt), 1);
            EXPECT_EQ(nInt, 0x06050403u);
            EXPECT_EQ(pFile->ReadFloat(fValue), 1);
            EXPECT_EQ(fValue, 1.0f);
            EXPECT_EQ(pFile->GetChar(), 255);
            EXPECT_EQ(pFile->ReadByte(nByte), 1);
            EXPECT_EQ(nByte, 0x7F);
            // The end has its own value outside 0 to 255, which is what lets the 0xFF byte above
            // come back as data.
            EXPECT_EQ(pFile->GetChar(), c_MX_FILE::END_OF_DATA);
            EXPECT_EQ(pFile->ReadByte(nByte), 0);
            EXPECT_EQ(pFile->ReadShort(nShort), 0);
            // A failed read sets the value to 0; nShort still held 0x0201 from the first read.
            EXPECT_EQ(nShort, 0);
        }
        if (!c.bBinding)
            new c_MX_WDFILE_RESBIND;
    }
}

TEST_F(ResourceFile, CompressedEntriesInflateToTheirUnpackedSize)
{
    for (const SOpenMode& mode : OPEN_MODES) {
        SCOPED_TRACE(mode.szLabel);
        FilePtr pFile = Open("Data\\Big.bin", mode.bStreaming, mode.bSeekable);
        ASSERT_TRUE(pFile);
        EXPECT_NE(dynamic_cast<c_MX_WDFILE_COMPRESSED*>(pFile.get()), nullptr);
        EXPECT_EQ(pFile->GetSize(), int(m_strBig.size()));
        // A compressed file streams whenever streaming is asked for, seeking or not.
        const bool bMemory = !mode.bStreaming;
        // GetData gives a pointer when the whole file is in memory and null when it is streamed.
        ASSERT_EQ(pFile->GetData() != nullptr, bMemory);
        if (bMemory) {
            EXPECT_EQ(std::memcmp(pFile->GetData(), m_strBig.data(), m_strBig.size()), 0);
        }
        EXPECT_EQ(ReadAll(*pFile), m_strBig);
    }
    // A compressed loose data file does not tell its inflated size; read whole it still comes back
    // complete, and its size is what it inflated to.
    FilePtr pPacked = Open("Packed.lnd");
    ASSERT_TRUE(pPacked);
    EXPECT_EQ(pPacked->GetSize(), int(m_strBig.size()));
    EXPECT_EQ(ReadAll(*pPacked), m_strBig);
    FilePtr pStreamed = Open("Packed.lnd", true, false);
    ASSERT_TRUE(pStreamed);
    // The inflated size is not known before the data has been read, so a streamed file answers -1
    // and a caller cannot size a buffer from it.
    EXPECT_EQ(pStreamed->GetSize(), -1);
    EXPECT_EQ(ReadAll(*pStreamed), m_strBig);

    FilePtr pStored = Open("Data\\Fields.bin");
    ASSERT_TRUE(pStored);
    EXPECT_NE(dynamic_cast<c_MX_WDFILE*>(pStored.get()), nullptr);
}

TEST_F(ResourceFile, NamesWithDataFolderOrSlashesOpenTheSameEntry)
{
    const std::string strFolder = Vfs("data");
    // An upper-case copy of the folder shows that the data folder at the front of a name is
    // recognised without regard to case.
    std::string strUpper = strFolder;
    for (char& c : strUpper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& strName : {std::string("Data/Fields.bin"), strFolder + "\\Data\\Fields.bin",
                                       Host("data") + "/Data/Fields.bin", strUpper + "/data\\fields.bin"}) {
        SCOPED_TRACE(strName);
        EXPECT_EQ(ResourceFileExists(strName.c_str()), 1);
        FilePtr pFile = Open(strName);
        ASSERT_TRUE(pFile);
        EXPECT_EQ(ReadAll(*pFile), FIELDS);
    }
    // A folder that only begins like the data folder is no data folder.
    EXPECT_FALSE(Open(strFolder + "X\\Data\\Fields.bin"));

    // The name has 28 characters and the buffer room for 15 and a zero byte. The name must be
    // refused with an error and not cut short, as a cut name could mean another file.
    char szMapped[16];
    CErrorCapture errors;
    EXPECT_FALSE(MapResourceName("Data\\TooLongForTheBuffer.bin", szMapped, sizeof(szMapped)));
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(ResourceFile, NamesLeavingTheDataFoldersAreRefusedAndSaidOncePerName)
{
    // The file really exists beside the data folder, so a null result comes from the refusal and
    // not from a missing file.
    WriteHostFile("secret.bin", "secret");
    for (const char* szName : {"..\\secret.bin", "Data\\..\\..\\secret.bin", "\\secret.bin", "C:\\secret.bin"}) {
        SCOPED_TRACE(szName);
        CErrorCapture errors;
        EXPECT_FALSE(Open(szName));
        // The second attempt is refused as well but adds no message, so the count below stays at
        // 1.
        EXPECT_FALSE(Open(szName));
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_TRUE(errors.Contains("outside the data folders"));
        EXPECT_TRUE(errors.Contains(szName));
    }
}

// A particle effect asks whether its texture exists before it loads it: the question alone says the name.
TEST_F(ResourceFile, AskingForANameLeavingTheDataFoldersSaysItOnce)
{
    WriteHostFile("secret.dds", "secret");
    // The first name goes into Textures, back to the data folder and then out of it. The second
    // has an empty part between its two backslashes, which is refused in the same way.
    for (const char* szName : {"Textures\\..\\..\\secret.dds", "Textures\\\\secret.dds"}) {
        SCOPED_TRACE(szName);
        CErrorCapture errors;
        EXPECT_EQ(ResourceFileExists(szName), 0);
        EXPECT_EQ(ResourceFileExists(szName), 0);
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_TRUE(errors.Contains("outside the data folders"));
        EXPECT_TRUE(errors.Contains(szName));
    }
}

TEST_F(ResourceFile, MissingFilesGiveNullAndZero)
{
    EXPECT_FALSE(Open("Data\\Missing.bin"));
    EXPECT_EQ(ResourceFileExists("Data\\Missing.bin"), 0);
    EXPECT_EQ(ResourceFileExists("Data\\Big.bin"), 1);

    // Without a binding, names are taken as host paths, so the same questions are asked again with
    // full paths.
    DeleteResourceBinding();
    EXPECT_EQ(GetResourceBinding(), nullptr);
    EXPECT_EQ(ResourceFileExists(Host("data/Fields.bin").c_str()), 1);
    EXPECT_EQ(ResourceFileExists(Host("data/Missing.bin").c_str()), 0);
    EXPECT_FALSE(Open(Host("data/Missing.bin")));
    EXPECT_FALSE(Open(Host("data"))) << "a folder is no file";
}

TEST_F(ResourceFile, SeekAndTell)
{
    for (const SOpenMode& mode : {OPEN_MODES[0], OPEN_MODES[2]}) {
        FilePtr pFile = Open("Data\\Fields.bin", mode.bStreaming, mode.bSeekable);
        ASSERT_TRUE(pFile);
        // The data has 12 bytes, so 2 before the end is offset 10, the 0xFF byte. Reading it moves
        // to 11, and 9 back from there is offset 2. In these modes Seek answers 0 for success, not
        // the position.
        EXPECT_EQ(pFile->Seek(-2, c_MX_FILE::FILE_END), 0);
        EXPECT_EQ(pFile->Tell(), 10);
        EXPECT_EQ(pFile->GetChar(), 255);
        EXPECT_EQ(pFile->Seek(-9, c_MX_FILE::FILE_CURRENT), 0);
        EXPECT_EQ(pFile->Tell(), 2);
        EXPECT_EQ(pFile->Seek(1, c_MX_FILE::FILE_BEGIN), 0);
        EXPECT_EQ(pFile->GetChar(), 2);
        CErrorCapture errors;
        // 7 is none of the three origins; the call answers 1 and reports one error.
        EXPECT_EQ(pFile->Seek(0, 7), 1);
        EXPECT_EQ(errors.Count(), 1u);
    }

    // A streamed disk file seeks on its handle and answers the new position.
    DeleteResourceBinding();
    FilePtr pDisk = Open(Host("data/Fields.bin"), true, false);
    ASSERT_TRUE(pDisk);
    EXPECT_EQ(dynamic_cast<c_MX_FILE_STD*>(pDisk.get()) != nullptr, true);
    EXPECT_EQ(pDisk->GetData(), nullptr);
    EXPECT_EQ(pDisk->Seek(-2, c_MX_FILE::FILE_END), 10);
    EXPECT_EQ(pDisk->Tell(), 10);
    EXPECT_EQ(pDisk->GetChar(), 255);
    // Offset 4 is the third byte of the 32-bit field 0x06050403, hence the 0x05 read below.
    EXPECT_EQ(pDisk->Seek(4, c_MX_FILE::FILE_BEGIN), 4);
    uint8_t nByte = 0;
    EXPECT_EQ(pDisk->ReadByte(nByte), 1);
    EXPECT_EQ(nByte, 0x05);
}

// Corrupt compressed data: reported, and the reader gets what could be inflated, never a crash.
TEST_F(ResourceFile, CorruptCompressedEntryIsReported)
{
    const std::string strArchive = Host("data/Broken.wd");
    CWdArchiveWriter writer;
    ASSERT_TRUE(writer.Open(strArchive.c_str(), false));
    ASSERT_TRUE(writer.AddEntry("Broken\\Big.bin", m_strBig.data(), int(m_strBig.size())));
    // The record is copied while the writer is still open, because it tells where in the archive
    // the entry's bytes lie.
    const SWdDirectoryRecord record = writer.GetDirectory().arrRecords[0];
    ASSERT_TRUE(writer.Close());
    {
        std::fstream file(strArchive, std::ios::in | std::ios::out | std::ios::binary);
        // The junk starts halfway through the stored bytes, so inflating begins on intact data and
        // fails on the way.
        file.seekp(record.nOffset + record.nSize / 2);
        const std::string strJunk(64, '\x5A');
        file.write(strJunk.data(), std::streamsize(strJunk.size()));
    }
    // The archive did not exist when SetUp mounted the folder, so the folder is mounted again and
    // given a new binding.
    Mount(Vfs("data"));
    new c_MX_WDFILE_RESBIND;

    CErrorCapture errors;
    FilePtr pFile = Open("Broken\\Big.bin");
    EXPECT_GE(errors.Count(), 1u);
    // Both outcomes are accepted, no file at all or one with less than the full data, as long as
    // an error was reported.
    if (pFile) {
        EXPECT_LT(ReadAll(*pFile).size(), m_strBig.size());
    }
}

TEST_F(ResourceFile, OpenedFilesAreAnnouncedWhileTheSwitchIsOn)
{
    int nSwitch = 0;
    // The switch is handed over by address, so changing nSwitch later takes effect without setting
    // the hooks again.
    SetEngineMessageHooks(&RecordMessage, &nSwitch);
    s_arrMessages.clear();
    EXPECT_TRUE(Open("Data\\Big.bin"));
    EXPECT_TRUE(s_arrMessages.empty());
    nSwitch = 1;
    EXPECT_TRUE(Open("Data\\Big.bin"));
    // A failed open is not announced, which leaves one message in the list.
    EXPECT_FALSE(Open("Data\\Missing.bin"));
    ASSERT_EQ(s_arrMessages.size(), 1u);
    // The size is that of the unpacked data: 150000 / 1024 = 146.48, shown as 146.
    EXPECT_EQ(s_arrMessages[0], "IO:Data\\Big.bin => 146 kb");
}
