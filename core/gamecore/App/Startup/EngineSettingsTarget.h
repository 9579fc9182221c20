#pragma once
// What applied settings drive in the running program: the device's gamma ramp, the renderer's HDR switch
// and strengths, the view and detail distances, the texture quality, the horizon objects and the sound
// categories' volumes with the network voice's. Installed at start-up with the menu hosts; main thread only.
#include "gamecore/App/Startup/Settings.h"

class CEngineSettingsTarget final : public CSettingsTarget {
public:
    // Nothing without a render device.
    void SetGamma(float fRed, float fGreen, float fBlue) override;
    // HDR on or off; the two factors are the fifth tone value of the HDR and of the standard set.
    void SetRendererDetail(bool bOn, float fFactorA, float fFactorB) override;
    // While a script holds the view distance the option waits for it to let go.
    bool IsViewDistanceOverridden() override;
    // The engine also keeps the setting the distances came from: an override saves and restores it.
    void SetViewDistance(float fFar, float fNear, float fBeyond) override;
    void SetPendingViewDistance(float fValue) override;
    void SetDetailDistance(float fFadeStart, float fFadeEnd) override;
    void SetQualityLevel(int nLevel) override;
    void SetHorizonEnabled(int nValue) override;
    bool IsGameRunning() override;
    bool IsNetworkGame() override;
    void SetSoundVolume(int nCategory, int nVolume) override;
    // Also for a network session made later.
    void SetVoiceVolume(int nVolume) override;
    // In a network game the other players learn of the switch in the turns (the voice switch order).
    void SetUseNetVoice(int nValue) override;
    // The sound engine's own start values.
    int GetDefaultSoundVolume(int nCategory) override;
};

CEngineSettingsTarget& EngineSettingsTarget();
