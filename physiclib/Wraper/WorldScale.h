#pragma once

// The physics world is the game world scaled: 6.4 world units to a physics unit, and physics height 0 at
// world height 4096.
inline constexpr float PHYSICS_PER_WORLD = 0.15625f;
inline constexpr float WORLD_PER_PHYSICS = 6.4f;
inline constexpr float WORLD_Z_ORIGIN = 4096.0f;
// The hero's controller centre above its feet, and a swimmer's depth below the water's surface (world
// units).
inline constexpr float HERO_Z_OFFSET = 61.5f;
