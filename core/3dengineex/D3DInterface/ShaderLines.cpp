/*
 * Builds one pixel shader by passing the lines in order between the interface's begin and end
 * calls.
 */
#include "3dengineex/D3DInterface/ShaderLines.h"

#include "3dengineex/D3DInterface/D3DInterface.h"

CGfxShader* PixelShaderFromLines(c_D3DINTERFACE& owner, const char* const* pLines, int nLines)
{
    owner.BeginShaderText();
    for (int i = 0; i < nLines; ++i)
        owner.AddShaderLine(pLines[i]);
    return owner.EndPixelShaderText();
}
