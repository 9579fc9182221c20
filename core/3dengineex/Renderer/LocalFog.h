#pragma once
// What the frame's terrains hold at a point: the local fog a material or a force field adds to what
// stands in a fogged cell, and the terrain colour that tints the trees standing on it. Valid only while
// the renderer commits a frame, when its terrain list is the frame's; main thread.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

class c_RENDERER;
struct SQueueEntry;

// {0, 0, 1 / (top - bottom), bottom} of the first of the renderer's terrains (in list order) that holds
// the point; zeros where none does, or outside the frame commit (reported).
c_VECTOR GetLocalFogAt(const c_RENDERER& renderer, const c_VECTOR& vPoint);
// The local fog a queued drawing stands in, at the centre of its box: zeros for an owner indoors, where
// the terrain's fog does not reach (unless bEvenIndoors: ghosts take it everywhere), and outside a frame
// commit (not reported: the queues are drawn outside it too, by previews and tools).
c_VECTOR GetEntryLocalFog(const c_RENDERER& renderer, const SQueueEntry& entry, bool bEvenIndoors = false);
// The colour sample of the first of the renderer's terrains (in list order) that holds the point; -1
// where none does, and outside the frame commit (reported).
int32_t GetTerrainCellAt(const c_RENDERER& renderer, const c_VECTOR& vPoint);
// The water colour and values (c_LEVEL_TERRAIN::GetNodeValuesAt) of the first of the renderer's terrains
// that holds the segment's midpoint; both zero where none does and in the reflection pass.
void GetTerrainValuesAtMidpoint(const c_RENDERER& renderer, const c_VECTOR arrSegment[2], c_VECTOR& vColour,
                                c_VECTOR& vValues);
