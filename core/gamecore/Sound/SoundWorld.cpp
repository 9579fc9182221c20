/*
 * Supplies the default answers about the game world, read from the session and the host clock, and
 * holds the atomic pointer through which another world can replace them.
 */
#include "gamecore/Sound/SoundWorld.h"

#include "gamecore/Session/GameSoundObject.h"
#include "gamecore/Session/Session.h"
#include "platform/clock/HostClock.h"

#include <atomic>

#if __has_include("3dengineex/D3DInterface/EngineMessages.h")
#include "3dengineex/D3DInterface/EngineMessages.h"
#define QM_HAS_ENGINE_MESSAGES 1
#endif

namespace {
ISoundWorld s_defaultWorld;
// Read by the pump thread (the clock), set by the main thread.
std::atomic<ISoundWorld*> s_pWorld{nullptr};
} // namespace

bool ISoundWorld::GetEmitterPosition(CGameSoundObject*, int&, int&, int&, uint8_t&)
{
    // Makes EmitterDistance report the emitter as far away, so its sounds are normally not
    // started.
    return false;
}

bool ISoundWorld::IsEmitterInReach(CGameSoundObject*)
{
    return false;
}

uint32_t ISoundWorld::GetRequestedSounds(CGameSoundObject*)
{
    return 0;
}

uint32_t ISoundWorld::GetClockMs()
{
    return GetHostClock().ReadTickCount();
}

int ISoundWorld::GetCurrentTurn()
{
    return GetSession().m_nGameTurn;
}

bool ISoundWorld::IsMenuSceneRunning()
{
    return GetSession().m_bMenuScene != 0;
}

bool ISoundWorld::IsGameInForeground()
{
    return GetSession().m_bWindowForeground != 0;
}

bool ISoundWorld::IsGameRunning()
{
    return GetSession().m_bGameRunning != 0;
}

SSoundPackState* ISoundWorld::GetSoundPackState(CGameSoundObject* pObject)
{
    return pObject ? &pObject->GetSoundPackState() : nullptr;
}

void ISoundWorld::PrintMessage([[maybe_unused]] const char* szText)
{
#ifdef QM_HAS_ENGINE_MESSAGES
    // The text goes in as an argument, so percent signs in it are not read as formats.
    PrintEngineMessage("%s", szText);
#endif
}

ISoundWorld& GetSoundWorld()
{
    // Loaded once, so the test and the use see the same pointer even if another thread swaps it
    // between them.
    ISoundWorld* pWorld = s_pWorld.load();
    return pWorld ? *pWorld : s_defaultWorld;
}

ISoundWorld* SetSoundWorld(ISoundWorld* pWorld)
{
    return s_pWorld.exchange(pWorld);
}
