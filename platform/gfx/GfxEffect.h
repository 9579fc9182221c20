#pragma once
// Effects in the layer's own text format (".efx"): parameters, numeric values, and techniques of passes,
// each pass a list of render states and a GLSL program. One effect per file and variant; the engine
// shares it between its users.
//
//     // comment
//     param matrix IN_WVPMatrix          (float, vec2, vec3, vec4, matrix, texture, vec4x16: an
//                                         array of 16 vec4, such as a filter kernel, or matrix34: 34
//                                         matrices, a skinned mesh's bones, in GLSL an array of 136
//                                         vec4, each matrix's four rows in turn)
//     value CF_DrawPriority 5            (a number the engine reads by name)
//     technique RenderMain
//     pass
//     state CullMode 1                   (render-state name and value)
//     vertex                             (GLSL lines up to "end"; attributes aPosition, aColor, aColor1,
//     ...                                 aNormal, aTex0..aTex2, aInstance0..1 (vec4: texture
//     ...                                 coordinates 0 and 1 of an instanced draw's stream 1), and
//     ...                                 aBlendWeight (vec3) and aBlendIndices (vec4 of whole numbers)
//     ...                                 of a skinned vertex; write gl_Position through
//     end                                 QmDeviceClip(clip position in the engine's 0..w depth))
//     fragment
//     ...                                (writes oColor)
//     end
//     endpass
//     endtechnique
//
// Every parameter becomes a uniform of both stages (textures a sampler2D bound to the next free stage)
// and a macro "QM_PARAM_<name>", so that shared stage text can read a parameter only its effect declares;
// the variant's macros become "#define NAME 1" lines ahead of the stages. Names are identifiers; a
// damaged text is refused with the line and the reason.
//
// Threads: an effect is made on any thread; Begin/BeginPass/CommitChanges draw state through the state
// manager on the thread that draws.
#include "platform/gfx/GfxResources.h"

#include <memory>
#include <string>
#include <vector>

class CGfxDevice;

// Where an effect sends its state changes (the engine's state cache).
class IGfxEffectStateManager {
public:
    virtual ~IGfxEffectStateManager() = default;
    virtual GfxResult SetRenderState(uint32_t nState, uint32_t nValue) = 0;
    virtual GfxResult SetTexture(uint32_t nStage, CGfxResource* pTexture) = 0;
    virtual GfxResult SetProgram(CGfxProgram* pProgram) = 0;
};

enum class EGfxParamType : uint8_t { Float, Vec2, Vec3, Vec4, Matrix, Texture, Vec4Array16, MatrixArray34 };

class CGfxEffect {
public:
    ~CGfxEffect();
    CGfxEffect(const CGfxEffect&) = delete;
    CGfxEffect& operator=(const CGfxEffect&) = delete;

    // Parses the text (includes already expanded) and makes its programs; null with the reason in
    // strError for a damaged text.
    static CGfxEffect* Create(CGfxDevice& device, const std::string& strText, const std::vector<std::string>& arrMacros,
                              std::string& strError);
    // The stand-in for an effect that could not be loaded: every technique name finds its one pass, which
    // draws in a flat colour (0xAARRGGBB) through "IN_WVPMatrix".
    static CGfxEffect* CreateFlatColour(CGfxDevice& device, uint32_t nColour);

    // Technique by name (-1: none); its name.
    int FindTechnique(const std::string& strName) const;
    const std::string& GetTechniqueName(int nTechnique) const;
    int GetTechniqueCount() const { return int(m_arrTechniques.size()); }
    // The first program of the technique that failed to build, or null.
    const CGfxProgram* GetFailedProgram(int nTechnique) const;
    // GFX_OK when every pass's program compiles and links on this device.
    GfxResult ValidateTechnique(int nTechnique);
    // Parameter by name (-1: none).
    int FindParameter(const std::string& strName) const;
    GfxResult SetFloats(int nParameter, const float* pValues, uint32_t nCount);
    GfxResult SetTexture(int nParameter, CGfxResource* pTexture);
    // The values last set on a numeric parameter (null for a bad index).
    const float* GetFloats(int nParameter) const;
    // The texture last set on a texture parameter (null for none or a bad index).
    CGfxResource* GetTexture(int nParameter) const;
    // A value line's number, or the fallback.
    float GetValue(const std::string& strName, float fFallback) const;

    void SetStateManager(IGfxEffectStateManager* pManager) { m_pStateManager = pManager; }
    GfxResult SetTechnique(int nTechnique);
    GfxResult Begin(uint32_t& nPasses);
    GfxResult BeginPass(uint32_t nPass);
    // Sends the parameters set since BeginPass.
    GfxResult CommitChanges();
    GfxResult EndPass();
    GfxResult End();
    void OnLostDevice() { ++m_nLostCalls; }
    void OnResetDevice() { ++m_nResetCalls; }
    int GetLostCalls() const { return m_nLostCalls; }
    int GetResetCalls() const { return m_nResetCalls; }
    bool IsFlatColour() const { return m_bFlatColour; }

    struct SParameter {
        std::string strName;
        EGfxParamType eType;
        std::vector<float> arrValues;  // as many as the type holds
        CGfxResource* pTexture = nullptr;  // counted
        uint32_t nStage = 0;
    };
    struct SPass {
        std::vector<std::pair<uint32_t, uint32_t>> arrStates;
        CGfxProgram* pProgram = nullptr;
    };
    struct STechnique {
        std::string strName;
        std::vector<SPass> arrPasses;
    };

private:
    CGfxEffect() = default;
    bool Parse(CGfxDevice& device, const std::string& strText, const std::vector<std::string>& arrMacros,
               std::string& strError);
    void ApplyParameters(const SPass& pass);

    std::vector<SParameter> m_arrParameters;
    std::vector<std::pair<std::string, float>> m_arrValues;
    std::vector<STechnique> m_arrTechniques;
    IGfxEffectStateManager* m_pStateManager = nullptr;
    int m_nTechnique = 0;
    int m_nPass = -1;
    bool m_bFlatColour = false;
    int m_nLostCalls = 0, m_nResetCalls = 0;
};

// Render-state number of a state name of the format (CullMode, ZEnable, ...); false when unknown.
bool GfxRenderStateByName(const std::string& strName, uint32_t& nState);
