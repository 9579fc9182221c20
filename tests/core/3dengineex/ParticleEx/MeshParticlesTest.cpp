// Mesh particles play their model's animation: each starts at a frame of it drawn at the spawn.
#include "3dengineex/ParticleEx/MeshParticles.h"

#include "../MeshManager/MeshFixture.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "ParticleEffectFixture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "tools/lib/AnimationFileWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>

// Loads a crate with a ten-frame animation and queues each particle by hand, so that the animation
// time set on the model can be read back for every one.
TEST_F(CMeshTest, MeshParticlesPlayTheirModelsAnimationFromADrawnFrame)
{
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Box")));
    SAnimationNodeDesc root;
    root.strName = "Root";
    root.nSelfID = 1;
    // Keys at 0 and 10 match the range the file is written with, which gives the length of 10
    // checked below.
    root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0), AnimationKey(10, 0, 0, 0)};
    ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Spin.ani"), 0, 10, root));
    std::filesystem::create_directories(m_dir.Path() / "user");
    CFileManager::Mount(m_dir.Path().string().c_str(), m_dir.File("user").c_str(), nullptr);

    // The engine finds data files through the file system's resource binding.
    std::unique_ptr<c_MX_WDFILE_RESBIND> pBinding = std::make_unique<c_MX_WDFILE_RESBIND>();
    // From here on files are looked up through the mounted folder, so the binding has to exist
    // before the effect is loaded.
    auto pSource = PointEffectSource(8.0f, 2.0f);
    pSource->m_arrParticles[0]->nKind = 0;
    pSource->m_arrParticles[0]->nParticleFlags |= PF_WHITE;
    // The part after the '?' names the animation, which is found in the model's own folder.
    pSource->m_arrParticles[0]->strModel = "Models\\Crate.vdf?Spin.ani";
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    pEffect->Update(1);
    const std::vector<c_ENTITY_MODEL*>& arrModels = ParticleModels(*pMesh, *pMesh->m_arrParticles[0]);
    ASSERT_EQ(arrModels.size(), 1u);
    c_ENTITY_MODEL& model = *arrModels[0];
    EXPECT_EQ(GetModelAnimationLength(model), 10);

    // Filled in by hand because QueueMeshParticle is called directly here, not through the drawing
    // of a whole emitter.
    SParticleDrawContext ctx;
    ctx.pParticle = pEffect->m_arrEmiters[0].m_pParticle;
    ctx.pMesh = pMesh.get();
    ctx.pEffect = pEffect.get();
    ctx.pEmiter = &pEffect->m_arrEmiters[0];
    std::set<int> setFrames;
    int nParticles = 0;
    // One model serves all the particles, so its time has to be read straight after each call,
    // before the next particle overwrites it.
    for (const CParticle* p = pEffect->m_arrEmiters[0].m_pFirst; p; p = p->pNext, ++nParticles) {
        EXPECT_GE(p->nFrame, 0);
        EXPECT_LT(p->nFrame, 10);
        setFrames.insert(p->nFrame);
        ASSERT_EQ(QueueMeshParticle(ctx, *p), 1);
        // The time wraps at the length: a particle that started at frame 7 and is 5 old shows
        // frame 12 % 10 = 2.
        EXPECT_FLOAT_EQ(model.m_fAnimTime, float((p->nFrame + p->nAge) % 10));
    }
    // With a single particle the set of frames could not show that the starts differ.
    EXPECT_GT(nParticles, 1);
    EXPECT_GT(setFrames.size(), 1u) << "the first frames are drawn";
    // Taken down in reverse order of creation: the effect plays the mesh's definitions, and the
    // mesh was loaded through the binding and the mounted folder.
    pEffect.reset();
    pMesh.reset();
    pBinding.reset();
    CFileManager::Unmount();
}

// A model name with a '*' gives the particles every model file that matches it; a pattern that matches
// nothing keeps the name, which then shows the default mesh.
TEST_F(CMeshTest, AModelPatternGivesEveryMatchingModel)
{
    WriteObject("Rock1.vdf", CObjectFileWriter().Mesh(BoxMesh("Box")));
    WriteObject("Rock2.vdf", CObjectFileWriter().Mesh(BoxMesh("Box")));
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Box")));
    std::filesystem::create_directories(m_dir.Path() / "user");
    CFileManager::Mount(m_dir.Path().string().c_str(), m_dir.File("user").c_str(), nullptr);
    // A multiset makes the comparison independent of the order in which files are found, while a
    // model listed twice would still be noticed.
    const struct {
        const char* szModel;
        std::multiset<std::string> setNames;
    } arrCases[] = {
        {"Models\\Rock*.vdf", {"MODELS\\ROCK1.VDF", "MODELS\\ROCK2.VDF"}},
        {"Models\\Tree*.vdf", {"MODELS\\TREE*.VDF"}},
        {"Models\\Crate.vdf", {"MODELS\\CRATE.VDF"}},
    };
    for (const auto& c : arrCases) {
        // Each case loads a new source, so no model names carry over from the case before. The
        // crate lies in the same folder and must not turn up under the rock pattern.
        auto pSource = PointEffectSource(8.0f, 2.0f);
        pSource->m_arrParticles[0]->nKind = 0;
        pSource->m_arrParticles[0]->strModel = c.szModel;
        auto pMesh = Loaded(*pSource);
        std::multiset<std::string> setNames;
        // Names are compared without case, as the file system matches them.
        for (std::string strName : pMesh->m_arrParticles[0]->arrModelNames) {
            for (char& ch : strName)
                ch = char(std::toupper(static_cast<unsigned char>(ch)));
            setNames.insert(strName);
        }
        EXPECT_EQ(setNames, c.setNames) << c.szModel;
    }
    CFileManager::Unmount();
}
