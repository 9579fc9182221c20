/*
 * Checks the mask that tells which squares of a level the map shows, and the array that keeps one
 * such record per level number. The level holds the explored flags, and RevealRect carries them
 * into the mask bytes, which have to be set up by Prepare first. With a device, a changed mask
 * stays dirty until Tick uploads it.
 */
#include "gamecore/Gameplay/World/WorldMapData.h"

#include "core/3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "core/gamecore/Gameplay/World/OpenedLevel.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/World/World.h"

TEST(WorldMapData, TheMaskSideIsThePowerOfTwoThatHoldsTheLevelUpTo1024)
{
    struct SCase {
        int W, H, nSize, nShift;
    };
    // An exact power of two is kept (64 stays 64), one more square doubles the side (65 gives
    // 128), and 1040 is held at 1024. The shift is the base-2 logarithm of the side.
    for (const SCase& c : {SCase{200, 100, 256, 8}, SCase{64, 64, 64, 6}, SCase{65, 8, 128, 7}, SCase{1000, 8, 1024, 10},
                           SCase{1040, 8, 1024, 10}}) {
        auto pLevel = Opened("Sized.lnd", c.W, c.H);
        CWorldMapData data(pLevel.get());
        EXPECT_EQ(data.GetSize(), c.nSize) << c.W;
        EXPECT_EQ(data.GetShift(), c.nShift) << c.W;
    }
}

TEST(WorldMapData, RevealsFollowTheExploredSquaresAndShowTwoBytesBeyondTheLevelsEdge)
{
    // A width of 248 gives a mask of 256, which leaves room for the columns beyond the edge that
    // are checked below.
    auto pLevel = Opened("Edge.lnd", 248, 16);
    CWorldMapData data(pLevel.get());
    data.Prepare();  // without a device: the mask bytes only
    EXPECT_EQ(data.GetMaskByte(3, 3), 0);
    pLevel->RevealAround(247, 3, 0);
    pLevel->RevealAround(10, 15, 0);
    data.RevealRect(0, 0, 248, 16, false);
    EXPECT_EQ(data.GetMaskByte(247, 3), 255);
    EXPECT_EQ(data.GetMaskByte(248, 3), 255);
    EXPECT_EQ(data.GetMaskByte(249, 3), 255);
    EXPECT_EQ(data.GetMaskByte(250, 3), 0);
    EXPECT_EQ(data.GetMaskByte(246, 3), 0);
    EXPECT_EQ(data.GetMaskByte(10, 16), 255);
    EXPECT_EQ(data.GetMaskByte(10, 17), 255);
    EXPECT_EQ(data.GetMaskByte(10, 18), 0);

    // A square hidden again stays shown until its rectangle is rebuilt.
    pLevel->ResetExploredMap();
    EXPECT_EQ(data.GetMaskByte(247, 3), 255);
    // With the rounding to four squares, this covers columns 244 to 248 and rows 0 to 4. Square
    // (247, 3) is therefore rebuilt, while row 16 keeps its old bytes.
    data.RevealRect(246, 2, 247, 3, false);
    EXPECT_EQ(data.GetMaskByte(247, 3), 0);
    EXPECT_EQ(data.GetMaskByte(10, 16), 255);
}

TEST(WorldMapData, ALevelWiderThanTheMaskIsClippedToIt)
{
    auto pLevel = Opened("Wide.lnd", 1040, 8);
    CWorldMapData data(pLevel.get());
    data.Prepare();
    pLevel->RevealExploredMap();
    // A left side of -1 asks for the whole level: the other sides are 0, yet the far corner is
    // shown.
    data.RevealRect(-1, 0, 0, 0, false);
    EXPECT_EQ(data.GetMaskByte(1023, 7), 255);
    EXPECT_EQ(data.GetMaskByte(1023, 8), 255);
}

TEST(WorldMapData, DeletingTheHighestRecordShrinksTheArrayPastTrailingEmptyEntries)
{
    // Levels numbered 1 and 5 (their files do not exist: they stay empty).
    CErrorCapture errors;
    // The level number is the index in the array, so number 5 makes it 6 long. Once 5 is deleted,
    // the empty entries 4 to 2 go too and the size is 1 + 1 = 2.
    CWorld low, high;
    low.OpenLevel(1, "Levels\\Missing.lnd");
    high.OpenLevel(5, "Levels\\Missing.lnd");
    CreateWorldMapData(&low);
    CreateWorldMapData(&high);
    ASSERT_EQ(GetWorldMapData().GetSize(), 6);
    EXPECT_EQ(FindWorldMapData(&high)->GetLevel(), &high);
    DeleteWorldMapData(&high);
    EXPECT_EQ(GetWorldMapData().GetSize(), 2);
    EXPECT_EQ(FindWorldMapData(&high), nullptr);
    FreeWorldMapData();
    EXPECT_EQ(GetWorldMapData().GetSize(), 0);
}

class WorldMapDataOnDevice : public CNullInterfaceTest {};

TEST_F(WorldMapDataOnDevice, AChangedMaskIsUploadedOnceAndTheDirtyRectangleStartsAgain)
{
    auto pLevel = Opened("Upload.lnd", 32, 32);
    CWorldMapData data(pLevel.get());
    data.Prepare();
    ASSERT_NE(data.GetMaskTexture(), nullptr);
    EXPECT_FALSE(data.IsDirty());
    // An empty rectangle is inside out, with its start (64) beyond its end (0).
    EXPECT_EQ(data.GetDirtyRect()[0], 64);
    EXPECT_EQ(data.GetDirtyRect()[2], 0);
    // An opened level without a picture file and without its objects gets no picture.
    EXPECT_EQ(data.GetPicture(), nullptr);

    data.Tick();
    EXPECT_FALSE(data.IsDirty());
    pLevel->RevealAround(5, 6, 0);
    data.RevealRect(5, 6, 6, 7, false);
    ASSERT_TRUE(data.IsDirty());
    // Column 5 goes down to 4 and one further to 3; the end row 7 goes up to 8 and one further to
    // 9.
    EXPECT_EQ(data.GetDirtyRect()[0], 3);  // rounded to 4 squares and one beyond
    EXPECT_EQ(data.GetDirtyRect()[3], 9);
    data.Tick();
    EXPECT_FALSE(data.IsDirty());
    data.Release();
}
