#pragma once
#include <cstddef>
#include <cstdint>

// The engine's plain geometric records. Matrices are row-major and applied to row vectors, so the
// translation sits in the fourth row. The 3D engine adds its operations on top of these layouts; they are
// kept packed because scripts and stored data see them by position.

#pragma pack(push, 1)

// Four floats; the fourth is a spare (or w) for most uses.
struct c_VECTOR {
    float x, y, z, w;
};

// A 4x4 float matrix: m[row][column].
struct c_MATRIX {
    float m[4][4];
};

// Three signed 32-bit coordinates.
struct CSPoint3D {
    int32_t x, y, z;
};

// Axis-aligned box: minimum corner and maximum corner, each with a spare fourth float.
struct SBoundingBox {
    c_VECTOR vMin;
    c_VECTOR vMax;
};

// A ray: its direction, then its origin.
struct SRay {
    c_VECTOR vDirection;
    c_VECTOR vOrigin;
};

// A plane as its distance term followed by its normal: points p with normal . p + fDistance = 0.
struct SPlane {
    float fDistance;
    float fNormalX, fNormalY, fNormalZ;
};

#pragma pack(pop)

static_assert(sizeof(c_VECTOR) == 16 && offsetof(c_VECTOR, w) == 12);
static_assert(sizeof(c_MATRIX) == 64);
static_assert(sizeof(CSPoint3D) == 12 && offsetof(CSPoint3D, z) == 8);
static_assert(sizeof(SBoundingBox) == 32 && offsetof(SBoundingBox, vMax) == 16);
static_assert(sizeof(SRay) == 32 && offsetof(SRay, vOrigin) == 16);
static_assert(sizeof(SPlane) == 16 && offsetof(SPlane, fNormalX) == 4);
