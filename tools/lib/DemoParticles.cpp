#include "tools/lib/DemoParticles.h"

#include "3dengineex/ParticleEx/ParticleFile.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "tools/lib/DdsWriter.h"

#include <algorithm>
#include <cmath>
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
    int nSpace;        // 1: particles keep world positions (trails stay behind a moving effect)
    float fSize;       // quad size in squares (pixels for interface effects)
    int nInterface;    // interface width and height in pixels of a screen-space effect; 0 for world effects
    bool bMark = false; // also leaves a dark mark laid onto the ground where it burns
    // A glow adds its colour to the screen's, so its disc is premultiplied: colour and alpha fade to black
    // at the rim together (a white texel adds white whatever its alpha says, and a disc white to its
    // edges shows as a pale square). A puff is blended over the screen instead, shaped by its alpha alone,
    // as smoke hides what lies behind it. An arrow is a glow that points where the effect is turned (its
    // particles unturned). A map sign is a disc in its colour inside a dark ring, blended over the map as a
    // puff is, so that it reads on grass, water and roofs alike (a glow adds too little to a bright map).
    enum ELook { GLOW, PUFF, SIGN_ARROW, SIGN_DISC } eLook = GLOW;
    // Plays one cycle, most particles at its start, and ends (a burst); else it runs for ever.
    bool bOnce = false;
};

constexpr SDemoEffect DEMO_EFFECTS[] = {
    {"Fire.prt", 2, "Particles\\flame.dds", 0.8f, 2.0f, 40.0f, -60.0f, {1.0f, 0.55f, 0.1f}, 1, 1, 0.6f, 0},
    {"Smoke.prt", 1, "Particles\\smoke.dds", 2.5f, 0.5f, 20.0f, -15.0f, {0.4f, 0.4f, 0.4f}, 1, 1, 1.0f, 0, false, SDemoEffect::PUFF},
    // The spell bolt: a string of glowing discs it leaves where it flies, each about the hero's width, so
    // that the bolt shows past him in a view from behind (a ribbon seen along its way is a thin line).
    {"SpellTrail.prt", 0, "Particles\\glow.dds", 0.5f, 4.0f, 10.0f, 0.0f, {0.35f, 0.55f, 1.0f}, 1, 1, 0.9f, 0},
    // Where the spell bolt strikes: a burst of its blue light, wide enough to be seen past the hero.
    {"BoltBurst.prt", 2, "Particles\\glow.dds", 0.5f, 40.0f, 260.0f, 0.0f, {0.35f, 0.55f, 1.0f}, 7, 0, 1.6f, 0, false,
     SDemoEffect::GLOW, true},
    {"Spark.prt", 2, "Particles\\spark.dds", 0.4f, 12.0f, 180.0f, 400.0f, {1.0f, 0.9f, 0.5f}, 7, 0, 0.3f, 0, true},
    {"Rain.prt", 1, "Particles\\drop.dds", 1.2f, 6.0f, 0.0f, 900.0f, {0.6f, 0.7f, 0.9f}, 7, 0, 0.2f, 0},
    // The summoning card as it lies on the ground: a pale violet glow.
    {"SummonGlow.prt", 2, "Particles\\glow.dds", 0.8f, 1.0f, 6.0f, -8.0f, {0.6f, 0.45f, 1.0f}, 1, 0, 0.8f, 0},
    // The light about the hero in the customisation's preview: a warm glow rising from the feet. Each
    // particle is faint: the glow is the sum of the many alive at once.
    {"Interface/CHARACTER_LIGHT.prt", 2, "Particles\\lightglow.dds", 1.6f, 1.0f, 12.0f, -25.0f, {0.12f, 0.09f, 0.05f}, 1, 0, 0.5f, 0},
    // The pointer: a pale gold glow that stays where the pointer is.
    {"Interface/Cursors/Cursor0.prt", 2, "Particles\\glow.dds", 0.3f, 1.0f, 0.0f, 0.0f, {1.0f, 0.9f, 0.6f}, 1, 0, 24.0f, 24},
    // The marks over what a click would act on: blue over someone to talk to, gold over a shop keeper,
    // green over loot that may be taken.
    {"Interface/Markers/Marker3.prt", 2, "Particles\\glow.dds", 0.3f, 1.0f, 0.0f, 0.0f, {0.4f, 0.6f, 1.0f}, 1, 0, 28.0f, 28},
    {"Interface/Markers/Marker11.prt", 2, "Particles\\glow.dds", 0.3f, 1.0f, 0.0f, 0.0f, {1.0f, 0.75f, 0.1f}, 1, 0, 28.0f, 28},
    {"Interface/Markers/Marker20.prt", 2, "Particles\\glow.dds", 0.3f, 1.0f, 0.0f, 0.0f, {0.3f, 1.0f, 0.4f}, 1, 0, 28.0f, 28},
    // The crosshair of a shot or a spell aimed by the camera: a small white glow where it goes.
    {"Interface/Markers/Crosshair.prt", 2, "Particles\\glow.dds", 0.3f, 1.0f, 0.0f, 0.0f, {0.9f, 0.9f, 0.9f}, 1, 0, 24.0f, 24},
    // The map signs: a red disc for sign 0, a blue one for sign 1 (the quest's mark), green and violet ones
    // for the places and the gateways (2 and 3), the hero's gold arrow on the round map and a gold disc for
    // the hero on the quests map.
    {"Interface/MapSigns/MapSign0.prt", 2, "Particles\\mapsign.dds", 0.5f, 0.3f, 0.0f, 0.0f, {1.0f, 0.3f, 0.2f}, 1, 0, 20.0f, 20, false, SDemoEffect::SIGN_DISC},
    {"Interface/MapSigns/MapSign1.prt", 2, "Particles\\mapsign.dds", 0.6f, 0.3f, 0.0f, 0.0f, {0.3f, 0.7f, 1.0f}, 1, 0, 22.0f, 22, false, SDemoEffect::SIGN_DISC},
    {"Interface/MapSigns/MapSign2.prt", 2, "Particles\\mapsign.dds", 0.5f, 0.3f, 0.0f, 0.0f, {0.3f, 0.95f, 0.35f}, 1, 0, 20.0f, 20, false, SDemoEffect::SIGN_DISC},
    {"Interface/MapSigns/MapSign3.prt", 2, "Particles\\mapsign.dds", 0.5f, 0.3f, 0.0f, 0.0f, {0.8f, 0.4f, 1.0f}, 1, 0, 20.0f, 20, false, SDemoEffect::SIGN_DISC},
    {"Interface/MapSigns/MapSignHero.prt", 2, "Particles\\maparrow.dds", 0.1f, 1.0f, 0.0f, 0.0f, {0.5f, 0.4f, 0.12f}, 1, 0, 14.0f, 14, false, SDemoEffect::SIGN_ARROW},
    {"Interface/MapSigns/MapSignHeroQ.prt", 2, "Particles\\mapsign.dds", 0.5f, 0.3f, 0.0f, 0.0f, {1.0f, 0.85f, 0.3f}, 1, 0, 22.0f, 22, false, SDemoEffect::SIGN_DISC},
};

void SetConstant(SValueTable& table, float fValue)
{
    table.bConstant = 1;
    table.fConstant = fValue;
}

// The scorch mark's disc: it is blended, so it has a texture of its own beside its effect's glow.
constexpr const char* MARK_TEXTURE = "Particles\\scorch.dds";

// A scorch mark: a ground particle (kind 4) laid onto the terrain, dark and blended, that fades over
// eight seconds; its own emitter leaves one every three seconds.
void AddGroundMark(SParticlesFile& file)
{
    auto pEmiter = std::make_unique<CEmiterParams>();
    pEmiter->strName = "mark";
    pEmiter->fCycleTime = 1.0f;
    SetConstant(pEmiter->arrTables[12], 1.0f / 90.0f);
    SetConstant(pEmiter->arrTables[16], 1.0f);
    SetConstant(pEmiter->arrTables[18], 1.0f);
    file.m_arrEmiters.push_back(std::move(pEmiter));

    auto pParticle = std::make_unique<CParticleParams>();
    pParticle->strName = "scorch";
    pParticle->fLife = 8.0f;
    pParticle->nKind = 4;
    pParticle->nSpace = 1;
    pParticle->nBlendGroup = 1;
    pParticle->nParticleFlags = 0x04;
    pParticle->fWidth = pParticle->fHeight = 2.0f;
    pParticle->fVRepeat = 1.0f;
    pParticle->fSpeedFactor = 1.0f;
    pParticle->arrTextures = {MARK_TEXTURE};
    for (int c = 0; c < 3; ++c)
        SetConstant(pParticle->arrTables[12 + 2 * c], 0.08f);
    pParticle->arrTables[18].arrSamples = {0.8f, 0.6f, 0.0f};
    file.m_arrParticles.push_back(std::move(pParticle));

    auto pUse = std::make_unique<CParticleEmiterParams>();
    pUse->strName = "mark";
    pUse->nEmiter = int32_t(file.m_arrEmiters.size()) - 1;
    pUse->nParticle = int32_t(file.m_arrParticles.size()) - 1;
    pUse->nLoopMode = 2;
    file.m_arrUses.push_back(std::move(pUse));
}

SParticlesFile MakeEffect(const SDemoEffect& effect)
{
    SParticlesFile file;
    file.m_strDescription = effect.szFile;
    file.m_header.anWords[0] = effect.nInterface ? 1 : 0;
    file.m_header.anWords[1] = file.m_header.anWords[2] = effect.nInterface;
    auto pEmiter = std::make_unique<CEmiterParams>();
    pEmiter->strName = "main";
    pEmiter->fCycleTime = 1.0f;
    pEmiter->nShape = effect.nKind == 7 ? 1 : 0;
    SetConstant(pEmiter->arrTables[12], effect.fRate);
    SetConstant(pEmiter->arrTables[14], effect.fSpeed);
    SetConstant(pEmiter->arrTables[16], 1.0f);
    SetConstant(pEmiter->arrTables[18], 1.0f);
    if (effect.nKind == 1) {
        // Flames and smoke leave in a cone around straight up: any yaw, pitch 40 to 64.
        SetConstant(pEmiter->arrTables[38], 256.0f);
        SetConstant(pEmiter->arrTables[40], 40.0f);
        SetConstant(pEmiter->arrTables[42], 64.0f);
    }
    // The emission rate rises over the cycle: a table with a sample per step of the 1-second cycle (a
    // constant would be a burst at the cycle's start). An arrow emits steadily, to show from its first step;
    // a burst emits most at once and dies down.
    for (int i = 0; i <= 30; ++i) {
        const float fShare = effect.bOnce ? float(30 - i) / 30.0f : float(i) / 30.0f;
        pEmiter->arrTables[12].arrSamples.push_back(effect.eLook == SDemoEffect::SIGN_ARROW ? effect.fRate
                                                                                         : effect.fRate * fShare);
    }
    pEmiter->arrTables[12].bConstant = 0;
    file.m_arrEmiters.push_back(std::move(pEmiter));

    auto pParticle = std::make_unique<CParticleParams>();
    pParticle->strName = "particle";
    pParticle->fLife = effect.fLife;
    pParticle->nKind = effect.nKind;
    pParticle->nSpace = effect.nSpace;
    pParticle->nBlendGroup = effect.eLook == SDemoEffect::PUFF || effect.eLook == SDemoEffect::SIGN_DISC ? 1 : 0;
    // Uniform size: the emitter's size pair alone scales the quads; an arrow turns with its effect only.
    pParticle->nParticleFlags = effect.eLook == SDemoEffect::SIGN_ARROW ? PF_UNIFORM_SIZE | PF_STATIC_ANGLES : PF_UNIFORM_SIZE;
    pParticle->fWidth = pParticle->fHeight = effect.fSize;
    pParticle->fStripWidth = effect.fSize;
    pParticle->fVRepeat = 1.0f;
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
    pUse->nLoopMode = effect.bOnce ? 0 : 2;
    file.m_arrUses.push_back(std::move(pUse));
    if (effect.bMark)
        AddGroundMark(file);
    return file;
}

// A disc that fades from its centre to its rim, as the share of each of 32 x 32 texels it covers.
float DiscCoverage(uint32_t x, uint32_t y)
{
    const float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
    const float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
    return f * f;
}

// A white disc whose alpha is that coverage; the particles' colour tables tint it.
std::vector<uint8_t> SoftDiscTexture()
{
    return BuildTexelDds(32, 32, [](int x, int y) {
        return uint32_t(std::lround(DiscCoverage(uint32_t(x), uint32_t(y)) * 255.0f)) << 24 | 0x00FFFFFF;
    });
}

// The coverage of an arrow pointing down a texture of 32 texels (towards its last rows), soft-edged:
// 13 texels to each side at the top (row 3), none at the tip (row 29).
float ArrowCoverage(uint32_t x, uint32_t y)
{
    const float fRow = (float(y) + 0.5f - 3.0f) / 26.0f;
    if (fRow < 0.0f || fRow > 1.0f)
        return 0.0f;
    return std::clamp(13.0f * (1.0f - fRow) - std::fabs(float(x) + 0.5f - 16.0f), 0.0f, 1.0f);
}

// A 32-texel white shape of the coverage, premultiplied: colour and alpha both the coverage.
std::vector<uint8_t> PremultipliedTexture(float (*pfnCoverage)(uint32_t, uint32_t))
{
    return BuildTexelDds(32, 32, [pfnCoverage](int x, int y) {
        const uint32_t n = uint32_t(std::lround(pfnCoverage(uint32_t(x), uint32_t(y)) * 255.0f));
        return n << 24 | n << 16 | n << 8 | n;
    });
}

// A map sign: white inside, a dark ring round it, opaque to a soft rim (the particles' colour tints the
// white, the ring stays dark).
std::vector<uint8_t> SignDiscTexture()
{
    return BuildTexelDds(32, 32, [](int x, int y) {
        const float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const uint32_t nAlpha = uint32_t(std::lround(std::clamp((0.95f - r) / 0.08f, 0.0f, 1.0f) * 255.0f));
        const uint32_t nGrey = r < 0.62f ? 0xFF : 0x28;
        return nAlpha << 24 | nGrey << 16 | nGrey << 8 | nGrey;
    });
}

// A texture's file name without the folder its effects name it by.
std::string BareName(const std::string& strTexture)
{
    return strTexture.substr(strTexture.rfind('\\') + 1);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& arrBytes, std::string& strError)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    if (!out)
        strError = path.string();
    return bool(out);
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
    const std::filesystem::path textures = std::filesystem::path(strDataFolder) / "textures" / "Particles";
    std::filesystem::create_directories(textures, error);
    const std::vector<uint8_t> arrDisc = SoftDiscTexture();
    const std::vector<uint8_t> arrLooks[] = {PremultipliedTexture(DiscCoverage), arrDisc,
                                             PremultipliedTexture(ArrowCoverage), SignDiscTexture()};
    if (!WriteFile(textures / BareName(MARK_TEXTURE), arrDisc, strError))
        return false;
    for (const SDemoEffect& effect : DEMO_EFFECTS) {
        std::filesystem::create_directories((folder / effect.szFile).parent_path(), error);
        if (!WriteFile(folder / effect.szFile, MakeEffect(effect).Write(effect.nRevision), strError) ||
            !WriteFile(textures / BareName(effect.szTexture), arrLooks[effect.eLook], strError))
            return false;
    }
    return true;
}
