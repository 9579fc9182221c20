#pragma once
// The steps every node class takes to put a body into its world's scene, in one place: placing a
// shape on its body and creating the simulated body with the wrapper's reports.
#include "enginecore/Misc/Math3D.h"
#include "platform/physics/PhysicsBody.h"

#include <memory>
#include <vector>

class c_PHYSIC_WORLD_ODE;

// The shape itself when the local pose is the identity, else the shape in a compound at that pose.
std::shared_ptr<CPhysicsShape> PlaceShape(std::shared_ptr<CPhysicsShape> pShape, const c_MATRIX& localPose);
// Copies point and index lists (x, y, z of each point); null or empty lists leave both empty.
void CopyMeshLists(const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices, int nIndices,
                   std::vector<float>& arrPoints, std::vector<uint32_t>& arrIndices);
// The length of one of the matrix's three axis rows.
float AxisLength(const c_MATRIX& matrix, int nRow);
// True when an axis row's length differs from 1 by more than 0.0001.
bool HasScaleComponent(const c_MATRIX& matrix);
// True when every value is a finite number above 0 (a shape size the simulation accepts).
bool IsValidShapeSize(float a, float b = 1.0f, float c = 1.0f);
// Creates the body in the world's scene. A description without a shape reports "Actor description is
// not valid for PhysXObject [name]"; no body (no shape or no scene) reports "Cannot create object
// [name]". szPrefix goes before both messages ("PhysX: " for the mesh classes).
std::unique_ptr<CPhysicsBody> CreateSceneBody(c_PHYSIC_WORLD_ODE& world, const char* szName,
                                              const SPhysicsBodyDesc& desc, const char* szPrefix = "");
// Takes the body out of its world's scene and releases it, under the physics lock.
void ReleaseSceneBody(c_PHYSIC_WORLD_ODE& world, std::unique_ptr<CPhysicsBody>& pBody);
