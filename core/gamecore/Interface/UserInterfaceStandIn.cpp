#include "gamecore/Interface/UserInterfaceStandIn.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cstdio>

namespace {

// The key command that skips a minute of a single-player game.
constexpr int KEY_COMMAND_FAST_FORWARD = 246;

// The one fade value that the frame commit and the HDR chain read.
void PublishRenderEffectLevel(float fPercent)
{
    EngineVars().InterfaceFade = fPercent * 0.01f;
}

} // namespace

void CUserInterfaceStandIn::SetScreenSize(int nHeight, int nWidth, int bFullScreen)
{
    m_nScreenWidth = nWidth;
    m_nScreenHeight = nHeight;
    SetInterfaceScreenSize(nWidth, nHeight, bFullScreen);
}

void CUserInterfaceStandIn::LoadInterfaceSet(const char* szName)
{
    ::LoadInterfaceSet(szName);
}

void CUserInterfaceStandIn::UnloadInterfaceSet()
{
    ::UnloadInterfaceSet();
}

void CUserInterfaceStandIn::Update()
{
    if (m_pVideoDialog && !m_pVideoDialog->Update())
        CloseTopModalDialog();
    UpdateInterface();
}

int CUserInterfaceStandIn::RouteInputMessage(int nMessage, const void* pRecord, int nButtons)
{
    // With no dialog open every message goes on to the game.
    if (!pRecord || InterfaceRoot().arrStack.IsEmpty())
        return 0;
    const auto* pParams = static_cast<const int32_t*>(pRecord);
    if (nMessage == IMSG_MOUSEMOVE)
        return RouteMouseMove(pParams[0], pParams[1], static_cast<uint32_t>(nButtons));
    return RouteInterfaceMessage(pParams, nMessage, static_cast<uint32_t>(nButtons));
}

void CUserInterfaceStandIn::NotifyAllDialogs(int bRestored)
{
    ::NotifyAllDialogs(bRestored);
}

int CUserInterfaceStandIn::ProcessGameKeyCommand(int bPressed, int nKeyCommand)
{
    if (!bPressed)
        return 0;
    if (nKeyCommand == KEY_COMMAND_CAMERA_ZOOM_STEP) {
        StepCameraZoom();
        return 1;
    }
    // A network game skips nothing: its peers must run every tick together.
    if (nKeyCommand == KEY_COMMAND_FAST_FORWARD && !GetSession().m_bNetworkGame) {
        m_bFastForwardRequested = 1;
        return 1;
    }
    return 0;
}

void CUserInterfaceStandIn::PauseHandling()
{
    if (!m_bFastForwardRequested || !GetSession().m_bGameRunning)
        return;
    m_bFastForwardRequested = 0;
    if (IGameInterface* pGame = GetGameInterface())
        pGame->StartFastForward();
}

void CUserInterfaceStandIn::OpenVideoCutscene(const char* szName, int)
{
    // A pause the option asks for is the pause handling's, which the stand-in does not have.
    CloseTopModalDialog();
    m_pVideoDialog = std::make_unique<CVideoCutsceneDialog>(szName, m_nScreenWidth, m_nScreenHeight);
    // The film covers the whole screen: the world is not drawn behind it.
    InterfaceSwitches().m_bWorldHidden = 1;
}

int CUserInterfaceStandIn::GetTopModalDialogType() const
{
    return m_pVideoDialog ? DIALOG_TYPE_VIDEO_CUTSCENE : 0;
}

void CUserInterfaceStandIn::CloseTopModalDialog()
{
    // The dialog leaves the stack before its destroy step runs, as a destroyed window does.
    if (std::unique_ptr<CVideoCutsceneDialog> pDialog = std::move(m_pVideoDialog)) {
        InterfaceSwitches().m_bWorldHidden = 0;
        pDialog->Close();
    }
}

void CUserInterfaceStandIn::DrawDialogs()
{
    if (m_pVideoDialog)
        m_pVideoDialog->Draw();
    ::DrawDialogs(0);
}

void CUserInterfaceStandIn::EnterMainMenu(int)
{
    GetSession().m_bMenuScene = 1;
    if (IGameInterface* pGame = GetGameInterface())
        pGame->LoadStartProfile();
}

void CUserInterfaceStandIn::SetCursorTargets(const SCursorTargets& targets)
{
    m_pAimTarget.Share(targets.m_pAimTarget);
    m_pPointerTarget.Share(targets.m_pPointerTarget);
    m_cursorTargets = targets;
}

SCursorTargets CUserInterfaceStandIn::GetCursorTargets() const
{
    SCursorTargets targets = m_cursorTargets;
    targets.m_pAimTarget = m_pAimTarget.Get();
    targets.m_pPointerTarget = m_pPointerTarget.Get();
    return targets;
}

void CUserInterfaceStandIn::AddSkippedTime(int nSeconds)
{
    if (GetSession().m_nAutosaveReminderTime <= 0 || nSeconds <= 0)
        return;
    GetSession().m_nAutosaveReminderTime += nSeconds;
    if (GetSession().m_nAutosaveReminderTime > GetSession().m_nGameSeconds)
        GetSession().m_nAutosaveReminderTime = GetSession().m_nGameSeconds;
}

void CUserInterfaceStandIn::SetScreenDisplayLayout(int nMode, int nSecond)
{
    // No screen display dialog exists: the plain layout clears both words.
    m_nConversationLayout = nMode;
    m_nSecondLayout = nMode == 0 ? 0 : nSecond;
}

void CUserInterfaceStandIn::SetRenderEffectTarget(int nPercent)
{
    m_nRenderEffectTarget = nPercent;
    PublishRenderEffectLevel(m_fRenderEffectPercent);
}

void CUserInterfaceStandIn::UpdateTick()
{
    const float fTarget = static_cast<float>(m_nRenderEffectTarget);
    if (m_fRenderEffectPercent == fTarget)
        return;
    const float fStep = PresentationVars().InterfaceFadeStep;
    m_fRenderEffectPercent = m_fRenderEffectPercent < fTarget
                                 ? std::min(m_fRenderEffectPercent + fStep, fTarget)
                                 : std::max(m_fRenderEffectPercent - fStep, fTarget);
    PublishRenderEffectLevel(m_fRenderEffectPercent);
}

void CUserInterfaceStandIn::ShowConsoleText(const char16_t* szText)
{
    if (!szText)
        return;
    // Console lines are at most a few hundred characters; four bytes each covers any UTF-8 form.
    char szUtf8[4 * 1024];
    WideToUtf8(szUtf8, sizeof(szUtf8), szText);
    std::fputs(szUtf8, stdout);
    TraceLog("%s", szUtf8);
}

void CUserInterfaceStandIn::SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, int)
{
    if (nLine < 0 || nLine >= 4)
        return;
    m_astrScreenLines[nLine] = strText;
    m_anScreenLineTimes[nLine] = nTime;
}

CSStringW CUserInterfaceStandIn::GetScreenDisplayLine(int nLine, int& nTime) const
{
    nTime = 0;
    if (nLine < 0 || nLine >= 4)
        return CSStringW();
    nTime = m_anScreenLineTimes[nLine];
    return m_astrScreenLines[nLine];
}
