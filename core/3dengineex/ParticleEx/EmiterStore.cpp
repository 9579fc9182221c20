// The stored form of running effects: the emitter array with every emitter's state and particles,
// little-endian, field by field. Definition references are not stored; a restored effect points its
// emitters at its definition again by index, and refuses indexes the definition does not have.
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cstring>
#include <type_traits>

namespace {

// More particles than an emitter's 16-bit live count can hold mark a damaged stream.
constexpr int MAX_STORED_PARTICLES = 32767;
constexpr int MAX_STORED_EMITERS = 4096;

class CStoreWriter {
public:
    explicit CStoreWriter(std::vector<uint8_t>& out) : m_out(out) {}
    template <class T>
    void Value(const T& v)
    {
        static_assert(std::is_arithmetic_v<T>);
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        m_out.insert(m_out.end(), p, p + sizeof(T));
    }
    bool Good() const { return true; }

private:
    std::vector<uint8_t>& m_out;
};

class CStoreReader {
public:
    CStoreReader(const uint8_t*& p, const uint8_t* pEnd) : m_p(p), m_pEnd(pEnd) {}
    // A read past the end fails, leaves its field as it was, and fails every later read.
    template <class T>
    void Value(T& v)
    {
        static_assert(std::is_arithmetic_v<T>);
        if (!m_bGood || size_t(m_pEnd - m_p) < sizeof(T)) {
            m_bGood = false;
            return;
        }
        std::memcpy(&v, m_p, sizeof(T));
        m_p += sizeof(T);
    }
    bool Good() const { return m_bGood; }
    void Fail() { m_bGood = false; }

private:
    const uint8_t*& m_p;
    const uint8_t* m_pEnd;
    bool m_bGood = true;
};

template <class S, class T, size_t N>
void Values(S& s, T (&a)[N])
{
    for (T& v : a)
        s.Value(v);
}

template <class S>
void Matrix(S& s, auto& m)
{
    for (auto& row : m.m)
        Values(s, row);
}

// The particle fields after its matrix word.
template <class S, class P>
void ParticleTail(S& s, P& p)
{
    Values(s, p.anRandoms);
    s.Value(p.fOffsetScale);
    s.Value(p.fSizeScale);
    Values(s, p.afVelocity);
    s.Value(p.nVariant);
    s.Value(p.nId);
    s.Value(p.nTint);
    s.Value(p.nFrameAccumulator);
    s.Value(p.nFrame);
    s.Value(p.nAge);
    Values(s, p.afPosition);
    Values(s, p.afAngles);
}

template <class S, class E>
void EmiterHead(S& s, E& e)
{
    s.Value(e.m_nFlags);
    s.Value(e.m_nEmiterIndex);
    s.Value(e.m_nParticleIndex);
    s.Value(e.m_nUseIndex);
    s.Value(e.m_nNextLocator);
    s.Value(e.m_nLocatorSlot);
    s.Value(e.m_nLocatorIndex);
    s.Value(e.m_nStartDelay);
    s.Value(e.m_nCycleLength);
    s.Value(e.m_nMotionPeriod);
    s.Value(e.m_nPause);
    s.Value(e.m_nAllowedCycles);
    Values(s, e.m_anOffsetRandoms);
    Values(s, e.m_anAngleRandoms);
    s.Value(e.m_nEmissionRandom);
    s.Value(e.m_nLightRangeRandom);
    Values(s, e.m_anLightColourRandoms);
    s.Value(e.m_nLightStrengthRandom);
    s.Value(e.m_nSharedColourRandom);
}

template <class S, class E>
void EmiterMiddle(S& s, E& e)
{
    s.Value(e.m_nFaceTablePosition);
    s.Value(e.m_fEmissionScale);
    Values(s, e.m_afBasePosition);
    Values(s, e.m_afBaseAngles);
    s.Value(e.m_nRandom1);
    s.Value(e.m_nRandom2);
    Values(s, e.m_afPosition);
    Values(s, e.m_afAngles);
    s.Value(e.m_nCompletedCycles);
    s.Value(e.m_nCyclePosition);
    s.Value(e.m_nMotionPosition);
    s.Value(e.m_nPauseCountdown);
}

void StoreParticle(CStoreWriter& s, const CParticle& p)
{
    s.Value(p.nLife);
    s.Value(p.nLocalFrame);
    s.Value(p.nFrameSpeed);
    s.Value(p.nFrameCount);
    s.Value(uint32_t(p.pMatrix ? 1 : 0));
    if (p.pMatrix)
        Matrix(s, *p.pMatrix);
    ParticleTail(s, p);
}

// A particle read from the stream, or null when the stream ran short (nothing is kept then).
CParticle* RestoreParticle(CStoreReader& s)
{
    CParticle* p = CParticle::Create();
    if (!p) {
        s.Fail();
        return nullptr;
    }
    uint32_t nHasMatrix = 0;
    s.Value(p->nLife);
    s.Value(p->nLocalFrame);
    s.Value(p->nFrameSpeed);
    s.Value(p->nFrameCount);
    s.Value(nHasMatrix);
    if (nHasMatrix > 1)
        s.Fail();
    c_MATRIX m{};
    if (nHasMatrix == 1) {
        Matrix(s, m);
        if (s.Good() && !p->TakeMatrix(m))
            s.Fail();
    }
    ParticleTail(s, *p);
    if (!s.Good()) {
        CParticle::Destroy(p);
        return nullptr;
    }
    return p;
}

} // namespace

void CEmiter::Store(std::vector<uint8_t>& out) const
{
    CStoreWriter s(out);
    EmiterHead(s, *this);
    s.Value(uint32_t(m_bHasMatrix ? 1 : 0));
    if (m_bHasMatrix)
        Matrix(s, m_mMatrix);
    s.Value(uint32_t(m_bHasFaceTable ? 1 : 0));
    if (m_bHasFaceTable)
        Values(s, m_anFaceTable);
    EmiterMiddle(s, *this);
    for (const CParticle* p = m_pFirst; p; p = p->pNext) {
        s.Value(uint32_t(1));
        StoreParticle(s, *p);
    }
    s.Value(uint32_t(0));
    s.Value(m_nLiveCount);
    s.Value(m_fAccumulator);
    s.Value(m_nNextParticleId);
}

bool CEmiter::Restore(const uint8_t*& p, const uint8_t* pEnd)
{
    ClearParticles();
    m_pEmiter = nullptr;
    m_pParticle = nullptr;
    m_pUse = nullptr;
    CStoreReader s(p, pEnd);
    EmiterHead(s, *this);
    uint32_t nHasMatrix = 0, nHasFaces = 0;
    s.Value(nHasMatrix);
    if (nHasMatrix == 1)
        Matrix(s, m_mMatrix);
    s.Value(nHasFaces);
    if (nHasFaces == 1)
        Values(s, m_anFaceTable);
    if (nHasMatrix > 1 || nHasFaces > 1)
        s.Fail();
    m_bHasMatrix = nHasMatrix == 1;
    m_bHasFaceTable = nHasFaces == 1;
    EmiterMiddle(s, *this);
    for (;;) {
        uint32_t nMore = 0;
        s.Value(nMore);
        if (!s.Good() || nMore == 0)
            break;
        if (nMore != 1 || m_nLiveCount >= MAX_STORED_PARTICLES) {
            s.Fail();
            break;
        }
        CParticle* pParticle = RestoreParticle(s);
        if (!pParticle)
            break;
        Append(pParticle);
    }
    int16_t nStoredLive = 0;
    s.Value(nStoredLive);
    s.Value(m_fAccumulator);
    s.Value(m_nNextParticleId);
    if (!s.Good() || nStoredLive != m_nLiveCount) {
        ClearParticles();
        return false;
    }
    return true;
}

void CParticlesEmiter::StoreEmiters(std::vector<uint8_t>& out) const
{
    CStoreWriter s(out);
    s.Value(int32_t(m_arrEmiters.size()));
    s.Value(int32_t(-1));
    for (const CEmiter& e : m_arrEmiters)
        e.Store(out);
}

bool CParticlesEmiter::RestoreEmiters(const uint8_t* pData, size_t nSize)
{
    m_arrEmiters.clear();
    const uint8_t* p = pData;
    const uint8_t* pEnd = pData + nSize;
    CStoreReader s(p, pEnd);
    int32_t nCount = 0, nGrowth = 0;
    s.Value(nCount);
    s.Value(nGrowth);
    if (!s.Good() || nCount < 0 || nCount > MAX_STORED_EMITERS) {
        REPORT_ERROR("Stored particle effect has an impossible emitter count %d", nCount);
        return false;
    }
    if (nCount > 0 && (!m_pMesh || !m_pMesh->IsReady())) {
        REPORT_ERROR("Stored particle effect has no loaded definition to bind its emitters to");
        return false;
    }
    m_arrEmiters.resize(size_t(nCount));
    for (int i = 0; i < nCount; ++i) {
        CEmiter& e = m_arrEmiters[size_t(i)];
        if (!e.Restore(p, pEnd)) {
            REPORT_ERROR("Stored particle effect %s is cut short at emitter %d", m_pMesh->GetFileName().c_str(), i);
            m_arrEmiters.clear();
            return false;
        }
        if (!e.Rebind(*m_pMesh)) {
            REPORT_ERROR("Stored emitter %d names emitter use %d of %s, which it does not have", i, e.m_nUseIndex,
                         m_pMesh->GetFileName().c_str());
            m_arrEmiters.clear();
            return false;
        }
        e.m_nPeakCount = e.m_nLiveCount;
        e.ResolveLocator(*this);
    }
    return true;
}
