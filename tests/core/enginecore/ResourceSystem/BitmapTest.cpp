/*
 * Pins pixel ownership: a bitmap frees its old block when another is attached and starts again at
 * position 0,0.
 */
#include "enginecore/ResourceSystem/Bitmap.h"

#include "enginecore/Misc/MemAlloc.h"

#include <gtest/gtest.h>

TEST(Bitmap, AttachTakesOwnershipAndResetsThePosition)
{
    CSBitmap bitmap;
    EXPECT_TRUE(bitmap.IsEmpty());

    auto* pFirst = static_cast<uint32_t*>(MEM_ALLOC(4 * 4 * 4));
    bitmap.Attach(pFirst, 4, 4);
    bitmap.SetPosition(10, 20);
    EXPECT_EQ(bitmap.GetX(), 10);

    auto* pSecond = static_cast<uint32_t*>(MEM_ALLOC(2 * 3 * 4));
    bitmap.Attach(pSecond, 2, 3);  // frees the first
    EXPECT_EQ(bitmap.GetPixels(), pSecond);
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    EXPECT_EQ(bitmap.GetX(), 0);
    EXPECT_EQ(bitmap.GetY(), 0);

    uint32_t* pBack = bitmap.Detach();
    EXPECT_EQ(pBack, pSecond);
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.GetWidth(), 0);
    // Detach gave the block up, so freeing it falls to the caller; pFirst already went in the
    // second Attach.
    ThreadFree(pBack);
}
