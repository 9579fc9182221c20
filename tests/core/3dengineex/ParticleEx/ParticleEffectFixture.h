#pragma once
// Small particle definitions made in memory, written in the file's stored form and read back (so they are
// ready, as the loader leaves them), and effects run on them.
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"

#include <filesystem>
#include <fstream>
#include <memory>

struct SEffectDeleter {
    void operator()(CParticlesEmiter* p) const { p->Destroy(); }
};
using EffectPtr = std::unique_ptr<CParticlesEmiter, SEffectDeleter>;

// A definition of one emitter, one particle and one use: a point emitter whose pairs are all fixed,
// with a 1 s cycle bursting nBurst particles that live fLife seconds.
inline std::unique_ptr<CParticlesMesh> PointEffectSource(float fBurst = 2.0f, float fLife = 1.0f)
{
    auto pMesh = std::make_unique<CParticlesMesh>("Point.prt");
    auto pEmiter = std::make_unique<CEmiterParams>();
    pEmiter->fCycleTime = 1.0f;
    pEmiter->nShape = SHAPE_POINT;
    for (int j = 0; j < EMITER_TABLES / 2; ++j)
        pEmiter->abFixed[j] = 1;
    const auto Constant = [](SValueTable& t, float f) {
        t.bConstant = 1;
        t.fConstant = f;
    };
    Constant(pEmiter->arrTables[12], fBurst);
    Constant(pEmiter->arrTables[14], 1.0f);
    Constant(pEmiter->arrTables[16], 1.0f);
    Constant(pEmiter->arrTables[18], 1.0f);
    pMesh->m_arrEmiters.push_back(std::move(pEmiter));
    auto pParticle = std::make_unique<CParticleParams>();
    pParticle->fLife = fLife;
    pParticle->nKind = 1;
    pParticle->fSpeedFactor = 0;
    pParticle->nParticleFlags = 0x10;
    pMesh->m_arrParticles.push_back(std::move(pParticle));
    auto pUse = std::make_unique<CParticleEmiterParams>();
    pUse->strName = "Main";
    pUse->nEmiter = 0;
    pUse->nParticle = 0;
    pMesh->m_arrUses.push_back(std::move(pUse));
    return pMesh;
}

// The definition as the loader leaves it: read from its stored form and ready.
inline std::unique_ptr<CParticlesMesh> Loaded(const CParticlesMesh& source)
{
    const std::vector<uint8_t> arrBytes = source.Write(2);
    auto pMesh = std::make_unique<CParticlesMesh>(source.GetFileName().c_str());
    pMesh->Read(arrBytes.data(), arrBytes.size(), true);
    return pMesh;
}

// The point effect's one cycle that does not loop, written in its stored form as a particle file (its
// folders made).
inline void WriteOneCycleEffectFile(const std::filesystem::path& file)
{
    std::unique_ptr<CParticlesMesh> pSource = PointEffectSource();
    pSource->m_header.anWords[0] = 1;
    pSource->m_arrUses[0]->nLoopMode = 0;
    const std::vector<uint8_t> arrBytes = pSource->Write(2);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
}

inline EffectPtr StartEffect(CParticlesMesh& mesh, c_ENTITY* pOwner = nullptr)
{
    EffectPtr pEffect(CParticlesEmiter::Create());
    pEffect->Init(pOwner, &mesh, 0);
    return pEffect;
}

// The particle generator's step, as the test's own reference.
inline int ReferenceDraw(uint32_t& x)
{
    x = x * 214013u + 2531011u;
    return int((x >> 16) & 0x7FFF);
}
