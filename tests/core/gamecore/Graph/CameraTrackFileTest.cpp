/*
 * Writes a small camera track to bytes, reads it back and checks that damaged versions are
 * refused. TwoKeyTrack gives the sound track from which each case starts; Bytes and Read carry it
 * through the writer and the reader in memory. The damage is done either to the track before
 * writing or to the finished bytes, so both bad contents and a broken layout reach the reader.
 */
#include "gamecore/Graph/CameraTrackFile.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "tools/lib/CameraTrackWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A playable track whose two keys, at times 0 and 10, span its length of 10. The single fields set
// on the first key have values that differ from each other, so a reader that mixes them up is
// noticed.
SCameraTrackFile TwoKeyTrack()
{
    SCameraTrackFile track;
    track.m_nTrackLength = 10;
    track.m_nCutsceneFlag = 1;
    track.m_vOrigin = {1, 2, 3, 1};
    track.m_keys.m_nGrowBy = 7;
    // The first key runs from x = 0 to x = 9 in 10 positions, so position 9 has x = 9. The last
    // key has just one.
    track.m_keys.m_arrItems.push_back(MakeCameraTrackKey(0, 10, {0, 0, 0, 1}, {9, 0, 0, 1}, {}, {}));
    track.m_keys.m_arrItems.push_back(MakeCameraTrackKey(10, 1, {9, 0, 0, 1}, {9, 0, 0, 1}, {}, {}));
    CInterpCamera& key = track.m_keys.m_arrItems[0];
    key.m_fMode3Weight = 0.5f;
    key.m_fMode3B = 0.25f;
    key.m_afMode3D[3] = 4.0f;
    key.m_afEffectB[7] = 8.0f;
    key.m_strEffectTexture2 = "Textures\\Grain.dds";
    key.m_fShakeAmount = 3.0f;
    track.m_events.m_arrItems.push_back(MakeCutsceneEvent("translateLine", 2, 8, 1));
    track.m_astrNames[0] = "Models\\Scene";
    return track;
}

// The writer does not judge the track: it also has to write the damaged ones, so that it is the
// reader that refuses them.
std::vector<uint8_t> Bytes(const SCameraTrackFile& track)
{
    std::vector<uint8_t> arrBytes;
    EXPECT_TRUE(WriteCameraTrackContent(track, arrBytes));
    return arrBytes;
}

// The bytes are taken by value because the stream wants a pointer it may write through. It gets
// the addresses of the local pointer and size, so it must not outlive this call.
bool Read(std::vector<uint8_t> arrBytes, SCameraTrackFile& track)
{
    uint8_t* pData = arrBytes.data();
    int nSize = int(arrBytes.size());
    CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
    return ReadCameraTrackFile(stream, track);
}

TEST(CameraTrackFile, WrittenTrackReadsBackFieldForField)
{
    const std::vector<uint8_t> arrBytes = Bytes(TwoKeyTrack());
    SCameraTrackFile track;
    ASSERT_TRUE(Read(arrBytes, track));
    EXPECT_EQ(track.m_nTrackLength, 10u);
    EXPECT_EQ(track.m_vOrigin.y, 2.0f);
    EXPECT_EQ(track.m_keys.m_nGrowBy, 7u);
    ASSERT_EQ(track.m_keys.m_arrItems.size(), 2u);
    const CInterpCamera& key = track.m_keys.m_arrItems[0];
    EXPECT_EQ(key.m_arrPosition.m_arrItems[9].x, 9.0f);
    EXPECT_EQ(key.m_fMode3Weight, 0.5f);
    EXPECT_EQ(key.m_fMode3B, 0.25f);
    EXPECT_EQ(key.m_afMode3D[3], 4.0f);
    EXPECT_EQ(key.m_afEffectB[7], 8.0f);
    EXPECT_STREQ(key.m_strEffectTexture2.GetText(), "Textures\\Grain.dds");
    EXPECT_EQ(key.m_fShakeAmount, 3.0f);
    EXPECT_STREQ(track.m_events.m_arrItems[0].m_strName.GetText(), "translateLine");
    EXPECT_EQ(track.m_events.m_arrItems[0].m_anWords[2], 8u);
    EXPECT_STREQ(track.m_astrNames[0].GetText(), "Models\\Scene");
    // The weight is stored before the mode-3 value: the reverse of the key's order.
    // Header, key count and step, time, 10 positions, 10 directions, 2 pause bytes, then 18 words.
    const size_t nWeightAt = 24 + 8 + 4 + (8 + 160) + (8 + 160) + (8 + 2) + 18 * 4;
    // The offset above adds up to 454 bytes. Each 8 + 160 is a list's count and step followed by
    // 10 vectors of 16 bytes.
    float fWeight = 0.0f;
    std::memcpy(&fWeight, arrBytes.data() + nWeightAt, 4);
    EXPECT_EQ(fWeight, 0.5f);
    // Writing the track again must give the same bytes, which also covers the fields not compared
    // one by one above.
    EXPECT_EQ(Bytes(track), arrBytes);
}

TEST(CameraTrackFile, DamagedOrUnplayableTracksAreRefused)
{
    // In order: no keys at all, key times that run backwards (6, then 5), 9 positions where 10 are
    // needed, only 3 directions, a last key without a position, and a key without pause bits.
    const std::function<void(SCameraTrackFile&)> FAULTS[] = {
        [](SCameraTrackFile& t) { t.m_keys.m_arrItems.clear(); },
        [](SCameraTrackFile& t) { t.m_keys.m_arrItems[1].m_fTime = 5; t.m_keys.m_arrItems[0].m_fTime = 6; },
        [](SCameraTrackFile& t) { t.m_keys.m_arrItems[0].m_arrPosition.m_arrItems.resize(9); },
        [](SCameraTrackFile& t) { t.m_keys.m_arrItems[0].m_arrDirection.m_arrItems.resize(3); },
        [](SCameraTrackFile& t) { t.m_keys.m_arrItems[1].m_arrPosition.m_arrItems.clear(); },
        [](SCameraTrackFile& t) { t.m_keys.m_arrItems[0].m_arrPauseBits.m_arrItems.clear(); },
    };
    for (const auto& fault : FAULTS) {
        CErrorCapture errors;
        SCameraTrackFile track = TwoKeyTrack();
        fault(track);
        SCameraTrackFile read;
        EXPECT_FALSE(Read(Bytes(track), read));
        // One report for each refused track, neither silence nor a chain of follow-up errors.
        EXPECT_EQ(errors.Count(), 1u);
    }
    // Cut anywhere, or with a count out of bounds before the keys.
    const std::vector<uint8_t> arrWhole = Bytes(TwoKeyTrack());
    // 3 ends inside the 24-byte header and 30 inside the key count and step that follow it. The
    // others end halfway and one byte short of the whole.
    for (size_t nCut : {size_t(3), size_t(30), arrWhole.size() / 2, arrWhole.size() - 1}) {
        CErrorCapture errors;
        SCameraTrackFile read;
        EXPECT_FALSE(Read(std::vector<uint8_t>(arrWhole.begin(), arrWhole.begin() + long(nCut)), read)) << nCut;
    }
    std::vector<uint8_t> arrHuge = arrWhole;
    const uint32_t nHuge = 0x7FFFFFFF;
    // Offset 24 is the key count, right after the header. So large a count must be refused before
    // any key is made, which is why the list is still empty at the end.
    std::memcpy(arrHuge.data() + 24, &nHuge, 4);
    CErrorCapture errors;
    SCameraTrackFile read;
    EXPECT_FALSE(Read(arrHuge, read));
    EXPECT_TRUE(read.m_keys.m_arrItems.empty());
}

} // namespace
