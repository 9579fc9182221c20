/*
 * Runs the script side of a session: one campaign object and a list of global script objects,
 * advanced together by TickScripts. A campaign start first ends whatever ran before, and the
 * destructor and a requested end go through the same EndScripts. Scripts may add objects or ask
 * for the end in the middle of a tick, so the loop and the teardown are ordered to allow for that.
 */
#include "gamecore/App/ScriptSessionStandIn.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/GlobalScriptNatives.h"
#include "gamecore/ZarnoC/ScriptArrayCopies.h"

#include <iterator>

namespace {
// Starts the campaign whose compiled script the argument names, as game start will.
void StartCampaignCommand(const char* szScript)
{
    GetScriptSession().StartCampaign(szScript, "", 0);
}

bool RegisterScriptSessionCommands()
{
    CConsoleCmd cmds[1];
    cmds[0].InitProcString("Game.StartCampaign", StartCampaignCommand);
    return GetConsole().RegisterTable(cmds, int(std::size(cmds)));
}
[[maybe_unused]] const bool s_bCommandsRegistered = RegisterScriptSessionCommands();
}  // namespace

CScriptSessionStandIn::~CScriptSessionStandIn()
{
    EndScripts();
}

CCampaignScriptObject* CScriptSessionStandIn::StartCampaign(const char* szScript, const char* szName, int32_t nValue)
{
    // Checked before EndScripts, so a null script leaves the running campaign as it is.
    if (!szScript)
        return nullptr;
    EndScripts();
    // Values scripts of an earlier game left behind must not reach this one.
    ResetScriptArrayScratchCells();
    ClearGlobalScriptArrays();
    // The member is set before the load and the command, so code reached from them already finds
    // this campaign and IsGameRunning() true.
    m_pCampaign = new CCampaignScriptObject();
    m_pCampaign->LoadScript(szScript);
    m_pCampaign->CallCommand22(szName, nValue);
    return m_pCampaign;
}

CGlobalScriptObject* CScriptSessionStandIn::GetGlobalScriptObject(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_arrGlobals.GetSize() ? m_arrGlobals[nIndex] : nullptr;
}

CGlobalScriptObject* CScriptSessionStandIn::CreateGlobalScriptObject(const char* szPath)
{
    if (!szPath)
        return nullptr;
    auto* pObject = new CGlobalScriptObject();
    m_arrGlobals.Add(pObject);
    pObject->LoadScript(szPath);
    return pObject;
}

int32_t CScriptSessionStandIn::GetPlaySeconds() const
{
    // Whole seconds, rounded down: 89 ticks at a rate of 30 give 2. A rate of zero gives 0 instead
    // of dividing by it.
    return GameRate > 0 ? m_nTick / GameRate : 0;
}

void CScriptSessionStandIn::TickScripts()
{
    ++m_nTick;
    ++m_environment.m_nDayClock;
    if (m_pCampaign)
        m_pCampaign->Update(true, !m_bEndRequested);
    // By index: a script may append global objects while they tick.
    for (int i = 0; i < m_arrGlobals.GetSize();) {
        CGlobalScriptObject* pObject = m_arrGlobals[i];
        if (pObject->IsRemovalRequested()) {
            // The next object slides into slot i, so i stays put here. The object leaves the list
            // before Release, so the list never holds a released pointer.
            m_arrGlobals.RemoveAt(i);
            pObject->Release();
            continue;
        }
        pObject->Update(true, true);
        ++i;
    }
    if (m_nTick % 3 == 0)
        EaseWeather();
    // An end requested during the updates waits until here, when the loop no longer uses the
    // objects that EndScripts releases.
    if (m_bEndRequested)
        EndScripts();
}

void CScriptSessionStandIn::EndScripts()
{
    if (CCampaignScriptObject* pCampaign = std::exchange(m_pCampaign, nullptr))
        pCampaign->Release();
    // The size is read again on each pass, so an object appended during a Release is released too.
    while (m_arrGlobals.GetSize() > 0) {
        CGlobalScriptObject* pObject = m_arrGlobals[m_arrGlobals.GetSize() - 1];
        m_arrGlobals.RemoveAt(m_arrGlobals.GetSize() - 1);
        pObject->Release();
    }
    m_bEndRequested = false;
    CScriptObject::SetNextObjectNumber(1);
    FreeScriptIntArrayCopies();
    ClearGlobalScriptArrays();
}

void CScriptSessionStandIn::EaseWeather()
{
    SSessionEnvironment& env = m_environment;
    env.m_nWind = StepTowards(env.m_nWind, env.m_nWindTarget);
    env.m_nWindDirection = StepDirectionTowards(env.m_nWindDirection, env.m_nWindDirectionTarget);
    env.m_nRain = StepTowards(env.m_nRain, env.m_nRainTarget);
    env.m_nSnow = StepTowards(env.m_nSnow, env.m_nSnowTarget);
}
