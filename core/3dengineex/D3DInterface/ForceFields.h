#pragma once
// Force fields: a glowing shell drawn over the meshes of a scene entity in one of seven styles (shields,
// magic auras), with "forcefields.efx" after the frame's particles. The shader manager starts and ends
// the module with the material effects, passes device loss and reset on, and at the force-field point
// of the frame collects from every material shader the queue entries whose owner carries a style
// (DrawForceFieldQueues) and calls RenderForceFields with them.
//
// Threads: main thread, inside the frame commit's shader-queue steps.
#include <cstdint>
#include <vector>

struct SQueueEntry;

// Force-field styles of an entity: 0 none, 1 to 7 the effect's technique pairs "RenderFF0Main" ...
constexpr int FORCE_FIELD_STYLES = 7;

void InitForceFields();
void DoneForceFields();
void ForceFieldsOnLostDevice();
void ForceFieldsOnResetDevice();
// Draws the entries: for each style that occurs, in order 1 to 7, the rigid technique, then the skinned
// one when any of the entries' meshes is skinned. Translucent entries and those without an owner are
// never drawn.
void RenderForceFields(const std::vector<SQueueEntry*>& arrEntries);
// One pass of a technique over the entries of one style whose meshes are (not) skinned.
void DrawForceFieldStyle(const std::vector<SQueueEntry*>& arrEntries, int nTechnique, bool bSkinned, int nStyle);
// The effect's clock: the device layer's milliseconds modulo 108000 in seconds, modulo 300.
float GetForceFieldTime();
