/*
 * Writes compiled script files into a test data folder, mounts it and reads them back by GUID.
 * SetUp leaves three files there: a valid unit, a file whose GUID is registered but whose body is
 * no unit, and a valid unit image with no GUID in its header. Between them they separate the ways
 * a lookup can fail: nothing found, not registered by GUID, and found but unreadable.
 */
#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/StreamEncode.h"
#include "tools/lib/ZcoUnitWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr SGuid GUID_UNIT = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr SGuid GUID_BROKEN = {0xdeadbeef, 1, 2, {9, 9, 9, 9, 9, 9, 9, 9}};
constexpr SGuid GUID_NONE = {0x0badf00d, 3, 4, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr int32_t CAMPAIGN_KIND = 3;

// Comparing raw bytes works because the 4 + 2 + 2 + 8 bytes of a GUID leave no padding.
bool SameGuid(const SGuid& a, const SGuid& b) { return std::memcmp(&a, &b, sizeof(SGuid)) == 0; }

// A unit with one state and one command: mov eax, 7; ret 4.
void BuildUnit(CZCAsmGen& unit)
{
    unit.SetInstanceSize(12);
    // State and command both enter at code offset 0 and so share this code. The mov takes 5 bytes
    // and the ret 3, 8 in all, and ret 4 also drops one 32-bit argument from the stack.
    unit.Encode(AsmId(ASM_MOV, 0), CAsmGen::SOperand::Reg(REG_EAX), CAsmGen::SOperand::Imm(7));
    unit.Encode(AsmId(ASM_RET, 0), CAsmGen::SOperand::Imm(4));
    unit.GetStates().Add({0});
    unit.GetCommands().Add({0, 0, {0, 0}});
}

class ZarnoCUnitFile : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data/Scripts");
        CZCAsmGen unit;
        BuildUnit(unit);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Plain.zco").c_str(), unit, GUID_UNIT, CAMPAIGN_KIND));

        // A data file with a GUID whose body is no unit, and a unit file whose header has no GUID.
        const char szJunk[] = "ZCO\0\x01\x00\x06\x00";
        SDataFileOptions options;
        options.pGuid = &GUID_BROKEN;
        // The size of 8 leaves out the terminating zero that the string literal adds.
        ASSERT_TRUE(WriteDataFile(Host("data/Scripts/Broken.zco").c_str(), szJunk, 8, options));
        SDataFileOptions noGuid;
        noGuid.nId = CAMPAIGN_KIND;
        CEncodedBlock block;
        // The body is a proper unit image, so a refusal of this file comes down to the missing
        // GUID.
        ASSERT_TRUE(EncodeUnitImage(block, unit));
        ASSERT_TRUE(WriteDataFile(Host("data/Scripts/NoGuid.zco").c_str(), block.GetData(), block.GetSize(), noGuid));
    }

    // Mounting is left to the tests so that one can first add a file of its own, as the compressed
    // case does.
    void MountData() { Mount(Vfs("data"), "wd;zco"); }
};
}  // namespace

TEST_F(ZarnoCUnitFile, UnitIsFoundByTheGuidOfItsHeader)
{
    MountData();
    CFileManager::CWDEntry entry;
    ASSERT_TRUE(CFileManager::FindEntry("Scripts\\Plain.zco", entry));
    EXPECT_EQ(entry.m_nId, CAMPAIGN_KIND) << "the script kind is the header's id";
    EXPECT_TRUE(SameGuid(GetFileGuid("Scripts\\Plain.zco"), GUID_UNIT));

    CZCAsmGen unit;
    ASSERT_EQ(ReadCompiledScriptFile(unit, GUID_UNIT), 1);
    CZCAsmGen expected;
    BuildUnit(expected);
    EXPECT_EQ(unit.GetInstanceSize(), 12);
    ASSERT_EQ(unit.GetCode().GetSize(), expected.GetCode().GetSize());
    EXPECT_EQ(std::memcmp(unit.GetCode().GetData(), expected.GetCode().GetData(), 8), 0);
    EXPECT_EQ(unit.GetCommands().GetSize(), 1);
    EXPECT_EQ(CheckCompiledScriptHeader(GUID_UNIT), 1);
    // The name is in lower case here, so the path lookup must ignore case.
    EXPECT_EQ(IsCompiledScriptValid("scripts\\plain.zco"), 1);
}

TEST_F(ZarnoCUnitFile, CompressedUnitReadsTheSame)
{
    CZCAsmGen unit;
    BuildUnit(unit);
    const SGuid guid = {0x5a5a5a5a, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
    ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Packed.zco").c_str(), unit, guid, CAMPAIGN_KIND, 6));
    MountData();
    CZCAsmGen read;
    ASSERT_EQ(ReadCompiledScriptFile(read, guid), 1);
    EXPECT_EQ(read.GetCode().GetSize(), unit.GetCode().GetSize());
    EXPECT_EQ(read.GetStates().GetSize(), 1);
}

TEST_F(ZarnoCUnitFile, MissingOrForeignFilesAreRefused)
{
    MountData();
    CErrorCapture errors;
    CZCAsmGen unit;
    EXPECT_EQ(ReadCompiledScriptFile(unit, GUID_NONE), 0);
    EXPECT_EQ(CheckCompiledScriptHeader(GUID_NONE), 0);
    EXPECT_EQ(CheckCompiledScriptHeader(SGuid{}), 0);
    EXPECT_EQ(IsCompiledScriptValid("Scripts\\Missing.zco"), 0);
    EXPECT_EQ(IsCompiledScriptValid("Scripts\\NoGuid.zco"), 0) << "a file is found by its GUID only";
    EXPECT_EQ(IsCompiledScriptValid(nullptr), 0);
    EXPECT_TRUE(SameGuid(GetFileGuid("Scripts\\NoGuid.zco"), SGuid{}));
    EXPECT_EQ(CheckCompiledScriptHeader(GUID_BROKEN), 0);
    // The count is checked before the failing read below, because captured errors add up. For
    // GUID_BROKEN the header check returns 0 in silence, while ReadCompiledScriptFile reports the
    // same file.
    EXPECT_EQ(errors.Count(), 0u) << "asking about files reports nothing";

    EXPECT_EQ(ReadCompiledScriptFile(unit, GUID_BROKEN), 0);
    EXPECT_GE(errors.Count(), 1u) << "a registered unit that cannot be read is reported";
}
