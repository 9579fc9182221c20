// Starting cues with 3D positioning for 256 emitters on the null output: the game's play path
// (distance rule, instance from the pool, cue prepared from its bank, placed in 3D and started by the
// next update) against OpenAL alone (a source per emitter, a ready buffer, a position and a start).
// Prints the ratio OpenAL alone / game path.
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Session/GameSoundObject.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPlay.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/DemoSoundBanks.h"
#include "tools/media/SoundBankWriter.h"

#include "BenchRatio.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int EMITTERS = 256;

class CBenchEmitter : public CGameSoundObject {};

// Emitters on a ring 800 units around the listener.
class CBenchWorld : public ISoundWorld {
public:
    bool GetEmitterPosition(CGameSoundObject* pEmitter, int& x, int& y, int& z, uint8_t& nDirection) override
    {
        auto it = m_places.find(pEmitter);
        // An emitter that was never placed is reported as having no position, and the output
        // arguments stay untouched.
        if (it == m_places.end())
            return false;
        x = it->second.first;
        y = it->second.second;
        z = 0;
        nDirection = 0;
        return true;
    }
    // Answers yes for every emitter, so this check never drops one of the 256 starts.
    bool IsEmitterInReach(CGameSoundObject*) override { return true; }
    uint32_t GetRequestedSounds(CGameSoundObject*) override { return 1; }
    uint32_t GetClockMs() override { return m_nNow; }
    std::map<CGameSoundObject*, std::pair<int, int>> m_places;
    // Nothing in the benchmark advances this, so the sound code sees a clock that stands still at
    // 0.
    uint32_t m_nNow = 0;
};

// Sets up the sound engine, the world and the emitters once for both benchmarks. An early return
// in the constructor leaves pWave null, which the game benchmark takes as the sign to skip.
struct SFixture {
    std::string strFolder;
    CBenchWorld world;
    std::vector<CGameSoundObject*> arrEmitters;
    CWave* pWave = nullptr;

    SFixture()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "quellmoor-bench-XXXXXX").string();
        if (!mkdtemp(strTemplate.data()))
            return;
        // Set only once the folder exists; while it is empty, the destructor deletes nothing.
        strFolder = strTemplate;
        std::string strError;
        std::filesystem::create_directories(strFolder + "/user");
        if (!WriteDemoSoundBanks((strFolder + "/data").c_str(), strError))
            return;
        GetRegistryStore().Open("", "");
        std::string strData = strFolder + "/data", strUser = strFolder + "/user";
        for (std::string* p : {&strData, &strUser})
            for (char& c : *p)
                c = c == '/' ? '\\' : c;
        CFileManager::Mount(strData.c_str(), strUser.c_str(), nullptr);
        // The engine is given a pointer to a member of this fixture, so the destructor has to take
        // it back before the member goes away.
        SetSoundWorld(&world);
        XACT::SetOutputDevice("null");
        XACT::Init(1, false);
        // Wave banks may still be loading after Init, so the cue is created only when this wait is
        // over.
        XACT::WaitForWaveBanks();
        pWave = CreateWave("Step", 0);
        for (int i = 0; i < EMITTERS; ++i) {
            CGameSoundObject* pEmitter = new CBenchEmitter;
            // This reference belongs to the fixture and is given back in the destructor.
            pEmitter->AddRef();
            const double fAngle = 2.0 * M_PI * i / EMITTERS;
            // Emitter 0 sits at (800, 0) and emitter 64, a quarter turn on, at (0, 800). The
            // conversion to int cuts toward zero, so other places can lie slightly inside the
            // circle.
            world.m_places[pEmitter] = {int(800 * std::cos(fAngle)), int(800 * std::sin(fAngle))};
            arrEmitters.push_back(pEmitter);
        }
    }
    ~SFixture()
    {
        if (pWave)
            pWave->Release();
        // The engine shuts down while the emitters and the world still exist, since instances
        // started on them may refer to both until then.
        XACT::Shutdown();
        for (CGameSoundObject* pEmitter : arrEmitters)
            pEmitter->Release();
        SetSoundWorld(nullptr);
        if (!strFolder.empty())
            std::filesystem::remove_all(strFolder);
    }
};

SFixture& Fixture()
{
    static SFixture s_fixture;
    return s_fixture;
}

void BM_GameCueStarts(benchmark::State& state)
{
    SFixture& fixture = Fixture();
    if (!fixture.pWave) {
        state.SkipWithError("no sound");
        return;
    }
    const SWavePlayParams params = XACT::GetDefaultPlayParams();
    for (auto _ : state) {
        for (CGameSoundObject* pEmitter : fixture.arrEmitters)
            XACT::PlayWaveAtObject(fixture.pWave, pEmitter, SOUND_SLOT_FX, params);
        // The update places each new instance in 3D and starts its cue.
        XACT::Update();
        // Stopping is kept out of the timing, yet it has to happen in every iteration, or
        // instances would pile up from one round to the next.
        state.PauseTiming();
        XACT::StopAllWaves();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * EMITTERS);
}

void BM_OpenALSourceStarts(benchmark::State& state)
{
    // OpenAL calls need a current context and none is made here, so the fixture must come first.
    // It also supplies the same 256 positions the game path uses.
    SFixture& fixture = Fixture();
    const std::vector<int16_t> arrTone = SynthesizeTone(150.0f, 120, 22050);
    ALuint nBuffer = 0;
    alGenBuffers(1, &nBuffer);
    // The size is in bytes, hence two for each 16-bit sample.
    alBufferData(nBuffer, AL_FORMAT_MONO16, arrTone.data(), ALsizei(arrTone.size() * 2), 22050);
    std::vector<ALuint> arrSources(EMITTERS);
    for (auto _ : state) {
        // Creating the sources counts as part of a start and is timed; stopping and deleting them
        // is not.
        alGenSources(EMITTERS, arrSources.data());
        for (int i = 0; i < EMITTERS; ++i) {
            const auto& place = fixture.world.m_places[fixture.arrEmitters[size_t(i)]];
            alSourcei(arrSources[size_t(i)], AL_BUFFER, ALint(nBuffer));
            alSource3f(arrSources[size_t(i)], AL_POSITION, float(place.first), float(place.second), 0.0f);
            alSourcePlay(arrSources[size_t(i)]);
        }
        state.PauseTiming();
        alSourceStopv(EMITTERS, arrSources.data());
        alDeleteSources(EMITTERS, arrSources.data());
        state.ResumeTiming();
    }
    // OpenAL refuses to delete a buffer that is still attached to a source, so this comes after
    // the last sources are gone.
    alDeleteBuffers(1, &nBuffer);
    state.SetItemsProcessed(int64_t(state.iterations()) * EMITTERS);
}

BENCHMARK(BM_GameCueStarts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenALSourceStarts)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Builds the fixture before the benchmark library starts, so its setup does not fall into the
    // first benchmark that asks for it.
    Fixture();
    return RunBenchmarksWithRatios(argc, argv, "cue starts with 3D positioning for 256 emitters",
                                   {{"OpenAL alone vs the game's play path", "BM_OpenALSourceStarts", "BM_GameCueStarts"}});
}
