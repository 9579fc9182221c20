/*
 * Writes the hero's movement statistics to an archive and reads them back under two version words.
 * The record has a fixed size, and the version set on the reading archive decides which fields are
 * taken from it. The hero belongs to the character manager singleton, which the fixture fills
 * before a test and deletes afterwards.
 */
#include "physiclib/Wraper/HeroPhysicsState.h"

#include <gtest/gtest.h>

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

namespace {

// Version words: major in byte 2, minor in byte 3.
constexpr uint32_t VERSION_1_23 = (23u << 24) | (1u << 16);
// Works out as 0x18010000: 24 is 0x18 in the top byte, and the 1 sits one byte below it.
constexpr uint32_t VERSION_1_24 = (24u << 24) | (1u << 16);

class HeroPhysicsStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        CPhysicsCharacterManager::GetInstance().CreateCharacter(0, PHYSICAL_KIND_HERO, {0, 0, 0, 0}, 0, 0, 0, 0);
        m_pHero = CPhysicsCharacterManager::GetInstance().GetHero();
        ASSERT_TRUE(m_pHero);
    }
    void TearDown() override { CPhysicsCharacterManager::DeleteInstance(); }

    CPhysicsCharacterHero* m_pHero = nullptr;
};

} // namespace

TEST_F(HeroPhysicsStateTest, StatisticsSurviveASaveAndOlderSavesLackRiddenAndEvents)
{
    m_pHero->m_statistics = {12.5f, 3.25f, 0, 99.0f, 7, 4};
    // A distance of 640 adds 100 to fRidden, a ratio of 6.4.
    AddHeroRiddenDistance(640);
    EXPECT_FLOAT_EQ(m_pHero->m_statistics.fRidden, 100);
    for (uint32_t nVersion : {VERSION_1_23, VERSION_1_24}) {
        CArchiveBytes bytes;
        bytes.Write([](CSArchive& archive) { StoreHeroPhysicsState(archive); });
        // Six fields of four bytes, whichever version is read later, since SetVersion is called
        // only on the reading side.
        EXPECT_EQ(bytes.Size(), 24);
        // Ones replace the saved values, so a field that the restore failed to touch would show up
        // as 1.
        m_pHero->m_statistics = {1, 1, 1, 1, 1, 1};
        bytes.Read([&](CSArchive& archive) {
            archive.SetVersion(nVersion);
            EXPECT_TRUE(RestoreHeroPhysicsState(archive));
        });
        const SHeroPhysicsStatistics& s = m_pHero->m_statistics;
        EXPECT_FLOAT_EQ(s.fWalked, 12.5f);
        EXPECT_FLOAT_EQ(s.fSwum, 3.25f);
        EXPECT_FLOAT_EQ(s.fHighestFall, 99.0f);
        EXPECT_EQ(s.nJumps, 7);
        EXPECT_FLOAT_EQ(s.fRidden, nVersion == VERSION_1_24 ? 100.0f : 0.0f);
        EXPECT_EQ(s.nEvents, nVersion == VERSION_1_24 ? 4 : 0);
        // The 1.23 pass left fRidden and nEvents at zero, so the full set is put back before the
        // 1.24 pass stores it.
        m_pHero->m_statistics = {12.5f, 3.25f, 0, 99.0f, 7, 4};
        m_pHero->m_statistics.fRidden = 100;
    }
}

TEST_F(HeroPhysicsStateTest, ACutRecordClearsTheStatisticsAndFails)
{
    CArchiveBytes bytes;
    // Four bytes out of 24. The 5 is readable as fWalked, yet the failed restore must leave 0
    // there and not a half-filled record.
    bytes.Write([](CSArchive& archive) { archive.WriteF32(5); });
    m_pHero->m_statistics.nJumps = 3;
    CErrorCapture errors;
    bytes.Read([](CSArchive& archive) {
        archive.SetVersion(VERSION_1_24);
        EXPECT_FALSE(RestoreHeroPhysicsState(archive));
    });
    EXPECT_EQ(m_pHero->m_statistics.nJumps, 0);
    EXPECT_FLOAT_EQ(m_pHero->m_statistics.fWalked, 0);
}

TEST_F(HeroPhysicsStateTest, WithoutAHeroCharacterTheRecordIsWrittenEmpty)
{
    CPhysicsCharacterManager::DeleteInstance();
    CArchiveBytes bytes;
    bytes.Write([](CSArchive& archive) {
        StoreHeroPhysicsState(archive);
        archive.WriteI32(77);
    });
    // 24 bytes of empty record plus the 4 of the marker. Reading 77 back shows that the restore
    // consumed exactly its own bytes, which keeps whatever follows in the archive aligned.
    EXPECT_EQ(bytes.Size(), 28);
    bytes.Read([](CSArchive& archive) {
        archive.SetVersion(VERSION_1_24);
        EXPECT_TRUE(RestoreHeroPhysicsState(archive));
        int32_t nAfter = 0;
        EXPECT_TRUE(archive.ReadI32(nAfter));
        EXPECT_EQ(nAfter, 77);
    });
}
