#include "tools/lib/CameraTrackWriter.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

#include <fstream>
#include <utility>

namespace {

c_VECTOR Lerp(const c_VECTOR& a, const c_VECTOR& b, float s)
{
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s, a.w + (b.w - a.w) * s};
}

} // namespace

CInterpCamera MakeCameraTrackKey(float fTime, int nTicks, const c_VECTOR& vFromPosition, const c_VECTOR& vToPosition,
                                 const c_VECTOR& vFromDirection, const c_VECTOR& vToDirection)
{
    CInterpCamera key;
    key.m_fTime = fTime;
    for (int i = 0; i < nTicks; ++i) {
        const float s = nTicks > 1 ? float(i) / float(nTicks - 1) : 0.0f;
        key.m_arrPosition.m_arrItems.push_back(Lerp(vFromPosition, vToPosition, s));
        key.m_arrDirection.m_arrItems.push_back(Lerp(vFromDirection, vToDirection, s));
    }
    key.m_arrPauseBits.m_arrItems.assign(size_t(nTicks + 7) / 8, 0);
    return key;
}

CCutsceneMeshData MakeCutsceneEvent(const char* szName, uint32_t nStart, uint32_t nEnd, uint32_t nWord)
{
    CCutsceneMeshData event;
    event.m_strName = szName;
    event.m_nWord = nWord;
    event.m_anWords[0] = nStart;
    event.m_anWords[2] = nEnd;
    return event;
}

bool WriteCameraTrackContent(const SCameraTrackFile& track, std::vector<uint8_t>& arrOut)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        bOk = archive.IsOk() && WriteCameraTrackFile(archive, track);
        bOk = archive.Close() && bOk;
    }
    arrOut.assign(pData, pData + nSize);
    ThreadFree(pData);
    return bOk;
}

bool WriteCameraTrackHostFile(const char* szHostPath, const SCameraTrackFile& track)
{
    std::vector<uint8_t> arrContent;
    if (!WriteCameraTrackContent(track, arrContent))
        return false;
    std::ofstream file(szHostPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrContent.data()), std::streamsize(arrContent.size()));
    return bool(file);
}

SCameraTrackFile MakeDemoCameraTrack()
{
    // Engine units (world units x 0.15625, heights (h - 4096) x 0.15625): a slow pass from the south-west
    // corner of the west level toward the knights' patrol ground, then a turn toward the east level.
    const c_VECTOR vStart{40.0f, 30.0f, 60.0f, 1.0f}, vMiddle{120.0f, 110.0f, 45.0f, 1.0f};
    const c_VECTOR vEnd{230.0f, 170.0f, 50.0f, 1.0f};
    // Yaw, elevation (positive looks down), roll.
    const c_VECTOR vLookNorthEast{0.8f, 0.5f, 0.0f, 0.0f}, vLookEast{1.5f, 0.35f, 0.0f, 0.0f};
    SCameraTrackFile track;
    track.m_nTrackLength = 120;
    track.m_nCutsceneFlag = 1;
    track.m_vOrigin = vStart;
    track.m_keys.m_arrItems.push_back(MakeCameraTrackKey(0, 60, vStart, vMiddle, vLookNorthEast, vLookNorthEast));
    track.m_keys.m_arrItems.push_back(MakeCameraTrackKey(60, 60, vMiddle, vEnd, vLookNorthEast, vLookEast));
    track.m_keys.m_arrItems.push_back(MakeCameraTrackKey(120, 1, vEnd, vEnd, vLookEast, vLookEast));
    // The flight starts from black.
    track.m_keys.m_arrItems[0].m_afOverlay[3] = 1.0f;
    auto& events = track.m_events.m_arrItems;
    events.push_back(MakeCutsceneEvent("translateCutsceneWestmarch", 5, 55, 1));
    events.push_back(MakeCutsceneEvent("translateCutscenePatrol", 60, 115, 0));
    events.push_back(MakeCutsceneEvent("daytime 64", 0, 0, 0));
    events.push_back(MakeCutsceneEvent("daytimeto 128", 119, 0, 0));
    // A shield and a lamp raised by the patrol ground while the camera passes (cells (3, 3) and (4, 3)).
    for (const auto& [szModel, nCellX] : {std::pair{"\\Shield.vdf", 3u}, std::pair{"\\Lamp.vdf", 4u}}) {
        CCutsceneMeshData mesh = MakeCutsceneEvent(szModel, 10, 110, 0);
        mesh.m_anWords[3] = nCellX;
        mesh.m_anWords[5] = 3;
        events.push_back(mesh);
    }
    track.m_astrNames[0] = "Cutscenes";
    return track;
}

SCameraTrackFile MakeDemoSpeakerTrack()
{
    // Engine units around the speaker's head (the origin), in the speaker's frame: a slow drift past its
    // left shoulder, looking back at it. The file's cut-scene flag lets the track be moved to the speaker;
    // the conversation plays it without a cut-scene.
    const c_VECTOR vFrom{-18.0f, 14.0f, 4.0f, 1.0f}, vTo{-14.0f, 18.0f, 5.0f, 1.0f};
    const c_VECTOR vLook{-0.9f, 0.15f, 0.0f, 0.0f};
    SCameraTrackFile track;
    track.m_nTrackLength = 90;
    track.m_nCutsceneFlag = 1;
    track.m_keys.m_arrItems.push_back(MakeCameraTrackKey(0, 90, vFrom, vTo, vLook, vLook));
    track.m_keys.m_arrItems.push_back(MakeCameraTrackKey(90, 1, vTo, vTo, vLook, vLook));
    return track;
}
