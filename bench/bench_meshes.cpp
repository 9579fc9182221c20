// Meshes on the null device: loading 1,000 object files through the mesh manager's loader thread
// against reading the same files' bytes, and drawing 10,000 queued entries of one mesh through the
// material draw paths with instancing (batches of 10) against one draw call per entry.

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "platform/gfx/NullGfxDevice.h"
#include "tools/lib/ObjectFileWriter.h"

#include "BenchNullMeshEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <initializer_list>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int OBJECT_FILES = 1000;
constexpr int ENTRIES = 10000;

// An effect text with the given techniques, each one pass through IN_WorldMatrix.
std::string EffectText(std::initializer_list<const char*> arrTechniques)
{
    // The parameter line is written once, then one block for each technique name. All blocks hold
    // the same shaders, so effects made here differ only in which techniques they offer.
    std::string strText = "param matrix IN_WorldMatrix\n";
    for (const char* szTechnique : arrTechniques)
        strText += std::string("technique ") + szTechnique +
                   "\npass\nvertex\nvoid main() { gl_Position = QmDeviceClip(IN_WorldMatrix * vec4(aPosition.xyz, 1.0)); }"
                   "\nend\nfragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
    return strText;
}

// A data folder with the effects and the object files, an interface on the null device, the shader
// manager and the mesh manager.
class CMeshSession {
public:
    // Writes all the files first and starts the engine last, on the finished folder.
    CMeshSession()
    {
        m_folder = std::filesystem::temp_directory_path() / ("qm_bench_meshes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "efx");
        std::filesystem::create_directories(m_folder / "Models");
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the engine starts.
        std::ofstream(m_folder / "efx" / "plain.efx") << EffectText({"MainTechnique"});
        // The added MainTechniqueINST is the one difference between the two effects, and so
        // between the instanced and the one-by-one benchmark.
        std::ofstream(m_folder / "efx" / "inst.efx") << EffectText({"MainTechnique", "MainTechniqueINST"});
        for (const char* szShader : {"plain.efx", "inst.efx"}) {
            SObjectMeshDesc mesh;
            mesh.strName = "Box";
            mesh.material.strShader = szShader;
            const float arrMin[3] = {-1, 0, -1}, arrMax[3] = {1, 2, 1};
            AppendBoxGeometry(mesh, arrMin, arrMax);
            // The file is named after its effect, for example plain.efx.vdf. DrawEntries asks for
            // these exact names.
            CObjectFileWriter().Mesh(mesh).WriteFile((m_folder / "Models" / (std::string(szShader) + ".vdf")).string());
            // The list is empty only on the first round, so the 1,000 numbered files are written
            // once, with plain.efx as their shader. With one file per effect, the folder holds
            // 1,002 objects.
            if (m_arrFiles.empty()) {
                for (int i = 0; i < OBJECT_FILES; ++i) {
                    m_arrFiles.push_back("Object" + std::to_string(i) + ".vdf");
                    CObjectFileWriter().Mesh(mesh).WriteFile((m_folder / "Models" / m_arrFiles.back()).string());
                }
            }
        }
        StartNullMeshEngine(m_folder.string().c_str());
    }
    // The engine is stopped before its folder is deleted. The error code keeps a failed deletion
    // from throwing out of the destructor.
    ~CMeshSession()
    {
        StopNullMeshEngine();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    std::filesystem::path m_folder;
    std::vector<std::string> m_arrFiles;
};

void BM_LoadObjects(benchmark::State& state)
{
    CMeshSession session;
    for (auto _ : state) {
        // All objects are requested before the first wait, so the loader thread has the whole
        // queue to work through. Waiting after each request would measure 1,000 separate round
        // trips.
        std::vector<c_OBJECT*> arrObjects;
        for (const std::string& strFile : session.m_arrFiles)
            arrObjects.push_back(c_MESH_MANAGER::GetObject(strFile.c_str()));
        for (c_OBJECT* pObject : arrObjects) {
            pObject->WaitUntilLoaded();
            pObject->Release();
        }
        // Drops the objects released above, so that the next pass loads the files again instead of
        // getting objects the manager still holds.
        c_MESH_MANAGER::ReleaseUnused();
    }
    state.SetItemsProcessed(state.iterations() * OBJECT_FILES);
}

void BM_ReadObjectBytes(benchmark::State& state)
{
    CMeshSession session;
    for (auto _ : state) {
        size_t nBytes = 0;
        for (const std::string& strFile : session.m_arrFiles) {
            std::ifstream file(session.m_folder / "Models" / strFile, std::ios::binary);
            // The parentheses round the first iterator are needed: without them the line would
            // declare a function instead of a vector.
            const std::vector<char> arrBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            nBytes += arrBytes.size();
        }
        // Makes the byte count count as used, so the compiler can't discard the work behind it.
        benchmark::DoNotOptimize(nBytes);
    }
    state.SetItemsProcessed(state.iterations() * OBJECT_FILES);
}

void DrawEntries(benchmark::State& state, const char* szObject)
{
    CMeshSession session;
    auto* pObject = dynamic_cast<c_OBJECT_GEOMETRY*>(c_MESH_MANAGER::GetObject(szObject));
    // Loading runs on another thread, so the mesh, its material and its shader may be read only
    // after this wait.
    pObject->WaitUntilLoaded();
    c_MESH* pMesh = pObject->GetMesh(0);
    // An unchecked downcast: it holds only as long as the mesh's material uses a
    // c_MATERIAL_SHADER.
    auto& shader = static_cast<c_MATERIAL_SHADER&>(*pMesh->GetMaterial()->GetShader());
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // One entry is queued 10,000 times. All copies share a mesh and a material, which is what
    // allows them to be drawn in batches.
    SQueueEntry entry;
    entry.pMesh = pMesh;
    entry.vBoxMax = {1, 1, 1, 0};
    for (auto _ : state) {
        // The order matters: the frame is opened and the shader prepared before entries are
        // queued, and the queue is sorted before it is drawn.
        pInterface->BeginFrame(1);
        shader.PrepareFrame();
        shader.BeginFrame();
        for (int i = 0; i < ENTRIES; ++i)
            pMesh->GetMaterial()->AppendEntry(entry);
        shader.SortQueue();
        shader.DrawQueue(1, 0);
        // Without this the entries would stay queued, and the second pass would draw 20,000 of
        // them.
        shader.ClearQueue();
        pInterface->EndFrame();
    }
    // The object is let go here, before the session's destructor stops the engine that loaded it.
    pObject->Release();
    // Counts entries, not draw calls, so the rates compare directly. In batches of 10 the
    // instanced run needs about 1,000 draws for its 10,000 entries.
    state.SetItemsProcessed(state.iterations() * ENTRIES);
}

void BM_DrawInstanced(benchmark::State& state)
{
    DrawEntries(state, "inst.efx.vdf");
}

void BM_DrawOneByOne(benchmark::State& state)
{
    DrawEntries(state, "plain.efx.vdf");
}

} // namespace

BENCHMARK(BM_LoadObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjectBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawInstanced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOneByOne)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Each pair names the reference first and the engine's path second, and the names must match
    // the registered functions.
    return RunBenchmarksWithRatios(argc, argv, "reference vs engine",
                                   {{"1000 objects: reading bytes / loading", "BM_ReadObjectBytes", "BM_LoadObjects"},
                                    {"10000 entries: one by one / instanced", "BM_DrawOneByOne", "BM_DrawInstanced"}});
}
