#pragma once
// "Cooked" shapes: our own stable binary form of triangle meshes, convex hulls and height fields, which
// the game stores and hands around as byte blocks. Bullet's own serialised forms change between
// versions; this one does not. Loading rebuilds Bullet's acceleration structures from the data.
//
// Layout, little-endian, no padding:
//   header (24 bytes): magic "QMCK", version u16 (1), kind u16 (1 triangle mesh, 2 convex hull,
//   3 height field), flags u32 (bit 0: the payload is deflated), payload size u32 (as inflated),
//   stored size u32 (the bytes that follow), CRC-32 u32 of the inflated payload.
//   payload of a triangle mesh: point count u32, triangle count u32, points (3 x f32 each),
//     indices (3 x u32 per triangle, each below the point count).
//   payload of a convex hull: point count u32, points.
//   payload of a height field: columns u32, rows u32, cell x f32, cell y f32, origin x f32,
//     origin y f32, then columns x rows heights f32, row by row.
// Reading checks every count against the bytes present and the limits below; damaged bytes give an
// error text and no shape, never a read outside the block.
#include "platform/physics/PhysicsShape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class ECookedKind : uint16_t { TriangleMesh = 1, ConvexHull = 2, HeightField = 3 };

// What a cooked block holds, decoded.
struct SCookedShapeData {
    ECookedKind eKind = ECookedKind::TriangleMesh;
    SPhysicsTriangles mesh;     // triangle mesh; a hull's points
    SPhysicsHeightGrid grid;    // height field
};

constexpr uint16_t COOKED_SHAPE_VERSION = 1;
constexpr size_t COOKED_SHAPE_HEADER_SIZE = 24;
// Largest point, triangle or sample count a block may hold.
constexpr uint32_t COOKED_SHAPE_MAX_COUNT = 1u << 24;

// Writes the data as one block; bDeflate compresses the payload. Empty when the data is not valid
// (as ReadCookedShape would refuse it).
std::vector<uint8_t> CookShape(const SCookedShapeData& data, bool bDeflate = false);
// Decodes a block; false with a reason in strError when it is damaged or of another version.
bool ReadCookedShape(const uint8_t* pBytes, size_t nSize, SCookedShapeData& data, std::string& strError);
// Builds the Bullet shape of decoded data; null (with a reason) when Bullet's builder refuses it.
std::shared_ptr<CPhysicsShape> BuildCookedShape(SCookedShapeData data, std::string& strError);
// Both steps at once.
std::shared_ptr<CPhysicsShape> LoadCookedShape(const uint8_t* pBytes, size_t nSize, std::string& strError);
