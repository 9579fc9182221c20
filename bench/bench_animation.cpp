// Animation against the 33 ms tick budget: posing 200 skinned demo humanoids for one frame, each blending
// two of its moves at its own time and skinning its two meshes on the processor (null render device).

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/DeformedMesh.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "platform/gfx/NullGfxDevice.h"
#include "tools/lib/DemoHumanoid.h"

#include "BenchCUnit.h"
#include "BenchNullMeshEngine.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times one whole crowd pose per benchmark iteration. CAnimationSession writes the humanoid and
// its effects to disk, starts the engine on that folder and loads the model and its moves, so no
// loading falls inside the timed loop. The moves' trees are shared: characters take them in turn,
// and for each character the loop evaluates its tree and then deforms its skins. The result is set
// against the tick that BenchCUnit.h registers as a benchmark of its own.
constexpr int CHARACTERS = 200;
constexpr const char* EFFECT_TEXT =
    "param matrix IN_WorldMatrix\nvalue CF_TextureRequest_0 1\ntechnique MainTechnique\npass\nvertex\n"
    "void main() { gl_Position = QmDeviceClip(IN_WorldMatrix * vec4(aPosition.xyz, 1.0)); }\nend\nfragment\n"
    "void main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";

// The demo humanoid in a data folder of its own, on the null device, with the mesh manager running.
class CAnimationSession {
public:
    // The files have to be on disk before the engine starts on the folder and the model is
    // requested. The process id in the name keeps two runs at the same time apart.
    CAnimationSession()
    {
        m_folder = std::filesystem::temp_directory_path() / ("qm_bench_animation_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "efx");
        std::ofstream(m_folder / "efx" / "metal.efx") << EFFECT_TEXT;
        std::ofstream(m_folder / "efx" / "metal_hs.efx")
            << "value CF_SkinSupport 1\nparam matrix IN_HWSkinMatrixArray\n" << EFFECT_TEXT;
        std::string strError;
        WriteDemoHumanoid(m_folder.string(), strError);
        StartNullMeshEngine(m_folder.string().c_str());
        m_pModel = dynamic_cast<c_OBJECT_GEOMETRY*>(c_MESH_MANAGER::GetObject("Humanoid\\Humanoid.vdf"));
        m_pModel->WaitUntilLoaded();
        for (const std::string& strMove : DemoHumanoidAnimations()) {
            m_arrMoves.push_back(c_MESH_MANAGER::GetAnimation(("Humanoid\\" + strMove).c_str()));
            // Waiting here keeps the loading of the moves out of the first timed frames.
            WaitAnimationReady(*m_arrMoves.back());
        }
    }
    ~CAnimationSession()
    {
        // The skins were built on the model's meshes and the moves' trees, so they go first; the
        // engine stops only after trees and model are released.
        m_arrSkins.clear();
        for (c_ANIMATION_TREE* pTree : m_arrMoves)
            pTree->Release();
        m_pModel->Release();
        StopNullMeshEngine();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    // The skins of one character, bound to a move's tree.
    void AddCharacter(c_ANIMATION_TREE& tree)
    {
        // A character's skins lie side by side, which lets the timed loop find skin k of character
        // c at c * nSkinsPerCharacter + k.
        for (int i = 0; i < m_pModel->GetMeshCount(); ++i)
            m_arrSkins.push_back(std::make_unique<c_DEFORMED_MESH>(*dynamic_cast<c_MESH_RAW*>(m_pModel->GetMesh(i)), tree));
    }

    std::filesystem::path m_folder;
    c_OBJECT_GEOMETRY* m_pModel = nullptr;
    std::vector<c_ANIMATION_TREE*> m_arrMoves;
    std::vector<std::unique_ptr<c_DEFORMED_MESH>> m_arrSkins;
};

void BM_Pose200Characters(benchmark::State& state)
{
    CAnimationSession session;
    const int nMoves = int(session.m_arrMoves.size());
    // With 3 moves, characters 0, 3 and 6 would share the tree of move 0.
    for (int c = 0; c < CHARACTERS; ++c)
        session.AddCharacter(*session.m_arrMoves[size_t(c % nMoves)]);
    const size_t nSkinsPerCharacter = session.m_arrSkins.size() / CHARACTERS;
    float fTime = 0.0f;
    for (auto _ : state) {
        fTime += 1.0f;
        for (int c = 0; c < CHARACTERS; ++c) {
            c_ANIMATION_TREE& tree = *session.m_arrMoves[size_t(c % nMoves)];
            c_ANIMATION_TREE& previous = *session.m_arrMoves[size_t((c + 1) % nMoves)];
            // Characters sharing a move stand at other frames, so no evaluation is skipped.
            EvaluateAnimationBlend(tree, fTime + float(c), fTime, 0.5f, &previous, 1);
            // The skins are deformed before the next character's turn, because a later character
            // with the same move evaluates the same tree at another time.
            for (size_t k = 0; k < nSkinsPerCharacter; ++k)
                session.m_arrSkins[size_t(c) * nSkinsPerCharacter + k]->Deform(false);
        }
    }
    state.SetItemsProcessed(state.iterations() * CHARACTERS);
}

} // namespace

BENCHMARK(BM_Pose200Characters)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The ratio tells how often the posing fits into a tick: at 10 ms per frame it prints 33.33 /
    // 10 = 3.33. The tick's run name carries the suffixes its fixed iteration count and manual
    // time add.
    return RunBenchmarksWithRatios(argc, argv, "Animation against the 33 ms tick budget",
                                   {{"posing 200 skinned characters", "BM_TickBudget/iterations:1/manual_time",
                                     "BM_Pose200Characters"}});
}
