#pragma once
// Locators: named points of a model to which the game attaches weapons, effects and riders, or from which
// it takes positions. A locator follows the animation node it is bound to; a barrel locator also turns by
// an angle about the pivot of the node it is mounted on (turrets, catapult arms). Locators come from the
// locator sections of object files, bound to a tree by node id (by name when no id matches), and from
// the plug nodes of animation trees, which own them.
//
// Threads: read on the mesh loader thread with their object; bound and asked for matrices on the thread
// that updates entities. A locator bound to a tree binds again by itself after the tree was reloaded.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <memory>
#include <string>

class c_ANIMATION_NODE;
class c_ANIMATION_TREE;
class c_PARSER;

class c_LOCATOR {
public:
    // An unbound locator of a plug name, placed later by its tree.
    explicit c_LOCATOR(const std::string& strName) : m_strName(strName) {}
    // Reads the locator section nSection of the reader's current section ("SelfID", "GameName", "LPos",
    // "LocLimX", "LocLimY", "LocLimZ"); a missing section is reported and gives a locator of defaults.
    static std::unique_ptr<c_LOCATOR> Read(c_PARSER& parser, int nSection);

    // Binds to the tree's node of the locator's id, else (reported) of its name; unbound when neither.
    void Bind(c_ANIMATION_TREE& tree);
    // Binds straight to a node (null: unbound); used by the tree that owns the locator.
    void BindToNode(c_ANIMATION_NODE* pNode) { m_pNode = pNode; }
    void SetPlace(const c_VECTOR& vPosition, const float* pLimits);

    const std::string& GetName() const { return m_strName; }
    int32_t GetId() const { return m_nId; }
    const c_VECTOR& GetPosition() const { return m_vPosition; }
    // Three blocks of five floats (x, y, z limits), as read.
    const float* GetLimits() const { return m_arrLimits; }
    // The bound node, bound again first when its tree was reloaded since.
    c_ANIMATION_NODE* GetNode();

private:
    c_LOCATOR() = default;

    std::string m_strName;
    int32_t m_nId = 0;
    c_VECTOR m_vPosition{};
    float m_arrLimits[15] = {};
    c_ANIMATION_NODE* m_pNode = nullptr;
    c_ANIMATION_TREE* m_pTree = nullptr;  // the tree of Bind, kept while bound through it
    int m_nGeneration = 0;
};

// The locator's matrix in model space at a barrel angle in radians; the identity when unbound.
void GetLocatorMatrix(c_LOCATOR& locator, c_MATRIX& out, float fAngle);
// The locator's position in the first frame, in world axes; (0, 0, 0, 1) when unbound.
void GetLocatorRestPosition(c_VECTOR& out, c_LOCATOR& locator);
