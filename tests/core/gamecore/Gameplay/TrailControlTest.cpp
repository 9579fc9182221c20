/*
 * Stores a trail control and reads it back, showing that the occupied slots survive while the
 * trails' points do not.
 */
#include "gamecore/Gameplay/TrailControl.h"

#include <gtest/gtest.h>

#include "3dengineex/ParticleEx/ParticleTrail.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"

TEST(TrailControl, LoadedControlsGetNewEmptyTrailsWhereTrailsWere)
{
    CTrailControl control;
    control.CreateTrail(1)->AddPoint({1, 2, 3, 0});
    control.CreateTrail(3);
    // Slot 4 lies past the last one, so creation answers null and the control keeps the trails in
    // slots 1 and 3.
    EXPECT_EQ(control.CreateTrail(4), nullptr);
    EXPECT_FALSE(control.IsEmpty());

    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        archive.WriteObjectRef(&control);
        archive.Close();
    }
    CSObject* pObject = nullptr;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        archive.ReadObjectRef(pObject, CLASS_ID_TRAIL_CONTROL);
        EXPECT_TRUE(archive.IsOk());
    }
    // The write stream allocated this block and the read stream used it, so it is freed after both
    // are closed.
    ThreadFree(pData);
    auto* pLoaded = dynamic_cast<CTrailControl*>(pObject);
    ASSERT_NE(pLoaded, nullptr);
    for (int i = 0; i < TRAIL_CONTROL_SLOTS; ++i)
        EXPECT_EQ(pLoaded->GetTrail(i) != nullptr, i == 1 || i == 3) << i;
    EXPECT_EQ(pLoaded->GetTrail(1)->GetPointCount(), 0);
    EXPECT_EQ(pLoaded->GetOwner(), nullptr);
    delete pLoaded;
}
