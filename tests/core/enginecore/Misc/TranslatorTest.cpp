/*
 * Checks loading language files into CTranslator and looking up texts, aliases and conversations.
 * Most tests build files with CLanguageFileWriter, put them under a temporary data folder, mount
 * it and call LoadLanguage. Those about damaged contents mostly pass the bytes straight to
 * ReadLanguageHeader. The translator's tables are static, so they have to be freed between tests
 * and between the rounds of a loop. Errors are observed through CErrorCapture, since a load can
 * report damage and still succeed.
 */
#include "enginecore/Misc/Translator.h"

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "tools/lib/LanguageFileWriter.h"
#include "tools/lib/WdArchiveWriter.h"

#include <cstring>
#include <vector>

namespace {

// The result holds single-byte text, which is why expected strings below spell accented letters as
// bytes, such as "Dobr\xfd den".
std::string Narrow(const CSStringW& strText) { return CSStringA::FromWide(strText).GetText(); }

// The text the global hook gives for a key, and whether it knew the key.
std::pair<std::string, int> Translate(const char* szKey)
{
    CSStringW strText;
    const int nKnown = TranslateHook(strText, szKey);
    return {Narrow(strText), nKnown};
}

std::string Text(const char* szKey) { return Translate(szKey).first; }

// Takes every field of a line, so a test can give each its own value and notice one that is lost
// or swapped when read back.
CTranslator::SDialogText MakeLine(int nSpeaker, const char* szKey, const char* szWave, std::vector<int> arrNext,
                                  uint32_t nEvents, std::vector<int> arrSecond, int nBody, int nHead)
{
    CTranslator::SDialogText line;
    line.m_nSpeaker = nSpeaker;
    line.m_strTextKey = szKey;
    line.m_strWave = szWave;
    for (int n : arrNext)
        line.m_arrNextLines.Add(n);
    line.m_nEndEvents = nEvents;
    for (int n : arrSecond)
        line.m_arrSecondLines.Add(n);
    line.m_nBodyAnimation = nBody;
    line.m_nHeadAnimation = nHead;
    return line;
}

CTranslator::CDialogLines Lines(std::initializer_list<CTranslator::SDialogText> lines)
{
    CTranslator::CDialogLines arrLines;
    for (const auto& line : lines)
        arrLines.Add(line);
    return arrLines;
}

std::vector<int> ToVector(const CArrayPerm<int>& arr) { return std::vector<int>(arr.begin(), arr.end()); }

// A language file with one text.
CLanguageFileWriter OneText(const char* szKey, const char16_t* szText)
{
    CLanguageFileWriter writer;
    writer.AddText(szKey, szText);
    return writer;
}

// Reads file bytes through ReadLanguageHeader, as LoadLanguage does after opening a file.
int ReadBytes(const std::string& strBytes)
{
    // The buffer works on the addresses of pData and nSize, and on the bytes behind them. All
    // three are declared before the archive and so outlive it.
    std::vector<uint8_t> arrCopy(strBytes.begin(), strBytes.end());
    uint8_t* pData = arrCopy.data();
    int nSize = int(arrCopy.size());
    CSArchive archive;
    archive.Attach(new CSBuffer(&pData, &nSize, STREAM_READ));
    return CTranslator::ReadLanguageHeader(archive);
}

// Overwrites four bytes in place to forge a count or length. The caller must make sure that
// nOffset + 4 lies within the string.
void PutI32(std::string& strBytes, size_t nOffset, int32_t nValue) { std::memcpy(&strBytes[nOffset], &nValue, 4); }

}  // namespace

// Adds the translator's own needs to the file system fixture: empty tables on both sides of a
// test, and a data/Language folder to write into. Files reach the translator only through a mount,
// so each test decides what exists before it calls MountData.
class Translator : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        // Tables filled by an earlier test would otherwise answer lookups here.
        CTranslator::FreeTables();
        std::filesystem::create_directories(m_dir.Path() / "data/Language");
    }
    void TearDown() override
    {
        // Done before the base class takes down the file system, in the reverse order of SetUp.
        CTranslator::FreeTables();
        CVfsTest::TearDown();
    }

    void WriteLan(const std::string& strName, const CLanguageFileWriter& writer, int32_t nVersion = 3)
    {
        // A failed ASSERT returns from this helper only. The test itself goes on, with the failure
        // recorded.
        ASSERT_TRUE(writer.WriteFile(Host("data/Language/" + strName), nVersion));
    }
    // Tests write their files before this call. The reload test adds one afterwards and has to
    // register it by hand.
    void MountData() { Mount(Vfs("data")); }
    std::vector<std::string> LoadedFiles() const
    {
        std::vector<std::string> arrNames;
        for (const CSStringA& strName : CTranslator::GetLoadedFiles())
            arrNames.push_back(strName.GetText());
        return arrNames;
    }
};

TEST_F(Translator, WithoutLanguageFilesEveryKeyShowsAsItself)
{
    // The lookup must work before anything is mounted or loaded. An unknown key comes back as its
    // own text, together with 0.
    EXPECT_EQ(Translate("translateMenuStart"), std::make_pair(std::string("translateMenuStart"), 0));
    MountData();
    EXPECT_EQ(CTranslator::LoadLanguage(), 0);
    EXPECT_EQ(Translate("translateMenuStart"), std::make_pair(std::string("translateMenuStart"), 0));
    EXPECT_FALSE(CTranslator::HasText("translateMenuStart"));
}

// Every stored version, loose and as a compressed archive entry, reads back texts, aliases and every
// field of a conversation's lines.
TEST_F(Translator, LoadsEveryVersionAndStorage)
{
    CLanguageFileWriter writer;
    writer.AddText("translateHello", u"Dobr\u00fd den");
    writer.AddText("translateEmpty", u"");
    // The source key is written in capitals although the text was added in mixed case, because
    // keys match regardless of case.
    writer.AddAlias("translateGreeting", "TRANSLATEHELLO");
    // The first line fills every field, with negative numbers among them. The second leaves the
    // wave name and both lists empty, so zero lengths and counts are read as well.
    writer.AddDialog("Intro", Lines({MakeLine(1, "translateLine1", "wav\\intro1.wav", {1, -2}, 0x30, {7}, 4, -5),
                                     MakeLine(-2, "translateLine2", "", {}, 0, {}, 0, 0)}));
    const int32_t arrVersions[] = {CTranslator::VERSION_PLAIN, CTranslator::VERSION_SCRAMBLED_1,
                                   CTranslator::VERSION_SCRAMBLED_2};
    for (const int32_t nVersion : arrVersions) {
        for (const bool bInArchive : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << nVersion << (bInArchive ? " in archive" : " loose"));
            // Each round starts from nothing. The old mount is dropped before its folder is
            // deleted, and the folder is rebuilt so that no file of the previous round remains.
            CTranslator::FreeTables();
            CFileManager::Unmount();
            std::filesystem::remove_all(m_dir.Path() / "data");
            std::filesystem::create_directories(m_dir.Path() / "data/Language");
            // The archive entry holds the bytes that the loose file would have. The Language
            // folder stays empty in this branch, so the texts can only come from the archive.
            if (bInArchive) {
                const std::string strBytes = writer.Build(nVersion);
                CWdArchiveWriter archive;
                ASSERT_TRUE(archive.Open(Host("data/Lang.wd").c_str(), true));
                ASSERT_TRUE(archive.AddEntry("Language\\Main.lan", strBytes.data(), int(strBytes.size())));
                ASSERT_TRUE(archive.Close());
            } else {
                WriteLan("Main.lan", writer, nVersion);
            }
            MountData();

            ASSERT_EQ(CTranslator::LoadLanguage(), 1);
            EXPECT_EQ(Translate("translatehello"), std::make_pair(std::string("Dobr\xfd den"), 1));
            // An empty text is still a known one: it gives "" and 1, where a missing key gives the
            // key and 0.
            EXPECT_EQ(Translate("translateEmpty"), std::make_pair(std::string(), 1));
            EXPECT_EQ(Text("translateGreeting"), "Dobr\xfd den");
            // Two texts and one alias: an alias takes up an entry of its own.
            EXPECT_EQ(CTranslator::GetTextCount(), 3);

            // Conversation names ignore case too, as this one was stored as "Intro".
            const CTranslator::SDialog* pDialog = CTranslator::FindDialog("INTRO");
            ASSERT_NE(pDialog, nullptr);
            ASSERT_EQ(pDialog->m_arrLines.GetSize(), 2);
            const CTranslator::SDialogText& line = pDialog->m_arrLines[0];
            EXPECT_EQ(line.m_nSpeaker, 1);
            EXPECT_STREQ(line.m_strTextKey, "translateLine1");
            EXPECT_STREQ(line.m_strWave, "wav\\intro1.wav");
            EXPECT_EQ(ToVector(line.m_arrNextLines), (std::vector<int>{1, -2}));
            EXPECT_EQ(line.m_nEndEvents, 0x30u);
            EXPECT_EQ(ToVector(line.m_arrSecondLines), (std::vector<int>{7}));
            EXPECT_EQ(line.m_nBodyAnimation, 4);
            EXPECT_EQ(line.m_nHeadAnimation, -5);
            EXPECT_EQ(pDialog->m_arrLines[1].m_nSpeaker, -2);
            EXPECT_TRUE(pDialog->m_arrLines[1].m_strWave.IsEmpty());
        }
    }
}

TEST_F(Translator, LaterFilesWinAndModuleFilesOverrideCommonFiles)
{
    // Both rules show in one load. B.lan comes after a.lan, since file order ignores case, so its
    // shared text wins. Game.GER.lan is read after the common files and replaces translateOnlyA.
    CLanguageFileWriter a = OneText("translateShared", u"from a");
    a.AddText("translateOnlyA", u"only a");
    WriteLan("a.lan", a);
    WriteLan("B.lan", OneText("translateShared", u"from B"));
    WriteLan("Game.GER.lan", OneText("translateOnlyA", u"module wins"));
    MountData();

    ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    EXPECT_EQ(Text("translateShared"), "from B");
    EXPECT_EQ(Text("translateOnlyA"), "module wins");
    EXPECT_EQ(LoadedFiles(), (std::vector<std::string>{"Language\\a.lan", "Language\\B.lan", "Language\\Game.GER.lan"}));
}

TEST_F(Translator, ParsesModuleFileNames)
{
    // A module name needs a folder in front and a second dot in the file name itself. Dots in the
    // folder do not count, a language may be empty, and parts after the second are ignored:
    // A.B.C.lan gives "A" and "B".
    struct Case {
        const char* szName;
        bool bModule;
        const char* szModule;
        const char* szLanguage;
    } const cases[] = {
        {"Language\\Game.GER.lan", true, "Game", "GER"},
        {"Language\\Game..lan", true, "Game", ""},
        {"Language\\A.B.C.lan", true, "A", "B"},
        {"Language\\Common.lan", false, "", ""},
        {"Game.GER.lan", false, "", ""},
        {"Lang.x\\Common.lan", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CSStringA strModule;
        CSStringA strLanguage;
        ASSERT_EQ(CTranslator::ParseLanguageFileName(c.szName, strModule, strLanguage), c.bModule);
        // The output strings matter only when the name was recognized.
        if (c.bModule) {
            EXPECT_STREQ(strModule, c.szModule);
            EXPECT_STREQ(strLanguage, c.szLanguage);
        }
    }
}

// One module file per module, ranked by the language the common files name.
TEST_F(Translator, ChoosesModuleFilesByLanguage)
{
    // For each module the order of preference is the named language in any case, then a file with
    // an empty language, then one in another language, and ENG last. Among equals the first by
    // name wins, so CZE comes before POL. Without an identifier nothing is ranked and all the
    // files load.
    struct Case {
        const char* szLanguageId;  // null: the common file defines no identifier
        std::vector<std::string> arrModuleFiles;
        std::vector<std::string> arrChosen;
    } const cases[] = {
        {"GER", {"Game.ENG.lan", "Game.GER.lan", "Game..lan"}, {"Game.GER.lan"}},
        {"ger", {"Game.ENG.lan", "Game.Ger.lan"}, {"Game.Ger.lan"}},
        {"GER", {"Game.ENG.lan", "Game..lan"}, {"Game..lan"}},
        {"GER", {"Game.ENG.lan", "Game.POL.lan"}, {"Game.POL.lan"}},
        {"GER", {"Game.CZE.lan", "Game.POL.lan"}, {"Game.CZE.lan"}},
        {"ENG", {"Game.ENG.lan", "Game..lan"}, {"Game.ENG.lan"}},
        {"GER", {"Game.ENG.lan", "Maps.GER.lan", "Game.GER.lan", "Maps.ENG.lan"}, {"Game.GER.lan", "Maps.GER.lan"}},
        {nullptr, {"Game.GER.lan", "Game.ENG.lan", "Maps.POL.lan"}, {"Game.ENG.lan", "Game.GER.lan", "Maps.POL.lan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.szLanguageId ? c.szLanguageId : "(none)") << " / " << c.arrModuleFiles[0]);
        // The previous case's language identifier sits in the tables like any other text, so it
        // has to go before the next choice is made.
        CTranslator::FreeTables();
        CFileManager::Unmount();
        std::filesystem::remove_all(m_dir.Path() / "data");
        std::filesystem::create_directories(m_dir.Path() / "data/Language");
        CLanguageFileWriter common;
        if (c.szLanguageId)
            common.AddText(CTranslator::LANGUAGE_ID_KEY, CSStringW::FromAnsi(c.szLanguageId));
        WriteLan("Common.lan", common);
        // Every file defines the same key with its own name as the text, so the lookup at the end
        // tells which file was read last.
        for (const std::string& strFile : c.arrModuleFiles)
            WriteLan(strFile, OneText("translateFrom", CSStringW::FromAnsi(strFile.c_str())));
        MountData();

        CTranslator::LoadLanguage();
        // The common file is always first, because its identifier has to be known before the
        // module files can be ranked.
        std::vector<std::string> arrExpected{"Language\\Common.lan"};
        for (const std::string& strFile : c.arrChosen)
            arrExpected.push_back("Language\\" + strFile);
        EXPECT_EQ(LoadedFiles(), arrExpected);
        EXPECT_EQ(Text("translateFrom"), c.arrChosen.back());
    }
}

TEST_F(Translator, AliasesTakeTheTextTheirSourceHasWhenRead)
{
    CLanguageFileWriter first = OneText("translateEarlier", u"earlier");
    WriteLan("1.lan", first);
    CLanguageFileWriter second = OneText("translateSame", u"same");
    // Aliases are resolved one after another as they are read. This one and translateFromAlias
    // find their source already present, while translateFromLaterAlias asks for translateLast one
    // entry too early and gets nothing.
    second.AddAlias("translateFromSame", "translateSame");
    // The source comes from 1.lan, so an alias can reach texts of files loaded before its own.
    second.AddAlias("translateFromEarlier", "translateEarlier");
    second.AddAlias("translateFromAlias", "translateFromSame");
    second.AddAlias("translateFromLaterAlias", "translateLast");
    second.AddAlias("translateLast", "translateSame");
    second.AddAlias("translateFromNothing", "translateUnknown");
    WriteLan("2.lan", second);
    MountData();

    CErrorCapture errors;
    ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    EXPECT_EQ(Text("translateFromSame"), "same");
    EXPECT_EQ(Text("translateFromEarlier"), "earlier");
    EXPECT_EQ(Text("translateFromAlias"), "same");
    EXPECT_EQ(Text("translateLast"), "same");
    EXPECT_FALSE(CTranslator::HasText("translateFromLaterAlias"));
    EXPECT_FALSE(CTranslator::HasText("translateFromNothing"));
    // An alias without a source is dropped silently, not reported as damage.
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(Translator, ConversationsAreFoundByNameAndALaterDefinitionReplacesTheEarlier)
{
    CLanguageFileWriter first;
    first.AddDialog("Smith", Lines({MakeLine(0, "translateOld1", "", {}, 0, {}, 0, 0),
                                    MakeLine(1, "translateOld2", "", {}, 0, {}, 0, 0)}));
    first.AddDialog("Guard", Lines({MakeLine(3, "translateGuard", "", {}, 0, {}, 0, 0)}));
    WriteLan("1.lan", first);
    CLanguageFileWriter second;
    // The name differs from the first only in case, so this replaces the two old lines with one
    // instead of adding a conversation. The count below therefore stays at 2, Smith and Guard.
    second.AddDialog("SMITH", Lines({MakeLine(2, "translateNew", "new.wav", {0}, 1, {}, 0, 0)}));
    WriteLan("2.lan", second);
    MountData();
    ASSERT_EQ(CTranslator::LoadLanguage(), 1);

    EXPECT_TRUE(CTranslator::HasDialog("smith"));
    EXPECT_FALSE(CTranslator::HasDialog("Baker"));
    EXPECT_EQ(CTranslator::GetDialogCount(), 2);

    // The conversation player's list receives a copy; an unknown name leaves it as it was.
    CTranslator::CDialogLines arrCurrent = Lines({MakeLine(9, "translateKeep", "", {}, 0, {}, 0, 0)});
    // The translator keeps the address of this local list, so it must be cleared before the list
    // goes out of scope.
    CTranslator::SetCurrentConversationLines(&arrCurrent);
    EXPECT_EQ(CTranslator::SelectDialog("Baker"), 0);
    ASSERT_EQ(arrCurrent.GetSize(), 1);
    EXPECT_STREQ(arrCurrent[0].m_strTextKey, "translateKeep");

    ASSERT_EQ(CTranslator::SelectDialog("Smith"), 1);
    // Detaches the list. The copied lines stay in it and are checked next.
    CTranslator::SetCurrentConversationLines(nullptr);
    ASSERT_EQ(arrCurrent.GetSize(), 1);
    EXPECT_EQ(arrCurrent[0].m_nSpeaker, 2);
    EXPECT_STREQ(arrCurrent[0].m_strWave, "new.wav");
    EXPECT_EQ(ToVector(arrCurrent[0].m_arrNextLines), std::vector<int>{0});
    // Growing the list in the copy must not reach the stored conversation, whose line still has
    // one follower. The nested lists are therefore copied, not shared.
    arrCurrent[0].m_arrNextLines.Add(5);
    EXPECT_EQ(CTranslator::FindDialog("Smith")->m_arrLines[0].m_arrNextLines.GetSize(), 1);

    CErrorCapture errors;
    // With no list set there is nowhere to put the lines, so even a known name gives 0 and one
    // error.
    EXPECT_EQ(CTranslator::SelectDialog("Smith"), 0);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(Translator, RefusedHeadersSkipTheFileAndLoadingGoesOn)
{
    // Three refusals come before the good file: an unsupported version, a changed tag and a file
    // too short for a header. Since 4.lan is read last, its text shows that none of them ended the
    // load.
    WriteLan("1.lan", OneText("translateVersion4", u"v4"), 4);
    std::string strWrongTag = OneText("translateWrongTag", u"tag").Build();
    // Changes one byte inside the tag and leaves the rest of the file valid.
    strWrongTag[2] = 'X';
    WriteHostFile("data/Language/2.lan", strWrongTag);
    WriteHostFile("data/Language/3.lan", "");
    WriteLan("4.lan", OneText("translateGood", u"good"));
    MountData();

    CErrorCapture errors;
    EXPECT_EQ(CTranslator::LoadLanguage(), 1);
    // The error text has to name the file, so that a player's report shows which one to replace.
    for (const char* szFile : {"Language\\1.lan", "Language\\2.lan", "Language\\3.lan"})
        EXPECT_TRUE(errors.Contains(szFile)) << szFile;
    EXPECT_FALSE(errors.Contains("Language\\4.lan"));
    EXPECT_FALSE(CTranslator::HasText("translateVersion4"));
    EXPECT_FALSE(CTranslator::HasText("translateWrongTag"));
    EXPECT_EQ(Text("translateGood"), "good");
}

TEST_F(Translator, ReloadLoadsOnlyFilesThatAppeared)
{
    WriteLan("Base.lan", OneText("translateBase", u"base"));
    MountData();
    ASSERT_EQ(CTranslator::LoadLanguage(), 1);

    // A changed old file is not read again; a new file (as received from a peer) is, once.
    WriteLan("Base.lan", OneText("translateBase", u"changed"));
    // The new file lies under a second root, "user", and is not part of what was mounted.
    const std::string strNew = Host("user/Language/Received.lan");
    std::filesystem::create_directories(m_dir.Path() / "user/Language");
    ASSERT_TRUE(OneText("translateReceived", u"received").WriteFile(strNew));
    // Makes the file known to the file manager without mounting again. The reload can find it from
    // here on.
    ASSERT_EQ(CFileManager::RegisterFileNoReplace(Vfs("user").c_str(), "Language\\Received.lan"), 1);

    EXPECT_EQ(CTranslator::ReloadLanguage(), 1);
    EXPECT_EQ(Text("translateBase"), "base");
    EXPECT_EQ(Text("translateReceived"), "received");
    // The file just read now counts as loaded, so a second reload has nothing to do.
    EXPECT_EQ(CTranslator::ReloadLanguage(), 0);
    EXPECT_EQ(LoadedFiles(), (std::vector<std::string>{"Language\\Base.lan", "Language\\Received.lan"}));
}

// A file cut anywhere keeps what it held before the cut, reports the damage and leaves the arena
// switches off; nothing crashes.
TEST_F(Translator, TruncatedFilesKeepWhatWasReadBeforeTheCut)
{
    CLanguageFileWriter writer;
    writer.AddText("translateA", u"alpha");
    writer.AddText("translateB", u"beta");
    writer.AddAlias("translateC", "translateA");
    writer.AddDialog("Talk", Lines({MakeLine(1, "translateA", "a.wav", {1, 2}, 3, {4}, 5, 6),
                                    MakeLine(2, "translateB", "", {}, 0, {}, 0, 0)}));
    for (const int32_t nVersion : {CTranslator::VERSION_PLAIN, CTranslator::VERSION_SCRAMBLED_1}) {
        const std::string strWhole = writer.Build(nVersion);
        // Tries every length from an empty file to one byte short of the whole, so each field is
        // cut at each of its bytes. Every one of these must report at least one error.
        for (size_t nCut = 0; nCut < strWhole.size(); ++nCut) {
            SCOPED_TRACE(testing::Message() << "version " << nVersion << " cut at " << nCut);
            CTranslator::FreeTables();
            CErrorCapture errors;
            ReadBytes(strWhole.substr(0, nCut));
            EXPECT_GE(errors.Count(), 1u);
            EXPECT_FALSE(s_bStringArenaA || s_bStringArenaW || s_bArrayArena);
            const CTranslator::SDialog* pDialog = CTranslator::FindDialog("Talk");
            // A conversation cut in the middle may be missing or hold fewer lines, but never more
            // than the two written.
            ASSERT_TRUE(pDialog == nullptr || pDialog->m_arrLines.GetSize() <= 2);
            CSStringW strText;
            // translateB is stored after translateA, so once it is present the earlier text must
            // be complete.
            if (CTranslator::HasText("translateB")) {
                EXPECT_EQ(CTranslator::GetText("translateA", strText), 1);
                EXPECT_EQ(Narrow(strText), "alpha");
            }
        }
        // The uncut file is read last as a control: the same bytes load fully, so the errors above
        // came from the cuts.
        CTranslator::FreeTables();
        EXPECT_EQ(ReadBytes(strWhole), 1);
        EXPECT_EQ(CTranslator::FindDialog("Talk")->m_arrLines.GetSize(), 2);
    }
}

// Counts and lengths that the bytes left cannot hold are reported before anything is sized by them.
TEST_F(Translator, ImpossibleCountsAreReportedNotAllocated)
{
    CLanguageFileWriter writer;
    // The offsets below depend on these exact strings. The key "k" fills byte 44 alone, which puts
    // the wave length at 45, and the empty wave name puts the next-line count at 49. Changing
    // either string moves what follows it.
    writer.AddDialog("Talk", Lines({MakeLine(1, "k", "", {7}, 0, {}, 0, 0)}));
    const std::string strGood = writer.Build();
    // Offsets in the plain body: header 8, text count 8, alias count 12, conversation count 16, name
    // length 20, name "Talk" 24, line count 28, grow-by 32, speaker 36, key length 40, key 44, wave
    // length 45, next-line count 49.
    struct Case {
        const char* szWhat;
        size_t nOffset;
        int32_t nValue;
    } const cases[] = {
        {"text count", 8, 0x7FFFFFFF},
        {"negative text count", 8, -1},
        {"alias count", 12, 0x10000000},
        {"conversation count", 16, 1000},
        {"name length", 20, 0x7FFFFFF0},
        {"line count", 28, 0x01000000},
        {"key length", 40, 0x00FFFFFF},
        {"next-line count", 49, 0x7FFFFFFF},
        {"negative next-line count", 49, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Every case starts from the good bytes, so exactly one field is wrong at a time.
        std::string strBytes = strGood;
        PutI32(strBytes, c.nOffset, c.nValue);
        CTranslator::FreeTables();
        CErrorCapture errors;
        // The header is intact, so the result is still 1. Damage in the body shows up in the
        // reported errors, not in the return value.
        EXPECT_EQ(ReadBytes(strBytes), 1);
        EXPECT_GE(errors.Count(), 1u);
        const CTranslator::SDialog* pDialog = CTranslator::FindDialog("Talk");
        EXPECT_TRUE(pDialog == nullptr || pDialog->m_arrLines.GetSize() <= 1);
    }

    // A scrambled body whose byte count exceeds the file, and one that does not inflate.
    std::string strScrambled = writer.Build(CTranslator::VERSION_SCRAMBLED_2);
    // The first round forges the body's byte count at offset 8. The second flips bits in one byte
    // of the body, so the count is right but the contents are not.
    for (const bool bGarbage : {false, true}) {
        std::string strBytes = strScrambled;
        if (bGarbage)
            strBytes[14] ^= 0x5A;
        else
            PutI32(strBytes, 8, 0x7FFFFFF0);
        CTranslator::FreeTables();
        CErrorCapture errors;
        ReadBytes(strBytes);
        EXPECT_GE(errors.Count(), 1u);
        // A byte count larger than the file stops the read before any conversation is stored. For
        // a damaged body only the error is required.
        if (!bGarbage) {
            EXPECT_EQ(CTranslator::GetDialogCount(), 0);
        }
    }
}

TEST_F(Translator, ACorruptFileIsReportedAndTheOthersStillLoad)
{
    std::string strCorrupt = OneText("translateLost", u"lost").Build();
    // Offset 8 is the text count, so the file claims about a billion texts while holding one.
    PutI32(strCorrupt, 8, 0x40000000);
    WriteHostFile("data/Language/A.lan", strCorrupt);
    WriteLan("B.lan", OneText("translateKept", u"kept"));
    MountData();

    // The damaged file is read first and has to be named in an error, yet the load still returns 1
    // and goes on to B.lan.
    CErrorCapture errors;
    EXPECT_EQ(CTranslator::LoadLanguage(), 1);
    EXPECT_TRUE(errors.Contains("Language\\A.lan"));
    EXPECT_EQ(Text("translateKept"), "kept");
    // The text physically present in the damaged file is not loaded, so its key shows as itself.
    EXPECT_EQ(Translate("translateLost"), std::make_pair(std::string("translateLost"), 0));
}
