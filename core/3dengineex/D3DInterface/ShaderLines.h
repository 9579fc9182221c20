#pragma once
// Pixel shaders written as assembly lines at run time go through the interface's shader text builder,
// which returns the shader already made for an equal text.
class c_D3DINTERFACE;
class CGfxShader;

CGfxShader* PixelShaderFromLines(c_D3DINTERFACE& owner, const char* const* pLines, int nLines);
