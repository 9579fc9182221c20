/*
 * Drives the physics library through start, shutdown, its list of worlds and the background thread
 * that steps them. The tests keep pace with that thread through its cycle counter: they wait some
 * cycles, then read a step count. Shared state is the library itself and the step gate, and the
 * fixture resets both after each test. A test may therefore end with the library running or
 * already shut down.
 */
#include "physiclib/Wraper/PhysicLib.h"

#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Waits (bounded) until the physics thread has run nCycles more cycles.
bool WaitForCycles(int nCycles)
{
    // The target is relative to the counter at the call, so a cycle already under way may count as
    // the first one. Callers therefore wait for more cycles than the steps they demand, such as 3
    // cycles for at least 2 steps.
    const int nTarget = GetPhysicsThreadCycles() + nCycles;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetPhysicsThreadCycles() < nTarget) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int StepsOf(c_PHYSIC_WORLD* pWorld)
{
    // Holding the lock keeps the thread from stepping the world while the count is read.
    CPhysicsLockScope lock;
    return static_cast<c_PHYSIC_WORLD_ODE*>(pWorld)->GetScene()->GetStepCount();
}

int s_bGateOpen = 1;
int Gate()
{
    return s_bGateOpen;
}

class PhysicLib : public testing::Test {
protected:
    void TearDown() override
    {
        // The thread is stopped before the gate is taken away. Tests that shut down themselves
        // make this a second shutdown, which has to be harmless.
        PhysicsShutdown();
        SetPhysicsStepGate(nullptr);
    }
};

TEST_F(PhysicLib, StartUpMakesARunningMainWorldThatTheThreadSteps)
{
    ASSERT_EQ(PhysicsInit(), 1);
    c_PHYSIC_WORLD* pMain = GetMainPhysicsWorld();
    ASSERT_TRUE(pMain);
    EXPECT_STREQ(pMain->m_strName.GetText(), MAIN_PHYSICS_WORLD_NAME);
    auto* pOde = static_cast<c_PHYSIC_WORLD_ODE*>(pMain);
    EXPECT_FLOAT_EQ(pOde->GetGravity().z, -5.0f);
    EXPECT_FLOAT_EQ(pOde->GetStepLength(), 0.01666f);
    EXPECT_EQ(pMain->m_nPaused.load(), 0);
    ASSERT_TRUE(WaitForCycles(3));
    EXPECT_GE(StepsOf(pMain), 2);
    PhysicsShutdown();
    EXPECT_FALSE(IsPhysicsStarted());
    EXPECT_EQ(GetMainPhysicsWorld(), nullptr);
}

TEST_F(PhysicLib, StartingTwiceStartsAFreshLibrary)
{
    PhysicsInit();
    CreatePhysicsWorld(0, "extra");
    EXPECT_EQ(GetPhysicsWorldCount(), 2);
    PhysicsInit();
    // The second start drops "extra" along with the first main world, so the count goes from 2 to
    // 1 and world pointers from the first start are dead.
    EXPECT_EQ(GetPhysicsWorldCount(), 1);
    EXPECT_TRUE(GetMainPhysicsWorld());
}

TEST_F(PhysicLib, CallsOutsideTheLibraryDoNothing)
{
    PhysicsShutdown();
    EXPECT_EQ(CreatePhysicsWorld(0, "x"), nullptr);
    EXPECT_EQ(GetMainPhysicsWorld(), nullptr);
    // With no library running, the lock pair has to return at once instead of blocking.
    PhysicsLock();
    PhysicsUnlock();
    DestroyPhysicsWorld(nullptr);
}

TEST_F(PhysicLib, ASecondMainWorldTakesTheFlag)
{
    PhysicsInit();
    c_PHYSIC_WORLD* pFirst = GetMainPhysicsWorld();
    c_PHYSIC_WORLD* pSecond = CreatePhysicsWorld(1, "second");
    // The first world loses the flag but stays listed, so the pointer is still good here.
    EXPECT_EQ(pFirst->m_bMainWorld, 0);
    EXPECT_EQ(GetMainPhysicsWorld(), pSecond);
    // A world made by the caller starts paused even as the main world, unlike the one made by the
    // start.
    EXPECT_EQ(pSecond->m_nPaused.load(), 1);
}

// A world that counts its steps, standing in for the simulation.
class CCountingWorld : public c_PHYSIC_WORLD_ODE {
public:
    CCountingWorld() : c_PHYSIC_WORLD_ODE("double", 1) {}
    void Step() override { ++m_nSteps; }
    // Atomic because the physics thread counts up while the test reads without the lock.
    std::atomic<int> m_nSteps{0};
};

TEST_F(PhysicLib, AListedDoubleBecomesTheMainWorldAndIsStepped)
{
    PhysicsInit();
    auto* pDouble = new CCountingWorld;
    ASSERT_EQ(ListPhysicsWorld(pDouble), pDouble);
    EXPECT_EQ(GetMainPhysicsWorld(), pDouble);
    // Clearing the pause lets the thread step the world; a paused world stays at its count.
    pDouble->m_nPaused = 0;
    ASSERT_TRUE(WaitForCycles(3));
    EXPECT_GE(pDouble->m_nSteps.load(), 2);
    PhysicsShutdown();
    EXPECT_EQ(ListPhysicsWorld(new CCountingWorld), nullptr);
}

TEST_F(PhysicLib, PausedWorldsAndAClosedGateAreNotStepped)
{
    PhysicsInit();
    c_PHYSIC_WORLD* pWorld = CreatePhysicsWorld(0, nullptr);
    ASSERT_TRUE(WaitForCycles(2));
    EXPECT_EQ(StepsOf(pWorld), 0);
    pWorld->m_nPaused = 0;
    ASSERT_TRUE(WaitForCycles(2));
    EXPECT_GE(StepsOf(pWorld), 1);

    s_bGateOpen = 0;
    SetPhysicsStepGate(Gate);
    // One cycle lets a step that passed the gate before it closed run out; the count taken next
    // must then stay the same.
    ASSERT_TRUE(WaitForCycles(1));
    const int nSteps = StepsOf(pWorld);
    ASSERT_TRUE(WaitForCycles(2));
    EXPECT_EQ(StepsOf(pWorld), nSteps);
    s_bGateOpen = 1;
    ASSERT_TRUE(WaitForCycles(2));
    EXPECT_GT(StepsOf(pWorld), nSteps);
}

TEST_F(PhysicLib, DestroyingAWorldTwiceIsReported)
{
    PhysicsInit();
    c_PHYSIC_WORLD* pWorld = CreatePhysicsWorld(0, "rag doll");
    DestroyPhysicsWorld(pWorld);
    EXPECT_EQ(GetPhysicsWorldCount(), 1);
    CErrorCapture errors;
    // The world has left the list, so this call must report once and leave the main world listed.
    DestroyPhysicsWorld(pWorld);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(GetPhysicsWorldCount(), 1);
}

TEST_F(PhysicLib, ShutdownWhileTheCallerHoldsTheLockStillStopsTheThread)
{
    PhysicsInit();
    ASSERT_TRUE(WaitForCycles(1));
    CErrorCapture errors;
    PhysicsLock();
    // The thread waits for the lock; it must notice the stop instead of waiting for ever.
    const auto start = std::chrono::steady_clock::now();
    PhysicsShutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(PHYSICS_THREAD_STOP_TIMEOUT_MS));
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_FALSE(IsPhysicsStarted());
}

} // namespace
