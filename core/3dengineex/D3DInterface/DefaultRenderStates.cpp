/*
 * Sends the baseline through the shared interface: the shader, pixel shader and program slots are
 * emptied first, then the table is applied row by row.
 */
#include "3dengineex/D3DInterface/DefaultRenderStates.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/ErrorReport.h"

namespace {

struct SDefaultState {
    uint32_t nState;
    uint32_t nValue;
};

// A state without a row here keeps whatever the last pass gave it, so one that passes change needs
// a row.
const SDefaultState s_arrDefaults[] = {
    {GFXRS_CULLMODE, GFXCULL_CW},         {GFXRS_ZENABLE, 1},
    {GFXRS_ZWRITEENABLE, 1},              {GFXRS_ZFUNC, GFXCMP_LESSEQUAL},
    {GFXRS_SRCBLEND, GFXBLEND_SRCALPHA},  {GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA},
    {GFXRS_ALPHABLENDENABLE, 1},          {GFXRS_ALPHATESTENABLE, 0},
    {GFXRS_STENCILENABLE, 0},             {GFXRS_COLORWRITEENABLE, 15},
    {GFXRS_FOGENABLE, 0},
};

} // namespace

void ApplyDefaultRenderStates()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface) {
        REPORT_ERROR(nullptr);
        return;
    }
    pInterface->SetVertexShader(nullptr);
    pInterface->SetPixelShader(nullptr);
    pInterface->SetProgram(nullptr);
    for (const SDefaultState& state : s_arrDefaults)
        pInterface->SetRenderState(state.nState, state.nValue);
}
