#pragma once
// The developers' view tuning of mesh buttons: with a console switch on, held keys change the nine view
// values of every mesh button (the global override) or of the one under the cursor, frame by frame, and
// Ctrl+C and Ctrl+V copy them to and paste them from the clipboard as text, so that a view found by eye
// can be written into a view record. While tuning is on, pictures are rendered every frame and never
// shared. Keys read nothing while the pad drives the interface. Main thread only.
#include <cstdint>

#include "gamecore/Interface/Widgets/MeshPictureCache.h"

// Either tuning switch is on.
bool IsMeshButtonTuningOn();
// The view a mesh button draws with: the override (in view order) while it is on, else its own values.
void GetDrawnMeshView(const float* pOwnView, float (&arrView)[MESH_VIEW_VALUES]);
// The override lighting in place of a button's while it is on.
void ApplyMeshLightingOverride(int32_t (&arrLight)[MESH_LIGHT_VALUES]);
// One frame of the keys on nine view values (view order): a value key with numeric-pad * grows its value
// by its step, with numeric-pad / shrinks it, rounded to thousandths; then Ctrl+C copies, Ctrl+V pastes.
void StepTunedView(float* const (&arrTargets)[MESH_VIEW_VALUES]);
// Once per frame: the override values or those of the mesh button under the cursor take the keys.
void UpdateMeshButtonTuning();
