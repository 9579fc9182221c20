/*
 * Runs the physics worlds on a thread of their own and guards them with one lock. PhysicsInit
 * allocates the shared state, creates the main world and the hero's character, and starts the
 * thread last; the thread then repeats lock, step, unlock and a short sleep until the stop flag
 * rises. Other threads get their turn between cycles by holding the lock through
 * CPhysicsLockScope. PhysicsShutdown goes the other way, managers first, then thread, worlds and
 * state, so that the worlds are freed only once the thread has ended.
 */
#include "physiclib/Wraper/PhysicLib.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Array.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicWorldODE.h"
#include "physiclib/Wraper/PhysicsCharacter.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "physiclib/Wraper/PhysicsDynamicElements.h"
#include "physiclib/Wraper/TerrainSoupManager.h"
#include "platform/thread/CriticalSection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The library's state; its existence is what "started" means.
struct SPhysicLibState {
    CCriticalSection lock;
    CSArray<c_PHYSIC_WORLD*> arrWorlds;
    std::thread thread;
    // Raised under endMutex but also read without it by the thread's loop, hence atomic.
    std::atomic<int> nStop{0};
    // The physics thread's end, announced to a waiting shutdown.
    std::mutex endMutex;
    std::condition_variable endSignal;
    bool bThreadEnded = false;
};

SPhysicLibState* s_pState = nullptr;
// Where the hero's character waits until the game places it (physics units).
constexpr c_VECTOR HERO_START_POSITION = {100, 100, 100, 0};
std::atomic<PhysicsStepGateFn> s_pfnStepGate{nullptr};
std::atomic<int> s_nThreadCycles{0};
// Not reset by shutdown: after start, stop and start again it is 2, while GetPhysicsStart answers
// 0 during the stop.
int s_nStarts = 0;

// Enters the lock unless the stop flag rises first; true when entered.
bool EnterUnlessStopping(SPhysicLibState& state)
{
    // Polling instead of blocking lets the thread end even when the lock's holder is the one
    // waiting for it in StopPhysicsThread.
    while (!state.lock.TryEnter()) {
        if (state.nStop.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void StepWorlds(SPhysicLibState& state)
{
    const PhysicsStepGateFn pfnGate = s_pfnStepGate.load();
    // The count is read again for every index: a step may not change the list, but be safe.
    for (int i = 0; i < state.arrWorlds.GetSize(); ++i) {
        // The gate is asked again for every world, so it can close in the middle of a cycle and
        // hold back the rest of the list.
        if (pfnGate && !pfnGate())
            continue;
        c_PHYSIC_WORLD* pWorld = state.arrWorlds[i];
        if (pWorld->m_nBusy.load() != 0 || pWorld->m_nPaused.load() == 1)
            continue;
        pWorld->Step();
    }
}

void PhysicsThreadProc(SPhysicLibState* pState)
{
    SPhysicLibState& state = *pState;
    while (!state.nStop.load()) {
        if (!EnterUnlessStopping(state))
            break;
        // EnterUnlessStopping looks at the flag only after a failed try, so the lock may have been
        // won after the stop was requested; this check keeps a last step from starting.
        if (!state.nStop.load())
            StepWorlds(state);
        state.lock.Leave();
        // Counts cycles, not steps: a cycle in which the gate refused or the worlds were paused
        // counts as well.
        ++s_nThreadCycles;
        std::unique_lock lock(state.endMutex);
        // The pause between cycles is taken with the physics lock released, and waiting on the
        // signal instead of sleeping lets a stop request cut it short.
        state.endSignal.wait_for(lock, std::chrono::milliseconds(PHYSICS_THREAD_SLEEP_MS),
                                 [&state] { return state.nStop.load() != 0; });
    }
    std::lock_guard lock(state.endMutex);
    state.bThreadEnded = true;
    state.endSignal.notify_all();
}

// Asks the thread to end and waits a bounded time; false when it did not end (it is then left running).
bool StopPhysicsThread(SPhysicLibState& state)
{
    if (!state.thread.joinable())
        return true;
    std::unique_lock lock(state.endMutex);
    // Set while endMutex is held, so the flag cannot rise between the thread's test of it and its
    // falling asleep, which would lose the wake-up.
    state.nStop = 1;
    state.endSignal.notify_all();
    const bool bEnded = state.endSignal.wait_for(lock, std::chrono::milliseconds(PHYSICS_THREAD_STOP_TIMEOUT_MS),
                                                 [&state] { return state.bThreadEnded; });
    lock.unlock();
    if (bEnded)
        state.thread.join();
    else
        state.thread.detach();
    return bEnded;
}

} // namespace

int PhysicsInit()
{
    if (s_pState)
        PhysicsShutdown();
    // Has to exist before the calls below: CreatePhysicsWorld and the lock do nothing without it.
    s_pState = new SPhysicLibState;
    s_nThreadCycles = 0;
    ++s_nStarts;

    c_PHYSIC_WORLD* pMain = CreatePhysicsWorld(1, MAIN_PHYSICS_WORLD_NAME);
    if (pMain) {
        pMain->SetStepLength(0.01666f);
        pMain->SetGravity(c_VECTOR{0, 0, -5, 0});
        pMain->m_nPaused = 0;
    }
    CreatePhysicsDynamicElementManager();
    // The hero's character exists from start-up to shutdown.
    CPhysicsCharacterManager::GetInstance().CreateCharacter(0, PHYSICAL_KIND_HERO, HERO_START_POSITION, 0, 0, 0, 0);
    // Started after the world and the character are set up. If it cannot start, the library stays
    // up without a stepping thread, and StopPhysicsThread later finds nothing to join.
    try {
        s_pState->thread = std::thread(PhysicsThreadProc, s_pState);
    } catch (const std::system_error&) {
        REPORT_ERROR("PhysX: Cannot start the physics thread!");
    }
    return pMain != nullptr;
}

void PhysicsShutdown()
{
    if (!s_pState)
        return;
    SPhysicLibState* pState = s_pState;
    CPhysicsDynamicElementManager::DeleteInstance();
    CTerrainSoupManager::DeleteInstance();
    CPhysicsCharacterManager::DeleteInstance();
    if (!StopPhysicsThread(*pState)) {
        // The thread may still use the lock and the worlds: they are left to it, not freed.
        REPORT_ERROR("PhysX: The physics thread did not stop; its worlds are abandoned");
        // Forgetting the state lets a later PhysicsInit build a fresh one, while the abandoned
        // thread goes on with its own pointer to the old one.
        s_pState = nullptr;
        FreePhysicsDebugLines();
        return;
    }
    // The thread has been joined, so nothing steps these worlds now. s_pState is still set, so
    // destructors that take the physics lock still find it.
    for (c_PHYSIC_WORLD* pWorld : pState->arrWorlds)
        delete pWorld;
    pState->arrWorlds.RemoveAll();
    FreePhysicsDebugLines();
    s_pState = nullptr;
    delete pState;
}

bool IsPhysicsStarted()
{
    return s_pState != nullptr;
}

c_PHYSIC_WORLD* CreatePhysicsWorld(int bMainWorld, const char* szName)
{
    if (!s_pState)
        return nullptr;
    CPhysicsLockScope lock;
    // ListPhysicsWorld takes the lock a second time, which works because it is re-entrant for its
    // holder.
    return ListPhysicsWorld(new c_PHYSIC_WORLD_ODE(szName, bMainWorld));
}

c_PHYSIC_WORLD* ListPhysicsWorld(c_PHYSIC_WORLD* pWorld)
{
    if (!s_pState || !pWorld) {
        delete pWorld;
        return nullptr;
    }
    CPhysicsLockScope lock;
    // Runs before the new world is added, so the new one keeps its flag and at most one listed
    // world is marked as main by this call.
    if (pWorld->m_bMainWorld)
        for (c_PHYSIC_WORLD* pOther : s_pState->arrWorlds)
            pOther->m_bMainWorld = 0;
    s_pState->arrWorlds.Add(pWorld);
    return pWorld;
}

void DestroyPhysicsWorld(c_PHYSIC_WORLD* pWorld)
{
    if (!pWorld || !s_pState)
        return;
    CPhysicsLockScope lock;
    const int nIndex = s_pState->arrWorlds.IndexOf(pWorld);
    if (nIndex < 0) {
        REPORT_ERROR(nullptr);
        return;
    }
    s_pState->arrWorlds.RemoveAt(nIndex);
    delete pWorld;
}

c_PHYSIC_WORLD* GetMainPhysicsWorld()
{
    if (!s_pState)
        return nullptr;
    for (c_PHYSIC_WORLD* pWorld : s_pState->arrWorlds)
        if (pWorld->m_bMainWorld)
            return pWorld;
    return nullptr;
}

int GetPhysicsStart()
{
    return s_pState ? s_nStarts : 0;
}

int GetPhysicsWorldCount()
{
    return s_pState ? s_pState->arrWorlds.GetSize() : 0;
}

void PhysicsLock()
{
    if (s_pState)
        EnterCriticalSectionSpin(s_pState->lock);
}

void PhysicsUnlock()
{
    if (s_pState)
        s_pState->lock.Leave();
}

void SetPhysicsStepGate(PhysicsStepGateFn pfnGate)
{
    s_pfnStepGate = pfnGate;
}

int GetPhysicsThreadCycles()
{
    return s_nThreadCycles.load();
}

CPhysicsLockScope::CPhysicsLockScope(c_PHYSIC_WORLD* pWorld) : m_pWorld(pWorld)
{
    PhysicsLock();
    // The counter is raised after entering the lock and lowered before leaving it, so it changes
    // under the lock while the library runs. StepWorlds passes over a world whose counter is not
    // 0.
    if (m_pWorld)
        ++m_pWorld->m_nBusy;
}

CPhysicsLockScope::~CPhysicsLockScope()
{
    if (m_pWorld)
        --m_pWorld->m_nBusy;
    PhysicsUnlock();
}
