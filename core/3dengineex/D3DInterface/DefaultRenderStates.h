#pragma once
// Puts the device back into the engine's baseline: no shaders or effect program, back faces (clockwise)
// culled, depth test less-or-equal with writes, alpha blending source-alpha over inverse source-alpha,
// no alpha test, no stencil, all colour channels written, no fog. Every pass calls it before and after
// its own drawing. All through the state cache, so a second call sends nothing.
void ApplyDefaultRenderStates();
