/*
 * Turns the reverb variables into settings for an OpenAL EAX reverb and keeps that reverb in one
 * effect and one auxiliary slot. ConvertReverbVariables is plain arithmetic that needs no open
 * output, and its result has the form Apply takes. Apply and ReadApplied do nothing until Open has
 * made both objects. The two share one property table, so what is written and what is read back
 * stay in step; the wet gain is handled beside it because it belongs to the slot, not to the
 * effect.
 */
#include "platform/audio/AudioReverb.h"

#include "platform/audio/AudioReport.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Looks the value up by name, so the conversion does not depend on the order of the rows. A name
// that no row has gives 0 without a report, which for a gain in decibels means full gain.
float ValueOf(const float afValues[REVERB_VARIABLE_COUNT], const char* szVariable)
{
    for (int i = 0; i < REVERB_VARIABLE_COUNT; ++i) {
        if (std::strcmp(REVERB_VARIABLES[i].szVariable, szVariable) == 0)
            return afValues[i];
    }
    return 0.0f;
}

// Amplitude gain, hence the division by 20: 0 dB gives 1, -20 dB gives 0.1.
float DecibelsToGain(float fDecibels)
{
    return std::pow(10.0f, fDecibels / 20.0f);
}

// The property of the EAX reverb each parameter goes to.
struct SProperty {
    ALenum nProperty;
    float SAudioReverbParameters::*pField;
};
// A property added here is both applied and read back. Only float properties of the effect fit,
// since the loops use the float calls.
const SProperty PROPERTIES[] = {
    {AL_EAXREVERB_DENSITY, &SAudioReverbParameters::fDensity},
    {AL_EAXREVERB_DIFFUSION, &SAudioReverbParameters::fDiffusion},
    {AL_EAXREVERB_GAIN, &SAudioReverbParameters::fGain},
    {AL_EAXREVERB_GAINHF, &SAudioReverbParameters::fGainHF},
    {AL_EAXREVERB_GAINLF, &SAudioReverbParameters::fGainLF},
    {AL_EAXREVERB_DECAY_TIME, &SAudioReverbParameters::fDecayTime},
    {AL_EAXREVERB_DECAY_HFRATIO, &SAudioReverbParameters::fDecayHFRatio},
    {AL_EAXREVERB_REFLECTIONS_GAIN, &SAudioReverbParameters::fReflectionsGain},
    {AL_EAXREVERB_REFLECTIONS_DELAY, &SAudioReverbParameters::fReflectionsDelay},
    {AL_EAXREVERB_LATE_REVERB_GAIN, &SAudioReverbParameters::fLateReverbGain},
    {AL_EAXREVERB_LATE_REVERB_DELAY, &SAudioReverbParameters::fLateReverbDelay},
    {AL_EAXREVERB_HFREFERENCE, &SAudioReverbParameters::fHFReference},
    {AL_EAXREVERB_LFREFERENCE, &SAudioReverbParameters::fLFReference},
};

} // namespace

SAudioReverbParameters ConvertReverbVariables(const float afValues[REVERB_VARIABLE_COUNT])
{
    auto value = [afValues](const char* szVariable) { return ValueOf(afValues, szVariable); };
    SAudioReverbParameters parameters;
    parameters.fDensity = std::clamp(value("MSREVERB_Density") / 100.0f, 0.0f, 1.0f);
    parameters.fDiffusion = std::clamp(value("MSREVERB_LateDiffusion") / 15.0f, 0.0f, 1.0f);
    // Gains are in decibels; the equaliser steps are 1 dB each with 0 dB at step 8.
    parameters.fGain = std::clamp(DecibelsToGain(value("MSREVERB_RoomFilterMain")), 0.0f, 1.0f);
    parameters.fGainHF = std::clamp(DecibelsToGain(value("MSREVERB_RoomFilterHighFrequency")), 0.0f, 1.0f);
    // Step 8 gives gain 1 and step 0 gives -8 dB, about 0.4. Steps above 8 are cut to 1, so this
    // equaliser can only lower the bass.
    parameters.fGainLF = std::clamp(DecibelsToGain(value("MSREVERB_LowEQGain") - 8.0f), 0.0f, 1.0f);
    parameters.fDecayTime = std::clamp(value("MSREVERB_DecayTime"), 0.1f, 20.0f);
    // The treble step becomes a ratio of decay times, not a gain: step 8 gives 1, so high
    // frequencies die away as fast as the rest, and lower steps make them fade sooner.
    parameters.fDecayHFRatio = std::clamp(DecibelsToGain(value("MSREVERB_HighEQGain") - 8.0f), 0.1f, 2.0f);
    parameters.fReflectionsGain = std::clamp(DecibelsToGain(value("MSREVERB_ReflectionsGain")), 0.0f, 3.16f);
    // Delays are in milliseconds.
    parameters.fReflectionsDelay = std::clamp(value("MSREVERB_ReflectionsDelay") / 1000.0f, 0.0f, 0.3f);
    parameters.fLateReverbGain = std::clamp(DecibelsToGain(value("MSREVERB_ReverbGain")), 0.0f, 10.0f);
    parameters.fLateReverbDelay = std::clamp(value("MSREVERB_ReverbDelay") / 1000.0f, 0.0f, 0.1f);
    parameters.fHFReference = std::clamp(value("MSREVERB_RoomFilterFrequency"), 1000.0f, 20000.0f);
    // The low equaliser's corner runs from 50 Hz in steps of 50 Hz.
    parameters.fLFReference = std::clamp(50.0f + 50.0f * value("MSREVERB_LowEQCutoff"), 20.0f, 1000.0f);
    parameters.fWetGain = std::clamp(value("MSREVERB_Wet2DryMix") / 100.0f, 0.0f, 1.0f);
    return parameters;
}

CAudioReverb::~CAudioReverb()
{
    Close();
}

bool CAudioReverb::Open(void* pDevice)
{
    Close();
    static std::atomic<bool> s_bReported{false};
    // Clears an error left by earlier calls; otherwise the check below would blame it on the
    // effect and slot made here.
    alGetError();
    if (alcIsExtensionPresent(static_cast<ALCdevice*>(pDevice), "ALC_EXT_EFX")) {
        alGenEffects(1, &m_nEffect);
        alEffecti(m_nEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        alGenAuxiliaryEffectSlots(1, &m_nSlot);
        if (alGetError() == AL_NO_ERROR) {
            Apply(SAudioReverbParameters());
            return true;
        }
        // One of the two objects may exist although the other failed, and Close frees whichever
        // does.
        Close();
    }
    // The exchange lets just the first failure through, even when several outputs are opened in
    // turn.
    if (!s_bReported.exchange(true))
        AudioReportHook().Report("reverb is unavailable: the sound output has no effects extension; sound plays dry");
    return false;
}

// Can be called at any stage, also twice or after a partly failed Open, because zero names are
// skipped and both are zeroed at the end. The slot lets go of the effect and is deleted before the
// effect is.
void CAudioReverb::Close()
{
    if (m_nSlot) {
        alAuxiliaryEffectSloti(m_nSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        alDeleteAuxiliaryEffectSlots(1, &m_nSlot);
    }
    if (m_nEffect)
        alDeleteEffects(1, &m_nEffect);
    m_nSlot = 0;
    m_nEffect = 0;
}

void CAudioReverb::Apply(const SAudioReverbParameters& parameters)
{
    if (!IsOpen())
        return;
    for (const SProperty& property : PROPERTIES)
        alEffectf(m_nEffect, property.nProperty, parameters.*property.pField);
    // Has to follow the property loop: changes to the effect are not heard until it is attached to
    // the slot again.
    alAuxiliaryEffectSloti(m_nSlot, AL_EFFECTSLOT_EFFECT, ALint(m_nEffect));
    alAuxiliaryEffectSlotf(m_nSlot, AL_EFFECTSLOT_GAIN, parameters.fWetGain);
}

bool CAudioReverb::ReadApplied(SAudioReverbParameters& parametersOut) const
{
    if (!IsOpen())
        return false;
    for (const SProperty& property : PROPERTIES)
        alGetEffectf(m_nEffect, property.nProperty, &(parametersOut.*property.pField));
    alGetAuxiliaryEffectSlotf(m_nSlot, AL_EFFECTSLOT_GAIN, &parametersOut.fWetGain);
    return true;
}
