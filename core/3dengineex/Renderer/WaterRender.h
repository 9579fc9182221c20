#pragma once
// Sizes of the water render's instanced batches (the render itself is c_RENDERER::RenderWaterSurfaces,
// its queries c_RENDERER::IssueWaterQueries).

// Bytes of one instance record: the sub-patch's world corner and water level, then its local fog vector.
constexpr int WATER_INSTANCE_BYTES = 32;
// Sub-patches one instanced draw takes at most.
constexpr int WATER_BATCH_LIMIT = 255;
