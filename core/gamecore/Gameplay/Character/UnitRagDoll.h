#pragma once
// Unit rag dolls: when a unit dies near the local hero, its character mesh hands its body over to a
// physics rag doll of the look's description file, pushed by the hit that killed it or by a line of the
// look's force set. The mesh ages the doll once a tick (SCharacterMesh::StepRagDoll): it is simulated from
// the activation age, and a permanent doll freezes in its last pose at the freeze age, while a temporary
// one gives the unit its animated body back when its duration ends.
//
// The doll's world is stepped once a game tick by its mesh, not by the physics thread, so that every run
// shows the same fall. Until model entities take a skeleton's pose, the body's rigid parts follow the
// doll's "Hips" body. Force draws follow the C generator's order from a generator of the dolls' own, since
// a doll is built only near the local hero and the process-wide one is shared by every peer's game code.
// Main thread only.
#include <cstdint>

class CStoreable;
struct SCharacterMesh;

// Builds the doll of a built unit mesh; false (nothing changed) when a condition fails. A positive
// duration makes a temporary doll of that many ticks.
bool BuildUnitRagDoll(SCharacterMesh& mesh, CStoreable* pSource, bool bUseSourceDirection, int nForceIndex,
                      int nDuration);
// The hit impulses; true when forces were queued on the mesh's doll. The sweep impulse acts only while a
// blade's blows are being resolved, along the blade's path.
bool ApplyWeaponSweepImpulse(SCharacterMesh& mesh, CStoreable* pAttacker);
bool ApplySourceImpulse(CStoreable* pSource, SCharacterMesh& mesh, bool bUseSourceDirection);
bool ApplyHitImpulse(SCharacterMesh& mesh, uint8_t nDirection, int8_t nPitch, int nStrength);
// Ends the doll and gives the unit its animated body back.
void ReleaseUnitRagDoll(SCharacterMesh& mesh);
// The mesh's own release: the doll is freed (the live count falls only while its physics runs).
void EndUnitRagDoll(SCharacterMesh& mesh);
// The age steps of SCharacterMesh::StepRagDoll: the doll goes over to physics; a permanent doll's
// physics stops for good; one tick of a simulated doll's world.
void ActivateUnitRagDoll(SCharacterMesh& mesh);
void FreezeUnitRagDoll(SCharacterMesh& mesh);
void StepUnitRagDollWorld(SCharacterMesh& mesh);
// Per frame: the body parts take the doll's pose.
void PoseUnitRagDoll(SCharacterMesh& mesh);

// World position of a dead unit's hips (the owner's position otherwise); the same into the shared hips
// point, only while the mesh has a doll.
void GetHipsPosition(SCharacterMesh& mesh, int32_t (&out)[3]);
void StoreRagDollHipsPoint(SCharacterMesh& mesh);
const int32_t (&GetRagDollHipsPoint())[3];

// Dolls whose physics still runs, and dolls built since start.
int GetLiveRagDollCount();
int GetRagDollsBuiltCount();
