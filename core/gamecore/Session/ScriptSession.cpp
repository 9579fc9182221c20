/*
 * Answers with the installed session, else with the one the registered function returns, and holds
 * the single-step easing of strengths and directions.
 */
#include "gamecore/Session/ScriptSession.h"

#include <utility>

namespace {
IScriptSession* s_pSession = nullptr;
IScriptSession& (*s_pfnGameSession)() = nullptr;
}  // namespace

IScriptSession& GetScriptSession()
{
    return s_pSession ? *s_pSession : s_pfnGameSession();
}

bool RegisterGameScriptSession(IScriptSession& (*pfnGameSession)())
{
    s_pfnGameSession = pfnGameSession;
    return true;
}

IScriptSession* SetScriptSession(IScriptSession* pSession)
{
    return std::exchange(s_pSession, pSession);
}

int32_t StepTowards(int32_t nCurrent, int32_t nTarget)
{
    return nCurrent < nTarget ? nCurrent + 1 : (nCurrent > nTarget ? nCurrent - 1 : nCurrent);
}

// Works modulo 256: from 250 to 4 the difference is 10, so it steps up through 255 to 0. Exactly
// opposite directions differ by -128 and step down.
uint8_t StepDirectionTowards(uint8_t nCurrent, uint8_t nTarget)
{
    if (nCurrent == nTarget)
        return nCurrent;
    // The difference taken as a signed byte says which way round is shorter.
    const int8_t nDifference = static_cast<int8_t>(static_cast<uint8_t>(nTarget - nCurrent));
    return static_cast<uint8_t>(nCurrent + (nDifference > 0 ? 1 : -1));
}
