/*
 * Follows particle definitions from stored bytes to use: read back in three revisions, scaled for
 * the interface, shared through the cache, hit-tested and given textures by a device. SampleEffect
 * supplies a definition and Write turns it into bytes; then either ReadBack reads them from
 * memory, or a test saves them in a temporary folder, mounts it and loads by name. The interface
 * scale, diagnostic switch, log folder and data paths belong to the whole process, so the tests
 * that set them set them again at the end. References to a cached definition must be released
 * before a purge can remove it.
 */
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleImages.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"

#include "../D3DInterface/NullInterfaceFixture.h"
#include "ParticleEffectFixture.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/ParticleEx/MeshParticles.h"
#include "enginecore/Misc/DebugLog.h"
#include "tools/lib/DdsWriter.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>

namespace {

// An effect with one emitter (a constant and a sampled table, light type 3), one particle and one use.
std::unique_ptr<CParticlesMesh> SampleEffect()
{
    auto pMesh = std::make_unique<CParticlesMesh>("Sample.prt");
    pMesh->m_strDescription = "sample";
    auto pEmiter = std::make_unique<CEmiterParams>();
    pEmiter->strName = "spark";
    pEmiter->fCycleTime = 2.5f;
    pEmiter->nLightType = 3;
    pEmiter->fSpawnDistance = 512.0f;
    pEmiter->arrLocatorNames = {"HIT", "CENTER"};
    pEmiter->arrTables[0].arrSamples = {256.0f, 512.0f};
    pEmiter->arrTables[12].bConstant = 1;
    pEmiter->arrTables[12].fConstant = 7.0f;
    pEmiter->arrTables[28].fConstant = 0.5f;
    // abFixed has one flag for two tables, so entry 14 goes with tables 28 and 29. Clearing it
    // lets the revision test tell a stored 0 from the default 1.
    pEmiter->abFixed[14] = 0;
    pEmiter->nEmiterFlags = 0x301;
    pMesh->m_arrEmiters.push_back(std::move(pEmiter));
    auto pParticle = std::make_unique<CParticleParams>();
    pParticle->nKind = 1;
    pParticle->fWidth = 2.0f;
    pParticle->arrTextures = {"spark.dds"};
    pParticle->afVelocity[1] = 256.0f;
    pMesh->m_arrParticles.push_back(std::move(pParticle));
    auto pUse = std::make_unique<CParticleEmiterParams>();
    pUse->strName = "Main";
    pUse->nEmiter = 0;
    pUse->nParticle = 0;
    pMesh->m_arrUses.push_back(std::move(pUse));
    return pMesh;
}

// The definition is returned even when the read fails, so a test can look at what a damaged file
// leaves behind. pComplete may be null when the result does not matter.
std::unique_ptr<CParticlesMesh> ReadBack(const std::vector<uint8_t>& arrBytes, bool* pComplete = nullptr)
{
    auto pMesh = std::make_unique<CParticlesMesh>("ReadBack.prt");
    const bool bComplete = pMesh->Read(arrBytes.data(), arrBytes.size(), true);
    if (pComplete)
        *pComplete = bComplete;
    return pMesh;
}

TEST(ParticlesMeshTest, RevisionsZeroOneAndTwoReadWithTheirDefaults)
{
    const auto pSource = SampleEffect();
    struct SCase {
        int nRevision;
        int nLightType;
        float fIntensity;
        int bIntensityFixed;
    };
    // Revision 0 carries neither light type nor intensity, so the defaults 1 and 1.0 (fixed)
    // appear. Revision 1 brings the intensity 0.5 and its cleared flag, but the light type is
    // still the default. Revision 2 brings the light type 3 as well.
    for (const SCase& c : {SCase{0, 1, 1.0f, 1}, SCase{1, 1, 0.5f, 0}, SCase{2, 3, 0.5f, 0}}) {
        SCOPED_TRACE(c.nRevision);
        const std::vector<uint8_t> arrBytes = pSource->Write(c.nRevision);
        // The revision has its high byte first, in bytes 2 and 3, unlike the low-byte-first count
        // built in the next test.
        EXPECT_EQ(arrBytes[2] * 256 + arrBytes[3], c.nRevision);
        bool bComplete = false;
        const auto pMesh = ReadBack(arrBytes, &bComplete);
        EXPECT_TRUE(bComplete);
        EXPECT_TRUE(pMesh->IsReady());
        ASSERT_EQ(pMesh->m_arrEmiters.size(), 1u);
        const CEmiterParams& e = *pMesh->m_arrEmiters[0];
        EXPECT_EQ(e.nLightType, c.nLightType);
        EXPECT_EQ(e.arrTables[28].bConstant, 1);
        EXPECT_EQ(e.arrTables[28].fConstant, c.fIntensity);
        EXPECT_EQ(e.abFixed[14], c.bIntensityFixed);
        EXPECT_EQ(e.arrTables[12].bConstant, 1);
        EXPECT_EQ(e.arrTables[12].fConstant, 7.0f);
        EXPECT_TRUE(e.arrTables[12].arrSamples.empty());
        EXPECT_EQ(e.arrTables[0].arrSamples, (std::vector<float>{256.0f, 512.0f}));
        EXPECT_EQ(e.arrTables[0].bConstant, 0);
        EXPECT_EQ(e.arrLocatorNames, (std::vector<std::string>{"HIT", "CENTER"}));
        EXPECT_EQ(e.nEmiterFlags, 0x301);
        EXPECT_EQ(e.fCycleTime, 2.5f);
        EXPECT_EQ(pMesh->m_arrParticles[0]->arrTextures.front(), "spark.dds");
        EXPECT_EQ(pMesh->m_arrUses[0]->nLoopCount, 1);
        EXPECT_EQ(pMesh->m_strDescription, "sample");
        // The sample leaves the bounds alone, so these are limits of the default box, which
        // reaches down to -10 sideways and up to 20 in height.
        EXPECT_EQ(pMesh->m_afBounds[8], -10.0f);
        EXPECT_EQ(pMesh->m_afBounds[14], 20.0f);
    }
}

TEST(ParticlesMeshTest, ACutShortFileIsReportedAndStillBecomesReady)
{
    CErrorCapture errors;
    std::vector<uint8_t> arrBytes = SampleEffect()->Write(2);
    arrBytes.resize(arrBytes.size() / 2);
    bool bComplete = true;
    auto pMesh = ReadBack(arrBytes, &bComplete);
    EXPECT_FALSE(bComplete);
    EXPECT_TRUE(pMesh->IsReady());
    EXPECT_TRUE(errors.Contains("cut short"));
    // A count the bytes left cannot hold is refused before anything is made for it.
    const std::vector<uint8_t> arrEmpty = CParticlesMesh("Empty.prt").Write(2);
    // Taking 16 x 4 + 12 = 76 bytes off an empty definition ends it just before its emitter count.
    // The four bytes added are that count, low byte first: 0x7FFFFFFF, over two billion emitters
    // with no bytes left to hold them.
    std::vector<uint8_t> arrHuge(arrEmpty.begin(), arrEmpty.end() - 16 * 4 - 12);
    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0x7F})
        arrHuge.push_back(b);
    pMesh = ReadBack(arrHuge, &bComplete);
    EXPECT_FALSE(bComplete);
    EXPECT_TRUE(pMesh->m_arrEmiters.empty());
}

TEST(ParticlesMeshTest, InterfaceEffectsAreScaledOnceFromTheFilesValues)
{
    auto pSource = SampleEffect();
    pSource->m_header.anWords[0] = 1;
    // The scale is applied while a definition is read, so it has to be set before ReadBack. It
    // acts on this effect because header word 0, the interface flag, is set.
    SetInterfaceParticleScale(2.0f, 4.0f);
    const std::vector<uint8_t> arrBytes = pSource->Write(2);
    for (int i = 0; i < 2; ++i) {
        const auto pMesh = ReadBack(arrBytes);
        const CEmiterParams& e = *pMesh->m_arrEmiters[0];
        // Distances are divided by 256 and then scaled: 512 / 256 x 2 = 4. The velocity on the
        // second axis takes the second scale: 256 / 256 x 4 = 4. The width is scaled without the
        // division: 2 x 2 = 4.
        EXPECT_EQ(e.fSpawnDistance, 4.0f);
        EXPECT_EQ(e.arrTables[0].arrSamples[1], 4.0f);
        EXPECT_EQ(pMesh->m_arrParticles[0]->fWidth, 4.0f);
        EXPECT_EQ(pMesh->m_arrParticles[0]->afVelocity[1], 4.0f);
    }
    SetInterfaceParticleScale(1.0f, 1.0f);
}

TEST(ParticlesMeshTest, UsesAreFoundByNameAndSubEmiterChainsDoNotLoop)
{
    CParticlesMesh mesh("Chain.prt");
    for (const char* szName : {"a", "B", "b", "c"}) {
        mesh.m_arrUses.push_back(std::make_unique<CParticleEmiterParams>());
        mesh.m_arrUses.back()->strName = szName;
    }
    // The search ignores case and takes the first match, so "b" finds B at index 1 and not the
    // exact b at index 2.
    EXPECT_EQ(mesh.FindEmiterUse("b"), 1);
    EXPECT_EQ(mesh.FindEmiterUse("d"), -1);
    CParticleEmiterParams& a = *mesh.m_arrUses[0];
    CParticleEmiterParams& b = *mesh.m_arrUses[1];
    a.bStartsSubEmiters = b.bStartsSubEmiters = 1;
    a.arrSubEmiters = {"B"};
    b.arrSubEmiters = {"a", "B"};
    // The second argument is the use the walk starts from. Here a lists B and B lists a, so the
    // walk from a reaches both.
    EXPECT_TRUE(mesh.IsSubEmiterOf(&b, &a));
    EXPECT_TRUE(mesh.IsSubEmiterOf(&a, &a));
    // a and B start each other: the walk ends, and a use on such a loop counts as its own sub-emitter.
    EXPECT_TRUE(mesh.IsSubEmiterOf(mesh.m_arrUses[3].get(), &a));
    EXPECT_FALSE(mesh.IsSubEmiterOf(&a, mesh.m_arrUses[3].get()));
}

TEST(ParticlesMeshTest, TheCacheSharesByNameAndPurgesOnTheTwentiethPass)
{
    CErrorCapture errors;
    // Without a data folder the file cannot be read: the definition is ready as failed, not waited for.
    CParticlesMesh* pFirst = LoadParticlesMesh("Particles\\Missing.prt", 0);
    // Names that differ in case alone give one definition, and both loads count as references that
    // have to be released.
    CParticlesMesh* pSecond = LoadParticlesMesh("PARTICLES\\missing.PRT", 0);
    ASSERT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->GetRefCount(), 2);
    EXPECT_TRUE(pFirst->HasFailed());
    const int nBefore = GetParticlesMeshCacheCount();
    pFirst->Release();
    pFirst->Release();
    // Asked for again while unused: the same definition, not read again.
    EXPECT_EQ(LoadParticlesMesh("Particles\\Missing.prt", 1), pFirst);
    EXPECT_EQ(pFirst->Release(), 0);
    // Passes count from the time nobody holds the definition: 19 leave it in the cache and the
    // 20th removes it, after which pFirst must not be used.
    for (int i = 0; i < 19; ++i)
        PurgeParticlesMeshCache(0, 0);
    EXPECT_EQ(GetParticlesMeshCacheCount(), nBefore);
    PurgeParticlesMeshCache(0, 0);
    EXPECT_EQ(GetParticlesMeshCacheCount(), nBefore - 1);
}

TEST(ParticlesMeshTest, HitTestsByRectangleAndByMask)
{
    CParticlesMesh mesh("Button.prt");
    // Header words 1 and 2 are the width and height of a rectangle centred on the last two
    // arguments. A width of 21 about 100 covers 100 - 10 to 100 + 10, so 90 and 110 hit while 89
    // and 111 miss.
    mesh.m_header.anWords[1] = 21;
    mesh.m_header.anWords[2] = 10;
    for (const auto& [x, bHit] : {std::pair{89, false}, {90, true}, {110, true}, {111, false}})
        EXPECT_EQ(HitTestInterfaceEffect(x, 50, mesh, 100, 50) != 0, bHit) << x;
    // Here the centre moves and not the point: a height of 10 about 44 reaches 49 at most, and the
    // point lies at 50.
    EXPECT_FALSE(HitTestInterfaceEffect(100, 50, mesh, 100, 45 - 1));

    C2DMask mask;
    mask.nWidth = 4;
    mask.nHeight = 2;
    // A pixel is bit y x 4 + x, lowest bit first, with no gap between rows. 0x21 has bits 0 and 5
    // set, and 5 = 1 x 4 + 1.
    mask.arrBits = {0x21}; // pixels (0, 0) and (1, 1)
    EXPECT_EQ(Test2DMask(0, 0, &mask), 1);
    EXPECT_EQ(Test2DMask(1, 1, &mask), 1);
    EXPECT_EQ(Test2DMask(1, 0, &mask), 0);
    EXPECT_EQ(Test2DMask(4, 0, &mask), 0);
    EXPECT_EQ(Test2DMask(-1, 1, &mask), 0);
}

TEST(ParticlesMeshTest, AParticleEntityIsBoundedByItsDefinitionWithAMargin)
{
    CErrorCapture errors;
    c_ENTITY_PARTICLEEX effect("Particles\\Bounded.prt", 0);
    ASSERT_NE(effect.GetDefinition(), nullptr);
    effect.m_vPosition = {100, 0, 0, 0};
    effect.UpdateMatrix();
    effect.UpdateWorldMatrix(0);
    // The default box in draw units is (-10, -10, 0) to (10, 10, 20).
    EXPECT_EQ(effect.m_box.vMin.x, 100.0f - 10.0f - 40.0f);
    EXPECT_EQ(effect.m_box.vMax.z, 20.0f + 40.0f);
    // Parenting by name to something that is not a model is refused and reported.
    c_ENTITY other;
    effect.SetParentByName(&other, "HIT");
    EXPECT_EQ(effect.GetParent(), nullptr);
    // Two reports in all: the file that could not be read and the refused parent.
    EXPECT_EQ(errors.Count(), 2u);
}

using ParticlesMeshDeviceTest = CNullInterfaceTest;

// A video-mode change destroys the device and makes a new one while effects keep their definitions.
TEST_F(ParticlesMeshDeviceTest, ADefinitionInUseTakesItsTexturesFromTheNewDevice)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Particles");
    std::filesystem::create_directories(dir.Path() / "user");
    const std::vector<uint8_t> arrBytes = SampleEffect()->Write(2);
    std::ofstream(dir.File("Particles/Kept.prt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    CFileManager::Mount(dir.Path().string().c_str(), dir.File("user").c_str(), nullptr);
    const auto pBinding = std::make_unique<c_MX_WDFILE_RESBIND>();

    CParticlesMesh* pMesh = LoadParticlesMesh("Particles\\Kept.prt", 0);
    ASSERT_EQ(pMesh->m_arrParticles.size(), 1u);
    const CParticleParams& P = *pMesh->m_arrParticles[0];
    // Asks ParticleTextures afresh and looks for its pointers in the current device's list, so
    // textures kept from a destroyed device would not pass. The check for empty is needed because
    // all_of is true for an empty list.
    const auto Listed = [&] {
        const std::vector<c_D3DTEXTURE*>& arrTextures = ParticleTextures(*pMesh, P, false);
        const std::vector<c_D3DTEXTURE*>& arrList = GetD3DInterface()->GetTextureList();
        return !arrTextures.empty() && std::all_of(arrTextures.begin(), arrTextures.end(), [&](c_D3DTEXTURE* p) {
            return std::find(arrList.begin(), arrList.end(), p) != arrList.end();
        });
    };
    EXPECT_TRUE(Listed());

    // The definitions have to give up their textures while the device that owns them still exists,
    // so this comes before Destroy.
    ReleaseParticlesMeshTextures();
    c_D3DINTERFACE::Destroy();
    // Static, so the address given to the new device stays valid after the test body returns, when
    // that device still exists.
    static int s_nWindow;
    ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
    EXPECT_TRUE(Listed());

    // The release comes first, since a definition still held is in use; without the two calls this
    // one would stay cached for later tests.
    pMesh->Release();
    PurgeParticlesMeshCache(1, 1);
}

// With the diagnostic switch on, a definition writes each texture and model it misses to the trace error
// log, named with its file; it shows the default texture and mesh whether the switch is on or not.
TEST_F(ParticlesMeshDeviceTest, MissingTexturesAndModelsAreLoggedOnlyWithTheSwitchOn)
{
    CTempDir dir;
    SetLogFolder(dir.Path().string().c_str());
    const std::string strLog = dir.File(std::string(LogComputerName()) + "-TraceError.txt");
    // Off is tried first, while the log is still empty. In the other order the lines written with
    // the switch on would still be in the file.
    for (int bReport : {0, 1}) {
        SCOPED_TRACE(bReport ? "switch on" : "switch off");
        EngineVars().ParticleReportMissing = bReport;
        std::unique_ptr<CParticlesMesh> pMesh = SampleEffect();
        auto pModelParticle = std::make_unique<CParticleParams>();
        pModelParticle->nKind = 0;
        // The part from the question mark on does not belong to the file name: the log names
        // Models\Gone.vdf alone.
        pModelParticle->arrModelNames = {"Models\\Gone.vdf?Walk"};
        pMesh->m_arrParticles.push_back(std::move(pModelParticle));
        EXPECT_EQ(ParticleTextures(*pMesh, *pMesh->m_arrParticles[0], false).size(), 1u);
        EXPECT_EQ(ParticleModels(*pMesh, *pMesh->m_arrParticles[1]).size(), 1u);
        std::ifstream file(strLog);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), bReport ? "Sample.prt: texture not found: spark.dds\n"
                                        "Sample.prt: mesh not found: Models\\Gone.vdf\n"
                                      : "");
    }
    EngineVars().ParticleReportMissing = 0;
    SetLogFolder("");
}

// A plane emitter's bitmap may be a DDS texture: its set pixels (alpha not 0) emit, row by row, with their
// colours when asked; inverted, the clear pixels emit.
TEST_F(ParticlesMeshDeviceTest, APlaneEmitterBitmapReadsADdsTexture)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Textures");
    std::filesystem::create_directories(dir.Path() / "user");
    // A 4 x 2 image: (1, 0) red and (2, 1) green are set, the rest clear.
    const std::vector<uint8_t> arrDds = BuildTexelDds(4, 2, [](int x, int y) {
        return x == 1 && y == 0 ? 0xFFFF0000u : x == 2 && y == 1 ? 0xFF00FF00u : 0x00000000u;
    });
    std::ofstream(dir.File("Textures/Mask.dds"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrDds.data()), std::streamsize(arrDds.size()));
    CFileManager::Mount(dir.Path().string().c_str(), dir.File("user").c_str(), nullptr);
    const auto pBinding = std::make_unique<c_MX_WDFILE_RESBIND>();
    SetEngineDataPaths(dir.Path().string().c_str());

    CPlaneEmiterBitmap* pBitmap = GetPlaneEmiterBitmap("Textures\\Mask.dds", 0, 1);
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->nWidth, 4);
    // A point is packed as x + y x 65536, so (2, 1) is 2 + 65536. The colours stand in the same
    // order as the points.
    EXPECT_EQ(pBitmap->arrPoints, (std::vector<uint32_t>{1, 2 + 65536}));
    EXPECT_EQ(pBitmap->arrColours, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u}));
    // The same file with other settings gives a bitmap of its own, even while the first is held:
    // of 8 pixels 2 are set, which leaves 6 clear ones.
    CPlaneEmiterBitmap* pInverted = GetPlaneEmiterBitmap("Textures\\Mask.dds", 1, 0);
    ASSERT_NE(pInverted, nullptr);
    EXPECT_EQ(pInverted->arrPoints.size(), 6u);
    EXPECT_EQ(GetPlaneEmiterBitmap("Textures\\Gone.dds", 0, 0), nullptr);
    pBitmap->Release();
    pInverted->Release();
    PurgePlaneEmiterBitmaps(1);
    SetEngineDataPaths("");
}

// A restarted particle entity runs its effect again from the start: step 0, nothing alive yet.
TEST_F(ParticlesMeshDeviceTest, ARestartedParticleEntityStartsItsEffectOver)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Particles");
    std::filesystem::create_directories(dir.Path() / "user");
    const std::vector<uint8_t> arrBytes = PointEffectSource(4.0f, 5.0f)->Write(2);
    std::ofstream(dir.File("Particles/Restart.prt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    CFileManager::Mount(dir.Path().string().c_str(), dir.File("user").c_str(), nullptr);
    const auto pBinding = std::make_unique<c_MX_WDFILE_RESBIND>();
    {
        // The entity holds the definition, so the block ends the entity's life before the purge
        // below.
        c_ENTITY_PARTICLEEX entity("Particles\\Restart.prt", 0);
        entity.RestartParticles();  // nothing runs yet: nothing to restart
        EXPECT_EQ(entity.GetEffect(), nullptr);
        // This update is what starts the effect, so it has to come before the first StepEffect.
        entity.UpdateWorldMatrix(0);
        ASSERT_NE(entity.GetEffect(), nullptr);
        for (int i = 0; i < 10; ++i)
            entity.StepEffect(1);
        // The reference is used across the restart: the effect is reset in place and not replaced,
        // so pointers to it stay valid.
        const CParticlesEmiter& effect = *entity.GetEffect();
        ASSERT_GT(effect.m_nStep, 0);
        ASSERT_GT(effect.GetLiveParticleCount(), 0);
        entity.RestartParticles();
        EXPECT_EQ(entity.GetEffect(), &effect);
        EXPECT_EQ(effect.m_nStep, 0);
        EXPECT_EQ(effect.GetLiveParticleCount(), 0);
    }
    PurgeParticlesMeshCache(1, 1);
}

// The interface sizes an effect from its file's header alone: the interface flag, width and height; a
// file cut inside them, or one that does not exist, gives none.
TEST_F(ParticlesMeshDeviceTest, TheHeaderWordsAreReadWithoutLoadingTheEffect)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Particles");
    std::filesystem::create_directories(dir.Path() / "user");
    auto pSource = SampleEffect();
    pSource->m_header.anWords[0] = 1;
    pSource->m_header.anWords[1] = 21;
    pSource->m_header.anWords[2] = 10;
    const std::vector<uint8_t> arrBytes = pSource->Write(2);
    // Four bytes that include the revision, four for the description's length, its 6 characters
    // and three words of 4 bytes make 26. A file of exactly these bytes must do, so the header
    // read may not need anything beyond them; with 25 bytes it fails.
    const size_t nHeaderEnd = 4 + 4 + pSource->m_strDescription.size() + 12;
    for (const auto& [szName, nSize] : {std::pair{"Whole.prt", arrBytes.size()}, std::pair{"Words.prt", nHeaderEnd},
                                        std::pair{"Cut.prt", nHeaderEnd - 1}})
        std::ofstream(dir.File(std::string("Particles/") + szName), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(nSize));
    CFileManager::Mount(dir.Path().string().c_str(), dir.File("user").c_str(), nullptr);
    const auto pBinding = std::make_unique<c_MX_WDFILE_RESBIND>();
    int32_t anWords[3] = {};
    ASSERT_TRUE(ReadParticlesFileHeader("Particles\\Whole.prt", anWords));
    EXPECT_EQ(anWords[0], 1);
    EXPECT_EQ(anWords[1], 21);
    EXPECT_EQ(anWords[2], 10);
    EXPECT_TRUE(ReadParticlesFileHeader("Particles\\Words.prt", anWords));
    EXPECT_FALSE(ReadParticlesFileHeader("Particles\\Cut.prt", anWords));
    EXPECT_FALSE(ReadParticlesFileHeader("Particles\\Missing.prt", anWords));
}

} // namespace
