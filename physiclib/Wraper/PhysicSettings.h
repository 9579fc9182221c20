#pragma once
// The engine settings the physics wrapper reads, registered as console variables next to their
// definitions (PhysicSettings.cpp).

// Non-zero: bodies, joints and rag-doll worlds draw their own outlines.
int IsPhysicsOutlineDrawOn();
// Non-zero: a world draws the simulation's own debug geometry instead of its nodes' outlines.
int IsPhysicsSdkDrawOn();
// Half-width, in physics units, of the grids made from float heights (45 at start).
float GetPhysicsGridSize();
// Distance, in physics units, between terrain altitude samples (10: one sample every 64 world units).
float GetTerrainSampleSpacing();
// The scene probes (PhysicSceneProbes.h): wall rays per side of a rag doll's box (20 at start), the
// camera probe's start height offset (10) and step scale (5).
int GetWallProbeRays();
float GetCameraProbeStartHeight();
float GetCameraProbeStepScale();
// For tests and tools: the two debug switches.
void SetPhysicsDebugSwitches(int bOutlines, int bSdkGeometry);
