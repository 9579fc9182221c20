/*
 * Plays camera tracks: the keys of a track file are moved into the game camera, and on each tick
 * the two keys around the current time are blended into one key, which is written to the camera's
 * pose and post-process values. The camera owns the keys, the tick counters and the random state
 * for shakes; this code keeps the last applied key, its pause bit and the statistics.
 * PlayCameraTrack must succeed before advancing has any effect, and StopCameraTrack clears the
 * effects and returns to the saved pose. A track may bring a cut-scene, which starts, ticks and
 * ends with it.
 */
#include "gamecore/Graph/CameraTrack.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/PresentationWorld.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cmath>

namespace {

// One camera unit is 40 engine units: an engine coordinate of 400 becomes 10.
constexpr float ENGINE_TO_CAMERA = 0.025f;

// Bit of the key applied last; StopCameraTrack clears it so that it does not outlive the track.
int s_nTrackPauseBit = 0;
SCameraTrackStats s_stats;
// The key applied last, kept for the whole run like the engine camera it drives.
CInterpCamera s_appliedKey;

// For operations where a missing camera is an error. Those that may run without one, such as
// AdvanceCameraTrack, call GetGameCamera themselves and stay silent.
CGameCamera* TrackCamera(const char* szOperation)
{
    CGameCamera* pCamera = GetGameCamera();
    if (!pCamera)
        REPORT_ERROR("GameCamera: %s without a game camera", szOperation);
    return pCamera;
}

CSStringA TrackPath(const char* szName)
{
    return CSStringA("CameraTracks\\") + szName;
}

// Opens the file as an archive and hands it to read; false when it does not open or read fails.
template <class Read>
bool ReadTrack(const char* szName, Read&& read)
{
    // Tested before the path is built, since TrackPath appends the name unchecked.
    if (!szName)
        return false;
    const CSStringA strPath = TrackPath(szName);
    CSArchiveOnStream archive(new CSWDFile(strPath.GetText(), STREAM_READ));
    // No report is made here for a file that does not open, so callers can probe for a name; a
    // file that opens but fails to read is reported below.
    if (!archive.IsOk())
        return false;
    if (read(archive))
        return true;
    // The reader said what is wrong; this says which track it was.
    REPORT_ERROR("Camera track %s is refused", strPath.GetText());
    return false;
}

// s is not clamped; callers pass 0 to 1.
float Lerp(float a, float b, float s)
{
    return a + s * (b - a);
}

// Blends the elements from nFirst up to but not including nLast; the others keep what out already
// held.
template <size_t N>
void LerpArray(float (&out)[N], const float (&a)[N], const float (&b)[N], float s, size_t nFirst = 0,
               size_t nLast = N)
{
    for (size_t i = nFirst; i < nLast; ++i)
        out[i] = Lerp(a[i], b[i], s);
}

// Every parameter of one key (the other side of a held blend).
void CopyParameters(CInterpCamera& out, const CInterpCamera& key)
{
    out.m_fEffectLevel = key.m_fEffectLevel;
    out.m_nEffectMode = key.m_nEffectMode;
    std::copy(std::begin(key.m_afEffectA), std::end(key.m_afEffectA), out.m_afEffectA);
    std::copy(std::begin(key.m_afOverlay), std::end(key.m_afOverlay), out.m_afOverlay);
    out.m_fDistortA = key.m_fDistortA;
    out.m_fDistortB = key.m_fDistortB;
    out.m_fFovOffset = key.m_fFovOffset;
    out.m_fFarPlane = key.m_fFarPlane;
    std::copy(std::begin(key.m_afMode3A), std::end(key.m_afMode3A), out.m_afMode3A);
    out.m_fMode3B = key.m_fMode3B;
    out.m_fMode3C = key.m_fMode3C;
    std::copy(std::begin(key.m_afMode3D), std::end(key.m_afMode3D), out.m_afMode3D);
    // Derived from the mode, not copied, so that a held mode 3 key shows at full weight and a held
    // key of another mode at none.
    out.m_fMode3Weight = key.m_nEffectMode == 3 ? 1.0f : 0.0f;
    std::copy(std::begin(key.m_afEffectTable), std::end(key.m_afEffectTable), out.m_afEffectTable);
    out.m_fEffectGateA = key.m_fEffectGateA;
    out.m_fEffectGateB = key.m_fEffectGateB;
    std::copy(std::begin(key.m_afEffectB), std::end(key.m_afEffectB), out.m_afEffectB);
    out.m_strEffectTexture1 = key.m_strEffectTexture1;
    out.m_strEffectTexture2 = key.m_strEffectTexture2;
}

// Only one side in mode 3: its values fade with weight w.
void BlendOneSidedMode3(CInterpCamera& out, const CInterpCamera& key, float w)
{
    // The mode is 3 for the whole span even though the other key has another one; the weight does
    // the fading. With w = 0.75 an m_fMode3B of 0.4 becomes 0.3, while the two arrays are taken
    // over unscaled.
    out.m_nEffectMode = 3;
    std::copy(std::begin(key.m_afMode3A), std::end(key.m_afMode3A), out.m_afMode3A);
    std::copy(std::begin(key.m_afMode3D), std::end(key.m_afMode3D), out.m_afMode3D);
    out.m_fMode3B = key.m_fMode3B * w;
    out.m_fMode3C = key.m_fMode3C * w;
    out.m_fMode3Weight = w;
    out.m_strEffectTexture1 = key.m_strEffectTexture1;
}

// out is reused from frame to frame, so whatever is skipped below keeps its value from an earlier
// blend.
void BlendParameters(CInterpCamera& out, const CInterpCamera& a, const CInterpCamera& b, float s)
{
    out.m_fEffectLevel = Lerp(a.m_fEffectLevel, b.m_fEffectLevel, s);
    out.m_fDistortA = Lerp(a.m_fDistortA, b.m_fDistortA, s);
    out.m_fDistortB = Lerp(a.m_fDistortB, b.m_fDistortB, s);
    out.m_fFovOffset = Lerp(a.m_fFovOffset, b.m_fFovOffset, s);
    out.m_fFarPlane = Lerp(a.m_fFarPlane, b.m_fFarPlane, s);
    out.m_fEffectGateA = Lerp(a.m_fEffectGateA, b.m_fEffectGateA, s);
    out.m_fEffectGateB = Lerp(a.m_fEffectGateB, b.m_fEffectGateB, s);
    LerpArray(out.m_afEffectA, a.m_afEffectA, b.m_afEffectA, s);
    LerpArray(out.m_afEffectB, a.m_afEffectB, b.m_afEffectB, s);
    LerpArray(out.m_afOverlay, a.m_afOverlay, b.m_afOverlay, s);
    out.m_nEffectMode = a.m_nEffectMode;
    // Each part of the table belongs to one strength value: elements 8 and 9 to m_afEffectA[3], 0
    // to 3 to gate A, 4 to 7 to gate B. A part is blended only while its strength is above 1e-4.
    // The tests read the blended strengths, so they must follow the blends above.
    if (out.m_afEffectA[3] > 1e-4f)
        LerpArray(out.m_afEffectTable, a.m_afEffectTable, b.m_afEffectTable, s, 8, 10);
    if (out.m_fEffectGateA > 1e-4f)
        LerpArray(out.m_afEffectTable, a.m_afEffectTable, b.m_afEffectTable, s, 0, 4);
    if (out.m_fEffectGateB > 1e-4f)
        LerpArray(out.m_afEffectTable, a.m_afEffectTable, b.m_afEffectTable, s, 4, 8);
    // A name cannot be blended: a's texture stays until s reaches 1, then b's takes over.
    out.m_strEffectTexture2 = s < 1.0f ? a.m_strEffectTexture2 : b.m_strEffectTexture2;
    const bool bA3 = a.m_nEffectMode == 3, bB3 = b.m_nEffectMode == 3;
    // With mode 3 on both sides the values blend at full weight; with it on one side only, that
    // side fades out (1 - s) or in (s).
    if (bA3 && bB3) {
        out.m_nEffectMode = 3;
        LerpArray(out.m_afMode3A, a.m_afMode3A, b.m_afMode3A, s);
        out.m_fMode3B = Lerp(a.m_fMode3B, b.m_fMode3B, s);
        out.m_fMode3C = Lerp(a.m_fMode3C, b.m_fMode3C, s);
        out.m_fMode3Weight = 1.0f;
        // Gated like the table parts, by the value blended two lines earlier.
        if (out.m_fMode3C > 1e-4f)
            LerpArray(out.m_afMode3D, a.m_afMode3D, b.m_afMode3D, s);
        out.m_strEffectTexture1 = a.m_strEffectTexture1;
    } else if (bA3) {
        BlendOneSidedMode3(out, a, 1.0f - s);
    } else if (bB3) {
        BlendOneSidedMode3(out, b, s);
    } else {
        out.m_strEffectTexture1 = a.m_strEffectTexture1;
    }
}

// Advances the state and returns a number between about -1 and 1: a step result of 0 gives
// -0.99997, 16383 gives 0 and 32767 gives 1.00003.
float Jitter(uint32_t& nRandomState)
{
    return float(StepRandomState(nRandomState) - 16383) * 2.0f / 32767.0f;
}

// A blended key carries exactly one sample, at index 0, where ApplyCameraKey reads it.
void SetSingle(SStoredArray<c_VECTOR>& array, const c_VECTOR& v)
{
    array.m_arrItems.assign(1, v);
}

// Positions and directions are not interpolated: a key stores one sample per tick from its own
// time on, and the one for t is picked. With keys at 100 and 150, t = 120 takes a's element 20,
// and t = 150 takes b's element 0. A key that is not held therefore needs a sample, in both
// arrays, for each tick up to the next key.
void BlendPose(CInterpCamera& out, const CInterpCamera& a, const CInterpCamera& b, float t, uint32_t& nRandomState)
{
    const int o = int(t - a.m_fTime);
    const int n = int(b.m_fTime - a.m_fTime);
    const bool bEarlier = o < n;
    // A held key stands on its first sample until b's time. It gets no shake and a clear pause
    // bit, and the random state is not advanced.
    if (a.m_bHoldAfter) {
        const CInterpCamera& key = bEarlier ? a : b;
        SetSingle(out.m_arrPosition, key.m_arrPosition.m_arrItems[0]);
        SetSingle(out.m_arrDirection, key.m_arrDirection.m_arrItems[0]);
        out.m_arrPauseBits.m_arrItems.assign(1, 0);
        return;
    }
    const CInterpCamera& key = bEarlier ? a : b;
    const size_t nElement = bEarlier ? size_t(o) : 0;
    c_VECTOR vPosition = key.m_arrPosition.m_arrItems[nElement];
    SetSingle(out.m_arrDirection, key.m_arrDirection.m_arrItems[nElement]);
    out.m_fShakeChance = key.m_fShakeChance;
    out.m_fShakeAmount = key.m_fShakeAmount;
    // Brings the jitter into 0 to 1 and compares it with the chance: a chance of 0.25 shakes about
    // one evaluation in four.
    const float u = (Jitter(nRandomState) + 1.0f) * 0.5f;
    if (out.m_fShakeChance >= u) {
        // Each axis draws its own offset, up to twice the shake amount either way. A shaken
        // evaluation thus uses four random numbers, one without a shake only the first.
        for (float* pValue : {&vPosition.x, &vPosition.y, &vPosition.z})
            *pValue += Jitter(nRandomState) * out.m_fShakeAmount * 2.0f;
    }
    SetSingle(out.m_arrPosition, vPosition);
    // From b's time on, its first bit counts.
    uint8_t nBit = b.m_arrPauseBits.m_arrItems[0] & 1;
    if (bEarlier) {
        const auto& bits = a.m_arrPauseBits.m_arrItems;
        // Bits are packed eight ticks to a byte, lowest first: tick 20 is bit 4 of byte 2. Past
        // the end of the array the last byte is used again, so the array needs at least one byte.
        nBit = (bits[std::min(size_t(o / 8), bits.size() - 1)] >> (o % 8)) & 1;
    }
    out.m_arrPauseBits.m_arrItems.assign(1, nBit);
}

// A key's effect texture: a changed name is kept and handed to the engine camera without its
// "Textures\" folder, which the engine's texture loader adds itself.
void SetCameraEffectTexture(CGameCamera& camera, CSStringA& strKept, const CSStringA& strName,
                            void (c_ENTITY_CAMERA::*pfnSet)(const char*))
{
    // This runs for every applied frame, so an unchanged name, compared without regard to case,
    // must not reach the engine again.
    if (strName.CompareNoCase(strKept.GetText()) == 0)
        return;
    // The full name is kept, folder included, because the next comparison is made against a full
    // name.
    strKept = strName;
    (camera.*pfnSet)(strName.ReplaceNoCase("Textures\\", "").GetText());
}

void ApplyPostProcess(CGameCamera& camera, const CInterpCamera& key)
{
    auto& post = camera.m_post;
    post.m_fDistortA = key.m_fDistortA;
    post.m_fDistortB = key.m_fDistortB;
    post.m_fEffectLevel = key.m_fEffectLevel;
    // Levels up to 1e-4 count as off, the same threshold the blend uses.
    post.m_bEffectOn = key.m_fEffectLevel > 1e-4f;
    post.m_nEffectMode = key.m_nEffectMode;
    std::copy(std::begin(key.m_afMode3A), std::end(key.m_afMode3A), post.m_afMode3A);
    post.m_fMode3B = key.m_fMode3B;
    post.m_fMode3Weight = key.m_fMode3Weight;
    post.m_fMode3C = key.m_fMode3C;
    std::copy(std::begin(key.m_afMode3D), std::end(key.m_afMode3D), post.m_afMode3D);
    std::copy(std::begin(key.m_afEffectA), std::end(key.m_afEffectA), post.m_afEffectA);
    std::copy(std::begin(key.m_afEffectB), std::end(key.m_afEffectB), post.m_afEffectB);
    std::copy(std::begin(key.m_afEffectTable), std::end(key.m_afEffectTable), post.m_afEffectTable);
    post.m_fEffectGateA = key.m_fEffectGateA;
    post.m_fEffectGateB = key.m_fEffectGateB;
    SetCameraEffectTexture(camera, camera.m_strEffectTexture1, key.m_strEffectTexture1,
                           &c_ENTITY_CAMERA::SetPostprocessTexture);
    SetCameraEffectTexture(camera, camera.m_strEffectTexture2, key.m_strEffectTexture2,
                           &c_ENTITY_CAMERA::SetPostprocessTexture2);
    // The offset is added to the current console value, so a change to that value shows while a
    // track plays.
    camera.m_fFov = EngineVars().CameraFov + key.m_fFovOffset;
    // The far plane follows the engine settings; the key's own m_fFarPlane is not applied.
    camera.m_fFar = EngineSettings().m_fViewDistance;
    // Must follow the new field of view and far plane.
    camera.UpdateProjection();
}

// Reads the playing flags, so it must be asked before they are cleared or overwritten.
bool HasCutscene(const CGameCamera& camera)
{
    return camera.m_bTrackPlaying && !camera.m_bTrackNoCutscene;
}

} // namespace

uint32_t PlayCameraTrack(const char* szName, int bNoCutscene, c_VECTOR* pOrigin)
{
    CGameCamera* pCamera = TrackCamera("PlayCameraTrack");
    if (!pCamera)
        return 0;
    // Read into a local first: if the file is refused, a track already playing and its cut-scene
    // go on untouched.
    SCameraTrackFile track;
    if (!ReadTrack(szName, [&](CSArchive& archive) { return ReadCameraTrackFile(archive, track); }))
        return 0;
    // A cut-scene the new track does not replace ends here, so that nothing keeps showing it.
    if (HasCutscene(*pCamera) && bNoCutscene) {
        GetSession().m_bCutscene = 0;
        ClearCutscene();
    }
    // The file's length is unsigned and the camera counts in int, hence the cap at INT32_MAX.
    pCamera->m_nTrackLength = pCamera->m_nTrackTicksLeft = int(std::min<uint32_t>(track.m_nTrackLength, INT32_MAX));
    // Written only on success; after a failed read the caller's value stands.
    if (pOrigin)
        *pOrigin = track.m_vOrigin;
    // Moves the keys out; the events and names stay in the local record for the cut-scene below.
    pCamera->m_Track = std::move(track.m_keys.m_arrItems);
    pCamera->m_bDetached = 1;
    pCamera->m_bGliding = 0;
    pCamera->m_bTrackPaused = 0;
    pCamera->m_bTrackPlaying = 1;
    pCamera->m_bTrackNoCutscene = bNoCutscene;
    pCamera->m_nTrackTick = 0;
    ++s_stats.m_nPlayed;
    if (!bNoCutscene) {
        BuildCutsceneFromTrack(track.m_events.m_arrItems, track.m_astrNames[0]);
        GetSession().m_bCutscene = 1;
    }
    // This is a value from the file, so a track that plays may also return 0.
    return track.m_nCutsceneFlag;
}

// Starts the track without a cut-scene, then rewrites the camera's copy of its keys so that the
// track's origin lies on the object and the path turns with it. The file's data is not changed,
// and playing again reads it afresh.
uint32_t PlayCameraTrackAtObject(const uint8_t arrDirection[3], const char* szName, const int arrPosition[3])
{
    c_VECTOR vOrigin{0, 0, 0, 0};
    const uint32_t nResult = PlayCameraTrack(szName, 1, &vOrigin);
    if (!nResult)
        return 0;
    // A nonzero result means PlayCameraTrack found a camera, so there is no null test.
    CGameCamera& camera = *GetGameCamera();
    const c_VECTOR vObject = WorldToEngine(arrPosition);
    const float P[3] = {vObject.x, vObject.y, vObject.z};
    // The object's turn about the vertical axis (the first byte), then about x and y.
    const float a = float(arrDirection[0]) * PI / 128.0f;
    // A byte covers a full circle in 256 steps: 64 is half of pi, 128 is pi.
    const float p = float(arrDirection[1]) * PI / 128.0f;
    const float r = float(arrDirection[2]) * PI / 128.0f;
    const float Rz[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    const float Rx[3][3] = {{1, 0, 0}, {0, std::cos(p), std::sin(p)}, {0, -std::sin(p), std::cos(p)}};
    const float Ry[3][3] = {{std::cos(r), 0, -std::sin(r)}, {0, 1, 0}, {std::sin(r), 0, std::cos(r)}};
    float R[3][3] = {}, T[3][3] = {};
    // Builds R = Ry * Rx * Rz. Offsets are multiplied as row vectors below, so the turn about y
    // acts first and the one about z last.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                T[i][j] += Ry[i][k] * Rx[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                R[i][j] += T[i][k] * Rz[k][j];
    // Same order as a direction's x, y and z, which are yaw, elevation and roll.
    const float arrTurn[3] = {a, p, r};
    for (CInterpCamera& key : camera.m_Track) {
        for (c_VECTOR& v : key.m_arrPosition.m_arrItems) {
            // Taken relative to the track's origin before turning, so that the origin itself lands
            // exactly on P.
            const float d[3] = {v.x - vOrigin.x, v.y - vOrigin.y, v.z - vOrigin.z};
            v.x = d[0] * R[0][0] + d[1] * R[1][0] + d[2] * R[2][0] + P[0];
            v.y = d[0] * R[0][1] + d[1] * R[1][1] + d[2] * R[2][1] + P[1];
            v.z = d[0] * R[0][2] + d[1] * R[1][2] + d[2] * R[2][2] + P[2];
        }
        for (c_VECTOR& v : key.m_arrDirection.m_arrItems) {
            for (int i = 0; i < 3; ++i) {
                float& fAngle = i == 0 ? v.x : (i == 1 ? v.y : v.z);
                fAngle += arrTurn[i];
                // Only values above a full turn are brought down; negative angles stay as they
                // are.
                while (fAngle > TWO_PI)
                    fAngle -= TWO_PI;
            }
        }
    }
    // Called only now, because until the rewrite is done the keys still describe the path at its
    // original place.
    RefreshCameraFrame(0);
    return nResult;
}

void StopCameraTrack()
{
    CGameCamera* pCamera = TrackCamera("StopCameraTrack");
    if (!pCamera)
        return;
    // Remembered here because the next lines clear the flags it is read from.
    const bool bCutscene = HasCutscene(*pCamera);
    pCamera->m_nTrackTicksLeft = pCamera->m_nTrackTick = pCamera->m_nTrackLength = 0;
    pCamera->m_bTrackPlaying = pCamera->m_bTrackNoCutscene = pCamera->m_bTrackPaused = 0;
    s_nTrackPauseBit = 0;
    SetCameraDetached(0);
    if (bCutscene) {
        GetSession().m_bCutscene = 0;
        ClearCutscene();
    }
    ResetCameraPostProcess();
    int nWidth, nHeight;
    // With no world or level size there is no map to place the camera on, so the saved pose is not
    // restored.
    if (!GetPresentationWorld() || !GetPresentationWorld()->GetLevelSize(nWidth, nHeight))
        return;
    CGameCamera& c = *pCamera;
    std::copy(c.m_vSavedEye, c.m_vSavedEye + 3, c.m_vEye);
    // The saved roll comes back only in follow mode; the map placement takes no roll.
    if (c.m_bFollowMode)
        SetFollowCameraPose(c.m_vSavedFocus[0], c.m_vSavedFocus[1], c.m_vSavedFocus[2], c.m_fSavedDistance,
                            c.m_fSavedYaw, c.m_fSavedPitch, c.m_fSavedRoll);
    else
        PlaceGameCamera(c.m_vSavedFocus[0], c.m_vSavedFocus[1], c.m_fSavedDistance, c.m_fSavedYaw, c.m_fSavedPitch, 0,
                        1);
}

void StopCameraTrackIfPlaying()
{
    // Asks for the camera directly, so calling this without one is not reported.
    const CGameCamera* pCamera = GetGameCamera();
    if (pCamera && pCamera->m_bTrackPlaying)
        StopCameraTrack();
}

// Moves the track to the time the cut-scene reports as remaining. With a length of 300, a
// remainder of 120 gives tick 180, and 400 is clamped to 300, which is tick 0. With no track
// playing nothing moves and the unclamped remainder is returned.
int SeekCameraTrack()
{
    const int nTicksLeft = GetCutsceneTrackRemaining();
    CGameCamera* pCamera = GetGameCamera();
    if (!pCamera || !pCamera->m_bTrackPlaying)
        return nTicksLeft;
    const int nClamped = std::clamp(nTicksLeft, 0, pCamera->m_nTrackLength);
    pCamera->m_nTrackTicksLeft = nClamped;
    pCamera->m_nTrackTick = pCamera->m_nTrackLength - nClamped;
    return nClamped;
}

// Reads the header only, without the keys. The length starts at 0, so a file that does not open
// gives 0.
uint32_t GetCameraTrackLength(const char* szName)
{
    uint32_t nLength = 0, nFlag = 0;
    ReadTrack(szName, [&](CSArchive& archive) { return ReadCameraTrackHeader(archive, nLength, nFlag); });
    return nLength;
}

// A file that does not open gives 0, which a caller cannot tell from a track whose flag is 0.
uint32_t GetCameraTrackCutsceneFlag(const char* szName)
{
    uint32_t nLength = 0, nFlag = 0;
    ReadTrack(szName, [&](CSArchive& archive) { return ReadCameraTrackHeader(archive, nLength, nFlag); });
    return nFlag;
}

bool CameraTrackFileOpens(const char* szName)
{
    // The reader accepts at once, so this tests opening alone and says nothing about the contents.
    return ReadTrack(szName, [](CSArchive&) { return true; });
}

void AdvanceCameraTrack()
{
    CGameCamera* pCamera = GetGameCamera();
    if (!pCamera || !pCamera->m_bTrackPlaying)
        return;
    // Applied before the counters move, so the first call shows tick 0. A paused track is still
    // applied on each call; only its counters stand still.
    ApplyCameraTrackFrame(1, 0);
    if (pCamera->m_nTrackTicksLeft > 0 && !pCamera->m_bTrackPaused) {
        // Gets the tick just shown, before the increment.
        if (!pCamera->m_bTrackNoCutscene)
            TickCutscene(pCamera->m_nTrackTick);
        ++pCamera->m_nTrackTick;
        --pCamera->m_nTrackTicksLeft;
        ++s_stats.m_nTicks;
    }
    // Only a track with a cut-scene ends by itself, in the same call that uses up its last tick.
    // One without stays at its final tick until StopCameraTrack is called.
    if (pCamera->m_nTrackTicksLeft <= 0 && HasCutscene(*pCamera))
        StopCameraTrack();
}

void ApplyCameraTrackFrame(int bApplyPosition, int bOverlayOnly)
{
    CGameCamera* pCamera = TrackCamera("ApplyCameraTrackFrame");
    if (!pCamera)
        return;
    // Writes into the kept key and advances the camera's random state, so applying the same tick
    // twice can shake differently.
    GetCameraTrackValue(pCamera->m_Track, float(pCamera->m_nTrackTick), s_appliedKey, pCamera->m_nRandomState);
    // A track evaluated for the first time without keys leaves the key empty: nothing to apply.
    if (s_appliedKey.m_arrPosition.m_arrItems.empty())
        return;
    const auto& bits = s_appliedKey.m_arrPauseBits.m_arrItems;
    s_nTrackPauseBit = bits.empty() ? 0 : bits[0] & 1;
    ApplyCameraKey(*pCamera, s_appliedKey, bApplyPosition, bOverlayOnly);
}

const SCameraTrackStats& GetCameraTrackStats()
{
    return s_stats;
}

int GetCameraTrackPauseBit()
{
    return s_nTrackPauseBit;
}

// Returns 0 when t lies between two keys and -1 otherwise. Outside the range the first or last key
// is copied whole, with all its samples, of which ApplyCameraKey uses the first. An empty list
// leaves out as it was, and a single key always gives -1.
int GetCameraTrackValue(const std::vector<CInterpCamera>& arrKeys, float t, CInterpCamera& out,
                        uint32_t& nRandomState)
{
    for (size_t i = 0; i + 1 < arrKeys.size(); ++i) {
        // Both ends count as inside, so at the time of a middle key the earlier span wins and is
        // blended at its end.
        if (arrKeys[i].m_fTime <= t && t <= arrKeys[i + 1].m_fTime) {
            BlendCameraKeys(out, arrKeys[i], arrKeys[i + 1], t, nRandomState);
            return 0;
        }
    }
    if (!arrKeys.empty())
        out = t < arrKeys.front().m_fTime ? arrKeys.front() : arrKeys.back();
    return -1;
}

void BlendCameraKeys(CInterpCamera& out, const CInterpCamera& a, const CInterpCamera& b, float t,
                     uint32_t& nRandomState)
{
    out.m_arrPosition.m_arrItems.clear();
    out.m_arrDirection.m_arrItems.clear();
    out.m_arrPauseBits.m_arrItems.clear();
    const float fSpan = b.m_fTime - a.m_fTime;
    // Keys at the same time would divide by zero; s = 1 takes b's side instead. For keys at 100
    // and 150, t = 120 gives s = 0.4.
    const float s = fSpan > 0.0f ? (t - a.m_fTime) / fSpan : 1.0f;
    out.m_fTime = t;
    // Either flag freezes the parameters at a's values until b's time. The pose is held by
    // a.m_bHoldAfter alone, which BlendPose tests itself.
    if (a.m_bHoldAfter || b.m_bHoldBefore)
        CopyParameters(out, s < 1.0f ? a : b);
    else
        BlendParameters(out, a, b, s);
    BlendPose(out, a, b, t, nRandomState);
}

void ApplyCameraKey(CGameCamera& camera, const CInterpCamera& key, int bApplyPosition, int bOverlayOnly)
{
    if (bApplyPosition) {
        const c_VECTOR& p = key.m_arrPosition.m_arrItems[0];
        const c_VECTOR& d = key.m_arrDirection.m_arrItems[0];
        // Position goes first: setting the direction derives the focus from the eye written here.
        SetTrackCameraPosition(p.x, p.y, p.z, p.w);
        SetTrackCameraDirection(d.x, d.y, d.z, d.w);
    }
    // The overlay is applied in every case, and its fourth element doubles as the amount.
    std::copy(std::begin(key.m_afOverlay), std::end(key.m_afOverlay), camera.m_post.m_afOverlay);
    camera.m_post.m_fOverlayAmount = key.m_afOverlay[3];
    if (!bOverlayOnly)
        ApplyPostProcess(camera, key);
}

void SetTrackCameraPosition(float x, float y, float z, float w)
{
    CGameCamera* pCamera = TrackCamera("SetTrackCameraPosition");
    if (!pCamera)
        return;
    // The eye is kept in camera units, while m_vPosition below keeps the engine's: z = 80 gives an
    // eye height of 2.
    const float arrEye[3] = {x * ENGINE_TO_CAMERA, y * ENGINE_TO_CAMERA, z * ENGINE_TO_CAMERA};
    std::copy(arrEye, arrEye + 3, pCamera->m_vEye);
    // Focus and eye coincide at distance 0 until SetTrackCameraDirection moves the focus ahead.
    std::copy(arrEye, arrEye + 3, pCamera->m_vFocus);
    pCamera->m_fDistance = 0.0f;
    pCamera->m_vPosition = c_VECTOR{x, y, z, w};
    pCamera->UpdateView();
}

void SetTrackCameraDirection(float fYaw, float fElevation, float fRoll, float)
{
    CGameCamera* pCamera = TrackCamera("SetTrackCameraDirection");
    if (!pCamera)
        return;
    CGameCamera& camera = *pCamera;
    camera.m_fYaw = fYaw;
    // Camera pitch counts from straight down, so an fElevation of 0 becomes a level half of pi.
    camera.m_fPitch = PI * 0.5f - fElevation;
    camera.m_fRoll = fRoll;
    SetCameraAngles(fYaw, camera.m_fPitch);
    // Keeps the map numbers meaningful: a focus ahead of the eye at its height.
    const float fHeight = camera.m_vEye[2];
    // The eye's height serves as the distance: at height 2, with a level pitch and yaw 0, the
    // focus lies 2 units ahead along +y.
    camera.m_fDistance = fHeight;
    camera.m_vFocus[0] = camera.m_vEye[0] + fHeight * std::sin(camera.m_fPitch) * std::sin(fYaw);
    camera.m_vFocus[1] = camera.m_vEye[1] + fHeight * std::sin(camera.m_fPitch) * std::cos(fYaw);
    camera.m_vFocus[2] = fHeight;
    // Needed for the roll, which SetCameraAngles is not given; the view is rebuilt after it.
    OrientationFromAngles(fYaw, fElevation, fRoll, camera.m_vDirection, camera.m_vUp);
    camera.UpdateView();
}

// Switches the effects off by their levels, weights and gates. The tables, the overlay values and
// the mode 3 arrays keep their last contents.
void ResetCameraPostProcess()
{
    CGameCamera* pCamera = TrackCamera("ResetCameraPostProcess");
    if (!pCamera)
        return;
    auto& post = pCamera->m_post;
    post.m_fOverlayAmount = 0.0f;
    post.m_fDistortA = post.m_fDistortB = 0.0f;
    post.m_fEffectLevel = 0.0f;
    post.m_bEffectOn = 0;
    post.m_nEffectMode = 0;
    std::fill(std::begin(post.m_afEffectA), std::end(post.m_afEffectA), 0.0f);
    post.m_fMode3Weight = 0.0f;
    post.m_fEffectGateA = post.m_fEffectGateB = 0.0f;
    // Goes through the helper so that the kept name changes with the engine's. Otherwise a later
    // track with the same texture would be taken as unchanged and not set.
    SetCameraEffectTexture(*pCamera, pCamera->m_strEffectTexture1, CSStringA(""),
                           &c_ENTITY_CAMERA::SetPostprocessTexture);
    SetCameraEffectTexture(*pCamera, pCamera->m_strEffectTexture2, CSStringA(""),
                           &c_ENTITY_CAMERA::SetPostprocessTexture2);
    // Drops the offset the last key had added.
    pCamera->m_fFov = EngineVars().CameraFov;
    pCamera->m_fFar = EngineSettings().m_fViewDistance;
    pCamera->UpdateProjection();
}
