/*
 * Runs the game's sound from turn to turn: it plays named cues at once or on a later turn, places
 * the listener, picks the reverb environment and drives object sounds and ambience. The shell's
 * calls go through GetGameSound, which hands out the implementation here unless SetGameSound has
 * installed another. Update plays the due waves first, then derives the listener, whose position
 * feeds the environment, the object-sound scan and the ambience. The level-change functions work
 * on the shared playing list and on the same scan object as Update.
 */
#include "gamecore/Sound/GameSound.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/Sound/Ambience.h"
#include "gamecore/Sound/AudioCapture.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/ListenerMatrix.h"
#include "gamecore/Sound/MusicTrack.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPackScan.h"
#include "gamecore/Sound/SoundPacks.h"
#include "gamecore/Sound/SoundPlay.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/registry/RegistryKeyPair.h"

#include <atomic>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Bounds both the queue in PlayNamedWave and the count LoadState accepts, so a full queue that was
// saved can be loaded again.
constexpr int MAX_DELAYED_WAVES = 4096;
constexpr float WORLD_UNITS_PER_SQUARE = 256.0f;

// Where the listener sits on the line from the look-at point to the camera: 0 is the look-at
// point, 1 the camera.
float s_fListenerInterpolation;
int s_nOutdoorEnvironment;
int s_nInteriorEnvironment;

// A cue to play without a place once its turn comes.
struct SDelayedWave {
    // An absolute game turn, not a remaining delay, so nothing has to be counted down and the
    // value is saved as it is.
    int32_t nDueTurn;
    CSStringA strName;
    int32_t nSlot;
};

CSoundPackScan& PackScan()
{
    static CSoundPackScan s_scan;
    return s_scan;
}

// Until a camera exists the listener stands where the hero stands, looking level the way it faces.
bool GetHeroView(ISoundWorld& world, SSoundCameraView& viewOut)
{
    // Hero coordinates come in world units, 256 to a square, while a camera view is in squares;
    // UpdateListener multiplies by 256 again.
    int x = 0, y = 0, z = 0;
    uint8_t nDirection = 0;
    if (!world.GetHeroPlace(x, y, z, nDirection))
        return false;
    viewOut = SSoundCameraView();
    viewOut.vLookAt = {float(x) / WORLD_UNITS_PER_SQUARE, float(y) / WORLD_UNITS_PER_SQUARE,
                       float(z) / WORLD_UNITS_PER_SQUARE, 1.0f};
    viewOut.vPosition = viewOut.vLookAt;
    // The direction byte divides a full circle into 256 steps: 64 gives a quarter turn, pi/2.
    viewOut.afAngles[0] = float(nDirection) * float(2 * M_PI / 256);
    // UpdateListener subtracts this angle from pi/2, so pi/2 here means no tilt.
    viewOut.afAngles[1] = float(M_PI / 2);
    viewOut.nDirection = nDirection;
    viewOut.bTrack = true;
    return true;
}

class CGameSound final : public IGameSound {
public:
    bool Init() override
    {
        CRegistryKeyPair key = OpenSettingsKey("Sound");
        const uint32_t bEnable = key.ReadDwordOrDefault("EnableSound", 1);
        key.ReadDwordOrDefault("Enable3DSound", 0);
        std::string strDevice;
        key.ReadString("Device", strDevice);
        XACT::SetOutputDevice(strDevice.c_str());
        if (!XACT::Init(int(bEnable != 0), true))
            return false;
        // Init can succeed without the engine being initialised; audio capture is then not set up,
        // and Shutdown makes the same test before ending it.
        if (XACT::IsInitialized())
            InitAudioCapture();
        return true;
    }

    void Shutdown() override
    {
        PackScan().ResetCountdown();
        ResetAmbience();
        if (XACT::IsInitialized()) {
            XACT::Shutdown();
            ShutdownAudioCapture();
        }
        // From here on the clean-up does not depend on the engine having been initialised, so
        // queued waves and music requests go in either case.
        m_arrDelayed.clear();
        ResetMusicRequest();
        XACT::ResetPlayState();
        PurgeSoundPacksSets(true);
        FreeAllSoundPacks();
    }

    void Update() override
    {
        // While paused, due waves stay in the queue. They are compared by turn, so those that came
        // due meanwhile play at the first update after the pause.
        if (!XACT::IsInitialized() || XACT::IsNullMode() || XACT::IsPaused())
            return;
        PlayDueWaves();
        ISoundWorld& world = GetSoundWorld();
        SSoundCameraView view;
        // The hero's place is asked for only when there is no camera view. With neither, the
        // listener stays where it was and the scan and ambience are skipped, but the purges below
        // still run.
        if (world.GetCameraView(view) || GetHeroView(world, view)) {
            int anListener[3];
            UpdateListener(view, anListener);
            // The listener is moved even when the world is not audible; only the environment, the
            // scan and the ambience wait for it.
            if (world.IsWorldAudible()) {
                SelectEnvironment(anListener[0], anListener[1], anListener[2]);
                PackScan().Tick(anListener[0], anListener[1]);
                UpdateAmbience(anListener[0], anListener[1], anListener[2], view.nDirection, world.IsInteriorLevel(),
                               world.IsHeroInHouse());
            }
        }
        PurgeSoundPacksSets(false);
        PurgeSoundPacks();
    }

    // The listener sits between the camera's look-at point and the camera (at the look-at point
    // while a camera track runs), facing where the camera faces.
    void UpdateListener(const SSoundCameraView& view, int anOut[3])
    {
        // With a look-at x of 10 squares, a camera x of 20 and a factor of 0.5, the listener is at
        // 15 squares, which is 3840 world units. A camera track forces the factor to 0.
        const float fFactor = view.bTrack ? 0.0f : s_fListenerInterpolation;
        const float afLookAt[3] = {view.vLookAt.x, view.vLookAt.y, view.vLookAt.z};
        const float afCamera[3] = {view.vPosition.x, view.vPosition.y, view.vPosition.z};
        for (int i = 0; i < 3; ++i)
            anOut[i] = int((afLookAt[i] + fFactor * (afCamera[i] - afLookAt[i])) * WORLD_UNITS_PER_SQUARE);
        c_MATRIX rotation;
        MatrixRotationAngles(rotation, view.afAngles[0], float(M_PI / 2) - view.afAngles[1], view.afAngles[2]);
        // With no rotation the view faces -y. Reverse stereo turns the front vector round and
        // leaves the top vector alone, which swaps left and right.
        const float fFrontY = GetSoundWorld().IsReverseStereo() ? 1.0f : -1.0f;
        // A w of 0 makes this a pure direction, untouched by a translation row. A hero direction
        // of 64 turns the front (0, -1, 0) into (-1, 0, 0).
        const c_VECTOR vFront = MatrixTransformVec4(rotation, {0.0f, fFrontY, 0.0f, 0.0f});
        const c_VECTOR vTop = MatrixTransformVec4(rotation, {0.0f, 0.0f, 1.0f, 0.0f});
        const float afFront[3] = {vFront.x, vFront.y, vFront.z};
        const float afTop[3] = {vTop.x, vTop.y, vTop.z};
        XACT::SetListener(anOut[0], anOut[1], anOut[2], afFront, afTop);
    }

    void SelectEnvironment(int x, int y, int z)
    {
        ISoundWorld& world = GetSoundWorld();
        // The first value other than -1 wins: the script's choice, then the environment at the
        // listener's place, then the console default for interior or outdoor levels.
        int nEnvironment = m_nScriptEnvironment;
        if (nEnvironment == -1)
            nEnvironment = world.GetEnvironmentAt(x, y, z);
        if (nEnvironment == -1)
            nEnvironment = world.IsInteriorLevel() ? s_nInteriorEnvironment : s_nOutdoorEnvironment;
        // A number outside the presets becomes 0, so a script value of -2 selects preset 0 and
        // does not fall through to the place. With environments disabled the last target stays.
        if (world.IsEnvironmentEnabled())
            XACT::SetTargetEnvironment(nEnvironment >= 0 && nEnvironment < SOUND_ENVIRONMENTS ? nEnvironment : 0);
    }

    void UpdateFrame() override { XACT::Update(); }

    void StopAllGameSounds() override
    {
        // The queue of delayed waves is not touched here; ClearDelayedWaves empties it.
        PackScan().ResetCountdown();
        if (XACT::IsInitialized() && !XACT::IsNullMode())
            XACT::StopAllWaves();
        // With -1 the next environment choice in Update goes by place again; until then the target
        // is preset 0.
        m_nScriptEnvironment = -1;
        XACT::SetTargetEnvironment(0);
        XACT::PauseAllWaves(0);
    }

    int PlayNamedWave(int nSlot, const char* szName, int nDelay) override
    {
        // A delay below 1 plays now; otherwise the wave waits in the queue. The result is 1 in
        // both cases, even when the cue is unknown.
        if (nDelay < 1) {
            if (CWave* pWave = CreateWave(szName, 0)) {
                XACT::PlayNormalWave(pWave, nullptr, 0, 0, 0, nSlot, XACT::GetDefaultPlayParams());
                // Gives back the reference CreateWave made; an instance that plays the wave holds
                // its own.
                pWave->Release();
            }
            return 1;
        }
        // At turn 100 a delay of 20 is due at turn 120. The name is looked up only when it plays,
        // and a wave that finds the queue full is dropped.
        if (m_arrDelayed.size() < MAX_DELAYED_WAVES)
            m_arrDelayed.push_back({GetSoundWorld().GetCurrentTurn() + nDelay, szName ? szName : "", nSlot});
        return 1;
    }

    int PlayNamedWaveAtObject(const char* szName, CGameSoundObject* pObject, int nMin, int nMax, int nSlot) override
    {
        // Tested before a reference is made, so an emitter out of reach costs no cue lookup.
        if (!pObject || !GetSoundWorld().IsEmitterInReach(pObject))
            return 0;
        // Capturing by reference is enough because the helper calls the lambda before it returns.
        return PlayNamedWaveWithDistances(szName, nMin, nMax, [&](CWave* pWave, const SWavePlayParams& params) {
            return XACT::PlayWaveAtObject(pWave, pObject, nSlot, params);
        });
    }

    uint32_t PlayCueAtObject(const char* szName, CGameSoundObject* pObject, int nMin, int nMax, int nSlot) override
    {
        if (!pObject || !GetSoundWorld().IsEmitterInReach(pObject))
            return 0;
        CWave* pWave = CreateWave(szName, 0);
        if (!pWave)
            return 0;
        SWavePlayParams params = XACT::GetDefaultPlayParams();
        params.m_nMinDistance = nMin;
        params.m_nMaxDistance = nMax;
        if (!XACT::PlayWaveAtObject(pWave, pObject, nSlot, params)) {
            pWave->Release();
            return 0;
        }
        // 0 tells the caller that nothing plays, so the counter skips it when it wraps: after
        // 0xFFFFFFFF comes 1.
        if (++m_nLastCue == 0)
            ++m_nLastCue;
        // The reference from CreateWave is not released here but passes to the list. The caller
        // must hand the number to ReleaseCue to give it back.
        m_arrCues.push_back({m_nLastCue, pWave});
        return m_nLastCue;
    }
    bool IsCuePlaying(uint32_t nCue) override
    {
        // A number that is unknown or already released finds no wave and reads as not playing.
        CWave* pWave = FindCue(nCue);
        return pWave && XACT::IsWavePlaying(pWave);
    }
    void StopCue(uint32_t nCue) override
    {
        // The entry stays in the list, so the number remains valid after the stop until
        // ReleaseCue.
        if (CWave* pWave = FindCue(nCue))
            XACT::StopWave(pWave);
    }
    void ReleaseCue(uint32_t nCue) override
    {
        for (auto it = m_arrCues.begin(); it != m_arrCues.end(); ++it) {
            if (it->nId == nCue) {
                // This drops the held reference without asking the sound to stop; StopCue does
                // that. An unknown number is ignored.
                it->pWave->Release();
                m_arrCues.erase(it);
                return;
            }
        }
    }

    int PlayNamedWaveAtPosition(const char* szName, int x, int y, int z, int nMin, int nMax, int nSlot) override
    {
        return PlayNamedWaveWithDistances(szName, nMin, nMax, [&](CWave* pWave, const SWavePlayParams& params) {
            return XACT::PlayWaveAtPosition(pWave, x, y, z, nSlot, params);
        });
    }

    CSoundPacksSet* AcquireSoundPacksSet(uint32_t nParamsId) override
    {
        // An id of 0 means no set. The leading :: selects the free function, since the member of
        // the same name would otherwise hide it.
        return nParamsId ? ::AcquireSoundPacksSet(nParamsId) : nullptr;
    }
    void ReleaseSoundPacksSet(CSoundPacksSet*& pSet) override { ::ReleaseSoundPacksSet(pSet); }
    bool HasPackSound(const SSoundPackState& state, int nSlot) override { return ::HasPackSound(state, nSlot); }
    void RequestPackSound(int nSlot, SSoundPackState& state, bool bLoop) override
    {
        ::RequestPackSound(nSlot, state, bLoop);
    }

    void ClearDelayedWaves() override { m_arrDelayed.clear(); }
    void SetScriptEnvironment(int nEnvironment) override { m_nScriptEnvironment = nEnvironment; }
    int GetScriptEnvironment() override { return m_nScriptEnvironment; }

    // Delayed waves: count, growth step, then per wave its turn, name (length and characters) and
    // slot; then the script-forced environment.
    void SaveState(CSArchive& archive) override
    {
        const int32_t nCount = int32_t(m_arrDelayed.size());
        const int32_t nGrowth = 0;
        archive.Write(&nCount, 4);
        archive.Write(&nGrowth, 4);
        for (const SDelayedWave& wave : m_arrDelayed) {
            const int32_t nLength = wave.strName.GetLength();
            archive.Write(&wave.nDueTurn, 4);
            archive.Write(&nLength, 4);
            // The characters are written without a terminator; LoadState relies on the length
            // before them.
            archive.Write(wave.strName.GetText(), nLength);
            archive.Write(&wave.nSlot, 4);
        }
        const int32_t nEnvironment = m_nScriptEnvironment;
        archive.Write(&nEnvironment, 4);
    }

    bool LoadState(CSArchive& archive) override
    {
        m_arrDelayed.clear();
        int32_t nCount = 0, nGrowth = 0;
        // The count is checked before the loop, so a damaged one cannot make it run for more than
        // 4096 waves.
        if (archive.Read(&nCount, 4) != 4 || archive.Read(&nGrowth, 4) != 4 || nCount < 0 || nCount > MAX_DELAYED_WAVES)
            return false;
        for (int32_t i = 0; i < nCount; ++i) {
            SDelayedWave wave{};
            int32_t nLength = 0;
            if (archive.Read(&wave.nDueTurn, 4) != 4 || archive.Read(&nLength, 4) != 4 || nLength < 0 || nLength > 0xFFFF)
                return false;
            // The extra zero byte terminates the name, as the archive holds none. The length limit
            // of 0xFFFF keeps the buffer within 65536 bytes.
            std::vector<char> arrName(size_t(nLength) + 1, '\0');
            if (archive.Read(arrName.data(), nLength) != nLength || archive.Read(&wave.nSlot, 4) != 4)
                return false;
            wave.strName = arrName.data();
            m_arrDelayed.push_back(wave);
        }
        int32_t nEnvironment = -1;
        if (archive.Read(&nEnvironment, 4) != 4)
            return false;
        // The script environment changes only after the whole block has been read.
        m_nScriptEnvironment = nEnvironment;
        return true;
    }

private:
    // Plays the named cue with the default parameters and the two distances; 0 for a cue that does not load.
    template <class PLAY> static int PlayNamedWaveWithDistances(const char* szName, int nMin, int nMax, PLAY play)
    {
        CWave* pWave = CreateWave(szName, 0);
        if (!pWave)
            return 0;
        SWavePlayParams params = XACT::GetDefaultPlayParams();
        params.m_nMinDistance = nMin;
        params.m_nMaxDistance = nMax;
        // The callable chooses object or position and gives the result. The reference must last
        // until it returns, hence the release afterwards.
        const int nPlayed = play(pWave, params);
        pWave->Release();
        return nPlayed;
    }

    void PlayDueWaves()
    {
        const int nTurn = GetSoundWorld().GetCurrentTurn();
        // The index advances only past waves that stay, because erasing moves the next one into
        // the same place. With due turns 5, 9 and 7 at turn 7, the first and third play and 9
        // remains.
        for (size_t i = 0; i < m_arrDelayed.size();) {
            if (m_arrDelayed[i].nDueTurn > nTurn) {
                ++i;
                continue;
            }
            // Copied before the erase, which destroys the entry, because the name's text is still
            // needed for the call. A delay of 0 keeps PlayNamedWave from adding to the queue
            // during this walk.
            const SDelayedWave wave = m_arrDelayed[i];
            m_arrDelayed.erase(m_arrDelayed.begin() + long(i));
            PlayNamedWave(wave.nSlot, wave.strName.GetText(), 0);
        }
    }

    CWave* FindCue(uint32_t nCue) const
    {
        for (const SHeldCue& cue : m_arrCues) {
            // The pointer is lent without adding a reference, so it is good only while the entry
            // stays in the list.
            if (cue.nId == nCue)
                return cue.pWave;
        }
        return nullptr;
    }

    std::vector<SDelayedWave> m_arrDelayed;
    int m_nScriptEnvironment = -1;
    // The cues callers keep track of, each holding a reference to its wave until released.
    struct SHeldCue {
        uint32_t nId;
        CWave* pWave;
    };
    std::vector<SHeldCue> m_arrCues;
    uint32_t m_nLastCue = 0;
};

CGameSound& OwnSound()
{
    static CGameSound s_sound;
    return s_sound;
}

// Null selects the implementation in this file.
IGameSound* s_pGameSound = nullptr;

// The console's play command: 1 when the cue exists.
int PlayCueCommand(const char* szName)
{
    CWave* pWave = CreateWave(szName, 0);
    if (!pWave)
        return 0;
    // A null object plays the cue without an emitter. The play result is not used; the command
    // answers only for the cue's existence.
    XACT::PlayWaveAtObject(pWave, nullptr, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    pWave->Release();
    return 1;
}

bool RegisterGameSoundConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Sound.ListenerInterpolation", s_fListenerInterpolation, 0.9f,
                   "share of the old listener place kept each frame"),
        ConsoleCommand("Sound.Play", PlayCueCommand, "plays a sound cue by name"),
        ConsoleVar("Sound.OutdoorEnvironment", s_nOutdoorEnvironment, 0, 0, SOUND_ENVIRONMENTS - 1,
                   "reverb preset out of doors"),
        ConsoleVar("Sound.InteriorEnvironment", s_nInteriorEnvironment, 8, 0, SOUND_ENVIRONMENTS - 1,
                   "reverb preset on interior levels"),
    };
    return RegisterConsoleDecls(decls);
}
// Initialising this constant performs the registration, so no other code has to call it.
[[maybe_unused]] const bool s_bGameSoundConsoleEntriesRegistered = RegisterGameSoundConsoleEntries();
} // namespace

IGameSound& GetGameSound()
{
    return s_pGameSound ? *s_pGameSound : OwnSound();
}

IGameSound* SetGameSound(IGameSound* pSound)
{
    // The previous value is returned so that a caller can put it back; null restores the built-in
    // implementation. Ownership is not taken.
    IGameSound* pPrevious = s_pGameSound;
    s_pGameSound = pSound;
    return pPrevious;
}

void UpdateLevelSounds(CWorld* pPrevious, CWorld* pCurrent, bool bKeep)
{
    // The scan is reset before the engine tests, so it is ready for the new level even when the
    // function returns early.
    PackScan().ResetCountdown();
    PackScan().ComputeRadius(nullptr);
    if (!XACT::IsInitialized() || XACT::IsNullMode())
        return;
    if (!pCurrent) {
        XACT::StopAllWaves();
        return;
    }
    if (bKeep)
        return;
    ISoundWorld& world = GetSoundWorld();
    CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    for (int i = 0; i < arrPlaying.GetSize();) {
        WAVESound& sound = *arrPlaying[i];
        // A sound with neither emitter nor explicit position has no place to lose and is kept.
        bool bKeepSound = true;
        if (sound.GetEmitter()) {
            bKeepSound = world.IsLevelInReach(world.GetEmitterLevel(sound.GetEmitter()));
        } else if (sound.HasExplicitPosition()) {
            int x, y, z;
            sound.GetPosition(x, y, z);
            // Reach is tested first, so the point is converted only from a level still in reach;
            // the conversion rewrites x, y and z in the new level's frame. A failed conversion
            // stops the sound.
            bKeepSound = world.IsLevelInReach(pPrevious) && world.ConvertPoint(pPrevious, pCurrent, x, y, z);
            if (bKeepSound)
                sound.SetPosition(x, y, z);
        }
        if (bKeepSound) {
            ++i;
        } else {
            // Stop comes before the removal, since the list's reference may be the last one
            // keeping the sound alive. The index stays put because the next entry moves down.
            sound.Stop();
            arrPlaying.RemoveAt(i);
        }
    }
}

void StopLevelSounds(CWorld* pLevel)
{
    ISoundWorld& world = GetSoundWorld();
    CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    for (int i = 0; i < arrPlaying.GetSize();) {
        WAVESound& sound = *arrPlaying[i];
        CWorld* pEmitterLevel = sound.GetEmitter() ? world.GetEmitterLevel(sound.GetEmitter()) : nullptr;
        // An emitter without a level counts as gone. Sounds at an explicit point stay here;
        // UpdateLevelSounds decides about them.
        if (sound.GetEmitter() && (!pEmitterLevel || pEmitterLevel == pLevel)) {
            sound.Stop();
            arrPlaying.RemoveAt(i);
        } else {
            ++i;
        }
    }
    PackScan().ComputeRadius(pLevel);
}

bool InitGameSound()
{
    return GetGameSound().Init();
}

void ShutdownGameSound()
{
    GetGameSound().Shutdown();
}

void UpdateGameSound()
{
    GetGameSound().Update();
}
