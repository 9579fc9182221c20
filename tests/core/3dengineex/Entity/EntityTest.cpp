#include "EntityFixture.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void ExpectTranslation(const c_MATRIX& m, float x, float y, float z)
{
    EXPECT_NEAR(m.m[3][0], x, 1e-5f);
    EXPECT_NEAR(m.m[3][1], y, 1e-5f);
    EXPECT_NEAR(m.m[3][2], z, 1e-5f);
}

bool IsListed(const c_ENTITY* pEntity)
{
    const auto& list = GetEntityList();
    return std::find(list.begin(), list.end(), pEntity) != list.end();
}

// Records locator notices of an old parent.
class CDetachCountingModel : public CFakeModel {
public:
    using CFakeModel::CFakeModel;
    void OnChildDetached() override { ++nDetached; }
    int nDetached = 0;
};

CFakeObject::Nodes ThreeNodes()
{
    return {{"A", TranslationMatrix(1, 2, 3)}, {"B", TranslationMatrix(0, 0, 5)}, {"A", TranslationMatrix(7, 7, 7)}};
}

TEST(EntityTest, DestroyingAParentUnparentsItsChildrenAndKeepsTheListOrder)
{
    CFakeObject object(ThreeNodes());
    auto pParent = std::make_unique<CFakeModel>(object);
    c_ENTITY first, second;
    first.SetParentByIndex(pParent.get(), 1);
    second.SetParentByName(pParent.get(), "B");
    ASSERT_EQ(first.GetParent(), pParent.get());
    ASSERT_EQ(second.GetParentLocator(), 1);
    const size_t nBefore = GetEntityList().size();
    pParent.reset();
    for (const c_ENTITY* pChild : {&first, &second}) {
        EXPECT_EQ(pChild->GetParent(), nullptr);
        EXPECT_EQ(pChild->GetParentLocator(), -1);
        EXPECT_EQ(pChild->GetOwnLocator(), -1);
    }
    EXPECT_EQ(GetEntityList().size(), nBefore - 1);
    const auto& list = GetEntityList();
    EXPECT_LT(std::find(list.begin(), list.end(), &first), std::find(list.begin(), list.end(), &second));
}

TEST(EntityTest, ParentingByNameAndIndexFollowsTheParentsReadiness)
{
    struct SCase {
        bool bByName;
        const char* szName;
        int nIndex;
        bool bParentReady;
        bool bStaysParented;
        int nLocator;
    };
    const SCase cases[] = {
        {true, "Missing", 0, true, false, -1}, {true, "Missing", 0, false, true, -1},
        {true, "", 0, true, false, -1},        {true, "", 0, false, true, -1},
        {true, "B", 0, true, true, 1},         {false, nullptr, 5, true, false, -1},
        {false, nullptr, 5, false, true, 5},   {false, nullptr, 2, true, true, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.szName ? c.szName : "#") << c.nIndex << c.bParentReady);
        CFakeObject object(ThreeNodes(), c.bParentReady);
        CFakeModel parent(object);
        c_ENTITY child;
        if (c.bByName)
            child.SetParentByName(&parent, c.szName);
        else
            child.SetParentByIndex(&parent, c.nIndex);
        EXPECT_EQ(child.GetParent() == &parent, c.bStaysParented);
        EXPECT_EQ(child.GetParentLocator(), c.nLocator);
    }
}

TEST(EntityTest, NamesGivenToALoadingParentResolveWhenTheModelsLoad)
{
    CFakeObject parentObject(ThreeNodes(), 0), childObject({{"X", TranslationMatrix(0, 0, 0)}, {"Hook", TranslationMatrix(0, 0, 1)}}, 0);
    CFakeModel parent(parentObject), child(childObject);
    child.AttachByName(&parent, "B", "Hook");
    EXPECT_EQ(child.GetParentLocator(), -1);
    EXPECT_EQ(child.GetOwnLocator(), -1);
    EXPECT_TRUE(child.m_nFlags & ENTITY_NAMES_PENDING);
    childObject.FinishLoad();
    child.Update(0);
    EXPECT_EQ(child.GetOwnLocator(), 1);
    EXPECT_EQ(child.GetParentLocator(), -1);
    parentObject.FinishLoad();
    child.Update(0);
    EXPECT_EQ(child.GetParentLocator(), 1);
    EXPECT_FALSE(child.m_nFlags & ENTITY_NAMES_PENDING);
}

TEST(EntityTest, ANonModelParentIsRefusedBeforeItIsStored)
{
    CErrorCapture errors;
    CFakeObject object(ThreeNodes());
    CDetachCountingModel parent(object);
    c_ENTITY light(ENTITY_LIGHT), child;
    child.SetParentByName(&parent, "B");
    child.SetParentByName(&light, "B");
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(child.GetParentLocator(), 1);
    EXPECT_EQ(parent.nDetached, 0);
    // By index a non-model parent is dropped without a report; the old parent hears of it once.
    child.SetParentByIndex(&light, 0);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(parent.nDetached, 1);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST(EntityTest, AttachByIndexKeepsAnOwnIndexOnlyWhenItIsALocator)
{
    CFakeObject parentObject(ThreeNodes()), childObject(ThreeNodes()), loadingObject(ThreeNodes(), 0);
    CFakeModel parent(parentObject), child(childObject), loading(loadingObject);
    child.AttachByIndex(&parent, 0, 3);
    EXPECT_EQ(child.GetOwnLocator(), -1);
    child.AttachByIndex(&parent, 0, 2);
    EXPECT_EQ(child.GetOwnLocator(), 2);
    loading.AttachByIndex(&parent, 0, 9);
    EXPECT_EQ(loading.GetOwnLocator(), 9);
}

TEST(EntityTest, MatricesFromScaleRotationAndPosition)
{
    c_ENTITY root, child;
    root.m_vScale = {2, 2, 2, 0};
    root.m_vPosition = {3, 4, 5, 0};
    root.UpdateMatrix();
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(root.m_mWorld.m[i][i], 2.0f);
    EXPECT_FLOAT_EQ(root.m_mWorld.m[3][3], 1.0f);
    ExpectTranslation(root.m_mWorld, 3, 4, 5);

    c_MATRIX taken = MathTables().mIdentity;
    taken.m[0][0] = 0, taken.m[0][1] = 1, taken.m[1][0] = -1, taken.m[1][1] = 0;
    taken.m[3][0] = 6;
    child.SetWorldMatrix(taken);
    child.UpdateMatrix();
    EXPECT_FLOAT_EQ(child.m_mWorld.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(child.m_mWorld.m[0][1], 0.0f);
    ExpectTranslation(child.m_mWorld, 6, 0, 0);
}

TEST(EntityTest, TheRootPositionIsTheUnparentedAncestorsTranslation)
{
    CFakeObject rootObject(ThreeNodes()), middleObject(ThreeNodes());
    CFakeModel root(rootObject), middle(middleObject);
    c_ENTITY leaf;
    root.m_mWorld = TranslationMatrix(1, 2, 3);
    root.m_mWorld.m[3][3] = 1;
    middle.m_mWorld = TranslationMatrix(50, 50, 50);
    middle.SetParentByIndex(&root, 0);
    leaf.SetParentByIndex(&middle, 1);
    const c_VECTOR v = leaf.GetRootPosition();
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(v.w, 0.0f);
}

TEST(EntityTest, SpawnedEntitiesLoseTheirMarkAndUnknownTypesAreReported)
{
    CErrorCapture errors;
    c_ENTITY spawned, odd(9);
    spawned.m_nFlags |= ENTITY_SPAWNED;
    UnspawnEntities();
    EXPECT_FALSE(spawned.m_nFlags & ENTITY_SPAWNED);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(IsListed(&odd));
}

// The engine settings set the base orientation G.
class ModelEntityTest : public testing::Test {
protected:
    void SetUp() override { InitEngineSettings(); }
    void TearDown() override { FreeEngineSettings(); }
};

TEST_F(ModelEntityTest, ALoadingModelHasNoLocatorsUntilItsObjectIsLoaded)
{
    CFakeObject object(ThreeNodes(), 0);
    CFakeModel model(object);
    EXPECT_EQ(model.GetLocatorCount(), 0);
    EXPECT_EQ(model.FindLocator("B"), 0);
    EXPECT_FALSE(model.IsValidLocatorIndex(0));
    EXPECT_FALSE(model.IsReady());
    object.FinishLoad();
    EXPECT_EQ(model.GetLocatorCount(), 3);
    EXPECT_EQ(model.FindLocator("A"), 0);
    EXPECT_EQ(model.FindLocator("B"), 1);
    EXPECT_EQ(model.FindLocator("C"), -1);
    EXPECT_EQ(model.FindLocator(nullptr), -1);
}

TEST_F(ModelEntityTest, HiddenMeshesAndTrailPairs)
{
    CFakeObject object({{"TRAILBEG_0", MathTables().mIdentity},
                        {"TRAILBEG_1", MathTables().mIdentity},
                        {"TRAILEND_1", MathTables().mIdentity}});
    CFakeModel model(object);
    EXPECT_EQ(model.IsMeshListed("INTERIOR"), 1);
    model.SetMeshListed("INTERIOR", 0);
    model.SetMeshListed("INTERIOR", 0);
    EXPECT_EQ(model.IsMeshListed("INTERIOR"), 0);
    EXPECT_EQ(model.IsMeshListed(""), 1);
    model.SetMeshListed("INTERIOR", 1);
    EXPECT_EQ(model.IsMeshListed("INTERIOR"), 1);
    EXPECT_EQ(model.GetTrailCount(), 1);
}

TEST_F(ModelEntityTest, UnloadingDropsTheObjectAndItsLocators)
{
    CFakeObject object(ThreeNodes());
    CFakeModel model(object);
    ASSERT_EQ(model.FindLocator("B"), 1);
    model.UnloadObject();
    EXPECT_EQ(model.GetObject(), nullptr);
    EXPECT_EQ(model.GetLocatorCount(), 0);
}

TEST_F(ModelEntityTest, LocatorMatricesOfARootAndAChild)
{
    // G carries model-file axes into world axes: (x, y, z) becomes (-x, z, y).
    const c_MATRIX& g = GetEntityAxisMatrix();
    const c_MATRIX moved = MatrixThen(TranslationMatrix(1, 2, 3), g);
    ExpectTranslation(moved, -1, 3, 2);

    CFakeObject rootObject(ThreeNodes()), childObject({{"C", TranslationMatrix(0, 1, 0)}});
    CFakeModel root(rootObject), child(childObject);
    root.m_mWorld = TranslationMatrix(10, 0, 0);
    root.Update(1);
    c_MATRIX m;
    ExpectTranslation(root.GetLocatorMatrix(m, 0, 1), -1, 3, 2);
    ExpectTranslation(root.GetLocatorMatrix(m, 0, 0), 9, 3, 2);
    ExpectTranslation(root.GetLocatorWorldMatrix(m, 0, 0), -1, 3, 2);
    // An invalid index stands for the identity: the root's own G placement, then W.
    EXPECT_EQ(root.GetLocatorMatrix(m, 7, 1).m[0][0], 1.0f);

    child.SetParentByIndex(&root, 0);
    child.m_mWorld = TranslationMatrix(0, 0, 1);
    child.Update(0);
    // The child's locator (0, 1, 0) goes through the parent's locator: G turns it to (0, 0, 1).
    ExpectTranslation(child.GetLocatorWorldMatrix(m, 0, 0), 9, 3, 3);
    child.UpdateWorldMatrix(0);
    ExpectTranslation(child.GetRenderMatrix(), 9, 4, 2);
}

TEST_F(ModelEntityTest, AnOwnLocatorShiftsTheRootBackByItsRecord)
{
    CFakeObject object(ThreeNodes());
    CFakeModel root(object);
    root.m_mWorld = TranslationMatrix(10, 0, 0);
    root.AttachByIndex(nullptr, 0, 1);
    root.Update(0);
    ExpectTranslation(root.GetRenderMatrix(), 10, 0, -5);
    // A root does nothing in the frame's second and third passes.
    root.m_mWorld = TranslationMatrix(20, 0, 0);
    root.UpdateWorldMatrix(0);
    root.UpdateVisibility(0);
    ExpectTranslation(root.GetRenderMatrix(), 10, 0, -5);
}

TEST_F(ModelEntityTest, PositionAndAxisOfAQuarterTurnAboutZ)
{
    c_MATRIX turn = MathTables().mIdentity;
    turn.m[0][0] = 0, turn.m[0][1] = 1, turn.m[1][0] = -1, turn.m[1][1] = 0;
    CFakeObject object({{"R", turn}});
    CFakeModel model(object);
    c_VECTOR vPosition{}, vAxis{};
    ASSERT_EQ(model.GetLocatorPositionAndAxis(0, vPosition, vAxis), 1);
    EXPECT_NEAR(vAxis.x, 0.0f, 1e-5f);
    EXPECT_NEAR(vAxis.y, 1.5707964f, 1e-5f);
    EXPECT_NEAR(vAxis.z, 0.0f, 1e-5f);
    EXPECT_EQ(vAxis.w, 1.0f);
    EXPECT_EQ(vPosition.w, 1.0f);
}

TEST_F(ModelEntityTest, InvalidLocatorsAndCharacterMeshesGiveTheIdentity)
{
    CErrorCapture errors;
    CFakeObject object(ThreeNodes()), character(ThreeNodes());
    character.bCharacter = 1;
    CFakeModel model(object), body(character);
    c_MATRIX m;
    model.GetLocatorLocalMatrix(-1, m);
    EXPECT_TRUE(errors.Contains("Invalid locator index !"));
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(body.GetLocatorCount(), 0);
    body.m_mWorld = TranslationMatrix(5, 5, 5);
    ExpectTranslation(body.GetLocatorWorldMatrix(m, 0, 1), 0, 0, 0);
    c_VECTOR p{}, a{};
    EXPECT_EQ(body.GetLocatorPositionAndAxis(0, p, a), 0);
}

} // namespace
