#include "tools/lib/DemoParticles.h"

#include "3dengineex/ParticleEx/ParticleFile.h"

#include <filesystem>
#include <fstream>

namespace {

struct SDemoEffect {
    const char* szFile;
    int nRevision;
    const char* szTexture;
    float fLife;       // seconds a particle lives
    float fRate;       // particles per step
    float fSpeed;      // start speed pair
    float fGravity;    // world units per second squared
    float afColour[3]; // red, green, blue
    int nKind;         // particle kind
};

constexpr SDemoEffect DEMO_EFFECTS[] = {
    {"Fire.prt", 2, "Particles\\flame.dds", 0.8f, 2.0f, 40.0f, -60.0f, {1.0f, 0.55f, 0.1f}, 1},
    {"Smoke.prt", 1, "Particles\\smoke.dds", 2.5f, 0.5f, 20.0f, -15.0f, {0.4f, 0.4f, 0.4f}, 1},
    {"SpellTrail.prt", 0, "Particles\\glow.dds", 0.6f, 3.0f, 10.0f, 0.0f, {0.3f, 0.5f, 1.0f}, 5},
    {"Spark.prt", 2, "Particles\\spark.dds", 0.4f, 12.0f, 180.0f, 400.0f, {1.0f, 0.9f, 0.5f}, 7},
    {"Rain.prt", 1, "Particles\\drop.dds", 1.2f, 6.0f, 0.0f, 900.0f, {0.6f, 0.7f, 0.9f}, 7},
};

void SetConstant(SValueTable& table, float fValue)
{
    table.bConstant = 1;
    table.fConstant = fValue;
}

SParticlesFile MakeEffect(const SDemoEffect& effect)
{
    SParticlesFile file;
    file.m_strDescription = effect.szFile;
    auto pEmiter = std::make_unique<CEmiterParams>();
    pEmiter->strName = "main";
    pEmiter->fCycleTime = 1.0f;
    pEmiter->nShape = effect.nKind == 7 ? 1 : 0;
    SetConstant(pEmiter->arrTables[12], effect.fRate);
    SetConstant(pEmiter->arrTables[14], effect.fSpeed);
    SetConstant(pEmiter->arrTables[16], 1.0f);
    SetConstant(pEmiter->arrTables[18], 1.0f);
    // The emission rate rises over the cycle: a table with a sample per step of the 1-second cycle.
    for (int i = 0; i <= 30; ++i)
        pEmiter->arrTables[12].arrSamples.push_back(effect.fRate * float(i) / 30.0f);
    pEmiter->arrTables[12].bConstant = 0;
    file.m_arrEmiters.push_back(std::move(pEmiter));

    auto pParticle = std::make_unique<CParticleParams>();
    pParticle->strName = "particle";
    pParticle->fLife = effect.fLife;
    pParticle->nKind = effect.nKind;
    pParticle->fWidth = pParticle->fHeight = 1.0f;
    pParticle->fGravity = effect.fGravity;
    pParticle->fSpeedFactor = 1.0f;
    pParticle->arrTextures = {effect.szTexture};
    for (int c = 0; c < 3; ++c)
        SetConstant(pParticle->arrTables[12 + 2 * c], effect.afColour[c]);
    // Alpha fades out over the particle's life.
    pParticle->arrTables[18].arrSamples = {1.0f, 0.6f, 0.0f};
    file.m_arrParticles.push_back(std::move(pParticle));

    auto pUse = std::make_unique<CParticleEmiterParams>();
    pUse->strName = "main";
    pUse->nEmiter = 0;
    pUse->nParticle = 0;
    pUse->nLoopMode = 2;
    file.m_arrUses.push_back(std::move(pUse));
    return file;
}

} // namespace

const std::vector<std::string>& DemoParticleNames()
{
    static const std::vector<std::string> s_arrNames = [] {
        std::vector<std::string> arrNames;
        for (const SDemoEffect& effect : DEMO_EFFECTS)
            arrNames.emplace_back(effect.szFile);
        return arrNames;
    }();
    return s_arrNames;
}

bool WriteDemoParticles(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "Particles";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const SDemoEffect& effect : DEMO_EFFECTS) {
        const std::vector<uint8_t> arrBytes = MakeEffect(effect).Write(effect.nRevision);
        const std::filesystem::path path = folder / effect.szFile;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
        if (!out) {
            strError = path.string();
            return false;
        }
    }
    return true;
}
