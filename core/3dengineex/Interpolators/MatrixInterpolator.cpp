/*
 * Reads key matrices from an animation chunk and turns a frame time into a 4x4 matrix. Load
 * empties the object, has ReadKeys fill the key array from either record layout, then repeats the
 * last key and derives the duration. Evaluate wraps the time and answers for both ends of the key
 * range itself; only times strictly inside go to Interpolate, which looks through a small ring of
 * recent results before it searches. The latest result also stays in m_mCurrent.
 */
#include "3dengineex/Interpolators/MatrixInterpolator.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Parser/Parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float SNAP_EPSILON = 0.0001f;
// Reduced times are never negative, so a slot marked -1 cannot match a lookup.
constexpr int32_t EMPTY_CACHE_TIME = -1;

}  // namespace

c_MATRIX_INTERPOLATOR::c_MATRIX_INTERPOLATOR() : m_mCurrent(MathTables().mIdentity)
{
    for (SCacheEntry& entry : m_arrCache)
        entry = {EMPTY_CACHE_TIME, MathTables().mIdentity};
}

void c_MATRIX_INTERPOLATOR::Clear()
{
    // A duration of 0 makes Evaluate return before it indexes the keys, which is what keeps an
    // emptied object from reading an empty array.
    m_nDuration = 0;
    m_keys.SetCount(0);
    // Cached matrices are found by time alone, so results of the old keys must be forgotten before
    // new keys arrive.
    for (SCacheEntry& entry : m_arrCache)
        entry.nTime = EMPTY_CACHE_TIME;
    m_nCacheCursor = 0;
}

bool c_MATRIX_INTERPOLATOR::Load(c_PARSER& parser)
{
    Clear();
    if (!parser.BeginSection(ANIMATION_CHUNK_SECTION)) {
        // Without its chunk the reader stays in the node section: nothing of the node is read as keys.
        REPORT_ERROR(nullptr);
        return false;
    }
    int32_t nVersion = 0;
    parser.GetInt("SelfID", &nVersion, 0);
    m_nVersion = nVersion;
    int32_t nFrames = 0;
    parser.GetInt("NumFrames", &nFrames, 1);
    if (nVersion >= 2)
        REPORT_ERROR("Incompatible version of animation chunk (v:%i) !", nVersion);
    // Fewer than one frame would make the final copy read key -1: such a chunk stays empty.
    const bool bOk = nFrames >= 1 && ReadKeys(parser, nFrames);
    if (nFrames < 1)
        REPORT_ERROR("Animation chunk with %i frames refused !", nFrames);
    // The section is left on success and on refusal alike, so the caller finds the reader back in
    // the node section.
    parser.EndSection();
    if (!bOk) {
        Clear();
        return false;
    }
    m_keys[nFrames] = m_keys[nFrames - 1];
    // The duration is the largest key time rather than the last one, because nothing here checks
    // that the times ascend.
    for (int i = 0; i < nFrames; ++i)
        m_nDuration = std::max(m_nDuration, m_keys[i].nTime);
    return true;
}

bool c_MATRIX_INTERPOLATOR::ReadKeys(c_PARSER& parser, int32_t nFrames)
{
    const int nRecordSize = m_nVersion == 0 ? FRAME_KEY_V0_SIZE : int(sizeof(SFrameKey));
    const int64_t nLength = parser.GetDataLength("FrameData");
    // Both checks come before anything is reserved. The frame limit also keeps the byte counts
    // below within an int: 1048576 records of 68 bytes are 71303168 bytes.
    if (nFrames > ANIMATION_MAX_FRAMES || nLength < int64_t(nFrames) * nRecordSize) {
        REPORT_ERROR("Animation chunk refused: %i frames of %i bytes, %lli bytes of data !", nFrames, nRecordSize,
                     static_cast<long long>(nLength));
        return false;
    }
    if (!m_keys.Reserve(nFrames + 1))
        return false;
    m_keys.SetCount(nFrames + 1);
    // These records have exactly the packed layout of SFrameKey, so they are read straight into
    // the array; version 0 needs the detour below.
    if (m_nVersion != 0)
        return parser.GetData("FrameData", m_keys.GetData(), nFrames * nRecordSize, 1) != 0;

    std::vector<uint8_t> arrRecords(size_t(nFrames) * FRAME_KEY_V0_SIZE);
    if (!parser.GetData("FrameData", arrRecords.data(), int(arrRecords.size()), 1))
        return false;
    for (int i = 0; i < nFrames; ++i) {
        const uint8_t* pRecord = &arrRecords[size_t(i) * FRAME_KEY_V0_SIZE];
        SFrameKey& key = m_keys[i];
        std::memcpy(&key.nTime, pRecord, 4);
        // The fourth value of each stored row is dropped: keys hold only the first three columns.
        for (int nRow = 0; nRow < 4; ++nRow)
            std::memcpy(key.arrRows[nRow], pRecord + 4 + nRow * 16, 12);
    }
    return true;
}

void c_MATRIX_INTERPOLATOR::Expand(const SFrameKey& key, c_MATRIX& out)
{
    for (int nRow = 0; nRow < 4; ++nRow) {
        for (int nColumn = 0; nColumn < 3; ++nColumn)
            out.m[nRow][nColumn] = key.arrRows[nRow][nColumn];
        out.m[nRow][3] = nRow == 3 ? 1.0f : 0.0f;
    }
}

void c_MATRIX_INTERPOLATOR::Evaluate(int32_t nTime, c_MATRIX& out)
{
    if (m_nDuration == 0) {
        out = m_mCurrent;
        return;
    }
    // Clearing the sign bit keeps the remainder from going negative: -1 becomes 2147483647, which
    // a duration of 100 reduces to 47.
    const int32_t t = int32_t(uint32_t(nTime) & 0x7FFFFFFFu) % m_nDuration;
    const int nLast = m_keys.GetCount() - 1;
    c_MATRIX mResult;
    if (m_nVersion == 2) {
        // Keys of that version are not understood: the node keeps the identity.
        REPORT_ERROR(nullptr);
        mResult = MathTables().mIdentity;
    } else if (t <= m_keys[0].nTime) {
        Expand(m_keys[0], mResult);
    } else if (t >= m_keys[nLast].nTime) {
        Expand(m_keys[nLast], mResult);
    } else {
        Interpolate(t, mResult);
    }
    m_mCurrent = mResult;
    out = mResult;
}

void c_MATRIX_INTERPOLATOR::Interpolate(int32_t nTime, c_MATRIX& out)
{
    for (const SCacheEntry& entry : m_arrCache) {
        if (entry.nTime == nTime) {
            out = entry.mMatrix;
            return;
        }
    }
    int nLo = 0;
    int nHi = m_keys.GetCount() - 1;
    // Ends with lo.nTime < nTime <= next.nTime. With keys at 0, 10 and 20, time 10 stops between
    // the first two with a factor of 1, which snaps to the second key.
    while (nHi - nLo > 1) {
        const int nMid = nLo + (nHi - nLo) / 2;
        if (m_keys[nMid].nTime >= nTime)
            nHi = nMid;
        else
            nLo = nMid;
    }
    const SFrameKey& lo = m_keys[nLo];
    const SFrameKey& next = m_keys[nLo + 1];
    if (lo.nTime == next.nTime) {
        Expand(lo, out);
    } else {
        // In 64 bits: keys of a file may lie further apart than a 32-bit difference holds.
        const float x = float(int64_t(nTime) - lo.nTime) / float(int64_t(next.nTime) - lo.nTime);
        if (x < SNAP_EPSILON) {
            Expand(lo, out);
        } else if (std::fabs(x - 1.0f) < SNAP_EPSILON) {
            Expand(next, out);
        } else {
            SFrameKey mixed = lo;
            for (int nRow = 0; nRow < 4; ++nRow) {
                for (int nColumn = 0; nColumn < 3; ++nColumn) {
                    const float fLo = lo.arrRows[nRow][nColumn];
                    mixed.arrRows[nRow][nColumn] = fLo + (next.arrRows[nRow][nColumn] - fLo) * x;
                }
            }
            Expand(mixed, out);
        }
    }
    // The ring overwrites its oldest entry. The 8-bit cursor wraps from 255 to 0 without breaking
    // the slot order, since 256 is a multiple of the four entries.
    SCacheEntry& entry = m_arrCache[m_nCacheCursor % CACHE_ENTRIES];
    entry.nTime = nTime;
    entry.mMatrix = out;
    ++m_nCacheCursor;
}
