/*
 * Tells the level's scripts what happens in it, by sending numbered events with 32-bit arguments
 * to the script session. The methods pack their objects and numbers with Word and pass the level's
 * number along, so the session knows which level is meant. AskScripts and RaiseUseEvent hand the
 * scripts' answer back to the caller; the other events are sent without looking at a result.
 * Events are counted just before they are sent, while text commands go out uncounted.
 */
#include "gamecore/Gameplay/World/World.h"

#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Session/ScriptSession.h"

namespace {

constexpr int WORLD_EVENT_USE = 10;
constexpr int WORLD_EVENT_UNIT_PLACED = 20;
constexpr int WORLD_EVENT_UNIT_REMOVED = 21;
constexpr int WORLD_EVENT_PASSIVE_DESTROYED = 22;
constexpr int WORLD_EVENT_OBJECT = 23;
constexpr int WORLD_EVENT_TELEPORT_REMOVED = 24;
constexpr int WORLD_EVENT_ASK = 25;
constexpr int WORLD_EVENT_TRADE_OPENED = 31;
constexpr int WORLD_EVENT_TRADE_CLOSED = 32;
// The script command that takes a text (console commands send theirs through it).
constexpr int WORLD_COMMAND_TEXT = 21;

// One count for all levels together; nothing here sets it back to zero.
int s_nWorldEvents = 0;

// Script values are 32-bit words: objects pass their arena addresses.
uint32_t Word(const void* pObject)
{
    // Only the low 32 bits of the address survive, so the object must lie where its address fits
    // in them. Null becomes 0.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

uint32_t Word(int32_t nValue)
{
    // Negative numbers keep their bit pattern: -1 is sent as 0xFFFFFFFF.
    return static_cast<uint32_t>(nValue);
}

} // namespace

int GetWorldEventCount()
{
    return s_nWorldEvents;
}

void CWorld::RaiseUnitEvent(CStoreable* pUnit, int32_t nValue)
{
    ++s_nWorldEvents;
    GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_UNIT_PLACED, {Word(pUnit), Word(nValue)}, false);
}

void CWorld::RaiseUnitEvent2(CStoreable* pUnit, CStoreable* pOther)
{
    ++s_nWorldEvents;
    // This event carries three words, the last of them fixed at 0.
    GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_UNIT_REMOVED, {Word(pUnit), Word(pOther), 0}, false);
}

void CWorld::RaisePassiveEvent(CStoreable* pPassive, CStoreable* pOther)
{
    ++s_nWorldEvents;
    GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_PASSIVE_DESTROYED, {Word(pPassive), Word(pOther)},
                                       false);
}

void CWorld::RaiseObjectEvent(CStoreable* pObject)
{
    ++s_nWorldEvents;
    GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_OBJECT, {Word(pObject)}, false);
}

void CWorld::RaiseTeleportEvent(CStoreable* pTeleport)
{
    ++s_nWorldEvents;
    GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_TELEPORT_REMOVED, {Word(pTeleport)}, false);
}

bool CWorld::AskScripts(int32_t a, int32_t b)
{
    // With b at zero the answer is no, without reaching the scripts or raising the count.
    if (b == 0)
        return false;
    ++s_nWorldEvents;
    return GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_ASK, {Word(a), Word(b)}, true) != 0;
}

int CWorld::RaiseUseEvent(int32_t nTarget, CStoreable* pFirst, CStoreable* pSecond, int32_t nValue)
{
    ++s_nWorldEvents;
    // Goes to the given target rather than to the level as a whole, and returns the session's
    // answer unchanged.
    return GetScriptSession().RaiseTargetedEvent(nTarget, m_nLevelNumber, WORLD_EVENT_USE,
                                                 {Word(pFirst), Word(pSecond), Word(nValue)});
}

void CWorld::RaisePlayerCommandEvent31(CStoreable* pHero)
{
    ++s_nWorldEvents;
    GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_TRADE_OPENED, {Word(pHero)}, false);
}

void CWorld::RaisePlayerCommandEvent32(CStoreable* pHero)
{
    ++s_nWorldEvents;
    GetScriptSession().RaiseLevelEvent(m_nLevelNumber, WORLD_EVENT_TRADE_CLOSED, {Word(pHero)}, false);
}

void CWorld::RaiseStringCommand(const char* szText)
{
    // Scripts read the text in place: it must lie in the guest arena, as every heap string does.
    if (szText)
        GetScriptSession().CallLevelCommand(m_nLevelNumber, WORLD_COMMAND_TEXT, {Word(szText)});
}
