/*
 * Checks the running number an object gets and the registry that, in a network game only, finds
 * objects by number and holds a reference to them. Counter, registry and network flag outlive a
 * test, so the fixture clears them.
 */
#include "gamecore/App/Game/ObjectNumbers.h"

#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Storeable.h"

#include <gtest/gtest.h>

namespace {

class ObjectNumbers : public ::testing::Test {
protected:
    void SetUp() override { ClearObjectNumbers(); }
    void TearDown() override
    {
        ClearObjectNumbers();
        // The single-player test relies on this flag being 0, whichever test ran before it.
        GetSession().m_bNetworkGame = 0;
    }
};

} // namespace

TEST_F(ObjectNumbers, ASinglePlayerGameNumbersObjectsWithoutRegisteringThem)
{
    CRef<CStoreable> pFirst(new CStoreable());
    CRef<CStoreable> pSecond(new CStoreable());
    AssignObjectNumber(pFirst.Get());
    AssignObjectNumber(pSecond.Get());
    // A second assignment must keep the number: the first object stays at 1.
    AssignObjectNumber(pFirst.Get());
    EXPECT_EQ(pFirst->GetObjectNumber(), 1);
    EXPECT_EQ(pSecond->GetObjectNumber(), 2);
    EXPECT_EQ(GetRegisteredObjectCount(), 0);
    EXPECT_EQ(pFirst->GetRefCount(), 1);
}

TEST_F(ObjectNumbers, ANetworkGameRegistersObjectsUntilTheyAreReleased)
{
    GetSession().m_bNetworkGame = 1;
    CRef<CStoreable> pObject(new CStoreable());
    AssignObjectNumber(pObject.Get());
    EXPECT_EQ(FindNumberedObject(1), pObject.Get());
    // One reference is the test's own, the other the registry's.
    EXPECT_EQ(pObject->GetRefCount(), 2);
    ReleaseObjectNumber(pObject.Get());
    EXPECT_EQ(GetRegisteredObjectCount(), 0);
    EXPECT_EQ(FindNumberedObject(1), nullptr);
    EXPECT_EQ(pObject->GetRefCount(), 1);

    CRef<CStoreable> pNext(new CStoreable());
    AssignObjectNumber(pNext.Get());
    // Releasing number 1 does not make it free again; the next object gets 2. Only the clearing
    // below restarts the count at 1.
    EXPECT_EQ(FindNumberedObject(2), pNext.Get());
    ClearObjectNumbers();
    EXPECT_EQ(GetRegisteredObjectCount(), 0);
    EXPECT_EQ(pNext->GetRefCount(), 1);
    CRef<CStoreable> pAfterReset(new CStoreable());
    AssignObjectNumber(pAfterReset.Get());
    EXPECT_EQ(pAfterReset->GetObjectNumber(), 1);
}
