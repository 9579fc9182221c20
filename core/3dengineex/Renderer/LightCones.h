#pragma once
// The visible cones of spot lights: drawn additively after the scene from one vertex list, in one call.
// The frame commit (and the reflection pass) begins before the frame's first spot light, adds one cone per
// spot light and ends once after its walk. The list is kept from frame to frame. Main thread only.
class c_ENTITY_LIGHT;

// Render states, the cone shaders and texture, the frame's view-projection; the list emptied.
void BeginLightCones();
// Four triangles from a point behind the light to its cone's rim, faded by fog, by the last 100 units
// of the view distance and by how much the cone faces the camera. Spot lights only.
void DrawLightCone(c_ENTITY_LIGHT* pLight);
// Draws the list (when it holds any) and resets the shaders.
void EndLightCones();
// Vertices added since BeginLightCones.
int GetLightConeVertexCount();
