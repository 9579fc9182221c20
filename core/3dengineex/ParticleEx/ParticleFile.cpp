/*
 * Converts a particle file image into records in memory and back, with a single description of the
 * layout for both directions. The Visit templates name the fields in file order; handed a
 * CParticleReader they fill a record, handed a CParticleWriter they append the same fields, so the
 * order of the calls in them is the file format. The revision comes from the first word of the
 * image and is fixed when the reader or writer is made, since it decides which fields exist. A
 * failed read sets a flag in the reader that stays set, which lets the Visit templates run without
 * checks and leaves the result to be asked once at the end.
 */
#include "3dengineex/ParticleEx/ParticleFile.h"

#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Bytes a string, a string list or an array takes at the least: its count word.
constexpr size_t COUNT_BYTES = 4;
// Key points are skipped undecoded, so only their stored size matters: it bounds the count and
// gives the distance to skip.
constexpr size_t CURVE_POINT_BYTES = 20;

// Reads the file image; a read past the end fails, leaves its field as it was and stops everything after.
class CParticleReader {
public:
    // The bytes are not copied, so the buffer has to outlive the reader.
    CParticleReader(const uint8_t* pData, size_t nSize, int nRevision) : m_pData(pData), m_nSize(nSize), m_nRevision(nRevision) {}

    int Revision() const { return m_nRevision; }
    bool IsOk() const { return m_bOk; }
    size_t Left() const { return m_nSize - m_nPos; }

    void Int(int32_t& n)
    {
        // Take has already moved the position past the word, hence the step back by 4.
        if (Take(4))
            n = int32_t(LoadLE32(m_pData + m_nPos - 4));
    }
    void Float(float& f)
    {
        if (!Take(4))
            return;
        const uint32_t nBits = LoadLE32(m_pData + m_nPos - 4);
        // The bits are copied unchanged rather than converted, so a value survives reading and
        // writing exactly.
        std::memcpy(&f, &nBits, 4);
    }
    void Byte(uint8_t& n)
    {
        if (Take(1))
            n = m_pData[m_nPos - 1];
    }
    template <size_t N>
    void Ints(int32_t (&an)[N])
    {
        for (int32_t& n : an)
            Int(n);
    }
    template <size_t N>
    void Floats(float (&af)[N])
    {
        for (float& f : af)
            Float(f);
    }
    void Str(std::string& str)
    {
        int32_t n = 0;
        Int(n);
        // A length of zero or below is an empty string and no failure; after a failed read the old
        // text stays.
        if (n < 1 || !m_bOk) {
            if (m_bOk)
                str.clear();
            return;
        }
        if (!Take(size_t(n)))
            return;
        str.assign(reinterpret_cast<const char*>(m_pData + m_nPos - size_t(n)), size_t(n));
    }
    void StrList(std::vector<std::string>& arr)
    {
        int32_t nCount = 0;
        // Each string takes at least its length word, so checking the count first keeps a damaged
        // one from causing a huge allocation.
        if (!Count(nCount, COUNT_BYTES))
            return;
        arr.assign(size_t(nCount), std::string());
        for (std::string& str : arr)
            Str(str);
    }
    void FloatArray(std::vector<float>& arr)
    {
        int32_t nCount = 0;
        if (!Count(nCount, 4))
            return;
        arr.resize(size_t(nCount));
        for (float& f : arr)
            Float(f);
    }
    // A curve: its key points are authoring data and are dropped; its name is kept.
    void Curve(std::string& strName)
    {
        int32_t nCount = 0;
        // Count has limited nCount to what the remaining bytes can hold, so the product cannot
        // overflow.
        if (Count(nCount, CURVE_POINT_BYTES) && Take(size_t(nCount) * CURVE_POINT_BYTES))
            Str(strName);
    }
    // From revision 1 the constant is stored beside the samples. Revision 0 has an unused word
    // there and tells constants apart by the conversion words, which follow after all the tables.
    void Table(SValueTable& table)
    {
        FloatArray(table.arrSamples);
        if (m_nRevision >= 1) {
            Byte(table.bConstant);
            Float(table.fConstant);
        } else {
            int32_t nIgnored = 0;
            Int(nIgnored);
        }
    }
    // Used for revision 0 only: a nonzero word turns the table into a constant holding its first
    // value. That value must be taken before the samples are cleared, or the constant would become
    // 0.
    void Conversion(SValueTable& table)
    {
        int32_t nConvert = 0;
        Int(nConvert);
        if (!nConvert)
            return;
        table.fConstant = table.First();
        table.arrSamples.clear();
        table.bConstant = 1;
    }
    // An array's count and growth step; the count is bounded by the bytes left.
    bool Count(int32_t& nCount, size_t nElementBytes)
    {
        // The growth step is read only to move past it.
        int32_t nGrowBy = 0;
        Int(nCount);
        Int(nGrowBy);
        // Dividing the bytes left avoids overflow in a multiplication: with 50 bytes left and 20
        // per element, a count of 2 passes and 3 fails.
        if (m_bOk && (nCount < 0 || size_t(nCount) > Left() / nElementBytes))
            m_bOk = false;
        return m_bOk;
    }
    // A record list's count: each record takes at least a word.
    bool ListCount(int32_t& nCount)
    {
        Int(nCount);
        if (m_bOk && (nCount < 0 || size_t(nCount) > Left() / COUNT_BYTES))
            m_bOk = false;
        return m_bOk;
    }

private:
    // Every read goes through here. The size is compared with what is left instead of adding it to
    // the position, which could wrap; the position therefore never passes the end and Left never
    // underflows. Once a read has failed, smaller reads that would still fit fail too, so no field
    // is filled from a shifted place.
    bool Take(size_t n)
    {
        if (!m_bOk || n > Left()) {
            m_bOk = false;
            return false;
        }
        m_nPos += n;
        return true;
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    int m_nRevision;
    bool m_bOk = true;
};

// Writes the stored form in the reader's order.
class CParticleWriter {
public:
    explicit CParticleWriter(int nRevision) : m_nRevision(nRevision) {}

    int Revision() const { return m_nRevision; }
    std::vector<uint8_t>& Bytes() { return m_arrBytes; }

    void Int(const int32_t& n) { Word(uint32_t(n)); }
    void Float(const float& f)
    {
        uint32_t nBits = 0;
        std::memcpy(&nBits, &f, 4);
        Word(nBits);
    }
    void Byte(const uint8_t& n) { m_arrBytes.push_back(n); }
    template <size_t N>
    void Ints(const int32_t (&an)[N])
    {
        for (int32_t n : an)
            Int(n);
    }
    template <size_t N>
    void Floats(const float (&af)[N])
    {
        for (float f : af)
            Float(f);
    }
    void Str(const std::string& str)
    {
        Int(int32_t(str.size()));
        m_arrBytes.insert(m_arrBytes.end(), str.begin(), str.end());
    }
    void StrList(const std::vector<std::string>& arr)
    {
        Int(int32_t(arr.size()));
        // Stands for the growth step, which the reader's Count expects after every array count;
        // record lists have no such word.
        Int(-1);
        for (const std::string& str : arr)
            Str(str);
    }
    void FloatArray(const std::vector<float>& arr)
    {
        Int(int32_t(arr.size()));
        Int(-1);
        for (float f : arr)
            Float(f);
    }
    // Zero points, a growth step and the name. As reading drops the key points, a file that is
    // read and written again no longer has them.
    void Curve(const std::string& strName)
    {
        Int(0);
        Int(-1);
        Str(strName);
    }
    // A constant 0.5 in revision 0 becomes count 1, step -1, sample 0.5 and an ignored 0; its
    // later conversion word 1 makes the reader restore the constant. Samples held beside a
    // constant are kept from revision 1 on only.
    void Table(const SValueTable& table)
    {
        if (m_nRevision >= 1) {
            FloatArray(table.arrSamples);
            Byte(table.bConstant);
            Float(table.fConstant);
        } else {
            // Revision 0 keeps a constant as its only sample, turned back by the conversion word.
            FloatArray(table.bConstant ? std::vector<float>{table.fConstant} : table.arrSamples);
            Int(0);
        }
    }
    void Conversion(const SValueTable& table) { Int(table.bConstant ? 1 : 0); }

private:
    void Word(uint32_t n)
    {
        uint8_t bytes[4];
        StoreLE32(bytes, n);
        m_arrBytes.insert(m_arrBytes.end(), bytes, bytes + 4);
    }

    int m_nRevision;
    std::vector<uint8_t> m_arrBytes;
};

// Curves and tables of a record (all curves first), revision 0's conversion words, then the fixed flags.
// Revision 0 has no light-intensity pair (tables 28, 29, fixed flag 14) in emitter definitions.
template <class IO, class Names, class Tables, class Fixed>
void VisitTables(IO& io, Names& names, Tables& tables, Fixed& fixed, bool bLightIntensity)
{
    // The tables must arrive as a built-in array: extent_v gives 0 for other class types, and
    // every loop below would then do nothing.
    constexpr int nTables = int(std::extent_v<Tables>);
    const bool bSkip = bLightIntensity && io.Revision() == 0;
    auto present = [bSkip](int i) { return !bSkip || (i != 28 && i != 29); };
    for (int i = 0; i < nTables; ++i)
        if (present(i))
            io.Curve(names[i]);
    for (int i = 0; i < nTables; ++i)
        if (present(i))
            io.Table(tables[i]);
    if (io.Revision() == 0)
        for (int i = 0; i < nTables; ++i)
            if (present(i))
                io.Conversion(tables[i]);
    // One fixed flag serves two neighbouring tables, so flag 14 belongs to tables 28 and 29 and is
    // skipped with them.
    for (int j = 0; j < nTables / 2; ++j)
        if (!bSkip || j != 14)
            io.Int(fixed[j]);
}

// The light type exists from revision 2; reading an older file leaves it at the record's default,
// and writing one drops it. The reader binds each field by reference, so a field's type must match
// the call exactly.
template <class IO, class E>
void VisitEmiter(IO& io, E& e)
{
    io.Str(e.strName), io.Str(e.strSecondName), io.Float(e.fCycleTime), io.Int(e.nPlacement);
    io.StrList(e.arrLocatorNames), io.Int(e.nShape), io.Float(e.fSpawnDistance), io.Ints(e.anKept8);
    io.Int(e.nBoxFaces), io.Ints(e.anKept16), io.Str(e.strBitmap), io.Int(e.bBitmapInverted);
    io.Int(e.bBitmapColours), io.Int(e.bYawFollowsCamera), io.Int(e.bPitchFollowsCamera), io.Int(e.bFaceCamera);
    io.Int(e.bOnTerrain), io.Int(e.bAboveTerrain), io.Ints(e.anKept26), io.Int(e.bLight);
    if (io.Revision() >= 2)
        io.Int(e.nLightType);
    io.Float(e.fLightInnerRange), io.Ints(e.anKept32), io.Float(e.fMotionSpeed), io.Ints(e.anKept37);
    io.Int(e.bBeamFromEffect), io.Int(e.bAtTarget), io.Int(e.bFixedSeed), io.Int(e.nSeedOffset);
    io.Float(e.fShakeStrength), io.Float(e.fShakeTime), io.Ints(e.abOwnRandoms);
    VisitTables(io, e.arrCurveNames, e.arrTables, e.abFixed, true);
    io.Int(e.nEmiterFlags);
}

// Has no revision branch of its own; differences between revisions arise only inside VisitTables,
// which skips no table here.
template <class IO, class P>
void VisitParticle(IO& io, P& p)
{
    io.Str(p.strName), io.Str(p.strSecondName), io.Float(p.fLife), io.Int(p.nSpace), io.Int(p.nKind);
    io.Str(p.strModel), io.Float(p.fWidth), io.Float(p.fHeight), io.Float(p.fDepthOffset), io.Float(p.fPivot1);
    io.Float(p.fPivot2), io.Int(p.bPivotsScale), io.Float(p.fStripWidth), io.Float(p.fVRepeat);
    io.Int(p.nStripForm), io.StrList(p.arrTextures), io.StrList(p.arrSecondTextures), io.Int(p.nTextureMode);
    io.Int(p.nKept19), io.Int(p.nAtlasColumns), io.Int(p.nAtlasRows), io.Int(p.nFirstFrame), io.Int(p.nLastFrame);
    io.Int(p.nAnimatedFrames), io.Int(p.bRandomFirstFrame), io.Int(p.bPingPong), io.Floats(p.afRect);
    io.Int(p.nBlendGroup), io.Float(p.fShaderParam), io.Int(p.bDistortion), io.Int(p.bUntinted);
    io.Float(p.fFrameRate), io.Int(p.bMirrorU), io.Int(p.bMirrorV), io.Int(p.nColourRandomMode);
    io.Ints(p.abOwnRandoms), io.Int(p.bTableAnimation), io.Float(p.fGravity), io.Float(p.fSpeedFactor);
    io.Float(p.fTurbulence), io.Floats(p.afVelocity), io.Float(p.fWindFactor), io.Ints(p.abMotion);
    io.Ints(p.anKept56);
    VisitTables(io, p.arrCurveNames, p.arrTables, p.abFixed, false);
    io.Int(p.nParticleFlags), io.Int(p.nDrawLayer);
}

template <class IO, class U>
void VisitUse(IO& io, U& u)
{
    io.Str(u.strName), io.Str(u.astrKept[0]), io.Str(u.astrKept[1]), io.Str(u.astrKept[2]);
    io.Int(u.nEmiter), io.Int(u.nParticle), io.Float(u.fStartDelay), io.Int(u.nLoopMode), io.Int(u.nLoopCount);
    io.Float(u.fPause), io.Int(u.bRandomStart), io.Int(u.bHold), io.Int(u.bHitMask), io.Int(u.nSecondMask);
    io.Int(u.bStateDependent), io.Int(u.bKeepParticles), io.Int(u.bStartsSubEmiters);
    io.StrList(u.arrSubEmiters), io.Int(u.bDisabled), io.Int(u.nKept20);
}

// Its words come first because ReadHeaderWords relies on finding them directly after the
// description.
template <class IO, class H>
void VisitHeader(IO& io, H& h)
{
    io.Ints(h.anWords);
    VisitTables(io, h.arrCurveNames, h.arrTables, h.abFixed, false);
    io.Int(h.nLast);
}

// A record list: the count (bounded by the bytes left), then each record made with its defaults and read.
template <class T, class FnVisit>
void ReadList(CParticleReader& reader, std::vector<std::unique_ptr<T>>& arr, FnVisit fnVisit)
{
    // A bad count returns before the clear and leaves the old list. A failure inside a record ends
    // the loop, but that partly read record stays at the end of the list.
    int32_t nCount = 0;
    if (!reader.ListCount(nCount))
        return;
    arr.clear();
    for (int32_t i = 0; i < nCount && reader.IsOk(); ++i) {
        arr.push_back(std::make_unique<T>());
        fnVisit(reader, *arr.back());
    }
}

template <class T, class FnVisit>
void WriteList(CParticleWriter& writer, const std::vector<std::unique_ptr<T>>& arr, FnVisit fnVisit)
{
    writer.Int(int32_t(arr.size()));
    for (const auto& pRecord : arr)
        fnVisit(writer, *pRecord);
}

} // namespace

float SValueTable::First() const
{
    // The constant wins even when samples are present; a table with neither gives 0.
    return bConstant ? fConstant : (arrSamples.empty() ? 0.0f : arrSamples.front());
}

// VisitTables passes over these two tables and their flag in revision 0, so the values set here
// survive the reading; later revisions overwrite them.
CEmiterParams::CEmiterParams()
{
    // Files of revision 0 carry no light intensity: constant 1.0, fixed.
    for (int i : {28, 29}) {
        arrTables[i].bConstant = 1;
        arrTables[i].fConstant = 1.0f;
    }
    abFixed[14] = 1;
}

SParticlesFile::SParticlesFile()
{
    const float afDefault[8] = {-64, -64, 0, 0, 64, 64, 128, 0};
    SetBounds(afDefault);
}

// Stores the box twice, as given and scaled by 40/256: 64 becomes 10 and -64 becomes -10.
void SParticlesFile::SetBounds(const float (&afBox)[8])
{
    for (int i = 0; i < 8; ++i) {
        m_afBounds[i] = afBox[i];
        m_afBounds[8 + i] = afBox[i] * 40.0f / 256.0f;
    }
}

bool SParticlesFile::ReadImage(const uint8_t* pData, size_t nSize)
{
    // The revision is in bytes 2 and 3, high byte first, and anything above 2 is read with the
    // layout of 2: bytes 1 and 5 give 261, then 2. An image under 4 bytes gets 0 here and fails at
    // the first read.
    const int nRevision = nSize >= 4 ? std::min(pData[2] * 256 + pData[3], 2) : 0;
    CParticleReader reader(pData, nSize, nRevision);
    int32_t nVersion = 0;
    reader.Int(nVersion);
    reader.Str(m_strDescription);
    VisitHeader(reader, m_header);
    ReadList(reader, m_arrEmiters, [](CParticleReader& r, CEmiterParams& e) { VisitEmiter(r, e); });
    ReadList(reader, m_arrParticles, [](CParticleReader& r, CParticleParams& p) { VisitParticle(r, p); });
    ReadList(reader, m_arrUses, [](CParticleReader& r, CParticleEmiterParams& u) { VisitUse(r, u); });
    reader.Floats(m_afBounds);
    // On false the object is partly filled: what was read before the failure has new values, the
    // rest keeps its old ones.
    return reader.IsOk();
}

// Gets the header's first three words without building any records. On failure, words that were
// not reached keep the caller's values.
bool SParticlesFile::ReadHeaderWords(const uint8_t* pData, size_t nSize, int32_t (&anWords)[3])
{
    const int nRevision = nSize >= 4 ? std::min(pData[2] * 256 + pData[3], 2) : 0;
    CParticleReader reader(pData, nSize, nRevision);
    int32_t nVersion = 0;
    std::string strDescription;
    reader.Int(nVersion);
    reader.Str(strDescription);
    for (int32_t& nWord : anWords)
        reader.Int(nWord);
    return reader.IsOk();
}

std::vector<uint8_t> SParticlesFile::Write(int nRevision) const
{
    CParticleWriter writer(nRevision);
    // Places the revision where ReadImage looks for it: 2 gives 0x02000000, stored little-endian
    // as 0, 0, 0, 2.
    writer.Int(int32_t(uint32_t(nRevision & 0xFF) << 24 | uint32_t(nRevision >> 8 & 0xFF) << 16));
    writer.Str(m_strDescription);
    VisitHeader(writer, m_header);
    WriteList(writer, m_arrEmiters, [](CParticleWriter& w, const CEmiterParams& e) { VisitEmiter(w, e); });
    WriteList(writer, m_arrParticles, [](CParticleWriter& w, const CParticleParams& p) { VisitParticle(w, p); });
    WriteList(writer, m_arrUses, [](CParticleWriter& w, const CParticleEmiterParams& u) { VisitUse(w, u); });
    writer.Floats(m_afBounds);
    // Bytes returns a reference, so without the move the whole buffer would be copied; the writer
    // is not used afterwards.
    return std::move(writer.Bytes());
}

