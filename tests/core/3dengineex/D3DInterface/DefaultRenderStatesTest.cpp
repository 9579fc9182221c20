/*
 * Disturbs blending, fog and the pixel shader, then checks that ApplyDefaultRenderStates puts the
 * device back to its baseline.
 */
#include "3dengineex/D3DInterface/DefaultRenderStates.h"

#include "NullInterfaceFixture.h"

namespace {

using CDefaultRenderStatesTest = CNullInterfaceTest;

TEST_F(CDefaultRenderStatesTest, RestoresTheBaselineAndASecondCallSendsNothing)
{
    m_pInterface->SetRenderState(GFXRS_ALPHABLENDENABLE, 0);
    m_pInterface->SetRenderState(GFXRS_FOGENABLE, 1);
    m_pInterface->BeginShaderText();
    for (const char* szLine : {"ps_1_1", "def c0, 1.0f, 1.0f, 1.0f, 1.0f", "mov r0, c0"})
        m_pInterface->AddShaderLine(szLine);
    // A shader is bound first so that the null pointer below proves an unbinding.
    m_pInterface->SetPixelShader(m_pInterface->EndPixelShaderText());
    ApplyDefaultRenderStates();
    const CGfxDevice::SState& state = m_pDevice->GetState();
    EXPECT_EQ(state.arrRenderStates[GFXRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(state.arrRenderStates[GFXRS_FOGENABLE], 0u);
    EXPECT_EQ(state.arrRenderStates[GFXRS_CULLMODE], GFXCULL_CW);
    EXPECT_EQ(state.arrRenderStates[GFXRS_ZFUNC], GFXCMP_LESSEQUAL);
    EXPECT_EQ(state.pPixelShader, nullptr);
    // The log is emptied so that it holds only the second call's traffic, which must be none as
    // every state already matches.
    m_pDevice->ClearCalls();
    ApplyDefaultRenderStates();
    EXPECT_TRUE(m_pDevice->GetCalls().empty());
}

} // namespace
