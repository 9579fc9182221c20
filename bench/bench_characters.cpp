// Building 200 character meshes from their looks and equipment (parts chosen, entities made and loaded,
// hung on their locators, coloured) against loading the same models as bare entities.

#include "3dengineex/Entity/EntityModel.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/EntityObject.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/DemoModels.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include "BenchNullMeshEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures what dressing a character costs beyond loading its models. Each benchmark sets up its
// own fixture outside the timed loop: demo models on disk, the null engine, the mounted folder,
// the templates, and then the units made from them. One loop releases and rebuilds the units'
// meshes; the other loads bare entities for the model names those same meshes show, so both handle
// the same list of models.
constexpr int CHARACTERS = 200;

// The demo's models and templates in a mounted folder, on the null device, with the units to dress.
struct SCharactersFixture {
    // mkdtemp replaces the X characters in place, so the array must be writable.
    char m_szFolder[40] = "/tmp/qm-bench-characters-XXXXXX";
    // Becomes true only at the end of the constructor; after an early return the benchmarks skip
    // themselves.
    bool m_bReady = false;
    std::vector<CUnit*> m_arrUnits;

    SCharactersFixture()
    {
        if (!mkdtemp(m_szFolder))
            return;
        std::string strError;
        if (!WriteDemoModels(m_szFolder, strError))
            return;
        StartNullMeshEngine(m_szFolder);
        GetRegistryStore().Open("", "");
        std::string strVfs(m_szFolder);
        // The mounted paths use backslashes: /tmp/x becomes \tmp\x.
        std::replace(strVfs.begin(), strVfs.end(), '/', '\\');
        CFileManager::Mount(strVfs.c_str(), (strVfs + "\\user").c_str(), "wd;lnd;zco;par;sav;rpl");
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        // The templates are built and parsed in memory, and must be read before the units below
        // are looked up by name.
        ReadParBytes(ParContent(writer));
        for (int i = 0; i < CHARACTERS; ++i) {
            // Even numbers become knights and odd ones swordsmen, 100 of each.
            auto* pUnit = dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName(i % 2 ? "Swordsman" : "Knight")));
            if (!pUnit)
                return;
            m_arrUnits.push_back(pUnit);
        }
        m_bReady = true;
    }

    ~SCharactersFixture()
    {
        // The units let go of their entities while parameters, mount and engine still exist; the
        // engine stops after them.
        for (CUnit* pUnit : m_arrUnits) {
            pUnit->ReleaseEntity(0);
            pUnit->Release();
        }
        FreeParameters();
        CFileManager::Unmount();
        GetRegistryStore().Close();
        StopNullMeshEngine();
        std::filesystem::remove_all(m_szFolder);
    }

    // The model names the dressed units show, part by part.
    std::vector<std::string> ShownModels()
    {
        std::vector<std::string> arrNames;
        for (CUnit* pUnit : m_arrUnits) {
            SCharacterMesh& mesh = pUnit->GetCharacterMesh();
            // The parts have to be built before their models can be asked for; parts without a
            // model are left out.
            mesh.BuildNow();
            for (int i = 0; i < CHARACTER_PART_COUNT; ++i)
                if (c_ENTITY_MODEL* pModel = mesh.GetPartModel(i))
                    arrNames.push_back(pModel->GetObjectName());
        }
        return arrNames;
    }
};

void BM_CharacterMeshesFromLooks(benchmark::State& state)
{
    SCharactersFixture fixture;
    if (!fixture.m_bReady) {
        state.SkipWithError("the demo's characters could not be set up");
        return;
    }
    for (auto _ : state) {
        for (CUnit* pUnit : fixture.m_arrUnits) {
            SCharacterMesh& mesh = pUnit->GetCharacterMesh();
            // Without the release, later iterations would start from meshes that are already
            // built.
            mesh.Release(true);
            mesh.BuildNow();
            mesh.EnsurePartsLoaded();
        }
    }
}
BENCHMARK(BM_CharacterMeshesFromLooks)->Unit(benchmark::kMillisecond);

// The reference: the same models made as bare entities and loaded.
void BM_BareMeshes(benchmark::State& state)
{
    SCharactersFixture fixture;
    if (!fixture.m_bReady) {
        state.SkipWithError("the demo's characters could not be set up");
        return;
    }
    // Collected before the loop, so building the dressed meshes is not timed here.
    const std::vector<std::string> arrNames = fixture.ShownModels();
    for (auto _ : state) {
        // Declared inside the loop, so freeing the entities counts in the time, as Release does in
        // the other benchmark.
        std::vector<std::unique_ptr<CEntityObject>> arrEntities;
        arrEntities.reserve(arrNames.size());
        for (const std::string& strName : arrNames) {
            arrEntities.emplace_back(new CEntityObject(strName.c_str()));
            arrEntities.back()->EnsureLoaded(1);
        }
    }
}
BENCHMARK(BM_BareMeshes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Below 1 is the cost of dressing: 8 ms bare against 10 ms from looks prints 0.80.
    return RunBenchmarksWithRatios(argc, argv, "Characters (bare models / built from looks):",
                                   {{"200 character meshes", "BM_BareMeshes", "BM_CharacterMeshesFromLooks"}});
}
