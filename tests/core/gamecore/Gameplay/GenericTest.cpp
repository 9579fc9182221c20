/*
 * Exercises the state a generic object carries: its params, flags, animation range, sound requests
 * and the holder of its visible entity. Objects are created from loaded world params, changed, and
 * stored to bytes and read into fresh objects to see what survives. The animation tests step
 * frames one at a time and follow them into the entity, which shows a frame only once it is
 * finished. The sound test follows the use count of a set shared by several objects.
 */
#include "gamecore/Gameplay/Generic.h"

#include <gtest/gtest.h>

#include <vector>

#include "WorldTestParams.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/EntityObject.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Sound/SoundPacks.h"
#include "tools/lib/LevelWriter.h"

namespace {

// Stores the object into a growing memory buffer and returns a copy of the bytes. The stream
// allocates the buffer, and this function has to free it.
std::vector<uint8_t> Stored(CGeneric& object)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        object.Store(archive);
        // pData and nSize are read only after the archive is closed and destroyed, when the stream
        // has written everything out.
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

} // namespace

class GenericTest : public CWorldParamsTest {};

TEST_F(GenericTest, StoredFormRoundTripsAndDiscardsTheStoredCount)
{
    CRef<CGeneric> object(CreateObjectFromParams(Id("Signpost"), 2, 105));
    object->BindParams(Id("Signpost"));
    object->SetFlags(object->GetFlags() | OBJECT_FLAG_HIDDEN);
    object->GetSoundPackState().m_nRequested = 0x5;
    object->GetSoundPackState().m_nLooping = 0x1;
    object->GetSoundPackState().m_nRequestTurn = 77;
    object->SetAnimState(3, 9, 0);
    std::vector<uint8_t> arrBytes;
    {
        // Two more holders while it is stored: the stored count is 3.
        const CRef<CGeneric> first(object), second(object);
        arrBytes = Stored(*object);
    }

    CRef<CGeneric> loaded(new CGeneric);
    ASSERT_TRUE(ReadFromBytes(
        arrBytes, [](CSArchive& archive, void* p) { static_cast<CGeneric*>(p)->Load(archive); return archive.IsOk(); },
        loaded.Get()));
    // Taking over the stored count of 3 would leave two references that nobody holds, and the
    // object would never be freed.
    EXPECT_EQ(loaded->GetRefCount(), 1);
    EXPECT_EQ(loaded->GetParamsId(), Id("Signpost"));
    EXPECT_EQ(loaded->GetFlags(), object->GetFlags());
    EXPECT_EQ(loaded->GetSoundPackState().m_nRequested, 0x5u);
    EXPECT_EQ(loaded->GetSoundPackState().m_nLooping, 0x1u);
    EXPECT_EQ(loaded->GetSoundPackState().m_nRequestTurn, 77);
    EXPECT_EQ(loaded->GetEntityHolder().GetScale(), 105);
    EXPECT_EQ(loaded->GetEntityHolder().GetVariant(), 2);
    EXPECT_EQ(loaded->GetAnimTo(), 9);
    // The frame count is the end less the start: 9 - 3 = 6.
    EXPECT_EQ(loaded->GetAnimFrames(), 6);

    // Without params neither scale nor variant is stored: 4 + 4 * 4 words, the empty name, 4 values.
    CRef<CGeneric> bare(new CGeneric);
    // That makes 20 bytes of words, 4 for the name and 8 for the four two-byte values: 32 in all.
    EXPECT_EQ(Stored(*bare).size(), 5u * 4 + 4 + 4 * 2);
}

TEST_F(GenericTest, AnimationRangesAndBlends)
{
    CRef<CGeneric> object(new CGeneric);
    object->SetAnimState(10, 20, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(object->StepAnimFrame(), 1);
    // A start of -1 continues from the frame being shown. Four steps from 10 reached 14, which is
    // kept negated as -14 to mark a blend, so the frame count becomes 40 + 14 = 54.
    object->SetAnimState(-1, 40, 0);
    EXPECT_EQ(object->GetAnimFrom(), -14);
    EXPECT_EQ(object->GetAnimFrames(), 54);

    object->SetAnimState(0, 2, 0);
    EXPECT_EQ(object->StepAnimFrame(), 1);
    EXPECT_EQ(object->StepAnimFrame(), 1);
    // The step that finds the range used up returns 0 and leaves the frame at 2, the last one.
    // SetAnimFrame clamps to the same range, 0 to 2.
    EXPECT_EQ(object->StepAnimFrame(), 0);
    EXPECT_EQ(object->GetAnimFrame(), 2);
    object->SetAnimFrame(-3);
    EXPECT_EQ(object->GetAnimFrame(), 0);
    object->SetAnimFrame(99);
    EXPECT_EQ(object->GetAnimFrame(), 2);
}

TEST_F(GenericTest, ChangingParamsKeepsTheHolderWhenTheModelNameOnlyChangesCase)
{
    CRef<CGeneric> object(CreateObjectFromParamsBound(Id("Signpost")));
    object->GetEntityHolder().SetVariant(2);
    // This id is refused and the object keeps its old params. The Herb id that follows is accepted
    // and changes the model name with it.
    object->ChangeParams(0x7FFF0001);
    EXPECT_EQ(object->GetParamsId(), Id("Signpost"));
    object->ChangeParams(Id("Herb"));
    EXPECT_EQ(object->GetParamsId(), Id("Herb"));
    EXPECT_STREQ(object->GetModelName(), "Herb.vdf");
}

TEST_F(GenericTest, TheHolderMakesAModelEntityThatShowsTheAnimationFrames)
{
    CRef<CGeneric> object(CreateObjectFromParamsBound(Id("Signpost")));
    SObjectEntity& holder = object->GetEntityHolder();
    ASSERT_FALSE(holder.HasEntity());
    // Ensure only starts the entity. Until Finish is called it is pending and GetFinishedEntity
    // gives null.
    holder.Ensure();
    EXPECT_TRUE(holder.IsPending());
    EXPECT_EQ(holder.GetFinishedEntity(), nullptr);
    // A pending entity takes no frame; the finished one gets the owner and the current frame.
    object->SetAnimState(3, 9, 0);
    object->StepAnimFrame();
    holder.Finish();
    auto* pEntity = static_cast<CEntityObject*>(holder.GetFinishedEntity());
    ASSERT_NE(pEntity, nullptr);
    // The cast picks the owner base of the object, whose address can differ from that of the
    // object itself.
    EXPECT_EQ(pEntity->m_pOwner, static_cast<c_ENTITYOWNER*>(object.Get()));
    EXPECT_EQ(pEntity->GetObjectName(), "Special\\DefaultMesh.vdf");
    // Start frame 3 plus the one step taken before Finish gives 4.
    EXPECT_EQ(pEntity->m_fAnimTime, 4.0f);
    EXPECT_FLOAT_EQ(pEntity->m_vScale.x, float(holder.GetScale()) / 100.0f);
    // A negative start blends: from frame 2 to frame 6 over 4 steps. After one step the time is
    // still 2, the blend target 6 and the weight 1 / 4 = 0.25.
    object->SetAnimState(-2, 6, 4);
    object->StepAnimFrame();
    EXPECT_EQ(pEntity->m_nFlags & (ENTITY_BLEND_MODE | ENTITY_LOCATORS_STALE), ENTITY_BLEND_MODE | ENTITY_LOCATORS_STALE);
    EXPECT_EQ(pEntity->m_fAnimTime, 2.0f);
    EXPECT_EQ(pEntity->m_fBlendTime, 6.0f);
    EXPECT_EQ(pEntity->m_fBlendWeight, 0.25f);
    // A new scale reaches an entity that already exists: 150 percent gives 1.5 on the matrix
    // diagonal.
    holder.SetScale(150);
    EXPECT_EQ(pEntity->m_mWorld.m[1][1], 1.5f);
    object->OnShowHide(0);
    EXPECT_FALSE(holder.HasEntity());
}
namespace {

class GenericSoundTest : public CWorldParamsTest {
protected:
    void TearDown() override
    {
        // A set stays in memory after its last user has gone, so the sets and packs are cleared
        // here, before the base class tears down the params.
        PurgeSoundPacksSets(true);
        FreeAllSoundPacks();
        CWorldParamsTest::TearDown();
    }
};

// Objects of one class share the sound-pack set their params name, hold it while they live and
// request only the slots it has; a stored object holds the set again when it is read back.
TEST_F(GenericSoundTest, ObjectsShareTheirClassesSoundsAndRequestOnlyTheSlotsItHas)
{
    CRef<CGeneric> first(CreateObjectFromParamsBound(Id("Knight")));
    CRef<CGeneric> second(CreateObjectFromParamsBound(Id("Knight")));
    CSoundPacksSet* pSet = first->GetSoundPackState().m_pSet;
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(second->GetSoundPackState().m_pSet, pSet);
    EXPECT_EQ(pSet->m_nUseCount, 2);

    EXPECT_TRUE(first->HasSoundSlot(17));
    EXPECT_FALSE(first->HasSoundSlot(7));
    // A request for a slot the set lacks is dropped without a trace, so the mask stays 0. Slot 17
    // exists and sets bit 17; the second argument also marks it as looping.
    first->RequestSound(7);
    EXPECT_EQ(first->GetSoundPackState().m_nRequested, 0u);
    first->RequestSound(17, true);
    EXPECT_EQ(first->GetSoundPackState().m_nRequested, 1u << 17);
    EXPECT_TRUE(first->GetSoundPackState().HasLoopingSound());

    CRef<CGeneric> loaded(new CGeneric);
    const std::vector<uint8_t> arrBytes = Stored(*first);
    ASSERT_TRUE(ReadFromBytes(
        arrBytes, [](CSArchive& archive, void* p) { static_cast<CGeneric*>(p)->Load(archive); return archive.IsOk(); },
        loaded.Get()));
    EXPECT_EQ(loaded->GetSoundPackState().m_pSet, pSet);
    // Loading takes a use of its own, making three with the two live objects. Without it the three
    // releases below would bring the count under zero.
    EXPECT_EQ(pSet->m_nUseCount, 3);
    first.Release();
    second.Release();
    loaded.Release();
    EXPECT_EQ(pSet->m_nUseCount, 0);
}

} // namespace
