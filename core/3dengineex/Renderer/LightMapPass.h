#pragma once
// The light map pass's noise: gradient noise on a 256-lattice (tables seeded once with the classic C
// generator, so every run flickers alike) and its five-octave turbulence, which make the glow of lava
// flicker in the light map. The pass itself is c_RENDERER::GenerateLightMap (LightMapPass.cpp).
//
// Threads: the tables are built on the first call; the renderer calls these on the main thread only.

// Gradient noise at a point, roughly in [-1, 1]; 0 at every lattice point.
float GradientNoise3(float x, float y, float z);
// The sum of GradientNoise3 at 2^k times the point, divided by 1.7^k, for k = 0..4.
float TurbulentNoise3(float x, float y, float z);
