/*
 * Converts camera tracks between a stream and SCameraTrackFile. Data passes in one fixed order:
 * length, cut-scene flag, origin, keys, events, two names. Reader and writer must agree on it, and
 * for the plain words of a key both go through VisitKeyWords and VisitKeyTail. CTrackReader
 * remembers the first failure and turns later reads into no-ops, so the reading code runs straight
 * through and tests the outcome near the end. CheckKeys then compares neighbouring keys, which is
 * possible only once all of them are read.
 */
#include "gamecore/Graph/CameraTrackFile.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Stream.h"

#include <algorithm>
#include <cstdio>

namespace {

// The 45 words of a key after its three arrays, in file order; Key is CInterpCamera, const or not, and
// visit takes each word (a float or a u32) by reference.
template <class Key, class Visit>
void VisitKeyWords(Key& key, Visit&& visit)
{
    // Reading and writing both follow this order, so moving a line changes the layout for both,
    // and existing files would load with values in the wrong fields.
    visit(key.m_bHoldAfter);
    visit(key.m_bHoldBefore);
    visit(key.m_fEffectLevel);
    visit(key.m_nEffectMode);
    for (auto& f : key.m_afEffectA)
        visit(f);
    for (auto& f : key.m_afOverlay)
        visit(f);
    visit(key.m_fDistortA);
    visit(key.m_fDistortB);
    for (auto& f : key.m_afMode3A)
        visit(f);
    // The weight comes before the value in the file.
    visit(key.m_fMode3Weight);
    visit(key.m_fMode3B);
    visit(key.m_fMode3C);
    for (auto& f : key.m_afMode3D)
        visit(f);
    for (auto& f : key.m_afEffectTable)
        visit(f);
    visit(key.m_fEffectGateA);
    visit(key.m_fEffectGateB);
    for (auto& f : key.m_afEffectB)
        visit(f);
}

// The four floats that close a key.
template <class Key, class Visit>
void VisitKeyTail(Key& key, Visit&& visit)
{
    visit(key.m_fFovOffset);
    visit(key.m_fFarPlane);
    visit(key.m_fShakeChance);
    visit(key.m_fShakeAmount);
}

// Reads through a latch: after a failure, reads leave their targets as they are. Callers can chain
// reads without testing each one, but must check Ok() before relying on a value.
class CTrackReader {
public:
    explicit CTrackReader(CSStream& stream) : m_stream(stream) {}

    bool Fail(const char* szWhat)
    {
        // Later failures follow from the first, so one damaged file gives one report.
        if (m_bOk)
            REPORT_ERROR("Camera track: %s", szWhat);
        m_bOk = false;
        return false;
    }
    bool Ok() const { return m_bOk; }

    void Word(uint32_t& n)
    {
        if (m_bOk && !m_stream.ReadU32(n))
            Fail("the file ends early");
    }
    void Word(float& f)
    {
        if (m_bOk && !m_stream.ReadF32(f))
            Fail("the file ends early");
    }
    void Vector(c_VECTOR& v)
    {
        Word(v.x);
        Word(v.y);
        Word(v.z);
        Word(v.w);
    }
    void Byte(uint8_t& n)
    {
        if (m_bOk && !m_stream.ReadU8(n))
            Fail("the file ends early");
    }
    void String(CSStringA& str)
    {
        if (m_bOk && !str.Read(m_stream))
            Fail("a name is damaged");
    }
    // Count and growth step of an array; false (reported) when the count is above nMax.
    template <class T>
    bool Header(SStoredArray<T>& array, uint32_t nMax)
    {
        uint32_t nCount = 0;
        Word(nCount);
        Word(array.m_nGrowBy);
        if (m_bOk && nCount > nMax)
            return Fail("an array count is out of bounds");
        if (m_bOk)
            array.m_arrItems.resize(nCount);
        return m_bOk;
    }
    template <class T, class Element>
    void Array(SStoredArray<T>& array, uint32_t nMax, Element&& element)
    {
        if (!Header(array, nMax))
            return;
        // A failure inside an element does not end the loop; the remaining elements pass through
        // without touching the stream, and nested arrays stop at their header.
        for (T& item : array.m_arrItems)
            element(item);
    }

private:
    CSStream& m_stream;
    bool m_bOk = true;
};

class CTrackWriter {
public:
    explicit CTrackWriter(CSStream& stream) : m_stream(stream) {}

    void Word(uint32_t n) { m_stream.WriteU32(n); }
    void Word(float f) { m_stream.WriteF32(f); }
    void Vector(const c_VECTOR& v)
    {
        Word(v.x);
        Word(v.y);
        Word(v.z);
        Word(v.w);
    }
    void String(const CSStringA& str) { str.Write(m_stream); }
    template <class T, class Element>
    void Array(const SStoredArray<T>& array, Element&& element)
    {
        // The cast selects the u32 overload; a bare 64-bit size_t would be ambiguous between u32
        // and float.
        Word(uint32_t(array.m_arrItems.size()));
        Word(array.m_nGrowBy);
        for (const T& item : array.m_arrItems)
            element(item);
    }

private:
    CSStream& m_stream;
};

// WriteCameraTrackFile repeats this order by hand in its key lambda, so a field added here needs
// the same place there.
void ReadKey(CTrackReader& reader, CInterpCamera& key)
{
    reader.Word(key.m_fTime);
    reader.Array(key.m_arrPosition, TRACK_MAX_TICKS, [&](c_VECTOR& v) { reader.Vector(v); });
    reader.Array(key.m_arrDirection, TRACK_MAX_TICKS, [&](c_VECTOR& v) { reader.Vector(v); });
    reader.Array(key.m_arrPauseBits, TRACK_MAX_TICKS, [&](uint8_t& n) { reader.Byte(n); });
    VisitKeyWords(key, [&](auto& word) { reader.Word(word); });
    reader.String(key.m_strEffectTexture1);
    reader.String(key.m_strEffectTexture2);
    VisitKeyTail(key, [&](auto& word) { reader.Word(word); });
}

// Events have no shared visitor: the event lambda in WriteCameraTrackFile must list the same
// fields in the same order.
void ReadEvent(CTrackReader& reader, CCutsceneMeshData& event)
{
    reader.String(event.m_strName);
    reader.Word(event.m_nWord);
    reader.String(event.m_strLocator);
    for (uint32_t& n : event.m_anWords)
        reader.Word(n);
}

// Playback takes element (tick - key time) of a key until the next key's time, and the pause byte of
// that element / 8: every key must hold them all (the last key at least its first).
bool CheckKeys(CTrackReader& reader, const std::vector<CInterpCamera>& arrKeys)
{
    if (arrKeys.empty())
        return reader.Fail("the track has no key");
    for (size_t i = 0; i < arrKeys.size(); ++i) {
        const CInterpCamera& key = arrKeys[i];
        double fTicks = 1.0;
        if (i + 1 < arrKeys.size()) {
            const double fSpan = double(arrKeys[i + 1].m_fTime) - double(key.m_fTime);
            // The negated comparison makes a NaN time fail too. Equal times pass and still ask for
            // one element. With keys at times 0, 10 and 25, the first must hold 10 positions and
            // directions, the second 15 and the last 1.
            if (!(fSpan >= 0.0))
                return reader.Fail("the keys are not in time order");
            fTicks = std::max(1.0, fSpan);
        }
        if (double(key.m_arrPosition.m_arrItems.size()) < fTicks ||
            double(key.m_arrDirection.m_arrItems.size()) < fTicks || key.m_arrPauseBits.m_arrItems.empty())
            return reader.Fail("a key holds fewer ticks than its stretch");
    }
    return true;
}

} // namespace

// Unlike ReadCameraTrackFile, this applies no bound to the length and reports nothing; if the
// first read fails, nCutsceneFlag is not touched.
bool ReadCameraTrackHeader(CSStream& stream, uint32_t& nTrackLength, uint32_t& nCutsceneFlag)
{
    return stream.ReadU32(nTrackLength) && stream.ReadU32(nCutsceneFlag);
}

bool ReadCameraTrackFile(CSStream& stream, SCameraTrackFile& track)
{
    CTrackReader reader(stream);
    reader.Word(track.m_nTrackLength);
    // A length beyond what any key can hold would keep a cut-scene running for years of ticks.
    if (reader.Ok() && track.m_nTrackLength > TRACK_MAX_TICKS) {
        char szWhat[64];
        std::snprintf(szWhat, sizeof(szWhat), "the length of %u ticks is out of bounds", track.m_nTrackLength);
        return reader.Fail(szWhat);
    }
    reader.Word(track.m_nCutsceneFlag);
    reader.Vector(track.m_vOrigin);
    reader.Array(track.m_keys, TRACK_MAX_KEYS, [&](CInterpCamera& key) { ReadKey(reader, key); });
    reader.Array(track.m_events, TRACK_MAX_EVENTS, [&](CCutsceneMeshData& event) { ReadEvent(reader, event); });
    reader.String(track.m_astrNames[0]);
    reader.String(track.m_astrNames[1]);
    // CheckKeys needs a completely read track. On false, track may already hold part of the file,
    // so the caller must not use it.
    return reader.Ok() && CheckKeys(reader, track.m_keys.m_arrItems);
}

// Counts are taken from the vector sizes; the TRACK_MAX limits are applied on reading, not here.
bool WriteCameraTrackFile(CSStream& stream, const SCameraTrackFile& track)
{
    CTrackWriter writer(stream);
    writer.Word(track.m_nTrackLength);
    writer.Word(track.m_nCutsceneFlag);
    writer.Vector(track.m_vOrigin);
    writer.Array(track.m_keys, [&](const CInterpCamera& key) {
        writer.Word(key.m_fTime);
        writer.Array(key.m_arrPosition, [&](const c_VECTOR& v) { writer.Vector(v); });
        writer.Array(key.m_arrDirection, [&](const c_VECTOR& v) { writer.Vector(v); });
        // The writer has no byte method, so pause bytes go straight to the stream it wraps, which
        // keeps them in sequence.
        writer.Array(key.m_arrPauseBits, [&](uint8_t n) { stream.WriteU8(n); });
        VisitKeyWords(key, [&](auto word) { writer.Word(word); });
        writer.String(key.m_strEffectTexture1);
        writer.String(key.m_strEffectTexture2);
        VisitKeyTail(key, [&](auto word) { writer.Word(word); });
    });
    writer.Array(track.m_events, [&](const CCutsceneMeshData& event) {
        writer.String(event.m_strName);
        writer.Word(event.m_nWord);
        writer.String(event.m_strLocator);
        for (uint32_t n : event.m_anWords)
            writer.Word(n);
    });
    writer.String(track.m_astrNames[0]);
    writer.String(track.m_astrNames[1]);
    return stream.IsOk();
}
