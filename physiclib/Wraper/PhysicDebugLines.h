#pragma once
// The physics debug lines: bodies, joints and worlds add wire outlines here while the debug switches are
// on, and the renderer's frame commit hands them to the engine's line drawing once per frame. A line is
// two 16-byte vertices of one colour (0xAARRGGBB). All of it runs on the main thread; every entry point
// reports (without text) and adds nothing while the physics library is not started.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

#pragma pack(push, 1)
struct SPhysicsDebugVertex {
    float x, y, z;
    uint32_t nColour;
};
#pragma pack(pop)
static_assert(sizeof(SPhysicsDebugVertex) == 16);

// Draws nVertices / 2 segments; installed by the engine (the terrain overlay's line drawing).
using PhysicsDebugLineSinkFn = void (*)(const SPhysicsDebugVertex* pVertices, int nVertices);
void SetPhysicsDebugLineSink(PhysicsDebugLineSinkFn pfnSink);

void AddDebugLine(const c_VECTOR& a, const c_VECTOR& b, uint32_t nColour);
// a and b through the matrix, then as AddDebugLine.
void DrawDebugLineTransformed(const c_VECTOR& a, const c_MATRIX& matrix, uint32_t nColour, const c_VECTOR& b);
// a to b, b to c, c to a.
void DrawDebugTriangle(const c_VECTOR& c, uint32_t nColour, const c_VECTOR& a, const c_VECTOR& b);
// Three white lines through the point along x, y and z, from -fSize to +fSize.
void DrawDebugCross(const c_VECTOR& point, float fSize);
// The twelve edges of the cube from -0.5 to +0.5 on every axis, through the matrix.
void DrawDebugBox(const c_MATRIX& matrix, uint32_t nColour);
// A unit sphere of 80 triangles, through the matrix.
void DrawDebugSphere(uint32_t nColour, const c_MATRIX& matrix);
// A cylinder of radius 1 from -0.5 to +0.5 along z (y with bYAxis), through the matrix; bCaps adds
// spokes from each end's centre.
void DrawDebugCylinder(uint32_t nColour, const c_MATRIX& matrix, int bCaps, int bYAxis);
// The edges of nIndices / 3 triangles of points (three floats each), through the matrix.
void DrawDebugTriangles(int nIndices, uint32_t nColour, const c_MATRIX& matrix, const float* pPoints,
                        const uint32_t* pIndices);
// Hands the collected vertices to the sink and empties the list.
void DrawPhysicsDebugLines();
// Vertices collected and not drawn yet.
int GetPhysicsDebugVertexCount();
const SPhysicsDebugVertex* GetPhysicsDebugVertices();
// For each index, appends that vertex's position (16-byte records from pVertexBase) and its number.
void AppendDebugMesh(const void* pVertexBase, const uint16_t* pIndices, int nIndices);
int GetDebugMeshPositionCount();
// Frees every list; the library's shutdown.
void FreePhysicsDebugLines();
