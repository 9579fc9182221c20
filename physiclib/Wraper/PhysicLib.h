#pragma once
// The physics library: the process-wide part of the physics wrapper. It owns the list of physics worlds,
// runs the physics thread that steps them, provides the physics lock every user of physics objects
// takes, and collects the physics debug lines. Engine start-up calls PhysicsInit, shutdown
// PhysicsShutdown. Everyone reaches the simulation through the c_PHYSIC_WORLD interface of the main
// world (GetMainPhysicsWorld); a test swaps it by listing a double of its own (ListPhysicsWorld).
//
// The library is started while its state exists: every entry point checks that, and calls that come too
// early or too late do nothing (or report, as each line says).
//
// Threads: the physics thread holds the physics lock for a whole cycle, steps in creation order each
// world that is neither paused nor busy, and then sleeps 8 ms. The lock is re-entrant for its holder
// and is entered with a try-and-sleep loop.
#include "enginecore/Misc/Math3D.h"

class c_PHYSIC_WORLD;

constexpr const char* MAIN_PHYSICS_WORLD_NAME = "Quellmere_MainScene";
constexpr int PHYSICS_THREAD_SLEEP_MS = 8;
// How long shutdown waits for the physics thread to end before it gives up on it.
constexpr int PHYSICS_THREAD_STOP_TIMEOUT_MS = 2000;

// Starts the library: the lock, the main world (step 0.01666 s, gravity (0, 0, -5), running) and the
// physics thread. A running library is shut down first. 1 on success.
int PhysicsInit();
// Stops the thread and destroys every world; nothing when not started.
void PhysicsShutdown();
bool IsPhysicsStarted();

// A new paused world, listed after the others; a main world clears the flag of every other one. Null
// when the library is not started.
c_PHYSIC_WORLD* CreatePhysicsWorld(int bMainWorld, const char* szName);
// Lists a world made elsewhere (a stand-in or a test double) as CreatePhysicsWorld lists its own; the
// library owns it from then on. Null (and the world deleted) when the library is not started.
c_PHYSIC_WORLD* ListPhysicsWorld(c_PHYSIC_WORLD* pWorld);
// Unlists and deletes the world; a world that is not listed is reported and left alone.
void DestroyPhysicsWorld(c_PHYSIC_WORLD* pWorld);
// The first listed world with the main-world flag, or null. No lock.
c_PHYSIC_WORLD* GetMainPhysicsWorld();
int GetPhysicsWorldCount();
// Which start of the library is running (1, 2, ...), 0 while it is stopped. Shutdown destroys every world,
// so a world made under another start than the running one is gone.
int GetPhysicsStart();

// Enter and leave the physics lock; nothing when the library is not started.
void PhysicsLock();
void PhysicsUnlock();

// The physics thread steps worlds only while the gate answers non-zero (the character manager installs
// one: nothing is stepped while the hero's character does not exist). Without a gate every cycle steps.
using PhysicsStepGateFn = int (*)();
void SetPhysicsStepGate(PhysicsStepGateFn pfnGate);
// Cycles the physics thread has run since start-up (for tests and statistics).
int GetPhysicsThreadCycles();

// Holds the physics lock (and the world's busy counter, when a world is given) for a scope.
class CPhysicsLockScope {
public:
    explicit CPhysicsLockScope(c_PHYSIC_WORLD* pWorld = nullptr);
    ~CPhysicsLockScope();
    CPhysicsLockScope(const CPhysicsLockScope&) = delete;
    CPhysicsLockScope& operator=(const CPhysicsLockScope&) = delete;

private:
    c_PHYSIC_WORLD* m_pWorld;
};
