#pragma once
// The device state last set through the engine's wrappers. Pointer-like entries (stage textures, index
// buffer, streams, FVF, declaration and shaders) hold the value the device accepted or UNKNOWN, and are
// atomic because a second thread may draw through the same wrappers. Render and sampler states hold the
// value last requested together with a known bit, so that no value (not even all bits set) is mistaken
// for "unknown". The vertex-shader constants are compared four floats at a time and uploaded in groups
// of 8 registers before a draw.
#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <bitset>
#include <cstdint>

class CD3DStateCache {
public:
    static constexpr uintptr_t UNKNOWN = ~uintptr_t(0);
    static constexpr int CONSTANT_GROUPS = GFX_VS_CONSTANTS / 8;

    // Marks everything unknown; the constants too with bWithConstants (all groups then upload).
    void Invalidate(bool bWithConstants);
    void ForgetStageTextures();
    void ForgetStreams();

    // Render and sampler states: true when the value is known to be set already.
    bool HasRenderState(uint32_t nState, uint32_t nValue) const;
    void StoreRenderState(uint32_t nState, uint32_t nValue);
    bool HasSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue) const;
    void StoreSamplerState(uint32_t nSampler, uint32_t nState, uint32_t nValue);

    // Copies the registers that differ (or whose group is already dirty) and marks their groups.
    void SetConstants(const float* pValues, uint32_t nFirst, uint32_t nCount);
    // Calls upload(first register, data, 8) for every dirty group in ascending order and clears it.
    template <class F>
    void FlushConstants(F&& upload);
    bool IsConstantGroupDirty(int nGroup) const { return m_arrConstantDirty[nGroup] != 0; }

    std::atomic<uintptr_t> m_nFvf{UNKNOWN};
    std::atomic<uintptr_t> m_arrStageTextures[GFX_SAMPLERS];
    std::atomic<uintptr_t> m_nIndices{UNKNOWN};
    std::atomic<uintptr_t> m_arrStreamBuffers[GFX_STREAMS];
    std::atomic<uintptr_t> m_arrStreamOffsets[GFX_STREAMS];
    std::atomic<uintptr_t> m_arrStreamStrides[GFX_STREAMS];
    std::atomic<uintptr_t> m_nVertexDeclaration{UNKNOWN};
    std::atomic<uintptr_t> m_nPixelShader{UNKNOWN};
    std::atomic<uintptr_t> m_nVertexShader{UNKNOWN};
    std::atomic<uintptr_t> m_nProgram{UNKNOWN};
    std::atomic<int> m_nSceneDepth{0};

private:
    uint32_t m_arrRenderStates[GFX_RENDER_STATES] = {};
    std::bitset<GFX_RENDER_STATES> m_renderStateKnown;
    uint32_t m_arrSamplerStates[GFX_SAMPLER_STATES][GFX_SAMPLERS] = {};
    std::bitset<GFX_SAMPLER_STATES * GFX_SAMPLERS> m_samplerStateKnown;
    alignas(16) float m_arrConstants[GFX_VS_CONSTANTS][4] = {};
    uint32_t m_arrConstantDirty[CONSTANT_GROUPS] = {};
};

template <class F>
void CD3DStateCache::FlushConstants(F&& upload)
{
    for (int g = 0; g < CONSTANT_GROUPS; ++g) {
        if (!m_arrConstantDirty[g])
            continue;
        m_arrConstantDirty[g] = 0;
        upload(uint32_t(g * 8), &m_arrConstants[g * 8][0], 8u);
    }
}
