#pragma once
// Camera track files: a recorded camera flight (one key per stretch of ticks with a position and a
// direction for every tick of that stretch, post-processing values blended between keys) and the event
// list from which the track's cut-scene is built. The reader checks what playback relies on, so a file
// that would make playback read past an array is refused as a whole; the writer writes the same layout.
// No state; any thread.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>
#include <vector>

class CSStream;

// Arrays keep the growth step the file gave them, so a file read and written again is unchanged.
template <class T>
struct SStoredArray {
    std::vector<T> m_arrItems;
    uint32_t m_nGrowBy = 0;
};

// One key of a track. Names follow the engine camera's post-processing fields they drive.
struct CInterpCamera {
    float m_fTime = 0.0f;
    // One element per tick from this key to the next one (engine units; yaw, elevation, roll).
    SStoredArray<c_VECTOR> m_arrPosition;
    SStoredArray<c_VECTOR> m_arrDirection;
    // Bit n of byte n / 8: the world update stands still at that tick.
    SStoredArray<uint8_t> m_arrPauseBits;
    uint32_t m_bHoldAfter = 0;
    uint32_t m_bHoldBefore = 0;
    float m_fEffectLevel = 0.0f;
    uint32_t m_nEffectMode = 0;
    float m_afEffectA[4] = {};
    float m_afOverlay[4] = {};
    float m_fDistortA = 0.0f;
    float m_fDistortB = 0.0f;
    float m_afMode3A[4] = {};
    float m_fMode3B = 0.0f;
    float m_fMode3Weight = 0.0f;
    float m_fMode3C = 0.0f;
    float m_afMode3D[4] = {};
    float m_afEffectTable[10] = {};
    float m_fEffectGateA = 0.0f;
    float m_fEffectGateB = 0.0f;
    float m_afEffectB[8] = {};
    CSStringA m_strEffectTexture1;
    CSStringA m_strEffectTexture2;
    float m_fFovOffset = 0.0f;
    float m_fFarPlane = 0.0f;
    float m_fShakeChance = 0.0f;
    float m_fShakeAmount = 0.0f;
};

// One event of the track's cut-scene: its kind is decided by the name (see CutsceneData.h).
struct CCutsceneMeshData {
    CSStringA m_strName;
    uint32_t m_nWord = 0;
    CSStringA m_strLocator;
    uint32_t m_anWords[13] = {};
};

struct SCameraTrackFile {
    uint32_t m_nTrackLength = 0;
    uint32_t m_nCutsceneFlag = 0;
    c_VECTOR m_vOrigin{0, 0, 0, 0};
    SStoredArray<CInterpCamera> m_keys;
    SStoredArray<CCutsceneMeshData> m_events;
    // The model folder of the events, and the second name that goes with them.
    CSStringA m_astrNames[2];
};

// Largest counts a file may give (keys, elements of a key or ticks of the whole track, events): a damaged
// count is refused before anything is allocated for it.
constexpr uint32_t TRACK_MAX_KEYS = 4096;
constexpr uint32_t TRACK_MAX_TICKS = 1u << 20;
constexpr uint32_t TRACK_MAX_EVENTS = 4096;

// Reads the whole file. False (reported with the reason) when it is truncated, a count is out of bounds,
// it has no key, the keys are not in time order, or a key holds fewer positions, directions or pause
// bytes than the ticks up to the next key (at least one each).
bool ReadCameraTrackFile(CSStream& stream, SCameraTrackFile& track);
// Only the two leading words; false when they cannot be read.
bool ReadCameraTrackHeader(CSStream& stream, uint32_t& nTrackLength, uint32_t& nCutsceneFlag);
// Writes the file; false when the stream failed.
bool WriteCameraTrackFile(CSStream& stream, const SCameraTrackFile& track);
