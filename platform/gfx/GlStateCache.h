#pragma once
// What the GL device last sent to its context, so that a draw sends only the state that differs from
// what the context already holds. Most draws repeat most of the previous draw's state, and every call
// into the driver costs far more than the comparison here.
//
// The device owns one, on the context's thread. Every call the device makes for a state tracked here
// goes through it; a call made around it would leave the cache believing a value the context no longer
// holds. Uniform locations are looked up once per program and values are kept per program (GL keeps
// them per program too), so ForgetProgram must follow the deletion of a program whose name may be
// handed out again.
#include "platform/gfx/GfxTypes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CGlStateCache {
public:
    // Every call sent is counted in nSent.
    explicit CGlStateCache(uint64_t& nSent) : m_nSent(nSent) { Invalidate(); }
    static constexpr GLuint ATTRIBUTES = 11;

    // Where one vertex attribute reads: the buffer, the layout glVertexAttribPointer takes and the divisor.
    struct SAttribute {
        bool bEnabled = false;
        GLuint nBuffer = 0;
        GLint nSize = 0;
        GLenum eType = 0;
        GLboolean bNormalized = GL_FALSE;
        GLsizei nStride = 0;
        uintptr_t nOffset = 0;
        GLuint nDivisor = 0;
    };

    // glEnable or glDisable of one capability.
    void Enable(GLenum eCapability, bool bOn);
    void DepthMask(bool bWrite);
    void DepthFunc(GLenum eFunc);
    void BlendFunc(GLenum eSource, GLenum eDestination);
    void FrontFace(GLenum eWinding);
    void CullFace(GLenum eFace);
    // Colour writes as bits: 1 red, 2 green, 4 blue, 8 alpha.
    void ColorMask(uint32_t nRgba);
    void Viewport(GLint nX, GLint nY, GLsizei nWidth, GLsizei nHeight);
    void DepthRange(float fNear, float fFar);
    void StencilMask(GLuint nMask);
    // eFace is GL_FRONT or GL_BACK.
    void StencilFunc(GLenum eFace, GLenum eFunc, GLint nRef, GLuint nMask);
    void StencilOp(GLenum eFace, GLenum eFail, GLenum eDepthFail, GLenum ePass);

    // GL_FRAMEBUFFER binds both the draw and the read framebuffer.
    void BindFramebuffer(GLenum eTarget, GLuint nFramebuffer);
    // Makes a texture unit active; texture edits (parameters, images) act on the active unit's textures.
    void ActiveTexture(GLuint nUnit);
    // Binds a texture (GL_TEXTURE_2D or GL_TEXTURE_3D) to a unit; the active unit changes only when the
    // binding is sent, so a caller that edits the texture makes the unit active itself.
    void BindTexture(GLuint nUnit, GLenum eTarget, GLuint nTexture);
    void BindSampler(GLuint nUnit, GLuint nSampler);
    // One parameter of a sampler object; nSlot is the unit the sampler serves.
    void SamplerParameter(GLuint nSlot, GLuint nSampler, GLenum eName, GLint nValue);
    // GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER (the one vertex array's).
    void BindBuffer(GLenum eTarget, GLuint nBuffer);
    // Sets one attribute of the one vertex array as described, binding its buffer when the pointer changes.
    void SetAttribute(GLuint nLocation, const SAttribute& attribute);

    void UseProgram(GLuint nProgram);
    // A uniform that many programs have, named once by its user: its location is kept per program in
    // slot nSlot (below NAMED_UNIFORMS), so a draw finds it without a lookup by name.
    struct SUniformName {
        const char* szName;
        int nSlot;
    };
    static constexpr int NAMED_UNIFORMS = 16;
    // Uniforms of the program in use, named once or by their name; one the program does not have is
    // skipped.
    void Uniform1i(const SUniformName& name, GLint nValue) { SendInt(Location(name), nValue); }
    void Uniform1i(std::string_view strName, GLint nValue) { SendInt(Location(strName), nValue); }
    // nFloats is 1, 2, 3, 4 (one vector), 16 (one matrix, its rows in pValues when bTranspose) or another
    // multiple of 4 (an array of vectors); other sizes are skipped.
    void UniformFloats(const SUniformName& name, const float* pValues, size_t nFloats, bool bTranspose = false)
    {
        SendFloats(Location(name), pValues, nFloats, bTranspose);
    }
    void UniformFloats(std::string_view strName, const float* pValues, size_t nFloats)
    {
        SendFloats(Location(strName), pValues, nFloats, false);
    }
    // The program's name was deleted: its locations and values go with it.
    void ForgetProgram(GLuint nProgram);
    // These textures or buffers were deleted: GL dropped their bindings, and their names may come back.
    void ForgetTextures(const std::vector<GLuint>& arrNames);
    void ForgetBuffers(const std::vector<GLuint>& arrNames);

private:
    // Forgets every value, so each state is sent at its next call.
    void Invalidate();
    struct SNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view str) const { return std::hash<std::string_view>()(str); }
    };
    struct SProgramUniforms {
        SProgramUniforms() { std::fill(std::begin(arrNamed), std::end(arrNamed), UNKNOWN_LOCATION); }
        GLint arrNamed[NAMED_UNIFORMS];
        std::unordered_map<std::string, GLint, SNameHash, std::equal_to<>> mapLocations;
        // The values last sent, by location.
        std::vector<std::vector<uint32_t>> arrValues;
    };
    static constexpr GLint UNKNOWN_LOCATION = -2;
    // Locations from here on are sent without a look at their last value.
    static constexpr GLint KEPT_LOCATIONS = 4096;
    // The location of a uniform of the program in use (-1: none).
    GLint Location(const SUniformName& name);
    GLint Location(std::string_view strName);
    void SendInt(GLint nLocation, GLint nValue);
    void SendFloats(GLint nLocation, const float* pValues, size_t nFloats, bool bTranspose);
    // Whether the bytes differ from what the location holds; if so they are kept as its value.
    bool UniformChanged(GLint nLocation, const void* pValues, size_t nBytes);
    // Counts a call that goes to the driver; true for use in conditions.
    bool Sent()
    {
        ++m_nSent;
        return true;
    }

    static constexpr int CAPABILITIES = 12;
    // Unknown values: no GL name or enum takes them, so the next call always differs.
    static constexpr GLuint UNKNOWN = 0xFFFFFFFFu;

    int8_t m_arrCapabilities[CAPABILITIES] = {};
    int8_t m_nDepthMask = -1;
    GLenum m_eDepthFunc = UNKNOWN, m_eBlendSource = UNKNOWN, m_eBlendDestination = UNKNOWN;
    GLenum m_eFrontFace = UNKNOWN, m_eCullFace = UNKNOWN;
    uint32_t m_nColorMask = UNKNOWN;
    GLint m_arrViewport[4] = {};
    float m_arrDepthRange[2] = {};
    GLuint m_nStencilMask = UNKNOWN;
    // Front and back: function, reference, mask; fail, depth fail, pass.
    GLuint m_arrStencilFunc[2][3] = {};
    GLenum m_arrStencilOp[2][3] = {};
    GLuint m_nDrawFramebuffer = UNKNOWN, m_nReadFramebuffer = UNKNOWN;
    GLuint m_nActiveUnit = UNKNOWN;
    GLuint m_arrTextures[GFX_SAMPLERS][2] = {};
    GLuint m_arrSamplers[GFX_SAMPLERS] = {};
    // Per unit's sampler: mag filter, min filter, wrap S, T, R.
    GLint m_arrSamplerParameters[GFX_SAMPLERS][5] = {};
    GLuint m_nArrayBuffer = UNKNOWN, m_nElementBuffer = UNKNOWN;
    // Per attribute: enabled (-1 unknown), the pointer last sent (buffer UNKNOWN: none known), the divisor.
    int8_t m_arrAttributeEnabled[ATTRIBUTES] = {};
    SAttribute m_arrAttributes[ATTRIBUTES];
    GLuint m_arrDivisors[ATTRIBUTES] = {};
    GLuint m_nProgram = UNKNOWN;
    SProgramUniforms* m_pUniforms = nullptr;
    std::unordered_map<GLuint, SProgramUniforms> m_mapPrograms;
    uint64_t& m_nSent;
};
