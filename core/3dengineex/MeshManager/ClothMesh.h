#pragma once
// Cloth nodes of object files (node type 666): a cloak or banner that hangs and flutters under a cloth
// simulation. The node holds the cloth mesh (a collision mesh whose pinned vertices stay put), an
// optional collider (the file's node named by "CloakMesh", cooked, a kinematic triangle mesh in the
// simulation) and one material. Every drawing instance of the object (keyed by its model entity) gets its
// own simulation, a c_SIMULATION_RESULT: a mesh whose dynamic vertex buffer the frame commit refills
// from the simulated cloth. A result not asked for during CLOTH_RESULT_LIFE frames is deleted.
//
// While the renderer draws an interior a result stands still and shows the cloth mesh's skinned shape,
// uploaded once. Outside, its shape is read from the simulation at most once per value of the engine
// clock, and every read blows a new random wind (the C generator) over it.
//
// Threads: nodes are read on the mesh loader thread with their object and enter the process-wide node
// list under its lock; results, ageing and uploads belong to the main thread.
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/MeshManager/CollisionMesh.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/RawMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class c_ANIMATION_TREE;
class c_PARSER;
class c_PHYSIC_ENTITY;
class c_PHYSIC_OBJECT;
class c_PHYSIC_OBJECT_CLOTH;
class c_PHYSIC_WORLD;
struct SClothNode;

constexpr int CLOTH_RESULT_LIFE = 1000;
// How far the cloth may swing out of its mesh's box, on every axis.
constexpr float CLOTH_BOX_MARGIN = 100.0f;
constexpr float CLOTH_GRAVITY = -9.8f;
constexpr float CLOTH_STEP_LENGTH = 0.04f;
// Mass per unit of area and how far the cloth keeps from other shapes.
constexpr float CLOTH_DENSITY = 1.0f;
constexpr float CLOTH_THICKNESS = 2.0f;

class c_SIMULATION_RESULT final : public c_MESH {
public:
    // Skins the node's cloth mesh into the placement, makes the dynamic mesh and the simulation.
    c_SIMULATION_RESULT(c_MATERIAL* pMaterial, SClothNode& node, uintptr_t nKey, const c_MATRIX& mPlacement);
    ~c_SIMULATION_RESULT() override;

    // Advances the shown cloth by one frame and queues its upload.
    void Update();

    void Draw(int bPointSprite) override;
    SRawMesh* GetRawMesh() override { return m_bHasRawMesh ? &m_rawMesh : nullptr; }
    void GetLocalBox(SBoundingBox& box) const override { box = m_box; }
    const std::string& GetSubName() const override;

    uintptr_t GetKey() const { return m_nKey; }
    int GetLife() const { return m_nLife; }
    void Renew() { m_nLife = CLOTH_RESULT_LIFE; }
    // One frame older; true when the result has run out of life.
    bool Age();
    int IsPaused() const { return m_refill.bOnlyWhenMarked; }
    c_PHYSIC_WORLD* GetWorld() const { return m_pWorld; }
    c_PHYSIC_OBJECT_CLOTH* GetCloth() const { return m_pCloth; }
    c_PHYSIC_OBJECT* GetCollider() const { return m_pCollider; }
    // The vertices the next upload copies (36-byte static layout).
    const std::vector<uint8_t>& GetVertexCopy() const { return m_arrVertexCopy; }

private:
    void CreateSimulation();
    void Pause();
    void BlowWind();

    SClothNode& m_node;
    uintptr_t m_nKey;
    int m_nLife = CLOTH_RESULT_LIFE;
    c_MATRIX m_mPlacement;
    SBoundingBox m_box{};
    SRawMesh m_rawMesh;
    bool m_bHasRawMesh = false;
    // Paused (only when marked) and the one upload after pausing (marked).
    SRawMeshRefill m_refill;
    std::vector<uint8_t> m_arrVertexCopy;
    c_PHYSIC_WORLD* m_pWorld = nullptr;
    c_PHYSIC_OBJECT_CLOTH* m_pCloth = nullptr;
    c_PHYSIC_OBJECT* m_pCollider = nullptr;
    // The start of the physics library the world was made under.
    int m_nPhysicsStart = 0;
    int32_t m_nLastTime = 0;
};

struct SClothNode {
    std::unique_ptr<SCollisionMesh> pCollider;
    SCollisionMesh clothMesh;
    c_MATERIAL* pMaterial = nullptr;  // one reference
    std::vector<std::unique_ptr<c_SIMULATION_RESULT>> arrResults;
};

// Reads cloth node nSection (the reader at the file's root, left there) and lists the node.
SClothNode* CreateClothNode(c_PARSER& parser, int nSection, const TextureExchangeList& arrExchange, int nColour);
// Unlists the node and deletes it with its results.
void DestroyClothNode(SClothNode* pNode);
// Binds the collider and then the cloth mesh to the object's animation tree (null: none).
void BindClothNode(SClothNode& node, c_ANIMATION_TREE* pTree);
// The instance's result when the cloth is visible in the world matrix (its box written to box), or null.
c_SIMULATION_RESULT* GetSimulationResult(SClothNode& node, uintptr_t nKey, const c_MATRIX& mWorld, SBoundingBox& box);
// Once per frame: ages the results of every listed node.
void AgeClothNodes();
// The nodes listed now (tests).
int GetClothNodeCount();
