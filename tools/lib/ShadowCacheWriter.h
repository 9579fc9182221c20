#pragma once
// Shadow cache files (".shd") for the stencil shadows: the shadow volume mesh of a closed triangle mesh,
// each triangle with its own three vertices and its face normal, and a quad of zero area along every
// inner edge joining the two triangles that share it. Where the effect pushes the faces turned away from
// a light, those quads stretch into the volume's sides.
#include <cstdint>
#include <string>
#include <vector>

struct SShadowVolumeMesh {
    std::vector<float> arrVertices;  // position x, y, z, normal x, y, z per vertex
    std::vector<uint32_t> arrIndices;
};

// From positions (x, y, z each) and a triangle list. The mesh must be convex and closed: each face is
// turned to point away from the mesh's centre, and an edge that no second triangle shares gets no quad.
SShadowVolumeMesh BuildShadowVolumeMesh(const std::vector<float>& arrPositions, const std::vector<uint16_t>& arrIndices);
// The cache file's name for the node section of an object file given by its path below the data folder
// ("Models/Crate.vdf"), as the engine looks it up in "<data>/_MeshCache_/".
std::string ShadowCacheFileName(const std::string& strObjectPath, int nSection);
// Writes a static shadow cache file with 16-bit indices; false when it cannot be written.
bool WriteShadowCacheFile(const std::string& strPath, const SShadowVolumeMesh& mesh);
