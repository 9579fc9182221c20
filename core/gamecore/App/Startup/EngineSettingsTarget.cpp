/*
 * Hands each applied setting to the part of the program that uses it: the render device, the
 * shared engine settings, the sound engine or the network session. The class adds no fields of its
 * own, so a value lives where it was written, and the questions about the session and the view
 * override are answered from the current state at each call.
 */
#include "gamecore/App/Startup/EngineSettingsTarget.h"

#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Network/ReceivedCommands.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/SoundEngine.h"

namespace {

// The tone value the HDR strength sets, in both tone sets.
constexpr int HDR_STRENGTH_TONE = 4;
// The far view distance of a setting s is VIEW_NEAREST + VIEW_SPAN x s.
constexpr float VIEW_NEAREST = 700.0f;
// A setting of 0 gives 700, 0.5 gives 1000 and 1 gives 1300.
constexpr float VIEW_SPAN = 600.0f;

} // namespace

CEngineSettingsTarget& EngineSettingsTarget()
{
    // Made at the first call, so it does not depend on the order in which globals are initialised.
    static CEngineSettingsTarget s_target;
    return s_target;
}

void CEngineSettingsTarget::SetGamma(float fRed, float fGreen, float fBlue)
{
    if (c_D3DINTERFACE* pDevice = GetD3DInterface())
        pDevice->SetGamma(fRed, fGreen, fBlue);
}

void CEngineSettingsTarget::SetRendererDetail(bool bOn, float fFactorA, float fFactorB)
{
    SEngineSettings& engine = EngineSettings();
    // Both strengths are stored whether HDR is on or off, so each tone set has its value when the
    // switch changes.
    engine.m_bHdr = bOn ? 1 : 0;
    engine.m_arrHdrToneValues[HDR_STRENGTH_TONE] = fFactorA;
    engine.m_arrStandardToneValues[HDR_STRENGTH_TONE] = fFactorB;
}

bool CEngineSettingsTarget::IsViewDistanceOverridden()
{
    return IsViewDistanceOverrideActive();
}

void CEngineSettingsTarget::SetViewDistance(float fFar, float fNear, float fBeyond)
{
    SEngineSettings& engine = EngineSettings();
    // The formula run backwards: a far distance of 1000 gives (1000 - 700) / 600 = 0.5. Nothing is
    // clamped, so a distance below 700 gives a negative setting.
    engine.m_fViewDistanceOption = (fFar - VIEW_NEAREST) / VIEW_SPAN;
    engine.m_fViewDistance = fFar;
    engine.m_fViewFadeStart = fNear;
    engine.m_fViewFadeEnd = fBeyond;
}

void CEngineSettingsTarget::SetPendingViewDistance(float fValue)
{
    SetViewDistanceAfterOverride(fValue);
}

void CEngineSettingsTarget::SetDetailDistance(float fFadeStart, float fFadeEnd)
{
    EngineSettings().m_fDetailFadeStart = fFadeStart;
    EngineSettings().m_fDetailFadeEnd = fFadeEnd;
}

// The leading :: picks the free function of the same name; without it the method would call itself
// endlessly.
void CEngineSettingsTarget::SetQualityLevel(int nLevel)
{
    ::SetQualityLevel(nLevel);
}

void CEngineSettingsTarget::SetHorizonEnabled(int nValue)
{
    ::SetHorizonEnabled(nValue != 0);
}

bool CEngineSettingsTarget::IsGameRunning()
{
    return GetSession().m_bGameRunning != 0;
}

bool CEngineSettingsTarget::IsNetworkGame()
{
    return GetSession().m_bNetworkGame != 0;
}

void CEngineSettingsTarget::SetSoundVolume(int nCategory, int nVolume)
{
    // The volume goes first here, the reverse of this method's parameters; both are int, so a swap
    // would still compile.
    XACT::SetCategoryVolume(nVolume, nCategory);
}

void CEngineSettingsTarget::SetVoiceVolume(int nVolume)
{
    SetNetworkVoiceVolume(nVolume);
}

void CEngineSettingsTarget::SetUseNetVoice(int nValue)
{
    IPlayerOrderPath* pPath = GetPlayerOrderPath();
    // Outside a network game, or without an order path, no order is issued and the value is not
    // kept here.
    if (!IsNetworkGame() || !pPath)
        return;
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(COMMAND_VOICE_SWITCH));
    pCommand->SetParam(COMMAND_PARAM_X, GetSession().m_nLocalPlayer);
    // The order carries just 0 or 1: a value of 5 is sent as 1.
    pCommand->SetParam(COMMAND_PARAM_ARG1, nValue != 0 ? 1 : 0);
    pPath->IssuePlayerCommand(pCommand.Get(), 1);
}

int CEngineSettingsTarget::GetDefaultSoundVolume(int nCategory)
{
    return XACT::GetDefaultVolume(nCategory);
}
