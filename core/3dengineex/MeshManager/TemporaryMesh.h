#pragma once
// A temporary mesh: a physics-level mesh node (level 3) of an object file read only for ray casts while
// a height field of the object is built. It keeps the positions, the triangle indices and their box,
// nothing else; construct, transform once, cast rays, destroy.
//
// A node whose indices point beyond its vertices is reported and stays empty, so a ray never reads
// outside the points. Threads: the caller's only.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

class c_PARSER;

class c_MESH_TEMPORARY {
public:
    // Reads node section nSection (the reader at the object file's root, left there).
    c_MESH_TEMPORARY(c_PARSER& parser, int nSection);
    virtual ~c_MESH_TEMPORARY() = default;

    const std::string& GetName() const { return m_strName; }
    int GetSelfID() const { return m_nSelfID; }
    int IsNotWalkable() const { return m_bNotWalkable; }
    int IsBoundByName() const { return m_bBonesByName; }
    int GetPointCount() const { return int(m_arrPoints.size()); }
    const SBoundingBox& GetBox() const { return m_box; }

    // Moves the points into the matrix's space (row vectors, w = 1); false for a mesh that takes no rays.
    bool Transform(const c_MATRIX& mMatrix);
    // Distance along the ray to the nearest triangle hit at or ahead of its origin, -1 for none.
    float RayCast(const SRay& ray) const;

private:
    void Read(c_PARSER& parser);
    void ResetBox();

    std::string m_strName;
    int m_nSelfID = 0;
    int m_bNotWalkable = 0;
    int m_bBonesByName = 0;
    std::vector<c_VECTOR> m_arrPoints;
    std::vector<uint16_t> m_arrIndices;
    SBoundingBox m_box{};
};
