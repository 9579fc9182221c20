/*
 * Reads sound definitions from a params table built in memory, first through the definitions
 * object itself and then through the sound pack sets that are filled from it. SetUp writes and
 * parses the table for each test, and TearDown takes it down again together with the sets and
 * packs made from it.
 */
#include "gamecore/Sound/SoundDefinitions.h"

#include "core/gamecore/Session/ParTestSupport.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

namespace {

// The demo's sound templates, and two that are not sound definitions: a plain one without a cue and one
// of an unknown kind.
class SoundDefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        const int nGroup = writer.AddGroup();
        writer.AddTemplate(nGroup, "NoCue").Int(SOUND_PARAMS_KIND_PLAIN).String("").Int(200);
        writer.AddTemplate(nGroup, "OtherKind").Int(7).String("Step");
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override
    {
        // Sets point to packs, so the sets are purged first, then the packs, and the parameters
        // they were filled from go last.
        PurgeSoundPacksSets(true);
        FreeAllSoundPacks();
        FreeParameters();
    }
    static uint32_t Id(const char* szName) { return GetUpdateIdByName(szName); }

    CParamsSoundDefinitions m_definitions;
};

TEST_F(SoundDefinitionsTest, PlainAndCompoundTemplatesReadAsDefinitions)
{
    SSoundParamsEntry entry;
    ASSERT_TRUE(m_definitions.GetEntry(Id("PainSound"), entry));
    EXPECT_FALSE(entry.m_bCompound);
    EXPECT_STREQ(entry.m_definition.m_strCue.GetText(), "Pain");
    EXPECT_EQ(entry.m_definition.m_nVolume, 255);
    EXPECT_EQ(entry.m_definition.m_nMinDistance, 1536);
    EXPECT_EQ(entry.m_definition.m_nMaxDistance, 6144);
    EXPECT_EQ(entry.m_definition.m_nByte, 255);

    ASSERT_TRUE(m_definitions.GetEntry(Id("UnitSounds"), entry));
    EXPECT_TRUE(entry.m_bCompound);
    // A compound entry carries 19 slot ids, numbered 0 to 18, and an unused slot such as 7 reads
    // as 0.
    ASSERT_EQ(entry.m_arrSlotIds.size(), 19u);
    EXPECT_EQ(entry.m_arrSlotIds[0], Id("StepSound"));
    EXPECT_EQ(entry.m_arrSlotIds[7], 0u);
    EXPECT_EQ(entry.m_arrSlotIds[17], Id("PainSound"));

    // NoCue is refused for its empty cue and OtherKind for its kind of 7. The return value is what
    // tells a caller that entry must not be used.
    for (const char* szName : {"NoCue", "OtherKind", "Knight"})
        EXPECT_FALSE(m_definitions.GetEntry(Id(szName), entry)) << szName;
    EXPECT_FALSE(m_definitions.GetEntry(0x7FFF0000, entry));
}

// Without other definitions installed, sets are filled from the params table: one pack a used slot.
TEST_F(SoundDefinitionsTest, SetsAreFilledFromTheParamsTable)
{
    SSoundPackState state;
    state.m_pSet = AcquireSoundPacksSet(Id("UnitSounds"));
    EXPECT_TRUE(HasPackSound(state, 0));
    EXPECT_FALSE(HasPackSound(state, 7));
    ASSERT_TRUE(HasPackSound(state, 18));
    EXPECT_STREQ(state.m_pSet->m_arrPacks[18]->m_definition.m_strCue.GetText(), "Shout");
    // PainSound in slot 17 already reaches 6144, so no other pack of the set may reach further.
    EXPECT_EQ(GetLargestPackDistance(state), 6144);
    ReleaseSoundPacksSet(state.m_pSet);
}

} // namespace
