/*
 * Plays the cues of a sound bank through OpenAL, or through a loopback device whose mix is thrown
 * away when no real output is wanted or opens. Init opens the output and the reverb, then the load
 * methods fill the tables, since Init begins by clearing them. PrepareCue picks a variation of a
 * cue and gives it a voice with its first buffers already queued; Play starts it. DoWork has to be
 * called regularly: it refills the playing voices and only then passes the queued notifications to
 * the handler. The code takes no lock itself.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioLibraryLog.h"
#include "platform/audio/AudioReport.h"
#include "platform/audio/WaveDecoder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {
// Four buffers of 4096 frames hold 16384 frames, about 370 ms at 44.1 kHz. A voice that is not
// serviced for longer than its queue lasts runs dry.
constexpr int VOICE_BUFFERS = 4;
constexpr int VOICE_BUFFER_FRAMES = 4096;
// Nobody listens to the null output, only its timing matters; yet it mixes at 44.1 kHz: the library's
// loopback device mixing the reverb at 22.05 kHz on the sound pump thread corrupted memory of other
// libraries in the process (the GL driver crashed in most runs), at 44.1 kHz it never did.
constexpr int NULL_OUTPUT_RATE = 44100;
// The null output renders in slices so that streamed voices are fed between them.
constexpr int NULL_OUTPUT_SLICE_MS = 50;
// A long stall (a debugger, a suspended process) is not caught up beyond this.
constexpr uint32_t NULL_OUTPUT_MAX_CATCH_UP_MS = 2000;
// Only a request to the library, which may grant another number, so CAudioVoice::Open still checks
// whether it got a source.
constexpr ALCint MAX_SOURCES = 1024;

// A name's place here is the index GetVariableIndex returns and m_afVariables is read with, so the
// order has to agree with constants such as AUDIO_CUE_VOLUME_FACTOR.
const char* const CUE_VARIABLE_NAMES[] = {"CueVolumeFactor", "Distance", "DopplerPitchScalar", "OrientationAngle"};

uint32_t HostClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// Loopback is an OpenAL extension, looked up at run time; the result is null when the library
// lacks it, and OpenOutput checks for that.
LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen()
{
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCRENDERSAMPLESSOFT LoopbackRender()
{
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}
} // namespace

// The output side of one cue: an OpenAL source fed from a wave decoder through a ring of buffers.
class CAudioVoice {
public:
    ~CAudioVoice()
    {
        // The source goes first: OpenAL refuses to delete buffers that are still attached to a
        // source. Both checks let a voice whose Open failed early be destroyed as well.
        if (m_nSource) {
            alSourceStop(m_nSource);
            alSourcei(m_nSource, AL_BUFFER, 0);
            alDeleteSources(1, &m_nSource);
        }
        if (m_anBuffers[0])
            alDeleteBuffers(VOICE_BUFFERS, m_anBuffers);
    }

    // nReverbSlot: the auxiliary slot of the output's reverb, 0 for none.
    bool Open(IDataSource* pSource, const SSoundBankWave& wave, const std::string& strLabel, bool bLoop, int nOffsetMs,
              ALuint nReverbSlot)
    {
        m_bLoop = bLoop;
        if (!m_decoder.Open(pSource, wave, strLabel))
            return false;
        // Clears an error left by an earlier call, so that the check below sees only the result of
        // alGenSources.
        alGetError();
        alGenSources(1, &m_nSource);
        if (alGetError() != AL_NO_ERROR) {
            m_nSource = 0;
            AudioReportHook().Report("no output voice is left");
            return false;
        }
        alGenBuffers(VOICE_BUFFERS, m_anBuffers);
        // Distance does not lower the volume; the position only decides the direction a mono wave
        // is heard from.
        alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 0.0f);
        if (nReverbSlot)
            alSource3i(m_nSource, AL_AUXILIARY_SEND_FILTER, ALint(nReverbSlot), 0, AL_FILTER_NULL);
        // Sized before the first read, because SkipFrames and Fill both decode into it.
        m_arrSamples.resize(size_t(VOICE_BUFFER_FRAMES) * wave.nChannels);
        // 500 ms at 22050 Hz skip 11025 frames, decoded in reads of at most 4096 and thrown away.
        SkipFrames(int64_t(nOffsetMs) * wave.nSampleRate / 1000);
        // A wave shorter than four buffers simply queues fewer. Running out of data is no failure
        // here; only a decoding error makes Open return false.
        for (ALuint nBuffer : m_anBuffers) {
            if (!Fill(nBuffer))
                break;
        }
        return !m_bFailed;
    }

    int GetChannels() const { return m_decoder.GetChannels(); }
    ALuint GetSource() const { return m_nSource; }

    // Refills the buffers the source has played; false once the wave has ended and nothing plays.
    bool Service()
    {
        ALint nProcessed = 0;
        alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &nProcessed);
        // A buffer has to be unqueued before it can be filled again. After the end of the wave
        // Fill queues nothing, so the queue shrinks by each buffer taken off.
        while (nProcessed-- > 0) {
            ALuint nBuffer = 0;
            alSourceUnqueueBuffers(m_nSource, 1, &nBuffer);
            Fill(nBuffer);
        }
        ALint nQueued = 0;
        ALint nState = 0;
        alGetSourcei(m_nSource, AL_BUFFERS_QUEUED, &nQueued);
        alGetSourcei(m_nSource, AL_SOURCE_STATE, &nState);
        if (nState == AL_STOPPED && nQueued > 0 && m_bStarted) {
            // Starved between two services: more data came since, go on.
            alSourcePlay(m_nSource);
            return true;
        }
        // The end of the decoder is not the end of the sound: the voice counts as alive until the
        // last queued buffer has been played. A paused source is not stopped, so it stays alive
        // too and is not restarted above.
        return !(nState == AL_STOPPED && nQueued == 0);
    }

    void Start()
    {
        m_bStarted = true;
        alSourcePlay(m_nSource);
    }

private:
    // Decodes the next buffer's worth and queues it; false at the end of the wave.
    bool Fill(ALuint nBuffer)
    {
        if (m_bEnded)
            return false;
        const int nChannels = m_decoder.GetChannels();
        int nFrames = m_decoder.Read(m_arrSamples.data(), VOICE_BUFFER_FRAMES);
        // A loop restarts at a buffer border, so the last buffer of a pass may be short. The
        // second read is tried once only: a wave that gives nothing even after the rewind ends
        // instead of looping forever.
        if (nFrames == 0 && m_bLoop && m_decoder.Rewind())
            nFrames = m_decoder.Read(m_arrSamples.data(), VOICE_BUFFER_FRAMES);
        if (nFrames <= 0) {
            // Zero frames is the normal end, a negative count a decoding error. Both stop the
            // filling, but only Open looks at the difference; an error during play ends the voice
            // like a finished wave.
            m_bFailed = nFrames < 0;
            m_bEnded = true;
            return false;
        }
        // The size is in bytes, two for each 16-bit sample: 4096 stereo frames make 16384 bytes.
        alBufferData(nBuffer, nChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, m_arrSamples.data(),
                     ALsizei(nFrames * nChannels * 2), m_decoder.GetSampleRate());
        alSourceQueueBuffers(m_nSource, 1, &nBuffer);
        return true;
    }

    void SkipFrames(int64_t nFrames)
    {
        while (nFrames > 0) {
            // Stops at the end of the wave or on an error; the Fill that follows in Open then
            // meets the same condition, and rewinds if the cue loops.
            const int nGot = m_decoder.Read(m_arrSamples.data(), int(std::min<int64_t>(nFrames, VOICE_BUFFER_FRAMES)));
            if (nGot <= 0)
                break;
            nFrames -= nGot;
        }
    }

    CWaveDecoder m_decoder;
    ALuint m_nSource = 0;
    ALuint m_anBuffers[VOICE_BUFFERS] = {};
    std::vector<int16_t> m_arrSamples;
    bool m_bLoop = false;
    // Never cleared once set, so no later Fill touches the decoder again.
    bool m_bEnded = false;
    bool m_bFailed = false;
    bool m_bStarted = false;
};

// ---- cues ----

CAudioCue::CAudioCue(CAudioEngine& engine, uint16_t nCueIndex) : m_engine(engine), m_nCueIndex(nCueIndex) {}

// Defined here because the owning pointer to the voice needs the complete CAudioVoice, which only
// this source file has.
CAudioCue::~CAudioCue() = default;

int CAudioCue::GetChannelCount() const
{
    return m_pVoice ? m_pVoice->GetChannels() : 2;
}

bool CAudioCue::Play()
{
    // Works once for each cue: the state set below drops the PREPARED bit, so a second call
    // returns false.
    if (!(m_nState & AUDIO_CUE_PREPARED) || !m_pVoice)
        return false;
    m_nState = AUDIO_CUE_PLAYING;
    m_pVoice->Start();
    m_engine.Notify(AUDIO_NOTIFY_CUE_PLAY, this, -1);
    return true;
}

bool CAudioCue::Pause(bool bPause)
{
    if (!m_pVoice || !(m_nState & (AUDIO_CUE_PLAYING | AUDIO_CUE_PAUSED)))
        return false;
    if (bPause) {
        alSourcePause(m_pVoice->GetSource());
        // PAUSED is added to PLAYING and does not replace it, so ServiceCues keeps looking after a
        // paused cue.
        m_nState |= AUDIO_CUE_PAUSED;
    } else {
        alSourcePlay(m_pVoice->GetSource());
        m_nState &= ~AUDIO_CUE_PAUSED;
    }
    return true;
}

uint16_t CAudioCue::GetVariableIndex(const char* szName)
{
    for (uint16_t i = 0; i < std::size(CUE_VARIABLE_NAMES); ++i) {
        if (szName && std::strcmp(szName, CUE_VARIABLE_NAMES[i]) == 0)
            return i;
    }
    return AUDIO_INDEX_NONE;
}

bool CAudioCue::SetVariable(uint16_t nIndex, float fValue)
{
    // NaN and infinity are refused because they would otherwise spread through GetGain into
    // OpenAL.
    if (nIndex >= std::size(m_afVariables) || !std::isfinite(fValue))
        return false;
    m_afVariables[nIndex] = fValue;
    if (nIndex == AUDIO_CUE_VOLUME_FACTOR)
        ApplyGain();
    return true;
}

float CAudioCue::GetVariable(uint16_t nIndex) const
{
    return nIndex < std::size(m_afVariables) ? m_afVariables[nIndex] : 0.0f;
}

void CAudioCue::SetPlacement(const SAudioPlacement& placement)
{
    // Kept even without a voice; PrepareCue hands the stored placement to the source once there is
    // one.
    m_placement = placement;
    if (!m_pVoice)
        return;
    const ALuint nSource = m_pVoice->GetSource();
    static const float ORIGIN[3] = {0, 0, 0};
    // A relative source at the origin moves with the listener, so it sounds the same wherever the
    // listener goes.
    alSourcei(nSource, AL_SOURCE_RELATIVE, placement.bAtListener ? AL_TRUE : AL_FALSE);
    alSourcefv(nSource, AL_POSITION, placement.bAtListener ? ORIGIN : placement.afPosition);
    if (placement.bCone) {
        alSourcefv(nSource, AL_DIRECTION, placement.afFront);
        // Placement angles are in radians, OpenAL wants degrees: pi / 2 becomes 90.
        alSourcef(nSource, AL_CONE_INNER_ANGLE, placement.fInnerAngle * 180.0f / float(M_PI));
        alSourcef(nSource, AL_CONE_OUTER_ANGLE, placement.fOuterAngle * 180.0f / float(M_PI));
    } else {
        // A zero direction makes the source radiate evenly, which also undoes the cone of an
        // earlier placement.
        alSource3f(nSource, AL_DIRECTION, 0, 0, 0);
    }
}

float CAudioCue::GetGain() const
{
    const SSoundBankCue* pInfo = m_engine.GetCueInfo(m_nCueIndex);
    const float fCategory = pInfo ? m_engine.GetCategoryVolume(pInfo->nCategory) : 1.0f;
    const float fCue = pInfo ? pInfo->fVolume : 1.0f;
    // The volume factor is a percentage: category 0.8, cue 0.5 and factor 50 give 0.8 * 0.5 * 50 /
    // 100 = 0.2. A factor above 100 can lift a quiet cue, but the result never passes 1.
    return std::clamp(fCategory * fCue * m_afVariables[AUDIO_CUE_VOLUME_FACTOR] / 100.0f, 0.0f, 1.0f);
}

void CAudioCue::ApplyGain()
{
    if (m_pVoice)
        alSourcef(m_pVoice->GetSource(), AL_GAIN, GetGain());
}

// ---- engine ----

CAudioEngine::CAudioEngine() = default;

CAudioEngine::~CAudioEngine()
{
    Shutdown();
}

bool CAudioEngine::Init(const SAudioEngineSettings& settings)
{
    // Makes a repeated Init start from nothing: cues, banks and settings are gone afterwards,
    // while the notification handler is kept.
    Shutdown();
    m_pfnClock = settings.pfnClock ? settings.pfnClock : HostClockMs;
    if (!OpenOutput(settings.szDevice))
        return false;
    alDistanceModel(AL_NONE);
    for (int i = 0; i < REVERB_VARIABLE_COUNT; ++i)
        m_afReverb[i] = REVERB_VARIABLES[i].fStart;
    // Needs the device and the current context from OpenOutput. ApplyReverb then sends the start
    // values set above, without waiting for the first DoWork.
    m_reverb.Open(m_pDevice);
    ApplyReverb();
    // Without this mark the first null render would count the time before Init as elapsed.
    m_nLastRenderTime = m_pfnClock();
    return true;
}

bool CAudioEngine::OpenOutput(const char* szDevice)
{
    QuietAudioLibraries();
    const bool bWantNull = szDevice && std::strcmp(szDevice, "null") == 0;
    if (!bWantNull) {
        const ALCint aAttributes[] = {ALC_MONO_SOURCES, MAX_SOURCES, ALC_STEREO_SOURCES, 64, 0};
        ALCdevice* pDevice = alcOpenDevice(szDevice && *szDevice ? szDevice : nullptr);
        // AdoptOutput closes the device when it fails, so nothing is left to release before
        // falling back to the loopback device.
        if (pDevice && AdoptOutput(pDevice, alcCreateContext(pDevice, aAttributes), false))
            return true;
        // Set only when a real device was asked for and did not open, not when the caller chose
        // "null".
        m_bNoDevice = true;
    }
    LPALCLOOPBACKOPENDEVICESOFT pfnOpen = LoopbackOpen();
    ALCdevice* pDevice = pfnOpen ? pfnOpen(nullptr) : nullptr;
    // A loopback context has to be told its output format. Stereo 16-bit samples match the two
    // values a frame that RenderNullOutput reserves.
    const ALCint aLoopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                          ALC_FREQUENCY, NULL_OUTPUT_RATE, ALC_MONO_SOURCES, MAX_SOURCES,
                                          ALC_STEREO_SOURCES, 64, 0};
    if (pDevice && AdoptOutput(pDevice, alcCreateContext(pDevice, aLoopbackAttributes), true))
        return true;
    AudioReportHook().Report("no sound output opens, not even the null output");
    return false;
}

// Makes the context current and keeps both; closes them when that fails.
bool CAudioEngine::AdoptOutput(void* pDevice, void* pContext, bool bLoopback)
{
    if (!pContext || !alcMakeContextCurrent(static_cast<ALCcontext*>(pContext))) {
        if (pContext)
            alcDestroyContext(static_cast<ALCcontext*>(pContext));
        alcCloseDevice(static_cast<ALCdevice*>(pDevice));
        return false;
    }
    m_pDevice = pDevice;
    m_pContext = pContext;
    m_bLoopback = bLoopback;
    return true;
}

void CAudioEngine::Shutdown()
{
    // Cues go first: their voices read from the wave banks' sources and delete OpenAL objects, so
    // both the banks and the context must still exist. DestroyCue removes the entry from the list,
    // which ends the loop.
    while (!m_arrCues.empty())
        DestroyCue(m_arrCues.back());
    m_arrNotifications.clear();
    for (SWaveBank& bank : m_aWaveBanks)
        bank = {};
    m_tables = {};
    m_settings = {};
    m_arrCategoryVolumes.clear();
    m_arrVariables.clear();
    m_arrReverbRows.clear();
    // The reverb, too, is closed while its context is still current.
    m_reverb.Close();
    if (m_pContext) {
        // A context should not be current when it is destroyed, and the device can be closed only
        // after its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_pContext));
    }
    if (m_pDevice)
        alcCloseDevice(static_cast<ALCdevice*>(m_pDevice));
    m_pContext = nullptr;
    m_pDevice = nullptr;
    m_bLoopback = false;
    m_bNoDevice = false;
}

void CAudioEngine::SetNotificationHandler(AudioNotifyFn pfnNotify, void* pContext)
{
    m_pfnNotify = pfnNotify;
    m_pNotifyContext = pContext;
}

bool CAudioEngine::LoadGlobalSettings(IDataSource& source, const char* szWhat)
{
    // Read into a local first, so a failed read leaves the settings in use untouched.
    SSoundBankTables tables;
    if (!ReadSoundBankTables(source, szWhat, tables))
        return false;
    m_settings = std::move(tables);
    m_arrCategoryVolumes.clear();
    for (const SSoundBankCategory& category : m_settings.arrCategories)
        m_arrCategoryVolumes.push_back(category.fVolume);
    m_arrVariables.clear();
    m_arrReverbRows.clear();
    // Builds two lists parallel to arrVariables: the current value, and the row of the reverb
    // table with the same name, or -1 for a variable the reverb does not use. SetGlobalVariable
    // relies on their equal length.
    for (const SSoundBankVariable& variable : m_settings.arrVariables) {
        m_arrVariables.push_back(variable.fStart);
        const auto itRow = std::find_if(std::begin(REVERB_VARIABLES), std::end(REVERB_VARIABLES),
                                        [&](const SReverbVariable& row) { return variable.strName == row.szVariable; });
        m_arrReverbRows.push_back(itRow == std::end(REVERB_VARIABLES) ? -1 : int(itRow - std::begin(REVERB_VARIABLES)));
    }
    return true;
}

bool CAudioEngine::CreateWaveBank(int nSlot, std::unique_ptr<IDataSource> pSource, const char* szWhat)
{
    if (nSlot < 0 || nSlot >= AUDIO_WAVE_BANK_SLOTS || !pSource)
        return false;
    // Built aside and moved in at the end, so a bank that cannot be read leaves the slot as it
    // was. The source is moved only after its tables have been read through it.
    SWaveBank bank;
    if (!ReadSoundBankTables(*pSource, szWhat, bank.tables))
        return false;
    bank.pSource = std::move(pSource);
    bank.strName = szWhat ? szWhat : "a wave bank";
    m_aWaveBanks[nSlot] = std::move(bank);
    Notify(AUDIO_NOTIFY_WAVE_BANK_PREPARED, nullptr, nSlot);
    return true;
}

bool CAudioEngine::HasWaveBank(int nSlot) const
{
    return nSlot >= 0 && nSlot < AUDIO_WAVE_BANK_SLOTS && m_aWaveBanks[nSlot].pSource != nullptr;
}

bool CAudioEngine::CreateSoundBank(IDataSource& source, const char* szWhat)
{
    SSoundBankTables tables;
    if (!ReadSoundBankTables(source, szWhat, tables))
        return false;
    // Only the cue list is taken; categories and variables are looked up in m_settings. Cue
    // indices are positions in this list, so those obtained earlier may mean other cues now.
    m_tables.arrCues = std::move(tables.arrCues);
    return true;
}

uint16_t CAudioEngine::GetCueIndex(const char* szName) const
{
    for (size_t i = 0; i < m_tables.arrCues.size(); ++i) {
        if (m_tables.arrCues[i].strName == szName)
            return uint16_t(i);
    }
    return AUDIO_INDEX_NONE;
}

const SSoundBankCue* CAudioEngine::GetCueInfo(uint16_t nCueIndex) const
{
    return nCueIndex < m_tables.arrCues.size() ? &m_tables.arrCues[nCueIndex] : nullptr;
}

float CAudioEngine::GetCueLength(uint16_t nCueIndex) const
{
    const SSoundBankCue* pCue = GetCueInfo(nCueIndex);
    float fLength = 0.0f;
    // Which variation will play is not known before PrepareCue, so this is the longest one: 44100
    // frames at 22050 Hz count as 2 seconds. Variations whose bank or wave is absent are skipped,
    // and an unknown cue gives 0.
    for (size_t i = 0; pCue && i < pCue->arrVariations.size(); ++i) {
        const SSoundBankVariation& variation = pCue->arrVariations[i];
        if (!HasWaveBank(variation.nWaveBank))
            continue;
        const std::vector<SSoundBankWave>& arrWaves = m_aWaveBanks[variation.nWaveBank].tables.arrWaves;
        if (variation.nWave < arrWaves.size())
            fLength = std::max(fLength, float(arrWaves[variation.nWave].nFrames) / float(arrWaves[variation.nWave].nSampleRate));
    }
    return fLength;
}

uint16_t CAudioEngine::GetCategory(const char* szName) const
{
    for (size_t i = 0; i < m_settings.arrCategories.size(); ++i) {
        if (m_settings.arrCategories[i].strName == szName)
            return uint16_t(i);
    }
    return AUDIO_INDEX_NONE;
}

bool CAudioEngine::SetCategoryVolume(uint16_t nCategory, float fVolume)
{
    if (nCategory >= m_arrCategoryVolumes.size())
        return false;
    // The stored volume is what GetGain reads, so it has to change before the living cues are told
    // to apply their gain again.
    m_arrCategoryVolumes[nCategory] = std::clamp(fVolume, 0.0f, 1.0f);
    for (CAudioCue* pCue : m_arrCues)
        pCue->ApplyGain();
    return true;
}

float CAudioEngine::GetCategoryVolume(uint16_t nCategory) const
{
    return nCategory < m_arrCategoryVolumes.size() ? m_arrCategoryVolumes[nCategory] : 1.0f;
}

uint16_t CAudioEngine::GetGlobalVariableIndex(const char* szName) const
{
    for (size_t i = 0; i < m_settings.arrVariables.size(); ++i) {
        if (m_settings.arrVariables[i].strName == szName)
            return uint16_t(i);
    }
    return AUDIO_INDEX_NONE;
}

bool CAudioEngine::SetGlobalVariable(uint16_t nIndex, float fValue)
{
    if (nIndex >= m_arrVariables.size() || !std::isfinite(fValue))
        return false;
    m_arrVariables[nIndex] = fValue;
    // Only marks the change. Several variables set between two DoWork calls thus cost one
    // ApplyReverb, and setting the same value again costs none.
    if (const int nRow = m_arrReverbRows[nIndex]; nRow >= 0 && m_afReverb[nRow] != fValue) {
        m_afReverb[nRow] = fValue;
        m_bReverbChanged = true;
    }
    return true;
}

void CAudioEngine::ApplyReverb()
{
    m_reverb.Apply(ConvertReverbVariables(m_afReverb));
    m_bReverbChanged = false;
}

bool CAudioEngine::GetAppliedReverb(SAudioReverbParameters& parametersOut) const
{
    return m_reverb.ReadApplied(parametersOut);
}

float CAudioEngine::GetGlobalVariable(uint16_t nIndex) const
{
    return nIndex < m_arrVariables.size() ? m_arrVariables[nIndex] : 0.0f;
}

const SSoundBankVariation* CAudioEngine::PickVariation(const SSoundBankCue& cue)
{
    uint32_t nTotal = 0;
    for (const SSoundBankVariation& variation : cue.arrVariations)
        nTotal += variation.nWeight;
    // With all weights zero the first variation is taken; the modulo below would otherwise divide
    // by zero.
    if (nTotal == 0)
        return &cue.arrVariations.front();
    m_nRandom = m_nRandom * 214013u + 2531011u;
    // The high bits are used because the low bits of such a generator repeat in short cycles. With
    // weights 1 and 3 the pick is 0 to 3: 0 takes the first variation, while 1 to 3 are lowered by
    // 1 and take the second.
    uint32_t nPick = ((m_nRandom >> 16) & 0x7FFF) % nTotal;
    for (const SSoundBankVariation& variation : cue.arrVariations) {
        if (nPick < variation.nWeight)
            return &variation;
        nPick -= variation.nWeight;
    }
    return &cue.arrVariations.back();
}

CAudioCue* CAudioEngine::PrepareCue(uint16_t nCueIndex, int nOffsetMs)
{
    const SSoundBankCue* pInfo = GetCueInfo(nCueIndex);
    if (!IsInitialized() || !pInfo)
        return nullptr;
    const SSoundBankVariation* pVariation = PickVariation(*pInfo);
    // The cue table and the wave banks are loaded separately, so the bank and wave numbers of a
    // variation are checked before they are used as indices.
    if (!HasWaveBank(pVariation->nWaveBank) ||
        pVariation->nWave >= m_aWaveBanks[pVariation->nWaveBank].tables.arrWaves.size()) {
        AudioReportHook().Report("cue %s: wave %u of bank %u is missing", pInfo->strName.c_str(), pVariation->nWave,
                           pVariation->nWaveBank);
        return nullptr;
    }
    SWaveBank& bank = m_aWaveBanks[pVariation->nWaveBank];
    auto pVoice = std::make_unique<CAudioVoice>();
    const std::string strLabel = "wave " + std::to_string(pVariation->nWave) + " of " + bank.strName;
    // The bank keeps ownership of the source and the voice gets a bare pointer, so the bank has to
    // outlive the cue. A negative offset counts as 0.
    if (!pVoice->Open(bank.pSource.get(), bank.tables.arrWaves[pVariation->nWave], strLabel,
                      (pInfo->nFlags & SOUND_BANK_CUE_LOOP) != 0, std::max(nOffsetMs, 0), m_reverb.GetSlot())) {
        AudioReportHook().Report("cue %s does not play", pInfo->strName.c_str());
        return nullptr;
    }
    CAudioCue* pCue = new CAudioCue(*this, nCueIndex);
    pCue->m_pVoice = std::move(pVoice);
    pCue->m_nState = AUDIO_CUE_PREPARED;
    // Sends the cue's initial placement to the source, which did not exist when the cue was
    // constructed.
    pCue->SetPlacement(pCue->m_placement);
    pCue->ApplyGain();
    // The list owns the cue from here on: DestroyCue deletes it, at the latest during Shutdown.
    m_arrCues.push_back(pCue);
    return pCue;
}

void CAudioEngine::DestroyCue(CAudioCue* pCue)
{
    // Compares addresses only, so null or a pointer the engine does not hold is ignored without
    // being read.
    auto it = std::find(m_arrCues.begin(), m_arrCues.end(), pCue);
    if (it == m_arrCues.end())
        return;
    m_arrCues.erase(it);
    // Waiting notifications of this cue go with it; otherwise DoWork could deal with a pointer to
    // a deleted cue.
    std::erase_if(m_arrNotifications, [pCue](const SNotification& n) { return n.pCue == pCue; });
    delete pCue;
}

void CAudioEngine::SetListener(const float afPosition[3], const float afFront[3], const float afTop[3])
{
    if (!IsInitialized())
        return;
    // OpenAL takes the orientation as six numbers, the front vector and then the up vector.
    const float afOrientation[6] = {afFront[0], afFront[1], afFront[2], afTop[0], afTop[1], afTop[2]};
    alListenerfv(AL_POSITION, afPosition);
    alListenerfv(AL_ORIENTATION, afOrientation);
}

void CAudioEngine::DoWork()
{
    if (!IsInitialized())
        return;
    // Done before rendering, so that the null output mixes this pass with the new reverb.
    if (m_bReverbChanged)
        ApplyReverb();
    if (m_bLoopback)
        RenderNullOutput();
    else
        ServiceCues();
    // The queue is swapped out first because a handler may play or destroy cues, which changes
    // m_arrNotifications. What it adds waits for the next DoWork.
    std::vector<SNotification> arrPending;
    arrPending.swap(m_arrNotifications);
    for (const SNotification& notification : arrPending) {
        // A handler may destroy cues; a notification of a destroyed cue is dropped.
        if (notification.pCue && std::find(m_arrCues.begin(), m_arrCues.end(), notification.pCue) == m_arrCues.end())
            continue;
        if (m_pfnNotify)
            m_pfnNotify(m_pNotifyContext, notification.nType, notification.pCue, notification.nWaveBank);
    }
}

void CAudioEngine::RenderNullOutput()
{
    static LPALCRENDERSAMPLESSOFT s_pfnRender = LoopbackRender();
    const uint32_t nNow = m_pfnClock();
    // The unsigned difference is right even when the clock has wrapped. Time beyond the limit is
    // dropped for good, as the mark below moves to now regardless.
    uint32_t nElapsed = std::min(nNow - m_nLastRenderTime, NULL_OUTPUT_MAX_CATCH_UP_MS);
    m_nLastRenderTime = nNow;
    // Fills the voices before the first slice, so that it does not start on an empty queue.
    ServiceCues();
    while (nElapsed > 0 && s_pfnRender) {
        // 120 ms are rendered as 50, 50 and 20 ms, that is 2205, 2205 and 882 frames. Each slice
        // is shorter than a full queue at common rates, so voices are refilled before they run
        // dry.
        const uint32_t nSlice = std::min<uint32_t>(nElapsed, NULL_OUTPUT_SLICE_MS);
        const int nFrames = int(nSlice * NULL_OUTPUT_RATE / 1000);
        m_arrRenderScratch.resize(size_t(nFrames) * 2);
        s_pfnRender(static_cast<ALCdevice*>(m_pDevice), m_arrRenderScratch.data(), nFrames);
        nElapsed -= nSlice;
        ServiceCues();
    }
}

void CAudioEngine::ServiceCues()
{
    for (CAudioCue* pCue : m_arrCues) {
        if (!(pCue->m_nState & AUDIO_CUE_PLAYING))
            continue;
        if (!pCue->m_pVoice->Service()) {
            // Replaces the PLAYING bit, so the stop is reported once. The cue stays in the list
            // until DestroyCue is called.
            pCue->m_nState = AUDIO_CUE_STOPPED;
            Notify(AUDIO_NOTIFY_CUE_STOP, pCue, -1);
        }
    }
}

void CAudioEngine::Notify(int nType, CAudioCue* pCue, int nWaveBank)
{
    // Only queues. Handlers run later from DoWork, so none can change m_arrCues while ServiceCues
    // is walking through it.
    m_arrNotifications.push_back({nType, pCue, nWaveBank});
}
