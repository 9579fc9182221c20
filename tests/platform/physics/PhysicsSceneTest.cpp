#include "platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<CPhysicsBody> MakeBox(float fDensity, float z, void* pOwner, float x = 0)
{
    SPhysicsBodyDesc desc;
    desc.pShape = CPhysicsShape::Box(1, 1, 1);
    desc.pose.t[0] = x;
    desc.pose.t[2] = z;
    desc.fDensity = fDensity;
    desc.pOwner = pOwner;
    return std::make_unique<CPhysicsBody>(desc);
}

TEST(PhysicsScene, OverlappingStaticBodiesMakeNoContactButMovingOnesDo)
{
    CPhysicsScene scene;
    int a = 0, b = 0, c = 0;
    auto pStaticA = MakeBox(0, 0, &a);
    auto pStaticB = MakeBox(0, 1.0f, &b);
    auto pDynamic = MakeBox(1, 2.9f, &c);
    scene.AddBody(*pStaticA);
    scene.AddBody(*pStaticB);
    scene.AddBody(*pDynamic);
    EXPECT_FALSE(scene.AddBody(*pDynamic));
    scene.Step(0.01f);
    ASSERT_EQ(scene.GetContacts().size(), 1u);
    const SPhysicsContact& contact = scene.GetContacts()[0];
    EXPECT_TRUE((contact.pOwnerA == &c) != (contact.pOwnerB == &c));
    EXPECT_TRUE(contact.pOwnerA == &b || contact.pOwnerB == &b);
    scene.RemoveBody(*pDynamic);
    scene.Step(0.01f);
    EXPECT_TRUE(scene.GetContacts().empty());
}

TEST(PhysicsScene, MoreTouchingPairsThanTheContactPoolHoldsAllMakeContacts)
{
    // Well past the scene's pool of contacts: the rest come from the heap.
    constexpr int PAIRS = 600;
    CPhysicsScene scene;
    std::vector<std::unique_ptr<CPhysicsBody>> arrBodies;
    for (int i = 0; i < PAIRS; ++i) {
        arrBodies.push_back(MakeBox(0, 1.0f, nullptr, 10.0f * float(i)));
        arrBodies.push_back(MakeBox(1, 2.9f, nullptr, 10.0f * float(i)));
    }
    for (auto& pBody : arrBodies)
        scene.AddBody(*pBody);
    scene.Step(0.01f);
    EXPECT_EQ(scene.GetContacts().size(), size_t(PAIRS));
    for (auto& pBody : arrBodies)
        scene.RemoveBody(*pBody);
    scene.Step(0.01f);
    EXPECT_TRUE(scene.GetContacts().empty());
}

TEST(PhysicsScene, ContactsCombineTheAverageOfBothMaterials)
{
    CPhysicsScene scene;
    scene.DefaultMaterial() = {0.2f, 0.2f, 0.0f};
    SPhysicsMaterial ice = {0.0f, 0.0f, 0.0f};
    auto pGround = MakeBox(0, 0, nullptr);
    SPhysicsBodyDesc desc;
    desc.pShape = CPhysicsShape::Box(0.5f, 0.5f, 0.5f);
    desc.pose.t[2] = 1.5f;
    desc.fDensity = 1;
    desc.pMaterial = &ice;
    CPhysicsBody slider(desc);
    scene.SetGravity(0, 0, -10);
    scene.AddBody(*pGround);
    scene.AddBody(slider);
    for (int i = 0; i < 20; ++i)
        scene.Step(0.01f);
    const float v[3] = {2, 0, 0};
    slider.SetLinearVelocity(v);
    for (int i = 0; i < 10; ++i)
        scene.Step(0.01f);
    float after[3];
    slider.GetLinearVelocity(after);
    // Friction 0.1 (the average of 0 and 0.2) slows by about 1 unit/s per second: 0.1 s loses about 0.1.
    EXPECT_NEAR(after[0], 1.9f, 0.05f);
}

} // namespace
