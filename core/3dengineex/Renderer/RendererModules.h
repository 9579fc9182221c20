#pragma once
// Sets the device-module rows of the interface for the modules of the renderer's core (shader manager,
// fonts, user-interface layer, renderer, effects), so that the interface's engine start, device loss
// and reset, and shutdown drive them in their fixed order. Called once before c_D3DINTERFACE::InitEngine.
void InstallRendererModules();
// Loads the effects of the renderer's own modules (post-processing, light sprites, trees) once the
// data folder is known: at the renderer's start, or later when the game learns its data folder. Once.
void LoadRendererDataEffects();
