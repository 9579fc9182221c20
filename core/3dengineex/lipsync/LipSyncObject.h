#pragma once
// Lip sync: while a character speaks, its face follows the speech. A CLipSyncObject holds the timed
// viseme keys of one speech, read from the shared data file "LipSync/data.lipsync" in the XACT folder,
// and each frame turns the key under the current time into rotations and offsets of the thirteen face
// bones, as node adjustments for the speaker's animation tree. A change of viseme blends over 66 ms.
// A speech without keys (not in the index, or no data file) mouths a new viseme every 75 ms.
//
// The data file: uint32 N, N index entries of 22 bytes (16-byte name, uint32 offset, uint16 size), and
// key blocks of 9-byte keys (uint32 start ms, uint32 end ms, uint8 viseme). An index that does not fit
// its file, and a key block that lies outside it, are refused with a report.
//
// Threads: main thread only. The index is read once and kept for the process.
#include "3dengineex/MeshManager/AnimationTree.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int VISEME_COUNT = 39;
constexpr int FACE_BONE_COUNT = 13;
constexpr uint32_t VISEME_BLEND_MS = 66;
constexpr uint32_t VISEME_MOUTHING_MS = 75;
constexpr const char* LIP_SYNC_FILE = "LipSync/data.lipsync";

struct SLipSyncEntry {
    std::string strName;
    uint32_t nOffset = 0;
    uint16_t nSize = 0;
};

struct SLipSyncKey {
    uint32_t nStart = 0;
    uint32_t nEnd = 0;
    int32_t nViseme = 0;
};

// Reads the index once per process (a missing file gives an empty index; a damaged one is refused).
void LoadLipSyncIndex();
// Forgets the index, so the next load reads the file again (tests, data reloads).
void ResetLipSyncIndex();
// The first index entry of that speech name (without case), or null.
const SLipSyncEntry* FindLipSyncEntry(const char* szName);
// The label of a viseme ("--", "AE", ...), and the face-bone names in table order.
const char* GetVisemeLabel(int nViseme);
const char* GetFaceBoneName(int nBone);

class CLipSyncObject {
public:
    // Takes the start time now and the speech's keys from the data file.
    explicit CLipSyncObject(const char* szSpeech);

    // The face-bone adjustments for now; once per frame.
    const std::vector<SNodeAdjustment>& Update();
    // The same at a time since the start, in milliseconds.
    const std::vector<SNodeAdjustment>& UpdateAt(uint32_t nElapsedMs);
    // A viseme that replaces the keys (-1: none).
    void SetForcedViseme(int nViseme) { m_nForcedViseme = nViseme; }
    const std::vector<SLipSyncKey>& GetKeys() const { return m_arrKeys; }
    int GetShownViseme() const { return m_nShownViseme; }
    int GetCurrentViseme() const { return m_nCurrentViseme; }
    // Milliseconds of the host counter, cut to 32 bits.
    static uint32_t GetTimeMs();

private:
    int VisemeAt(uint32_t t) const;
    void WritePose(int nViseme);
    void BlendPoses(int nFrom, int nTo, float g);

    uint32_t m_nStartMs = 0;
    std::vector<SLipSyncKey> m_arrKeys;
    std::vector<SNodeAdjustment> m_arrAdjustments;
    int m_nCurrentViseme = 0;
    uint32_t m_nElapsedMs = 0;
    int m_nShownViseme = 0;
    uint32_t m_nTransitionStart = 0;
    int m_nForcedViseme = -1;
};
