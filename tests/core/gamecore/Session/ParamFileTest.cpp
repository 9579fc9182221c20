/*
 * Checks the parameter tables from their bytes to the lookups built on them. A writer builds the
 * contents in memory, ReadParBytes fills the session's tables, and the tests query these by id, by
 * name and by typed accessor. Other tests write the tables back, damage single fields or cut the
 * data short, and expect a refusal with a report. The last group loads a real file from a mounted
 * folder. The tables are shared by the whole process, so each test that fills them must end with
 * FreeParameters.
 */
#include "gamecore/Session/ParamFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/StdLib/StringBody.h"
#include "ParTestSupport.h"
#include "tools/lib/DataFileWriter.h"

namespace {

// Group 0 (never named), group 1 with the special templates, group 2 the rules, group 3 skipped by
// searches; research entries with a repeated name.
CParFileWriter SampleWriter()
{
    // An id is the group number times 0x10000 plus the position in the group, so the order of the
    // calls below fixes the ids the tests expect. Inserting a template shifts the ones after it.
    CParFileWriter writer;
    writer.AddTemplate(0, "Hidden").Int(1);
    // This template takes position 0, so that "Special1" lands on position 1 and each later name
    // matches its position.
    writer.AddTemplate(1, SPECIAL_UPDATES_FIRST).Int(0);
    writer.AddTemplate(1, "Special1").Int(77);
    for (int n = 2; n <= SPECIAL_UPDATE_GAME_RULES; ++n)
        writer.AddTemplate(1, ("Special" + std::to_string(n)).c_str()).Int(n == 23 ? 0x20000 : 0);
    // The rules sit at 0x20000, the value stored in special template 23. Parameter i holds i * 10,
    // so a read at a wrong index shows.
    CParTemplateBuilder rules = writer.AddTemplate(2, "GameRules");
    for (int i = 0; i < 40; ++i)
        rules.Int(i * 10);
    // Becomes 0x20001. The "dup" of group 3 becomes 0x30001 and differs only in case, which sets
    // up the test of which one wins.
    writer.AddTemplate(2, "Dup").Int(1);
    // Opens group 3. The 1 comes back as the group's m_nWordB, and lookups by name still reach the
    // group's templates.
    writer.AddGroup(0, 1);
    // Parameters 0 to 10 in the order of the calls, one for each kind the accessor test reads by
    // index. The int list and the third word are kept apart and do not count as parameters.
    writer.AddTemplate(3, "Sword")
        .Int(-5)
        .Float(1.5f)
        .String("blade")
        .String(nullptr)
        .IntArray({1, 2, 3})
        .FloatArray({0.5f})
        .DwordArray({0xFFFFFFFFu})
        .StringArray({"a", "", "ccc"})
        .EmptyArray(PARAM_INT_ARRAY)
        .EmptyArray(PARAM_STRING_ARRAY)
        .Raw(PARAM_OWNED_STRING, 0)
        .IntList({7, 8})
        .ThirdWord(0x1234);
    writer.AddTemplate(3, "dup").Int(2);
    // "R0" stands at 0 and again at 3, "Alpha" at 1 and in capitals at 2. This separates the rule
    // for entry 0 from the rule for repeated names.
    writer.AddResearch("R0", "zero");
    writer.AddResearch("Alpha", "first", {4, 5, 6}).SetWord(3, 33);
    writer.AddResearch("ALPHA", "second");
    writer.AddResearch("R0", "three");
    return writer;
}

// Gives each test freshly read sample tables and keeps the bytes they came from, so that a test
// can damage a copy or compare sizes.
class ParamFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer = SampleWriter();
        m_arrBytes = ParContent(writer);
        // 1 means the contents were accepted, 0 that they were refused.
        ASSERT_EQ(ReadParBytes(m_arrBytes), 1);
    }
    void TearDown() override { FreeParameters(); }

    std::vector<uint8_t> m_arrBytes;
};

// Returns the bytes an id leaves in saved data. The archive has to be closed and gone before the
// block is copied and freed.
std::vector<uint8_t> WrittenIdOf(uint32_t nId)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        WriteUpdateIdAsName(nId, archive);
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

// Builds the expected saved form: a 4-byte length, then the characters without a terminating zero.
// "Special1" gives 4 + 8 = 12 bytes.
std::vector<uint8_t> NameBytes(const char* szName)
{
    const int32_t nLength = static_cast<int32_t>(std::strlen(szName));
    std::vector<uint8_t> arrBytes(4 + nLength);
    std::memcpy(arrBytes.data(), &nLength, 4);
    std::memcpy(arrBytes.data() + 4, szName, nLength);
    return arrBytes;
}

// Reads one saved id back from a private copy of the bytes.
uint32_t ReadIdFrom(std::vector<uint8_t> arrBytes)
{
    int nSize = static_cast<int>(arrBytes.size());
    // Comes from the program's own allocator, because ThreadFree releases it below.
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    std::memcpy(pData, arrBytes.data(), arrBytes.size());
    // A start value that no case expects, so a read that leaves the id untouched is noticed.
    uint32_t nId = 0xDEAD;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        ReadUpdateIdByName(archive, nId);
    }
    ThreadFree(pData);
    return nId;
}

} // namespace

TEST_F(ParamFile, NamesAndIdsResolveWithTheirPrecedence)
{
    // Group 1, position 1.
    EXPECT_EQ(GetUpdateIdByName("Special1"), 0x10001u);
    EXPECT_EQ(GetUpdateIdByName("gamerules"), 0x20000u) << "names compare without case";
    EXPECT_EQ(GetUpdateIdByName("Hidden"), 0u) << "group 0 has no names";
    EXPECT_EQ(GetUpdateIdByName("DUP"), 0x30001u) << "the later template wins";
    EXPECT_EQ(GetUpdateIdByName("Missing"), 0u);
    EXPECT_STREQ(GetUpdateInfo(0x30000)->GetName(), "Sword");
    // Group 3 has positions 0 and 1 and the last group is 3, so both a position and a group just
    // past the end give null.
    EXPECT_EQ(GetUpdateInfo(0x30002), nullptr);
    EXPECT_EQ(GetUpdateInfo(0x40000), nullptr);
    EXPECT_EQ(GetItemGroups()[3].m_nWordB, 1);

    int nIndex = -1;
    // Repeated names resolve the other way round here than for templates, where the later one
    // wins.
    EXPECT_TRUE(FindResearchIndexByName("alpha", nIndex));
    EXPECT_EQ(nIndex, 1) << "the first research entry of a name wins";
    EXPECT_TRUE(FindResearchIndexByName("R0", nIndex));
    EXPECT_EQ(nIndex, 3) << "entry 0 has no name";
    const CResearchInfo& research = GetResearchList()[1];
    EXPECT_EQ(research.GetWord(3), 33);
    ASSERT_EQ(research.GetListCount(), 3);
    EXPECT_EQ(research.GetListEntry(2), 6);
    EXPECT_STREQ(research.m_strText, "first");
}

TEST_F(ParamFile, TypedAccessorsReadEveryParameterKind)
{
    const CUpdateInfo& sword = *GetUpdateInfo(0x30000);
    ASSERT_EQ(sword.GetParamCount(), 11);
    EXPECT_EQ(sword.GetInt(0), -5);
    EXPECT_EQ(sword.GetFloat(1), 1.5f);
    EXPECT_STREQ(sword.GetString(2), "blade");
    EXPECT_EQ(sword.GetString(3), nullptr) << "a string of length 0 is null";
    ASSERT_NE(sword.GetArray<int32_t>(4), nullptr);
    EXPECT_EQ((*sword.GetArray<int32_t>(4))[2], 3);
    EXPECT_EQ((*sword.GetArray<float>(5))[0], 0.5f);
    EXPECT_EQ((*sword.GetArray<uint32_t>(6))[0], 0xFFFFFFFFu);
    const CParamsSimpleArray<CSStringA>& strings = *sword.GetArray<CSStringA>(7);
    ASSERT_EQ(strings.GetCount(), 3);
    EXPECT_STREQ(strings[2], "ccc");
    EXPECT_EQ(sword.GetArray<int32_t>(8), CParamsSimpleArray<int32_t>::GetSharedEmpty());
    // An absent array is given the shared code on reading. Its kind stays recoverable, since the
    // shift is simply added to the code for the kind.
    EXPECT_EQ(sword.GetParamCode(8), PARAM_INT_ARRAY + PARAM_SHARED_EMPTY_SHIFT);
    EXPECT_EQ(sword.GetParamCode(9), PARAM_STRING_ARRAY + PARAM_SHARED_EMPTY_SHIFT);
    EXPECT_EQ(sword.GetWord(10), 0u) << "codes 8 and above carry nothing";
    EXPECT_EQ(sword.GetIntListEntry(1), 8);
    EXPECT_EQ(sword.GetThirdWord(), 0x1234);

    // Wrong kinds and indexes read as neutral values, never as a reinterpreted slot.
    EXPECT_EQ(sword.GetInt(2), 0);
    EXPECT_EQ(sword.GetString(4), nullptr);
    EXPECT_EQ(sword.GetArray<float>(4), nullptr);
    // With 11 parameters, 11 is the first index past the end.
    EXPECT_EQ(sword.GetInt(11), 0);
    EXPECT_EQ(sword.GetParamCode(-1), PARAM_NONE);

    // The block scripts get holds the same words, addresses included.
    const uint32_t* pSlots = reinterpret_cast<const uint32_t*>(uintptr_t(sword.GetSlotsAddress()));
    // Slots are 32 bits wide, so a string or an array is stored as a 32-bit address. Widening it
    // back to a pointer works only while that data lies in the low 4 GB.
    EXPECT_EQ(pSlots[4], sword.GetArray<int32_t>(4)->GetAddress());
    EXPECT_STREQ(reinterpret_cast<const char*>(uintptr_t(pSlots[2])), "blade");
}

TEST_F(ParamFile, BulkStringsComeFromTheArenaOnlyDuringTheRead)
{
    EXPECT_EQ(GetUpdateInfo(0x30000)->GetName().GetBody()->m_nKind, STRING_BODY_ARENA);
    // The flag must be down again once the read is over, or strings made later would not come from
    // the heap.
    EXPECT_FALSE(s_bStringArenaA);
    CSStringA strLater;
    strLater = "x";
    EXPECT_EQ(strLater.GetBody()->m_nKind, STRING_BODY_HEAP);
}

TEST_F(ParamFile, WritingBackTurnsAbsentArraysIntoSharedCodesAndIsStable)
{
    const std::vector<uint8_t> arrFirst = WriteSessionParameters();
    // The first written form is not the original one, so it is read in and written again. From
    // then on the bytes must no longer change.
    ASSERT_EQ(ReadParBytes(arrFirst), 1);
    EXPECT_EQ(WriteSessionParameters(), arrFirst);
    // Each absent array had 8 bytes of header, which the shared code makes needless: 2 * 8 = 16.
    EXPECT_EQ(arrFirst.size(), m_arrBytes.size() - 16) << "two absent arrays lose their presence headers";
    const CUpdateInfo& sword = *GetUpdateInfo(0x30000);
    // The shared code read from the file must lead to the same shared empty array as an absent one
    // did.
    EXPECT_EQ(sword.GetArray<CSStringA>(9), CParamsSimpleArray<CSStringA>::GetSharedEmpty());
    EXPECT_EQ(sword.GetArray<CSStringA>(7)->GetCount(), 3);
}

TEST_F(ParamFile, VersionWordAndMagicDecideAcceptance)
{
    // The word at offset 4 is the version, and only its lower half counts: 0xABCD0600 passes on
    // 0x0600, while 0x0601 is refused. The word at offset 0 is the magic and must match.
    struct Case {
        int nOffset;
        uint32_t nValue;
        int nExpected;
    } const cases[] = {
        {4, 0xABCD0600, 1},
        {4, 0x00000601, 0},
        {0, 0x00524151, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> arrBytes = m_arrBytes;
        std::memcpy(arrBytes.data() + c.nOffset, &c.nValue, 4);
        EXPECT_EQ(ReadParBytes(arrBytes), c.nExpected) << std::hex << c.nValue;
    }
}

TEST_F(ParamFile, IdsInSavedDataTravelAsNames)
{
    struct Case {
        uint32_t nId;
        const char* szName; // null: written as length 0
    } const cases[] = {
        {0x10001, "Special1"},
        {0x80010001, "Special1"}, // bit 31 is not part of the group
        {0x20005, "GameRules"},   // beyond the group's templates: its template 0
        {0, nullptr},
        {0x00005, nullptr},       // group 0
        {0x70000, nullptr},       // beyond the groups
    };
    for (const Case& c : cases) {
        // An id that names nothing is written as a bare length of 0, four zero bytes.
        const std::vector<uint8_t> arrExpected = c.szName ? NameBytes(c.szName) : std::vector<uint8_t>(4, 0);
        EXPECT_EQ(WrittenIdOf(c.nId), arrExpected) << std::hex << c.nId;
    }
    // An id survives changes to the tables' order, because the name is looked up again on reading,
    // without regard to case.
    EXPECT_EQ(ReadIdFrom(NameBytes("gamerules")), 0x20000u);
    EXPECT_EQ(ReadIdFrom(NameBytes("Unknown")), 0u);
    EXPECT_EQ(ReadIdFrom(std::vector<uint8_t>(4, 0)), 0u);
    // Takes up the report that the bad length causes. The four bytes claim 0x0FFFFFFF characters
    // and one follows.
    CErrorCapture errors;
    EXPECT_EQ(ReadIdFrom({0xFF, 0xFF, 0xFF, 0x0F, 'a'}), 0u) << "a length beyond the data";
}

TEST_F(ParamFile, SpecialTemplatesAreBoundsChecked)
{
    EXPECT_EQ(GetSpecialUpdatesBase(), 0x10000u);
    EXPECT_EQ(GetSpecialUpdateParams(1), 77u);
    EXPECT_EQ(GetSpecialUpdateParams(23), 0x20000u);
    // Past the last special template the answer is 0. Added to the base 0x10000, the number
    // 0x10000 would land on 0x20000 in group 2 and -1 on 0xFFFF in group 0, so the limit has to be
    // the group's own.
    for (int n : {24, 5000, 0x10000, -1})
        EXPECT_EQ(GetSpecialUpdateParams(n), 0u) << n;
    EXPECT_EQ(GetGameRulesParams().GetInt(5), 50);
    EXPECT_EQ(&GetGameRulesParams(), GetUpdateInfo(0x20000)) << "looked up once, the same block after";

    // Reading another file must also drop the base and the rules block remembered from the first
    // one.
    CParFileWriter plain;
    plain.AddTemplate(1, "Only").Int(9);
    ASSERT_EQ(ReadParBytes(ParContent(plain)), 1);
    EXPECT_EQ(GetSpecialUpdateParams(0), 0u) << "no special templates without the named one";
    EXPECT_EQ(GetGameRulesParams().GetInt(0), 0);
    // Without rules the caller still gets a block it can query, one with no parameters.
    EXPECT_EQ(GetGameRulesParams().GetParamCount(), 0);
}

TEST(ParamFileDamage, EveryTruncationIsRefusedAndReported)
{
    CParFileWriter writer = SampleWriter();
    const std::vector<uint8_t> arrBytes = ParContent(writer);
    CErrorCapture errors;
    // The header alone is refused silently (not a parameter file); anything cut later is damage.
    for (size_t nCut = 9; nCut < arrBytes.size(); nCut += 3) {
        // Cuts fall at 9, 12, 15 and so on, which reaches each position within a 4-byte field.
        // Clearing first keeps an earlier report from counting for this cut.
        errors.Clear();
        EXPECT_EQ(ReadParBytes(std::vector<uint8_t>(arrBytes.begin(), arrBytes.begin() + nCut)), 0) << nCut;
        EXPECT_GT(errors.Count(), 0u) << nCut;
    }
    FreeParameters();
}

TEST(ParamFileDamage, CountsBeyondTheDataAreRefused)
{
    // One template "T" in group 0 with a string and an int array, no research entries.
    CParFileWriter writer;
    // The offsets below hold for exactly this content. The string's length stands at 42, "ab" at
    // 46, the array's 8-byte header at 48 and its count at 56. A longer name or string would move
    // them.
    writer.AddTemplate(0, "T").String("ab").IntArray({1});
    const std::vector<uint8_t> arrBytes = ParContent(writer);
    // The undamaged bytes must pass, so that each refusal below comes from the one changed field.
    ASSERT_EQ(ReadParBytes(arrBytes), 1);

    struct Case {
        const char* szWhat;
        size_t nOffset;
        int32_t nValue;
        // Number of bytes replaced. The table size is a 2-byte field: two parameters need 2 * 4 =
        // 8, and 4 is too little.
        int nWidth;
    } const cases[] = {
        {"group count", 8, 0x7FFFFFFF, 4},
        {"template count", 24, 0x10000000, 4},
        {"table size below 4 per parameter", 36, 4, 2},
        {"negative string length", 42, -5, 4},
        {"string length beyond the data", 42, 0x7FFFFFF0, 4},
        {"array count", 56, 0x40000000, 4},
        {"research count", arrBytes.size() - 8, 0x7FFFFFFF, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> arrDamaged = arrBytes;
        // A width of 2 copies the low half of the value, which relies on little-endian storage.
        std::memcpy(arrDamaged.data() + c.nOffset, &c.nValue, c.nWidth);
        CErrorCapture errors;
        EXPECT_EQ(ReadParBytes(arrDamaged), 0) << c.szWhat;
        EXPECT_GT(errors.Count(), 0u) << c.szWhat;
    }
    FreeParameters();
}

// Runs the whole load, from a file on disk through the mounted file system into the tables.
class ParamFileLoad : public CVfsTest {
protected:
    void TearDown() override
    {
        // The tables go first, while the file system of the base class is still up.
        FreeParameters();
        // Loading keeps later parameter data in the arena for the rest of the run: not past this test.
        s_bParamsArena = false;
        CVfsTest::TearDown();
    }
    // Writes the parameter file below a data folder and mounts that folder.
    void MountParFile(const std::string& strFolder, CParFileWriter& writer, int nZlibLevel = 0)
    {
        std::filesystem::create_directories(m_dir.Path() / strFolder / "Parameters");
        ASSERT_TRUE(writer.WriteFile(Host(strFolder + "/Parameters/Quellmoor.par").c_str(), &m_guid, nZlibLevel));
        // Takes away the folder of an earlier call, so that a second file replaces the first.
        CFileManager::Unmount();
        Mount(Vfs(strFolder));
    }

    const SGuid m_guid = ParseGuid("00112233-4455-6677-8899-aabbccddeeff");
};

TEST_F(ParamFileLoad, LoadsThroughTheFileSystemAndIdentifiesTheContents)
{
    CParFileWriter demo;
    AddDemoTemplates(demo);
    // Level 6 stores this file compressed, while the second one below uses level 0. Both ways have
    // to load.
    MountParFile("a", demo, 6);
    ASSERT_EQ(LoadParameters(), 1);
    EXPECT_TRUE(s_bParamsArena);
    EXPECT_EQ(GetGameRulesParams().GetInt(0), 1000);
    EXPECT_EQ(GetUpdateInfo(GetUpdateIdByName("DemoHero"))->GetInt(0), 0x1010212);
    const SGuid demoRecord = GetParFileRecord();
    EXPECT_EQ(std::memcmp(&demoRecord, &m_guid, 8), 0) << "the GUID's first half stands as it is";
    EXPECT_NE(std::memcmp(&demoRecord, &m_guid, 16), 0) << "the contents' hash is mixed in";

    // Another file under the same GUID is other game data.
    CParFileWriter other;
    AddDemoTemplates(other);
    other.AddTemplate(3, "Extra").Int(1);
    MountParFile("b", other);
    ASSERT_EQ(LoadParameters(), 1);
    const SGuid otherRecord = GetParFileRecord();
    EXPECT_NE(std::memcmp(&demoRecord, &otherRecord, 16), 0);
}

TEST_F(ParamFileLoad, MissingOrDamagedFileLeavesNoTables)
{
    std::filesystem::create_directories(m_dir.Path() / "empty");
    // A folder without the parameter file: loading answers 0 and the tables stay empty.
    Mount(Vfs("empty"));
    EXPECT_EQ(LoadParameters(), 0);
    EXPECT_EQ(GetItemGroups().GetSize(), 0);

    std::filesystem::create_directories(m_dir.Path() / "bad" / "Parameters");
    CParFileWriter demo;
    AddDemoTemplates(demo);
    std::vector<uint8_t> arrBytes = ParContent(demo);
    // The contents are halved before they are wrapped, so the file's own header and GUID are sound
    // and the damage is met by the parameter reader.
    arrBytes.resize(arrBytes.size() / 2);
    SDataFileOptions options;
    options.pGuid = &m_guid;
    ASSERT_TRUE(WriteDataFile(Host("bad/Parameters/Quellmoor.par").c_str(), arrBytes.data(), int(arrBytes.size()), options));
    CFileManager::Unmount();
    Mount(Vfs("bad"));
    CErrorCapture errors;
    EXPECT_EQ(LoadParameters(), 0);
    EXPECT_TRUE(errors.Contains("refused"));
    EXPECT_EQ(GetItemGroups().GetSize(), 0);
    // Names from the part that was still readable must not resolve either.
    EXPECT_EQ(GetUpdateIdByName(SPECIAL_UPDATES_FIRST), 0u);
}
