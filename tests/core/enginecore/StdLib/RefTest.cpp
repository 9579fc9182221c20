/*
 * Follows the reference count of CCountedObject through the CRef operations and uses its deletion
 * counter to see when objects die. A new object starts with one reference, which the first CRef
 * adopts; copies add one, moves transfer one, and the last release deletes.
 */
#include "enginecore/StdLib/Ref.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/enginecore/StdLib/CountedObject.h"

namespace {

TEST(Ref, CountsCopiesAndDeletesAtTheLastRelease)
{
    int nDeleted = 0;
    auto* pObject = new CCountedObject(&nDeleted);
    {
        CRef<CCountedObject> ref(pObject); // adopts the creator's reference
        EXPECT_EQ(pObject->GetRefCount(), 1);
        CRef<CCountedObject> copy(ref);
        EXPECT_EQ(pObject->GetRefCount(), 2);
        CRef<CCountedObject> assigned;
        assigned = copy;
        EXPECT_EQ(pObject->GetRefCount(), 3);
        assigned = assigned; // self-assignment keeps the count
        EXPECT_EQ(pObject->GetRefCount(), 3);
        CRef<CCountedObject> moved(std::move(assigned));
        EXPECT_EQ(pObject->GetRefCount(), 3);
        EXPECT_FALSE(assigned);
        // Of the three holders ref, copy and moved, two remain, and they release at the end of the
        // scope.
        copy.Release();
        EXPECT_EQ(pObject->GetRefCount(), 2);
        EXPECT_EQ(nDeleted, 0);
    }
    EXPECT_EQ(nDeleted, 1);

    CRef<CCountedObject> empty;
    empty.Release(); // nothing held: nothing happens
    EXPECT_FALSE(empty);
}

TEST(Ref, ReassigningReleasesTheOldObjectAfterTakingTheNew)
{
    int nDeleted = 0;
    CRef<CCountedObject> a(new CCountedObject(&nDeleted));
    CRef<CCountedObject> b(new CCountedObject(&nDeleted));
    a = b;
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(b->GetRefCount(), 2);
    a.Share(b.Get());
    EXPECT_EQ(b->GetRefCount(), 2);
    // Attach adopts the new object's initial reference and gives up a's share of b's object, whose
    // count falls from 2 to 1.
    a.Attach(new CCountedObject(&nDeleted));
    EXPECT_EQ(b->GetRefCount(), 1);
    b.Release();
    a.Release();
    EXPECT_EQ(nDeleted, 3);
}

} // namespace
