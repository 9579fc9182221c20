/*
 * Moves the face bones of a speaking character in time with a speech. The index of the data file
 * is loaded once and shared; each object looks up its speech there, reads its timed keys and keeps
 * one adjustment per face bone. Every update turns elapsed time into a viseme through VisemeAt,
 * then holds that mouth pose or blends towards it, and returns the same adjustment list rewritten.
 * Poses come from a table built on first use.
 */
#include "3dengineex/lipsync/LipSyncObject.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "platform/clock/HostClock.h"
#include "platform/io/LittleEndian.h"

#include <array>
#include <cstring>
#include <strings.h>

namespace {

// An entry is a name of 16 bytes, a 32-bit offset and a 16-bit size, all little-endian.
constexpr int ENTRY_SIZE = 22;
constexpr int ENTRY_NAME_SIZE = 16;
// A key is a 32-bit start, a 32-bit end and one viseme byte.
constexpr int KEY_SIZE = 9;

// The order must match FACE_BONES below, since the same number indexes the poses, the names and
// the adjustments.
enum EFaceBone {
    JAW_UP, JAW_UP_END, LIP_UP, JAW_DOWN, JAW_DOWN_END, LIP_DOWN, CHIN, LIP_LEFT, LIP_RIGHT, CHEEK_RIGHT, CHEEK_LEFT,
    NOSE_RIGHT, NOSE_LEFT
};

// The names must match the face nodes of the character meshes, spelling included.
const char* const FACE_BONES[FACE_BONE_COUNT] = {"jaw_up",  "jaw_up_end", "lip_up",  "jaw_dawn", "jaw_down_end",
                                                  "lip_down", "chin",      "lip__L",  "lip_R",    "cheek_R",
                                                  "cheek_L",  "nose_R",    "nose_L"};

// The position in this list is the viseme number stored in the keys, and MOUTHS uses the same
// order; a new label needs its row at the same place.
const char* const VISEME_LABELS[VISEME_COUNT] = {
    "--", "AE", "AH", "AO", "AW", "AY", "b", "CH", "d", "DH", "EH", "ER", "EY", "f", "g", "h", "IH", "IY", "j", "k",
    "l",  "m",  "n",  "NG", "OW", "OY", "p", "r",  "s", "SH", "t", "TH", "UH", "UW", "v", "w", "y", "z", "ZH"};

// Rotation about x, y, z in degrees, then offset x, y, z, per face bone.
using FacePose = std::array<std::array<float, 6>, FACE_BONE_COUNT>;

// How a viseme shapes the mouth: jaw opening in degrees, upper and lower lip lift, lip corners spread
// (negative: rounded).
struct SMouth {
    float fJaw, fUpper, fLower, fSpread;
};

// The rows for "AE" and "l" are replaced in Visemes, so changing them here has no effect. Negative
// lips press together, as for "b", "m" and "p".
constexpr SMouth MOUTHS[VISEME_COUNT] = {
    {0, 0, 0, 0},          {4.777f, 0.0153f, 0.0166f, 1}, {6.0f, 0.012f, 0.02f, 0.5f}, {6.5f, 0.01f, 0.022f, -0.6f},
    {5.5f, 0.01f, 0.018f, -0.8f}, {5.0f, 0.012f, 0.016f, 0.8f}, {0, -0.004f, -0.004f, 0}, {2.0f, 0.01f, 0.01f, -0.5f},
    {2.5f, 0.008f, 0.01f, 0.4f}, {2.0f, 0.006f, 0.012f, 0.3f}, {4.0f, 0.012f, 0.015f, 0.9f}, {3.0f, 0.01f, 0.012f, -0.3f},
    {3.5f, 0.012f, 0.014f, 1.0f}, {1.0f, 0.004f, -0.006f, 0.2f}, {3.0f, 0.008f, 0.012f, 0.2f}, {3.5f, 0.01f, 0.014f, 0.3f},
    {3.0f, 0.01f, 0.012f, 0.8f}, {2.0f, 0.01f, 0.01f, 1.1f},   {2.0f, 0.01f, 0.01f, -0.5f}, {3.0f, 0.008f, 0.012f, 0.2f},
    {0, 0.0171f, 0.028f, 1},  {0, -0.005f, -0.005f, 0},       {2.0f, 0.008f, 0.01f, 0.4f}, {2.5f, 0.008f, 0.01f, 0.3f},
    {5.0f, 0.01f, 0.02f, -1.0f}, {5.0f, 0.01f, 0.018f, -0.7f}, {0, -0.005f, -0.005f, 0},  {2.0f, 0.008f, 0.01f, -0.4f},
    {1.5f, 0.008f, 0.008f, 0.7f}, {2.0f, 0.01f, 0.01f, -0.6f}, {2.0f, 0.008f, 0.01f, 0.4f}, {1.5f, 0.006f, 0.012f, 0.3f},
    {4.0f, 0.01f, 0.016f, 0.0f}, {3.0f, 0.01f, 0.014f, -1.1f}, {1.0f, 0.004f, -0.006f, 0.2f}, {2.0f, 0.01f, 0.01f, -1.0f},
    {2.0f, 0.01f, 0.01f, 0.9f},  {1.5f, 0.008f, 0.008f, 0.7f}, {2.0f, 0.01f, 0.01f, -0.6f},
};

constexpr int VISEME_AE = 1;
constexpr int VISEME_L = 20;

FacePose MouthPose(const SMouth& m)
{
    FacePose pose{};
    // Index 2 is the rotation about z and index 4 the offset along y. A jaw of 6 degrees becomes
    // -6 here.
    pose[JAW_DOWN][2] = -m.fJaw;
    pose[LIP_UP][4] = m.fUpper;
    // The lower lip drops by the amount the chin is raised: 0.02 gives -0.02 and +0.02.
    pose[LIP_DOWN][4] = -m.fLower;
    pose[CHIN][4] = m.fLower;
    pose[LIP_LEFT][2] = 0.9033f * m.fSpread;
    pose[LIP_RIGHT][2] = 0.6710f * m.fSpread;
    pose[CHEEK_LEFT][4] = 0.004f * m.fSpread;
    pose[CHEEK_RIGHT][4] = 0.004f * m.fSpread;
    return pose;
}

// The viseme table: shaped from the mouth parameters, with "AE" and "l" as the character rigs were tuned.
const std::array<FacePose, VISEME_COUNT>& Visemes()
{
    static const std::array<FacePose, VISEME_COUNT> s_arrPoses = [] {
        std::array<FacePose, VISEME_COUNT> arrPoses{};
        // Starts at 1, so viseme 0 stays all zero: the mouth at rest.
        for (int v = 1; v < VISEME_COUNT; ++v)
            arrPoses[size_t(v)] = MouthPose(MOUTHS[v]);
        FacePose& ae = arrPoses[VISEME_AE];
        // Clears the generated pose first, so nothing of the MOUTHS row remains.
        ae = FacePose{};
        ae[JAW_DOWN][2] = -4.777f;
        ae[LIP_LEFT][2] = 0.9033f;
        ae[LIP_RIGHT][2] = 0.6710f;
        ae[LIP_UP][4] = 0.01526f;
        ae[LIP_DOWN][4] = -0.01663f;
        ae[CHIN][4] = 0.01654f;
        FacePose& l = arrPoses[VISEME_L];
        l = FacePose{};
        l[LIP_UP][4] = 0.01709f;
        l[LIP_DOWN][4] = -0.02803f;
        l[LIP_LEFT] = {0, 0, 0.9033f, 0.04226f, 0, -0.02418f};
        l[LIP_RIGHT] = {0, 0, 0.6710f, -0.04226f, 0, 0.01366f};
        return arrPoses;
    }();
    return s_arrPoses;
}

struct SLipSyncIndex {
    bool bLoaded = false;
    std::vector<SLipSyncEntry> arrEntries;
};

SLipSyncIndex& Index()
{
    static SLipSyncIndex s_index;
    return s_index;
}

std::string DataFilePath()
{
    return std::string(GetEngineDataRoot()) + "/XACT/Win/" + LIP_SYNC_FILE;
}

// The whole data file, or empty when there is none.
std::vector<uint8_t> ReadDataFile()
{
    std::vector<uint8_t> arrBytes;
    c_MX_FILE* pFile = OpenResourceFile(DataFilePath().c_str(), false, true);
    if (!pFile)
        return arrBytes;
    const int nSize = pFile->GetSize();
    if (nSize > 0) {
        arrBytes.resize(size_t(nSize));
        // A short read counts as no file, so callers never parse half-filled bytes.
        if (pFile->Read(arrBytes.data(), nSize) != nSize)
            arrBytes.clear();
    }
    pFile->Release();
    return arrBytes;
}

}  // namespace

void LoadLipSyncIndex()
{
    SLipSyncIndex& index = Index();
    if (index.bLoaded)
        return;
    // Set before the read, so a missing or bad file is tried once and not again for every speech,
    // until ResetLipSyncIndex.
    index.bLoaded = true;
    const std::vector<uint8_t> arrFile = ReadDataFile();
    if (arrFile.size() < 4)
        return;
    const uint32_t nEntries = LoadLE32(arrFile.data());
    // Multiplied in 64 bits so that a huge count cannot wrap round and pass. 100 entries need 2200
    // bytes after the 4-byte count.
    if (uint64_t(nEntries) * ENTRY_SIZE > arrFile.size() - 4) {
        REPORT_ERROR("Lip-sync index of %u entries does not fit [%s] (%zu bytes) !", nEntries, DataFilePath().c_str(),
                     arrFile.size());
        return;
    }
    for (uint32_t i = 0; i < nEntries; ++i) {
        const uint8_t* p = &arrFile[4 + size_t(i) * ENTRY_SIZE];
        SLipSyncEntry entry;
        // A name of the full 16 characters has no terminating zero, so the length is bounded here.
        entry.strName.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), ENTRY_NAME_SIZE));
        entry.nOffset = LoadLE32(p + ENTRY_NAME_SIZE);
        entry.nSize = LoadLE16(p + ENTRY_NAME_SIZE + 4);
        // Offsets count from the start of the file, not from the end of the index.
        if (uint64_t(entry.nOffset) + entry.nSize > arrFile.size()) {
            REPORT_ERROR("Lip-sync keys of [%s] lie outside [%s] !", entry.strName.c_str(), DataFilePath().c_str());
            // The entry stays in the list but yields no keys, so its speech falls back to the
            // mouthing in VisemeAt.
            entry.nSize = 0;
        }
        index.arrEntries.push_back(entry);
    }
}

void ResetLipSyncIndex()
{
    // Pointers returned earlier by FindLipSyncEntry become invalid here.
    Index() = SLipSyncIndex();
}

const SLipSyncEntry* FindLipSyncEntry(const char* szName)
{
    // Ignores case, and the first of several equal names wins. The pointer refers into the index
    // itself.
    for (const SLipSyncEntry& entry : Index().arrEntries) {
        if (strcasecmp(entry.strName.c_str(), szName) == 0)
            return &entry;
    }
    return nullptr;
}

const char* GetVisemeLabel(int nViseme)
{
    return nViseme >= 0 && nViseme < VISEME_COUNT ? VISEME_LABELS[nViseme] : "";
}

const char* GetFaceBoneName(int nBone)
{
    return nBone >= 0 && nBone < FACE_BONE_COUNT ? FACE_BONES[nBone] : "";
}

uint32_t CLipSyncObject::GetTimeMs()
{
    int64_t nPerSecond = 0;
    // A rate below 1000 would make the divisor below zero, so the tick count serves instead. At
    // 10000000 counts a second, 50000000 counts are 5000 ms.
    if (!GetHostClock().ReadCounterFrequency(nPerSecond) || nPerSecond < 1000)
        return GetHostClock().ReadTickCount();
    return uint32_t(GetHostClock().ReadCounter() / uint64_t(nPerSecond / 1000));
}

CLipSyncObject::CLipSyncObject(const char* szSpeech)
{
    LoadLipSyncIndex();
    // Taken before the keys are read, so the time spent on the file counts as speech time already
    // passed.
    m_nStartMs = GetTimeMs();
    if (const SLipSyncEntry* pEntry = FindLipSyncEntry(szSpeech); pEntry && pEntry->nSize >= KEY_SIZE) {
        const std::vector<uint8_t> arrFile = ReadDataFile();
        // Checked again because the file has been read anew since the index was built.
        if (uint64_t(pEntry->nOffset) + pEntry->nSize <= arrFile.size()) {
            m_arrKeys.reserve(pEntry->nSize / KEY_SIZE + 1u);
            // Only whole keys are taken: 20 bytes give two keys and the last 2 bytes are ignored.
            for (uint32_t k = 0; k + KEY_SIZE <= pEntry->nSize; k += KEY_SIZE) {
                const uint8_t* p = &arrFile[pEntry->nOffset + k];
                // A viseme number outside the table becomes rest, which keeps the pose lookups in
                // range.
                const int nViseme = p[8] < VISEME_COUNT ? p[8] : 0;
                m_arrKeys.push_back({LoadLE32(p), LoadLE32(p + 4), nViseme});
            }
        }
    }
    // One adjustment per bone in enum order, with the name and scale set once; later updates
    // rewrite only rotation and translation.
    for (int b = 0; b < FACE_BONE_COUNT; ++b) {
        SNodeAdjustment adjustment;
        adjustment.strNode = FACE_BONES[b];
        adjustment.values.vScale.w = 1.0f;
        m_arrAdjustments.push_back(adjustment);
    }
}

const std::vector<SNodeAdjustment>& CLipSyncObject::Update()
{
    // The unsigned difference stays right when the millisecond clock wraps.
    return UpdateAt(GetTimeMs() - m_nStartMs);
}

int CLipSyncObject::VisemeAt(uint32_t t) const
{
    // Without keys the mouth runs through all the visemes in turn, each for VISEME_MOUTHING_MS.
    if (m_arrKeys.empty())
        return int((t / VISEME_MOUTHING_MS) % VISEME_COUNT);
    // Rest up to and including the first start and from the last end on. This takes the keys to be
    // in time order.
    if (!(t > m_arrKeys.front().nStart && t < m_arrKeys.back().nEnd))
        return 0;
    for (const SLipSyncKey& key : m_arrKeys) {
        // Both ends count, so a shared boundary belongs to the earlier key: with keys 100..200 and
        // 200..300, t = 200 picks the first. A gap between keys gives rest.
        if (key.nStart <= t && t <= key.nEnd)
            return key.nViseme;
    }
    return 0;
}

const std::vector<SNodeAdjustment>& CLipSyncObject::UpdateAt(uint32_t nElapsedMs)
{
    const uint32_t t = nElapsedMs;
    m_nElapsedMs = t;
    int nViseme = VisemeAt(t);
    // A negative value means nothing is forced; the remainder keeps any other value inside the
    // table.
    if (m_nForcedViseme >= 0)
        nViseme = m_nForcedViseme % VISEME_COUNT;
    m_nCurrentViseme = nViseme;
    if (nViseme == m_nShownViseme) {
        // Moves the start along while a pose is held, so a blend begins at the last update that
        // still showed the old viseme.
        m_nTransitionStart = t;
        WritePose(nViseme);
        return m_arrAdjustments;
    }
    // Runs from the last held pose, not from the change of target, so a target that changes during
    // a blend carries on at the same g. An elapsed time that jumps back wraps to a huge difference
    // and goes straight to the new pose.
    const float g = float(t - m_nTransitionStart) / float(VISEME_BLEND_MS);
    if (g >= 1.0f) {
        m_nShownViseme = nViseme;
        m_nTransitionStart = t;
        WritePose(nViseme);
    } else {
        BlendPoses(m_nShownViseme, nViseme, g);
    }
    return m_arrAdjustments;
}

void CLipSyncObject::WritePose(int nViseme)
{
    // Equal ends make g irrelevant, so this writes the pose exactly.
    BlendPoses(nViseme, nViseme, 0.0f);
}

void CLipSyncObject::BlendPoses(int nFrom, int nTo, float g)
{
    // The numbers are not checked here; both must lie in 0..VISEME_COUNT - 1.
    const FacePose& from = Visemes()[size_t(nFrom)];
    const FacePose& to = Visemes()[size_t(nTo)];
    for (int b = 0; b < FACE_BONE_COUNT; ++b) {
        float v[6];
        // Linear in each value: halfway from rest to "AE" the jaw stands at -2.3885 degrees.
        for (int i = 0; i < 6; ++i)
            v[i] = from[size_t(b)][size_t(i)] + (to[size_t(b)][size_t(i)] - from[size_t(b)][size_t(i)]) * g;
        SAdjustValues& values = m_arrAdjustments[size_t(b)].values;
        values.vRotation = {v[0], v[1], v[2], 0.0f};
        values.vTranslation = {v[3], v[4], v[5], 0.0f};
    }
}
