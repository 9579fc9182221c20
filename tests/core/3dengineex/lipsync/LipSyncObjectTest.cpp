/*
 * Writes small speech files into a temporary data folder and checks how a lip sync object picks a
 * viseme for a time, blends between visemes and refuses damaged data. The data root and the speech
 * index are global, so the fixture redirects the root and resets the index, then undoes both. A
 * test that needs data writes it before building the object, whose keys are read right after
 * construction. Time comes from UpdateAt or a fake clock, so nothing depends on real time.
 */
#include "3dengineex/lipsync/LipSyncObject.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "platform/clock/FakeClock.h"
#include "tools/lib/LipSyncWriter.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CLipSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strSavedRoot = GetEngineDataRoot();
        SetEngineDataPaths(m_dir.Path().string().c_str());
        // Without the reset an index read by an earlier test could answer for this folder.
        ResetLipSyncIndex();
    }
    void TearDown() override
    {
        ResetLipSyncIndex();
        SetEngineDataPaths(m_strSavedRoot.c_str());
    }
    void Write(const std::vector<SLipSyncSpeechDesc>& arrSpeeches, std::optional<uint32_t> nEntries = std::nullopt)
    {
        ASSERT_TRUE(WriteLipSyncFile(m_dir.File(std::string("XACT/Win/") + LIP_SYNC_FILE), arrSpeeches, nEntries));
    }
    static float Jaw(const std::vector<SNodeAdjustment>& arrAdjustments)
    {
        for (const SNodeAdjustment& adjustment : arrAdjustments) {
            if (adjustment.strNode == "jaw_dawn")
                return adjustment.values.vRotation.z;
        }
        // No real rotation comes near this value, so a missing jaw node fails the comparisons.
        return 1e9f;
    }

    CTempDir m_dir;
    std::string m_strSavedRoot;
};

TEST_F(CLipSyncTest, KeysChooseTheVisemeAndChangesBlendOver66Milliseconds)
{
    Write({{"Hello", {{100, 200, 5}, {300, 400, 20}, {500, 600, 45}}, std::nullopt, std::nullopt},
           {"Other", {{0, 10, 1}}, std::nullopt, std::nullopt}});
    // Stored as "Hello" and asked for as "hello": the lookup ignores case.
    CLipSyncObject speech("hello");
    ASSERT_EQ(speech.GetKeys().size(), 3u);
    EXPECT_EQ(speech.GetKeys()[2].nViseme, 0);  // a byte beyond the table is silence
    // 250 falls between two keys and 650 after the last, both silence; 550 is inside the key whose
    // viseme was replaced by 0.
    struct Case {
        uint32_t t;
        int nViseme;
    } const arrCases[] = {{150, 5}, {250, 0}, {350, 20}, {550, 0}, {650, 0}};
    for (const Case& c : arrCases) {
        speech.UpdateAt(c.t);
        EXPECT_EQ(speech.GetCurrentViseme(), c.nViseme) << c.t;
    }

    CLipSyncObject blended("Hello");
    const float fFullJaw = Jaw(blended.UpdateAt(150));  // far from the start: shown at once
    EXPECT_LT(fFullJaw, -1.0f);
    // The blend runs from this update: 213 is 33 of 66 ms, a factor of 0.5, and 246 completes it.
    blended.UpdateAt(180);
    EXPECT_FLOAT_EQ(Jaw(blended.UpdateAt(213)), fFullJaw * 0.5f);  // half way from 5 to silence
    EXPECT_EQ(blended.GetShownViseme(), 5);
    EXPECT_FLOAT_EQ(Jaw(blended.UpdateAt(246)), 0.0f);
    EXPECT_EQ(blended.GetShownViseme(), 0);

    blended.SetForcedViseme(40);
    blended.UpdateAt(1000);
    EXPECT_EQ(blended.GetCurrentViseme(), 1);
    EXPECT_FLOAT_EQ(Jaw(blended.UpdateAt(1100)), -4.777f);
}

TEST_F(CLipSyncTest, ASpeechWithoutKeysMouthsEvery75Milliseconds)
{
    CFakeClock clock;
    // The fake clock is in place before the speech is built, so its start and Update share one
    // time.
    CScopedHostClock scoped(clock);
    CLipSyncObject speech("Nobody");  // no data file at all
    EXPECT_TRUE(speech.GetKeys().empty());
    clock.AdvanceMs(1000);
    speech.Update();
    // 1000 / 75 = 13.3, cut to 13.
    EXPECT_EQ(speech.GetCurrentViseme(), 13);
    EXPECT_STREQ(GetVisemeLabel(13), "f");
}

TEST_F(CLipSyncTest, DamagedIndexesAndKeyBlocksAreRefusedWithAReport)
{
    // The two optional numbers of a speech are the offset and size of its key block. In the last
    // case 0xFFFFFFF0 + 18 wraps to 2 in 32 bits, which a plain end check would accept.
    struct Case {
        const char* szName;
        std::vector<SLipSyncSpeechDesc> arrSpeeches;
        std::optional<uint32_t> nEntries;
    } const arrCases[] = {
        {"more entries than the file holds", {{"Hello", {{100, 200, 5}}, std::nullopt, std::nullopt}}, 0x10000000u},
        {"keys beyond the end", {{"Hello", {{100, 200, 5}}, 40, 90}}, std::nullopt},
        {"an offset near 4 GiB", {{"Hello", {{100, 200, 5}}, 0xFFFFFFF0u, 18}}, std::nullopt},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        // Forces the index to be read again from the file of this case.
        ResetLipSyncIndex();
        Write(c.arrSpeeches, c.nEntries);
        CErrorCapture errors;
        CLipSyncObject speech("Hello");
        EXPECT_TRUE(speech.GetKeys().empty());
        EXPECT_EQ(errors.Count(), 1u);
    }
}

}  // namespace
