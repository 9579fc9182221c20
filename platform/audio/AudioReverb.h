#pragma once
// The environmental reverb of the sound output: the reverb variables (ReverbVariables.h) turned into
// OpenAL's EAX reverb of the effects extension (EFX), in one auxiliary effect slot that every voice
// sends to. The variables that place the reverb on speakers (positions, rear delay), the early
// diffusion and the room size have no EFX counterpart and are not heard. Without the extension the
// output plays dry, which is reported once per process.
//
// Threads: as the engine that owns it (the caller holds the sound lock); the engine's context is current.
#include "platform/audio/ReverbVariables.h"

// The reverb as OpenAL takes it: the EAX reverb's properties and the slot's gain (the wet share).
struct SAudioReverbParameters {
    float fDensity = 1.0f;
    float fDiffusion = 1.0f;
    float fGain = 0.32f;
    float fGainHF = 0.89f;
    float fGainLF = 1.0f;
    float fDecayTime = 1.49f;
    float fDecayHFRatio = 0.83f;
    float fReflectionsGain = 0.05f;
    float fReflectionsDelay = 0.007f;
    float fLateReverbGain = 1.26f;
    float fLateReverbDelay = 0.011f;
    float fHFReference = 5000.0f;
    float fLFReference = 250.0f;
    float fWetGain = 1.0f;
};

// The EFX values of a set of reverb variables (in REVERB_VARIABLES order), each within EFX's range.
SAudioReverbParameters ConvertReverbVariables(const float afValues[REVERB_VARIABLE_COUNT]);

class CAudioReverb {
public:
    CAudioReverb() = default;
    ~CAudioReverb();
    CAudioReverb(const CAudioReverb&) = delete;
    CAudioReverb& operator=(const CAudioReverb&) = delete;

    // Makes the effect and its slot on the current context of the device; false when the output has no
    // effects extension (reported once per process).
    bool Open(void* pDevice);
    void Close();
    bool IsOpen() const { return m_nSlot != 0; }
    // The auxiliary slot voices send to; 0 when closed.
    unsigned GetSlot() const { return m_nSlot; }
    // Sets the effect's properties and loads it into the slot again (a slot keeps a copy of its effect).
    void Apply(const SAudioReverbParameters& parameters);
    // What OpenAL holds, read back from the effect and the slot; false when closed.
    bool ReadApplied(SAudioReverbParameters& parametersOut) const;

private:
    unsigned m_nEffect = 0;
    unsigned m_nSlot = 0;
};
