/*
 * Writes small node trees as files under the test's Models folder, loads them through
 * c_MESH_MANAGER and checks the matrices, flags, locators and lifetimes that come back. A test
 * builds its tree with Body or Node, stores it with Write and fetches it with Get, which waits for
 * the load; EvaluateAnimationTree or EvaluateAnimationBlend then fills the nodes' local and model
 * matrices. Nodes are fetched by pre-order index, so for Body 0 is the root, 1 the hips, 2 the
 * arm, 3 the hand and 4 the leg. These indices are not the ids in the file, which run from 1 to 5.
 */
#include "3dengineex/MeshManager/AnimationTree.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Interpolators/MatrixInterpolator.h"
#include "3dengineex/MeshManager/Locator.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "enginecore/Parser/ParserReadBinary.h"
#include "enginecore/Parser/ParserWriteBinary.h"
#include "tools/lib/AnimationFileWriter.h"

#include "AnimationNodes.h"
#include "MeshFixture.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// A body whose hips walk forward along x over frames 0..20 and whose arm swings; the arm carries a
// weapon locator.
SAnimationNodeDesc Body(float fStride = 20.0f)
{
    // The tree is built from the leaf up, because the braces that pass a child to its parent copy
    // it: a field set on weapon after arm is made would not reach the tree. Node leaves nParentID
    // alone, so each parent id is set by hand to match the nesting.
    SAnimationNodeDesc weapon = Node("Hand", 4, Still(0, 0, 1));
    weapon.bLocator = true;
    weapon.strGameName = "WEAPON1";
    weapon.nParentID = 3;
    SAnimationNodeDesc arm = Node("Arm", 3, {AnimationKey(0, 0, 2, 0), AnimationKey(20, 0, 2, 0, 1.0f)}, {weapon});
    arm.nParentID = 2;
    // Both x and z go from 0 to fStride over 20 frames while y stays 1. With the default stride of
    // 20 the hips' x equals the frame number; a stride of 40 gives twice that, and 60 gives 30 at
    // frame 10.
    SAnimationNodeDesc hips =
        Node("Hips", 2, {AnimationKey(0, 0, 1, 0), AnimationKey(20, fStride, 1, fStride)}, {arm, Node("Leg", 5, {})});
    // The leg was made without keys and gets them here. Its constant y of -1 is the pose the blend
    // test looks for when the second tree has no leg.
    hips.arrChildren[1].chunk.arrKeys = Still(0, -1, 0);
    hips.nParentID = 1;
    return Node("Root", 1, Still(0, 0, 0), {hips});
}

class CAnimationTreeTest : public CMeshTest {
protected:
    // The file's extension chooses the kind written: a name ending in .mtr passes true as the last
    // argument. A failed ASSERT_TRUE leaves only this helper, and the calling test runs on.
    void Write(const std::string& strName, const SAnimationNodeDesc& root, int nFirst = 0, int nLast = 20)
    {
        ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/" + strName), nFirst, nLast, root,
                                           strName.ends_with(".mtr")));
    }
    // Each fetch by name takes a reference of its own, which the idling test gives back with
    // Release. Waiting here lets a test read nodes at once; a test that wants a tree still queued
    // calls c_MESH_MANAGER::GetAnimation directly.
    c_ANIMATION_TREE* Get(const char* szName)
    {
        c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation(szName);
        if (pTree)
            WaitAnimationReady(*pTree);
        return pTree;
    }
    // Row 3 of a matrix holds the translation, so this is the x position.
    static float X(const c_MATRIX& m) { return m.m[3][0]; }
};

TEST_F(CAnimationTreeTest, ATreeReadsItsNodesInPreOrderWithLinksFlagsAndPlugLocators)
{
    Write("Body.ani", Body());
    c_ANIMATION_TREE* pTree = Get("Body.ani");
    ASSERT_NE(pTree, nullptr);
    EXPECT_FALSE(pTree->WasRefused());
    // The arm's whole subtree comes before the leg, which puts the leg last although it is a
    // direct child of the hips.
    const char* arrOrder[] = {"Root", "Hips", "Arm", "Hand", "Leg"};
    ASSERT_EQ(pTree->GetNodeCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pTree->GetNode(i)->GetName(), arrOrder[i]);
    c_ANIMATION_NODE* pHand = pTree->GetNode(3);
    EXPECT_EQ(pHand->GetParentById(), pTree->GetNode(2));
    EXPECT_EQ(pHand->GetPlugName(), "WEAPON1");
    ASSERT_NE(pHand->GetLocator(), nullptr);
    // The plug path runs from the root to the weapon, not into the leg.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((pTree->GetNode(i)->GetFlags() & ANIM_NODE_PLUG_PATH) != 0, i != 4) << i;
    EXPECT_TRUE(pTree->GetNode(1)->GetFlags() & ANIM_NODE_HIPS);
    std::vector<std::unique_ptr<SPlugSlot>> arrSlots;
    pTree->GetRoot()->CollectPlugs(arrSlots);
    ASSERT_EQ(arrSlots.size(), 2u);  // the hips are a plug name too; children come first
    // The hand lies below the hips, so its slot is first and the slot of the hips second.
    EXPECT_EQ(arrSlots[0]->pLocator, pHand->GetLocator());
    // The same name gives the same tree.
    EXPECT_EQ(c_MESH_MANAGER::GetAnimation("body.ani"), pTree);
    // The lookup with a small b found the same tree, so names match without regard to case, and it
    // added a second reference to the one taken by Get.
    EXPECT_EQ(pTree->GetRefCount(), 2);

    // A motion file goes by ids only: no names, so no hips rule and no plugs but locators.
    Write("Body.mtr", Body());
    c_ANIMATION_TREE* pMotion = Get("Body.mtr");
    ASSERT_NE(pMotion, nullptr);
    EXPECT_EQ(pMotion->GetNode(1)->GetName(), "");
    EXPECT_FALSE(pMotion->GetNode(1)->GetFlags() & ANIM_NODE_HIPS);
    EXPECT_NE(pMotion->GetNode(3)->GetLocator(), nullptr);
}

TEST_F(CAnimationTreeTest, TimesWrapIntoTheFrameRangeAndModelMatricesComposeDownTheTree)
{
    // The keys start at frame 0 but the file's range is 10..19, so a time given by the caller is
    // moved into that range before the keys are read.
    Write("Range.ani", Node("Root", 1, {AnimationKey(0, 0, 0, 0), AnimationKey(10, 10, 0, 0), AnimationKey(19, 19, 0, 0)},
                            {Node("Child", 2, Still(0, 5, 0))}),
          10, 19);
    c_ANIMATION_TREE* pTree = Get("Range.ani");
    ASSERT_NE(pTree, nullptr);
    // The range counts both ends, 19 - 10 + 1 = 10 frames. All three times leave 5 after division
    // by 10, the negative one included, and the first frame 10 is added: 15.
    for (float fTime : {5.0f, 15.0f, -5.0f})
        EXPECT_FLOAT_EQ(pTree->WrapFrame(fTime), 15.0f) << fTime;
    EvaluateAnimationTree(*pTree, 5.0f, 0);
    EXPECT_FLOAT_EQ(X(pTree->GetRoot()->GetModel()), 15.0f);
    // The child's own offset is (0, 5, 0); the x of 15 comes from its parent.
    const c_MATRIX& mChild = pTree->GetNode(1)->GetModel();
    EXPECT_FLOAT_EQ(mChild.m[3][0], 15.0f);
    EXPECT_FLOAT_EQ(mChild.m[3][1], 5.0f);
    // The last key lies at LastFrame: the interpolator's own wrap gives the first key there.
    EvaluateAnimationTree(*pTree, 9.0f, 0);
    // Time 9 wraps to frame 19, whose key has x = 19, yet the result is the x of the key at frame
    // 0.
    EXPECT_FLOAT_EQ(X(pTree->GetRoot()->GetModel()), 0.0f);
}

TEST_F(CAnimationTreeTest, ARepeatedFrameIsSkippedUnlessTheInPlaceFlagChanges)
{
    Write("Body.ani", Body());
    c_ANIMATION_TREE* pTree = Get("Body.ani");
    ASSERT_NE(pTree, nullptr);
    c_ANIMATION_NODE& hips = *pTree->GetNode(1);
    EvaluateAnimationTree(*pTree, 3.00001f, 0);
    // The mark shows whether the next evaluation writes the hips: a recomputed pose would replace
    // the nines. The two times differ by only 0.00001, which counts as the same frame.
    const c_MATRIX mMarked{{{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}};
    hips.SetLocal(mMarked);
    EvaluateAnimationTree(*pTree, 3.00002f, 0);
    EXPECT_EQ(hips.GetLocal().m[0][0], 9.0f);
    // In place the hips keep their height only.
    EvaluateAnimationTree(*pTree, 10.0f, 1);
    // At frame 10 the hips would stand at (10, 1, 10). The flag 1 clears x and z and leaves the
    // height of 1.
    EXPECT_EQ(hips.GetLocal().m[3][0], 0.0f);
    EXPECT_EQ(hips.GetLocal().m[3][2], 0.0f);
    EXPECT_FLOAT_EQ(hips.GetLocal().m[3][1], 1.0f);
    // The time is the same as in the call before and only the flag differs, so a skip that
    // compared times alone would leave x at 0 here.
    EvaluateAnimationTree(*pTree, 10.0f, 0);
    EXPECT_FLOAT_EQ(hips.GetLocal().m[3][0], 10.0f);
}

TEST_F(CAnimationTreeTest, BlendsMixTimesOrTreesByWeight)
{
    Write("Walk.ani", Body(20.0f));
    SAnimationNodeDesc run = Body(40.0f);
    // The leg is the last child of the hips, so this removes it from the run and leaves the two
    // trees with different node counts.
    run.arrChildren[0].arrChildren.pop_back();  // no leg
    Write("Run.ani", run);
    c_ANIMATION_TREE* pWalk = Get("Walk.ani");
    c_ANIMATION_TREE* pRun = Get("Run.ani");
    ASSERT_TRUE(pWalk && pRun);
    c_ANIMATION_NODE& hips = *pWalk->GetNode(1);
    struct Case {
        const char* szName;
        float a, b, w;
        bool bSecondTree;
        float fHipsX;
    } const arrCases[] = {
        {"tiny weight: the first tree alone", 10, 10, 0.00005f, true, 10.0f},
        {"weight above 1 counts as 1", 10, 10, 1.5f, true, 20.0f},
        {"halfway between trees", 10, 10, 0.5f, true, 15.0f},
        {"one tree, two times", 4, 12, 0.5f, false, 8.0f},
        {"frames less than 1 apart: the first alone", 7.2f, 7.9f, 0.5f, false, 7.0f},
    };
    // At frame 10 the walk has x = 10 and the run x = 20, so halfway gives 15. Mixing in the tiny
    // weight would give 10.0005, which the tolerance of 0.0001 would catch. Without a second tree
    // both times are read from the walk: 4 and 12 average to 8. In the last case 7.2 gives x = 7,
    // not 7.2, so the pose is that of the whole frame.
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        EvaluateAnimationBlend(*pWalk, c.a, c.b, c.w, c.bSecondTree ? pRun : nullptr, 0);
        EXPECT_NEAR(hips.GetLocal().m[3][0], c.fHipsX, 1e-4f);
    }
    // The leg, which the run lacks, keeps the walk's pose.
    EvaluateAnimationBlend(*pWalk, 10, 10, 1.0f, pRun, 0);
    EXPECT_FLOAT_EQ(pWalk->GetNode(4)->GetLocal().m[3][1], -1.0f);
}

TEST_F(CAnimationTreeTest, AdjustmentsMapByNameTurnAboveADegreeAndScaleOnlyTheirOwnNode)
{
    Write("Still.ani", Node("Root", 1, Still(0, 0, 0),
                            {Node("Arm", 2, Still(1, 0, 0), {Node("Hand", 3, Still(0, 1, 0))})}));
    c_ANIMATION_TREE* pTree = Get("Still.ani");
    ASSERT_NE(pTree, nullptr);
    // The turn is given in degrees. A scale of 1 with no turn makes a record that changes nothing.
    auto Record = [](const char* szNode, float fTurnZ, float fScale) {
        SNodeAdjustment record;
        record.strNode = szNode;
        record.values.vRotation.z = fTurnZ;
        record.values.vScale = {fScale, fScale, fScale, 0};
        return record;
    };
    const std::vector<SNodeAdjustment> arrRecords = {Record("Arm", 0, 1), Record("Arm", 0.5f, 1),
                                                     Record("Nobody", 2, 1), Record("Arm", 90, 2)};
    // The result has one entry per record: the node's index, or -1 when there is nothing to do.
    // The first record changes nothing and the third names a node the tree lacks, so both give -1.
    // The half-degree record still maps to the arm; its turn is dropped only later.
    std::vector<int> arrIndices;
    MapNodeAdjustments(*pTree, arrRecords, arrIndices);
    EXPECT_EQ(arrIndices, (std::vector<int>{-1, 1, -1, 1}));

    // Adjustments show only while this switch is on. Turning it off at the end of the test brings
    // the hand back to y = 1.
    SetAnimationAdjusted(*pTree, 1);
    ApplyNodeAdjustments(*pTree, {arrRecords[1]}, {1});
    EvaluateAnimationTree(*pTree, 0, 0);
    EXPECT_FALSE(pTree->GetNode(1)->GetFlags() & ANIM_NODE_NO_ADJUSTMENT);
    EXPECT_FLOAT_EQ(pTree->GetNode(2)->GetModel().m[3][1], 1.0f);  // half a degree is ignored

    ApplyNodeAdjustments(*pTree, {arrRecords[3]}, {1});
    // Time 0 was evaluated just before, yet the new adjustment has to show: the skip of repeated
    // frames must not hide a change of adjustments.
    EvaluateAnimationTree(*pTree, 0, 0);
    const c_MATRIX& mArm = pTree->GetNode(1)->GetModel();
    const c_MATRIX& mHand = pTree->GetNode(2)->GetModel();
    // The arm turns a quarter about z and doubles its own geometry.
    EXPECT_NEAR(mArm.m[0][1], 2.0f, 1e-5f);
    EXPECT_NEAR(std::hypot(mArm.m[0][0], mArm.m[0][1], mArm.m[0][2]), 2.0f, 1e-5f);
    // The hand inherits the turn and a doubled offset, but not the doubled geometry.
    EXPECT_NEAR(std::hypot(mHand.m[0][0], mHand.m[0][1], mHand.m[0][2]), 1.0f, 1e-5f);
    // The hand's offset (0, 1, 0) is doubled to (0, 2, 0) and turned a quarter about z to (-2, 0,
    // 0). Added to the arm's x of 1 this gives -1.
    EXPECT_NEAR(mHand.m[3][0], 1.0f - 2.0f, 1e-5f);

    SetAnimationAdjusted(*pTree, 0);
    EvaluateAnimationTree(*pTree, 0, 0);
    EXPECT_NEAR(pTree->GetNode(2)->GetModel().m[3][1], 1.0f, 1e-5f);
}

TEST_F(CAnimationTreeTest, DamagedFilesAreRefusedWithAReportAndGiveAStillRoot)
{
    SAnimationNodeDesc noFrames = Body();
    noFrames.arrChildren[0].chunk.nDeclaredFrames = 0;
    SAnimationNodeDesc cutData = Body();
    cutData.arrChildren[0].chunk.nDataBytes = 30;
    SAnimationNodeDesc negative = Body();
    negative.arrChildren[0].arrChildren[0].chunk.nDeclaredFrames = -4;
    // A count the data cannot hold is refused before the keys are sized by it, with or without data.
    SAnimationNodeDesc noData = Body();
    noData.arrChildren[0].chunk.nDeclaredFrames = ANIMATION_MAX_FRAMES;
    noData.arrChildren[0].chunk.nDataBytes = 0;
    // The last three cases have sound nodes and a bad frame range. For 0..INT32_MAX the frame
    // count would be 2147483648 and for INT32_MIN..0 it would be 2147483649, neither of which fits
    // in an int32_t.
    struct Case {
        const char* szFile;
        SAnimationNodeDesc root;
        int nFirst, nLast;
    } const arrCases[] = {
        {"NoFrames.ani", noFrames, 0, 20},
        {"CutData.ani", cutData, 0, 20},
        {"Negative.ani", negative, 0, 20},
        {"NoData.ani", noData, 0, 20},
        {"Backwards.ani", Body(), 20, 0},
        {"Endless.ani", Body(), 0, INT32_MAX},
        {"Wide.ani", Body(), INT32_MIN, 0},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szFile);
        Write(c.szFile, c.root, c.nFirst, c.nLast);
        // Clearing first ties the report to this file; otherwise the report of the case before
        // would satisfy the check.
        m_reports.Clear();
        c_ANIMATION_TREE* pTree = Get(c.szFile);
        ASSERT_NE(pTree, nullptr);
        EXPECT_TRUE(pTree->WasRefused());
        EXPECT_TRUE(m_reports.Contains("refused"));
        // A refused file still gives a tree, with one node in place of its own, so callers can
        // evaluate it without a special case. The blend below proves that, with two times, a
        // weight and the in-place flag.
        EXPECT_EQ(pTree->GetNodeCount(), 1);
        EvaluateAnimationBlend(*pTree, 3, 9, 0.5f, nullptr, 1);
        EXPECT_EQ(X(pTree->GetRoot()->GetModel()), 0.0f);
    }
    // A file cut short inside the node sections.
    Write("Cut.ani", Body());
    const auto nSize = std::filesystem::file_size(m_dir.File("Models/Cut.ani"));
    std::filesystem::resize_file(m_dir.File("Models/Cut.ani"), nSize - 40);
    m_reports.Clear();
    c_ANIMATION_TREE* pCut = Get("Cut.ani");
    ASSERT_NE(pCut, nullptr);
    EXPECT_TRUE(pCut->WasRefused());
}

TEST_F(CAnimationTreeTest, AReloadDrainsTheLoaderAndRebindsEveryHolder)
{
    Write("Body.ani", Body());
    c_ANIMATION_TREE* pTree = Get("Body.ani");
    ASSERT_NE(pTree, nullptr);
    // Kept to show after the reload that the locator object itself survives, so that pointers held
    // elsewhere stay valid.
    c_LOCATOR* pPlug = pTree->GetNode(3)->GetLocator();
    // A locator of an object file, bound by id to the arm.
    const std::string strLocatorFile = m_dir.File("locator.bin");
    {
        // The inner block ends the writer's life before the reader opens the same file.
        c_PARSER_WRITE_BINARY writer(strLocatorFile.c_str());
        writer.BeginSection(7);
        writer.PutInt("SelfID", 3);
        writer.PutString("GameName", "Arm");
        float arrLimits[5] = {1, 2, 3, 4, 5};
        // Each key stores the five floats, 20 bytes.
        for (const char* szKey : {"LocLimX", "LocLimY", "LocLimZ"})
            writer.PutData(szKey, arrLimits, 20);
        writer.EndSection();
    }
    c_PARSER_READ_BINARY reader(strLocatorFile.c_str(), nullptr);
    std::unique_ptr<c_LOCATOR> pArmLocator = c_LOCATOR::Read(reader, 7);
    // The limits of the three axes lie one after the other, five floats each, so index 12 is the
    // third value of LocLimZ: 2 * 5 + 2.
    EXPECT_EQ(pArmLocator->GetLimits()[12], 3.0f);
    pArmLocator->Bind(*pTree);
    ASSERT_EQ(pArmLocator->GetNode(), pTree->GetNode(2));

    // The new file swaps arm and leg ids, and a tree queued just before the reload is finished by then.
    SAnimationNodeDesc changed = Body(60.0f);
    // The arm now has id 5 and the leg id 3, while their places in the tree stay. The hand's
    // parent id has to follow the arm to 5.
    std::swap(changed.arrChildren[0].arrChildren[0].nSelfID, changed.arrChildren[0].arrChildren[1].nSelfID);
    changed.arrChildren[0].arrChildren[0].arrChildren[0].nParentID = 5;
    Write("Body.ani", changed);
    Write("Other.ani", Body());
    // This is fetched without waiting, so it may still be queued when the reload begins. It also
    // counts among the two trees reloaded.
    c_ANIMATION_TREE* pOther = c_MESH_MANAGER::GetAnimation("Other.ani");
    EXPECT_EQ(c_MESH_MANAGER::ReloadAnimations(), 2);
    EXPECT_TRUE(pOther->IsReady());
    EXPECT_EQ(pTree->GetGeneration(), 1);
    // The plug locator is the same object, on the new node; the bound one follows its id to the leg.
    EXPECT_EQ(pTree->GetNode(3)->GetLocator(), pPlug);
    EXPECT_EQ(pPlug->GetNode(), pTree->GetNode(3));
    // Id 3 now belongs to the leg at index 4. A locator that had kept its old index would still
    // point at the arm.
    EXPECT_EQ(pArmLocator->GetNode(), pTree->GetNode(4));
    EvaluateAnimationTree(*pTree, 10.0f, 0);
    EXPECT_FLOAT_EQ(X(pTree->GetNode(1)->GetModel()), 30.0f);

    // A reload of a file now damaged keeps the nodes in use.
    SAnimationNodeDesc damaged = Body();
    // The root declares no frames, which a first load would answer with a lone still root. On a
    // reload the five old nodes and their bindings stay instead, and WasRefused stays false.
    damaged.chunk.nDeclaredFrames = 0;
    Write("Body.ani", damaged);
    m_reports.Clear();
    c_MESH_MANAGER::ReloadAnimations();
    EXPECT_FALSE(pTree->WasRefused());
    EXPECT_EQ(pTree->GetNodeCount(), 5);
    EXPECT_EQ(pArmLocator->GetNode(), pTree->GetNode(4));
}

TEST_F(CAnimationTreeTest, ABarrelLocatorTurnsAboutItsBasePivot)
{
    SAnimationNodeDesc barrel = Node("Barrel", 3, Still(2, 0, 0));
    barrel.bBarrel = true;
    barrel.nBarrelBase = 2;
    SAnimationNodeDesc base = Node("Base", 2, Still(0, 0, 0), {barrel});
    // The pivot belongs to the base, at x = 1, and the barrel names the base by its id through
    // nBarrelBase.
    base.arrRotPivot[0] = 1.0f;
    Write("Turret.ani", Node("Root", 1, Still(0, 0, 0), {base}));
    c_ANIMATION_TREE* pTree = Get("Turret.ani");
    ASSERT_NE(pTree, nullptr);
    c_LOCATOR locator("Barrel");
    locator.BindToNode(pTree->GetNode(2));
    c_MATRIX m;
    GetLocatorMatrix(locator, m, 3.14159265f / 2.0f);
    // The barrel at (2, 0, 0) lies (1, 0, 0) from the pivot. A quarter turn about y makes that (0,
    // 0, -1), and adding the pivot again gives (1, 0, -1).
    EXPECT_NEAR(m.m[3][0], 1.0f, 1e-5f);
    EXPECT_NEAR(m.m[3][2], -1.0f, 1e-5f);
    GetLocatorMatrix(locator, m, 0.0f);
    EXPECT_NEAR(m.m[3][0], 2.0f, 1e-5f);
    // The rest position is in world axes: (x, y, z) becomes (-x, z, y).
    c_VECTOR vRest;
    GetLocatorRestPosition(vRest, locator);
    EXPECT_NEAR(vRest.x, -2.0f, 1e-5f);
    c_LOCATOR unbound("Nothing");
    // A locator without a node gives the identity matrix, whatever the angle.
    GetLocatorMatrix(unbound, m, 1.0f);
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(m.m[0][0], 1.0f);
}

}  // namespace

// An unreferenced tree is freed once it has idled as long as objects do; a cache hit starts its count
// again.
TEST_F(CAnimationTreeTest, UnreferencedTreesAreFreedAfterIdling)
{
    Write("Idle.ani", Body());
    c_ANIMATION_TREE* pTree = Get("Idle.ani");
    ASSERT_NE(pTree, nullptr);
    // This returns the reference Get took. Idling counts only while nobody holds the tree.
    pTree->Release();
    for (int i = 0; i < OBJECT_IDLE_FRAMES - 1; ++i)
        c_MESH_MANAGER::PurgeIdle();
    ASSERT_EQ(c_MESH_MANAGER::GetAnimationCount(), 1);
    ASSERT_EQ(Get("Idle.ani"), pTree);
    pTree->Release();
    // Without the restart by the cache hit, this purge would be the last one needed and would free
    // the tree. The loop below completes the new count, after which pTree must not be used.
    c_MESH_MANAGER::PurgeIdle();
    EXPECT_EQ(c_MESH_MANAGER::GetAnimationCount(), 1);
    for (int i = 0; i < OBJECT_IDLE_FRAMES - 1; ++i)
        c_MESH_MANAGER::PurgeIdle();
    EXPECT_EQ(c_MESH_MANAGER::GetAnimationCount(), 0);
}
