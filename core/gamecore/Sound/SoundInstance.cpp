/*
 * Carries one sound from request to end. CreateSoundInstance builds an instance, Play has the
 * engine prepare a cue and lists the instance, and UpdateInstances then steps it: Update waits for
 * the prepared cue, sets volume and placement, and only then starts it. Later rounds refresh the
 * volume by distance or end the sound. Ending means destroying the cue; the instance stays listed
 * until the sweep in UpdateInstances finds it without one.
 */
#include "gamecore/Sound/SoundInstance.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Session/GameSoundObject.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPlay.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {
constexpr int POOL_BLOCK = 256;
constexpr float VOLUME_STEP = 0.075f;

// Blocks of 256 instance slots, each with a stack of free indexes; index 0 is handed out first.
class CSoundPool {
public:
    // Searches the blocks in order and adds one only when all are full. The memory is raw; the
    // constructor runs on it afterwards.
    void* Allocate()
    {
        for (const std::unique_ptr<SBlock>& pBlock : m_arrBlocks) {
            if (!pBlock->arrFree.empty())
                return Take(*pBlock);
        }
        auto pBlock = std::make_unique<SBlock>();
        // Pushed from 255 down to 0 because Take pops from the back.
        for (int i = POOL_BLOCK - 1; i >= 0; --i)
            pBlock->arrFree.push_back(i);
        m_arrBlocks.push_back(std::move(pBlock));
        return Take(*m_arrBlocks.back());
    }
    void Free(void* pMemory)
    {
        auto* pSlot = static_cast<SSlot*>(pMemory);
        for (const std::unique_ptr<SBlock>& pBlock : m_arrBlocks) {
            if (pSlot >= pBlock->aSlots && pSlot < pBlock->aSlots + POOL_BLOCK) {
                pBlock->arrFree.push_back(int(pSlot - pBlock->aSlots));
                return;
            }
        }
        assert(!"a sound instance that no pool block holds");
    }
    int GetBlockCount() const { return int(m_arrBlocks.size()); }

private:
    struct SSlot {
        alignas(WAVESound) unsigned char ab[sizeof(WAVESound)];
    };
    struct SBlock {
        SSlot aSlots[POOL_BLOCK];
        std::vector<int> arrFree;
    };
    static void* Take(SBlock& block)
    {
        const int nIndex = block.arrFree.back();
        block.arrFree.pop_back();
        return block.aSlots + nIndex;
    }
    // Growing this vector moves only the pointers, so slots already handed out keep their
    // addresses.
    std::vector<std::unique_ptr<SBlock>> m_arrBlocks;
};

CSoundPool& GetPool()
{
    static CSoundPool s_pool;
    return s_pool;
}

// Nearest point of the segment a-b to p, truncated to whole units.
int DistanceToSegment(const float afP[3], const float afA[3], const float afB[3])
{
    float afAB[3], afAP[3];
    float fLengthSq = 0.0f, fDot = 0.0f;
    for (int i = 0; i < 3; ++i) {
        afAB[i] = afB[i] - afA[i];
        afAP[i] = afP[i] - afA[i];
        fLengthSq += afAB[i] * afAB[i];
        fDot += afAB[i] * afAP[i];
    }
    // The position is held to the segment's ends, and a segment of no length counts as its start,
    // which avoids a division by zero. With a at 0, b at 100 and p at 130 on one axis, 13000 /
    // 10000 = 1.3 becomes 1 and the nearest point is 100.
    const float t = fLengthSq > 0.0f ? std::clamp(fDot / fLengthSq, 0.0f, 1.0f) : 0.0f;
    const int nx = int(afA[0] + afAB[0] * t), ny = int(afA[1] + afAB[1] * t), nz = int(afA[2] + afAB[2] * t);
    return GetLength3D(nx - int(afP[0]), ny - int(afP[1]), nz - int(afP[2]));
}
} // namespace

void* WAVESound::operator new(size_t nSize)
{
    assert(nSize == sizeof(WAVESound));
    (void)nSize;
    return GetPool().Allocate();
}

void WAVESound::operator delete(void* pMemory)
{
    if (pMemory)
        GetPool().Free(pMemory);
}

WAVESound::~WAVESound()
{
    DestroyCue();
    ReleaseWave();
    if (m_pEmitter)
        m_pEmitter->Release();
}

int WAVESound::Init(CWave* pWave, CGameSoundObject* pEmitter, bool bExplicitPosition, int x, int y, int z,
                    const SWavePlayParams& params, int nSlot)
{
    if (!pWave)
        return 0;
    m_fCueLength = pWave->m_fCueLength;
    m_pWave.Share(pWave);
    // The environment category is never placed in the world, even with an emitter, so it gets no
    // distance fade and no 3D.
    m_bPositional = (pEmitter || bExplicitPosition) && nSlot != SOUND_SLOT_ENVIRONMENT;
    m_params = params;
    m_nSlot = nSlot;
    // The new emitter is counted before the old one is released; when both are the same object,
    // the reverse order could free it.
    if (pEmitter)
        pEmitter->AddRef();
    if (m_pEmitter)
        m_pEmitter->Release();
    m_pEmitter = pEmitter;
    m_bExplicitPosition = bExplicitPosition;
    if (bExplicitPosition)
        SetPosition(x, y, z);
    return 1;
}

int WAVESound::Play(bool bLooped)
{
    if (!m_pWave)
        return 0;
    m_bPaused = false;
    CSoundLock lock;
    CAudioEngine* pEngine = XACT::GetEngine();
    if (!pEngine)
        return 0;
    // An instance drives one cue at a time, so one left from an earlier Play is reported and
    // destroyed before the pointer is overwritten.
    if (m_pCue) {
        s_szErrorFile = "XActWAVESound";
        REPORT_ERROR(nullptr);
        DestroyCue();
    }
    if (bLooped)
        m_bLooped = true;
    // The cue does not sound yet; Update starts it once its state shows it prepared.
    m_pCue = pEngine->PrepareCue(m_pWave->m_nCueIndex, m_nStartOffsetMs);
    m_bWaiting = true;
    if (!m_pCue)
        return 0;
    m_nFrameCounter = XACT::Get3DInterval();
    CRef<WAVESound> pHeld;
    pHeld.Share(this);
    GetPlayingList().Add(pHeld);
    return 1;
}

int WAVESound::Update()
{
    const int nInterval = XACT::Get3DInterval();
    bool bStartNow = false;
    if (m_bWaiting) {
        if (!m_pCue) {
            m_bWaiting = false;
        } else if (m_pCue->GetState() & AUDIO_CUE_PREPARED) {
            m_bWaiting = false;
            m_nFrameCounter = nInterval;
            m_nVolumeVariable = CAudioCue::GetVariableIndex("CueVolumeFactor");
            // Measured from 0, any start factor above 0.075 is sent; measured from the initial 1,
            // a factor of 0.95 would count as no change.
            m_fLastVolumeFactor = 0.0f;
            m_nSourceChannels = m_pCue->GetChannelCount();
            bStartNow = true;
        }
        if (m_bWaiting)
            return 1;
    }
    // Not asked on the starting round, where the cue is prepared but not yet playing and would
    // count as finished.
    if (!bStartNow) {
        if (IsFinished()) {
            Stop();
            return 0;
        }
        if (!m_bPaused && m_pCue && !(m_pCue->GetState() & AUDIO_CUE_PLAYING)) {
            CSoundLock lock;
            if (!m_bLooped || (m_pCue->GetState() & AUDIO_CUE_STOPPED))
                DestroyCue();
            else
                m_pCue->Play();
        }
    }
    if (!m_pCue)
        return 1;

    // The counter goes back to 0 on a 3D round and rises by one each round, so an interval of 3
    // makes every third round one. Setting it to the interval forces one.
    const bool b3DFrame = m_nFrameCounter >= nInterval;
    if (m_bPositional) {
        if (m_pEmitter)
            TrackEmitter();
        m_afPosition[0] = float(m_x);
        m_afPosition[1] = float(m_y);
        m_afPosition[2] = float(m_z);
        if (m_params.m_nFlags & (WAVE_FLAG_LINE_SOURCE | WAVE_FLAG_DIRECTED)) {
            // The direction byte divides a full turn into 256: 0 gives a front of (0, 1), 64 gives
            // about (-1, 0).
            const double fAngle = double(m_nDirection) * 2.0 * M_PI / 256.0;
            m_afFront[0] = float(-std::sin(fAngle));
            m_afFront[1] = float(std::cos(fAngle));
            m_afFront[2] = 0.0f;
        }
        const int nDistance = DistanceToListener();
        // Past the margin the cue is destroyed, not just silent: with a maximum of 1600, beyond
        // 2112. A round whose counter equals the interval skips the test, so a new cue is not
        // stopped before it starts.
        if (m_nFrameCounter != nInterval && nDistance > m_params.m_nMaxDistance + WAVE_STOP_MARGIN) {
            Stop();
            return 0;
        }
        float fVolume = std::clamp(float(m_params.m_nVolume) / 256.0f, 0.0f, 1.0f);
        if (m_nSlot != SOUND_SLOT_ENVIRONMENT) {
            const int nMin = m_params.m_nMinDistance, nMax = m_params.m_nMaxDistance;
            float fDistanceFactor = 1.0f;
            // Testing the maximum first leaves the division only for a minimum below the maximum,
            // so the divisor is never zero. With 512 and 1600, a distance of 1056 gives 1 - 544 /
            // 1088 = 0.5, which halves the play volume.
            if (nDistance >= nMax)
                fDistanceFactor = 0.0f;
            else if (nDistance > nMin)
                fDistanceFactor = 1.0f - float(nDistance - nMin) / float(nMax - nMin);
            fVolume *= fDistanceFactor;
        }
        SetVolume(std::clamp(fVolume, 0.0f, 1.0f));
    } else if (b3DFrame) {
        SetVolume(std::clamp(float(m_params.m_nVolume) / 256.0f, 0.0f, 1.0f));
    }
    if (b3DFrame) {
        if (m_bPositional)
            XACT::Apply3D(*this);
        m_nFrameCounter = 0;
    }
    ++m_nFrameCounter;
    // Started last, after volume and placement are set, so that the first samples are not heard
    // with stale values.
    if (bStartNow) {
        CSoundLock lock;
        m_pCue->Play();
    }
    return 1;
}

int WAVESound::DistanceToListener() const
{
    int lx, ly, lz;
    XACT::GetListenerPosition(lx, ly, lz);
    const float afListener[3] = {float(lx), float(ly), float(lz)};
    if ((m_params.m_nFlags & WAVE_FLAG_LINE_SOURCE) && (m_afFront[0] != 0.0f || m_afFront[1] != 0.0f)) {
        const float fMax = float(m_params.m_nMaxDistance);
        const float afA[3] = {m_afPosition[0] - fMax * m_afFront[1], m_afPosition[1] - fMax * m_afFront[0], m_afPosition[2]};
        const float afB[3] = {m_afPosition[0] + fMax * m_afFront[1], m_afPosition[1] + fMax * m_afFront[0], m_afPosition[2]};
        return DistanceToSegment(afListener, afA, afB);
    }
    return GetLength3D(m_x - lx, m_y - ly, m_z - lz);
}

void WAVESound::SetVolume(float fFactor)
{
    // The step is measured from the last recorded factor, so small changes add up until they
    // count: from 0.50, 0.55 is dropped and 0.58 is sent as 58.
    if (std::fabs(fFactor - m_fLastVolumeFactor) <= VOLUME_STEP)
        return;
    m_fLastVolumeFactor = fFactor;
    if (m_pCue && m_nVolumeVariable != 0xFFFF) {
        CSoundLock lock;
        m_pCue->SetVariable(m_nVolumeVariable, fFactor * 100.0f);
    }
}

bool WAVESound::IsFinished() const
{
    if (!m_pWave || !XACT::GetEngine() || !m_pCue)
        return true;
    // Must come before the state test at the end: a cue still preparing is not playing and would
    // count as over.
    if (m_bWaiting)
        return false;
    ISoundWorld& world = GetSoundWorld();
    // With this flag only a looped sound can go on, and only while its emitter still requests one.
    if (m_pEmitter && (m_params.m_nFlags & WAVE_FLAG_WHILE_REQUESTED) &&
        (world.GetRequestedSounds(m_pEmitter) == 0 || !m_bLooped))
        return true;
    if ((m_params.m_nFlags & (WAVE_FLAG_END_OUT_OF_REACH | WAVE_FLAG_WHILE_REQUESTED)) &&
        (!m_pEmitter || !world.IsEmitterInReach(m_pEmitter)))
        return true;
    return !(m_pCue->GetState() & AUDIO_CUE_PLAYING);
}

bool WAVESound::IsPlaying() const
{
    if (!m_pWave || !XACT::GetEngine() || !m_pCue)
        return false;
    return m_bWaiting || (m_pCue->GetState() & AUDIO_CUE_PLAYING);
}

int WAVESound::Pause()
{
    if (m_bPaused)
        return 1;
    if (m_pCue) {
        CSoundLock lock;
        m_pCue->Pause(true);
    }
    m_bPaused = true;
    return 1;
}

int WAVESound::Resume()
{
    if (!m_bPaused)
        return 1;
    if (m_pCue) {
        CSoundLock lock;
        m_pCue->Pause(false);
    }
    m_bPaused = false;
    // Forces a 3D round on the next update, since listener and emitter may have moved during the
    // pause.
    m_nFrameCounter = XACT::Get3DInterval();
    return 1;
}

int WAVESound::Stop()
{
    // Leaves the instance in the playing list for UpdateInstances to drop, so stopping never
    // shifts a list that is being walked.
    m_bWaiting = false;
    DestroyCue();
    m_nVolumeVariable = 0xFFFF;
    return m_pWave && XACT::IsInitialized() ? 1 : 0;
}

void WAVESound::DestroyCue()
{
    if (!m_pCue)
        return;
    CSoundLock lock;
    if (CAudioEngine* pEngine = XACT::GetEngine())
        pEngine->DestroyCue(m_pCue);
    m_pCue = nullptr;
}

void WAVESound::TrackEmitter()
{
    int x, y, z;
    uint8_t nDirection;
    if (GetSoundWorld().GetEmitterPosition(m_pEmitter, x, y, z, nDirection)) {
        SetPosition(x, y, z);
        m_nDirection = nDirection;
    }
}

void WAVESound::ReleaseWave()
{
    m_pWave.Release();
}

void WAVESound::GetPosition(int& x, int& y, int& z) const
{
    x = m_x;
    y = m_y;
    z = m_z;
}

void WAVESound::SetPosition(int x, int y, int z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

WAVESound* CreateSoundInstance(CWave* pWave, CGameSoundObject* pEmitter, int x, int y, int z, const SWavePlayParams& params,
                               int nSlot)
{
    WAVESound* pSound = new WAVESound;
    // Without an emitter, (0, 0, 0) means no position: the sound plays unplaced and does not fade
    // with distance. An emitter outranks coordinates given with it.
    const bool bExplicit = !pEmitter && (x != 0 || y != 0 || z != 0);
    if (!pSound->Init(pWave, pEmitter, bExplicit, x, y, z, params, nSlot)) {
        pSound->Release();
        return nullptr;
    }
    return pSound;
}

CSArray<CRef<WAVESound>>& GetPlayingList()
{
    static CSArray<CRef<WAVESound>> s_arrPlaying;
    return s_arrPlaying;
}

namespace XACT {

void UpdateInstances()
{
    CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    // An update may stop instances but never adds any; walk a copy so removals cannot shift it.
    const CSArray<CRef<WAVESound>> arrWalk = arrPlaying;
    for (int i = 0; i < arrWalk.GetSize(); ++i)
        arrWalk[i]->Update();
    CSoundLock lock;
    // Runs backwards, so a removal shifts only entries already looked at.
    for (int i = arrPlaying.GetSize() - 1; i >= 0; --i) {
        if (!arrPlaying[i]->HasCue())
            arrPlaying.RemoveAt(i);
    }
}

void ClearPlayingList()
{
    CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    // Stopped first because others may hold references: removal alone would leave those cues
    // playing.
    for (int i = 0; i < arrPlaying.GetSize(); ++i)
        arrPlaying[i]->Stop();
    arrPlaying.RemoveAll();
}

void SaveState(CSArchive& archive)
{
    const CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    const int32_t nCount = arrPlaying.GetSize();
    archive.Write(&nCount, 4);
    // An instance without an emitter still takes an entry, which keeps the count and the
    // references in step.
    for (int i = 0; i < nCount; ++i)
        archive.WriteObjectRef(arrPlaying[i]->GetEmitter());
}

void LoadState(CSArchive& archive)
{
    int32_t nCount = 0;
    // The entries are read although nothing is restored from them, so that the archive stands at
    // the data that follows.
    if (archive.Read(&nCount, 4) != 4 || nCount < 0)
        return;
    // Objects this record alone brought are freed (their creation reference, which the reader holds,
    // dropped) once the whole record is read (an id met twice would otherwise name a freed object).
    std::set<CSObject*> setCreated;
    for (int32_t i = 0; i < nCount && archive.IsOk(); ++i) {
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject);
        if (pObject && archive.LastRefCreatedObject())
            setCreated.insert(pObject);
    }
    for (CSObject* pObject : setCreated) {
        // Emitters are counted; anything else the record named belongs to nobody but this reader.
        if (auto* pEmitter = dynamic_cast<CGameSoundObject*>(pObject))
            pEmitter->Release();
        else
            delete pObject;
    }
}

int GetSoundPoolBlockCount()
{
    return GetPool().GetBlockCount();
}

} // namespace XACT
