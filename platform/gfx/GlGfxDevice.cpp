#include "platform/gfx/GlGfxDevice.h"

#include "platform/gfx/DxtDecoder.h"
#include "platform/gfx/GfxReport.h"
#include "platform/gfx/GfxTexCoordSets.h"
#include "platform/gfx/GlProgramTable.h"
#include "platform/gfx/GlStateCache.h"
#include "platform/gfx/ShaderAsm.h"
#include "platform/window/VideoSystem.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int MAX_TEXCOORDS = 3;
// Per-instance texture coordinates 0 and 1 of stream 1 (aInstance0, aInstance1 of the effects).
constexpr GLuint INSTANCE_LOCATION = 7;
// A skinned vertex's three blend weights and four bone indices.
constexpr GLuint BLEND_WEIGHT_LOCATION = 9, BLEND_INDICES_LOCATION = 10;
static_assert(INSTANCE_LOCATION + 2 == BLEND_WEIGHT_LOCATION && BLEND_INDICES_LOCATION + 1 == CGlStateCache::ATTRIBUTES);

// The uniforms of the device's own stages and of the effect stages' common part.
using SUniformName = CGlStateCache::SUniformName;
constexpr SUniformName U_TARGET{"uTarget", 0}, U_TRANSFORM{"uTransform", 1}, U_VS_MATRIX{"uVsMatrix", 2},
    U_ALPHA_FUNC{"uAlphaFunc", 3}, U_ALPHA_REF{"uAlphaRef", 4}, U_VS_CONSTANTS{"vc", 5}, U_PS_CONSTANTS{"c", 6},
    U_TEXTURED{"uTextured", 7}, U_CLIP_PLANES{"uClipPlanes", 8}, U_CLIP_ENABLE{"uClipEnable", 9};

const char* const VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTex0;
layout(location = 3) in vec2 aTex1;
layout(location = 4) in vec2 aTex2;
uniform vec3 uTarget;  // width, height, 1 for the back buffer (top row up) or -1 for a texture
// Untransformed positions under a vertex shader: the shader's m4x4 by constants c0..c3 (its rows).
uniform int uTransform;
uniform mat4 uVsMatrix;
out vec4 vColor;
out vec4 t0;
out vec4 t1;
out vec4 t2;
void main()
{
    vColor = aColor;
    t0 = vec4(aTex0, 0.0, 1.0);
    t1 = vec4(aTex1, 0.0, 1.0);
    t2 = vec4(aTex2, 0.0, 1.0);
    if (uTransform != 0) {
        vec4 c = uVsMatrix * vec4(aPosition.xyz, 1.0);
        gl_Position = vec4(c.x, c.y * uTarget.z, c.z * 2.0 - c.w, c.w);
        return;
    }
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    // Pixel centres sit on whole coordinates; the slight pull up and left makes a centre that lies on an
    // edge belong to the left and top edges only, whichever way the target is turned.
    vec2 p = aPosition.xy + vec2(0.5 - 1.0 / 128.0);
    vec2 ndc = vec2(p.x / uTarget.x * 2.0 - 1.0, uTarget.z * (1.0 - p.y / uTarget.y * 2.0));
    gl_Position = vec4(ndc, aPosition.z * 2.0 - 1.0, 1.0) * w;
}
)";

// Texture times diffuse, the device's stage without a pixel shader (the alpha test follows the header).
const char* const FIXED_FRAGMENT_HEADER = R"(#version 330 core
uniform sampler2D s0;
uniform int uTextured;
in vec4 vColor;
in vec4 t0;
out vec4 oC0;
)";
const char* const FIXED_FRAGMENT_MAIN = R"(void main()
{
    oC0 = uTextured != 0 ? texture(s0, t0.xy) * vColor : vColor;
    if (!AlphaPasses(oC0.a))
        discard;
}
)";

GLuint CompileShader(GLenum eKind, const char* szSource, std::string& strError)
{
    const GLuint nShader = glCreateShader(eKind);
    glShaderSource(nShader, 1, &szSource, nullptr);
    glCompileShader(nShader);
    GLint nOk = 0;
    glGetShaderiv(nShader, GL_COMPILE_STATUS, &nOk);
    if (!nOk) {
        char szLog[1024] = {};
        glGetShaderInfoLog(nShader, sizeof(szLog), nullptr, szLog);
        strError = szLog;
        glDeleteShader(nShader);
        return 0;
    }
    return nShader;
}

// A program with both stages attached, not linked yet.
GLuint AttachStages(GLuint nVertex, GLuint nFragment)
{
    const GLuint nProgram = glCreateProgram();
    glAttachShader(nProgram, nVertex);
    glAttachShader(nProgram, nFragment);
    return nProgram;
}

// Links a program made by AttachStages and points its samplers sN at stage N, leaving it in use; false
// (the link log in strError) when the stages do not link.
bool LinkAttached(CGlStateCache& cache, GLuint nProgram, std::string& strError)
{
    glLinkProgram(nProgram);
    GLint nOk = 0;
    glGetProgramiv(nProgram, GL_LINK_STATUS, &nOk);
    if (!nOk) {
        char szLog[1024] = {};
        glGetProgramInfoLog(nProgram, sizeof(szLog), nullptr, szLog);
        strError = szLog;
        return false;
    }
    cache.UseProgram(nProgram);
    char szName[8];
    for (int i = 0; i < GFX_SAMPLERS; ++i) {
        std::snprintf(szName, sizeof(szName), "s%d", i);
        cache.Uniform1i(szName, i);
    }
    return true;
}

// 0 when the stages do not link.
GLuint LinkProgram(CGlStateCache& cache, GLuint nVertex, GLuint nFragment)
{
    std::string strError;
    const GLuint nProgram = AttachStages(nVertex, nFragment);
    if (LinkAttached(cache, nProgram, strError))
        return nProgram;
    glDeleteProgram(nProgram);
    return 0;
}

GLenum CompareFunc(uint32_t nValue)
{
    static const GLenum s_arrFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,
                                        GL_ALWAYS};
    return (nValue >= 1 && nValue <= 8) ? s_arrFuncs[nValue - 1] : GL_ALWAYS;
}

GLenum StencilOp(uint32_t nValue)
{
    static const GLenum s_arrOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                      GL_DECR_WRAP};
    return (nValue >= 1 && nValue <= 8) ? s_arrOps[nValue - 1] : GL_KEEP;
}

GLenum BlendFactor(uint32_t nValue)
{
    static const GLenum s_arrFactors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                          GL_ONE_MINUS_DST_COLOR};
    return (nValue >= 1 && nValue <= 10) ? s_arrFactors[nValue - 1] : GL_ONE;
}

GLenum WrapMode(uint32_t nValue)
{
    return nValue == GFXTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : nValue == GFXTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

GLenum MinFilter(uint32_t nMin, uint32_t nMip, bool bHasMips)
{
    const bool bLinear = nMin >= GFXTEXF_LINEAR;
    if (!bHasMips || nMip == GFXTEXF_NONE)
        return bLinear ? GL_LINEAR : GL_NEAREST;
    if (nMip == GFXTEXF_POINT)
        return bLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return bLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLenum PrimitiveMode(uint32_t nType, uint32_t nPrimitives, uint32_t& nVertices)
{
    switch (nType) {
    case GFXPT_POINTLIST: nVertices = nPrimitives; return GL_POINTS;
    case GFXPT_LINELIST: nVertices = nPrimitives * 2; return GL_LINES;
    case GFXPT_LINESTRIP: nVertices = nPrimitives + 1; return GL_LINE_STRIP;
    case GFXPT_TRIANGLESTRIP: nVertices = nPrimitives + 2; return GL_TRIANGLE_STRIP;
    case GFXPT_TRIANGLEFAN: nVertices = nPrimitives + 2; return GL_TRIANGLE_FAN;
    default: nVertices = nPrimitives * 3; return GL_TRIANGLES;
    }
}

// How a format is uploaded: internal format, pixel format and type, and the swizzle of missing channels.
struct SGlFormat {
    GLint nInternal;
    GLenum eFormat, eType;
    GLint arrSwizzle[4];
};

// The driver's block format of a compressed texture. DXT2 and DXT4 hold the blocks of DXT3 and DXT5 (with
// colours premultiplied by alpha, which sampling does not undo either).
GLenum CompressedGlFormatOf(uint32_t nFormat)
{
    switch (nFormat) {
    case GFXFMT_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case GFXFMT_DXT2: case GFXFMT_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case GFXFMT_DXT4: case GFXFMT_DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default: return 0;
    }
}

bool GlFormatOf(uint32_t nFormat, SGlFormat& gl)
{
    switch (nFormat) {
    case GFXFMT_A8R8G8B8:
    case GFXFMT_DXT1: case GFXFMT_DXT2: case GFXFMT_DXT3: case GFXFMT_DXT4: case GFXFMT_DXT5:
        gl = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
        return true;
    case GFXFMT_X8R8G8B8:
        gl = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        return true;
    case GFXFMT_R5G6B5:
        gl = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        return true;
    case GFXFMT_A1R5G5B5:
        gl = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
        return true;
    case GFXFMT_A4R4G4B4:
        gl = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
        return true;
    case GFXFMT_A8:
        gl = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
        return true;
    case GFXFMT_L8:
        gl = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}};
        return true;
    case GFXFMT_R32F:
        gl = {GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}};
        return true;
    case GFXFMT_A16B16G16R16F:
        gl = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
        return true;
    // Depth textures: a shader that samples one reads the depth (0..1) in every colour channel.
    case GFXFMT_D16:
        gl = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}};
        return true;
    case GFXFMT_D24X8:
        gl = {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {GL_RED, GL_RED, GL_RED, GL_ONE}};
        return true;
    case GFXFMT_D24S8:
        gl = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_RED, GL_RED, GL_ONE}};
        return true;
    default:
        return false;
    }
}

// The vertices of a draw: a buffer the device keeps resident, from a byte offset, or memory sent with the
// draw into the device's streaming buffer.
struct SVertexSource {
    CGfxBuffer* pBuffer = nullptr;
    uint32_t nOffset = 0;
    const void* pMemory = nullptr;
    uint32_t nBytes = 0;
    uint32_t nStride = 0;
};

// The indices of a draw: a resident buffer from a byte offset, or memory sent with the draw.
struct SIndexSource {
    CGfxBuffer* pBuffer = nullptr;
    uint32_t nOffset = 0;
    const void* pMemory = nullptr;
    uint32_t nFormat = GFXFMT_INDEX16;
};

class CGlGfxDevice final : public CGfxDevice {
public:
    CGlGfxDevice(SDL_Window* pWindow, SDL_GLContext pContext);
    ~CGlGfxDevice() override;
    bool Init(const SGfxPresentParams& params, std::string& strReason);

    const char* GetName() const override { return "opengl"; }
    std::string GetDescription() const override
    {
        const auto* szVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const auto* szRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string("OpenGL ") + (szVersion ? szVersion : "?") + " on " + (szRenderer ? szRenderer : "?");
    }
    // The back buffer is drawn without multisampling.
    bool CheckMultisample(uint32_t, uint32_t nType, uint32_t& nQualityLevels) const override
    {
        nQualityLevels = nType == 0 ? 1 : 0;
        return nType == 0;
    }
    GfxResult Reset(const SGfxPresentParams& params) override;
    GfxResult Present() override;
    bool IsPresentPaced() const override { return m_bVsync; }
    bool IsSoftwareRasteriser() const override
    {
        const auto* szRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return szRenderer && IsSoftwareRendererName(szRenderer);
    }
    void WaitForDrawing() override { glFinish(); }
    GfxResult Clear(uint32_t nFlags, uint32_t nColor, float fZ, uint32_t nStencil) override;
    GfxResult DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitives) override;
    GfxResult DrawIndexedPrimitive(uint32_t nType, int32_t nBaseVertex, uint32_t nMinIndex, uint32_t nVertices,
                                   uint32_t nStartIndex, uint32_t nPrimitives) override;
    GfxResult DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitives, const void* pVertices, uint32_t nStride) override;
    GfxResult DrawIndexedPrimitiveUP(uint32_t nType, uint32_t nMinIndex, uint32_t nVertices, uint32_t nPrimitives,
                                     const void* pIndices, uint32_t nIndexFormat, const void* pVertices,
                                     uint32_t nStride) override;
    void SetGammaRamp(const SGfxGammaRamp& ramp) override;
    void ShowCursor(bool bShow) override;
    GfxResult SetCursorProperties(uint32_t nHotX, uint32_t nHotY, CGfxSurface* pSurface) override;

    void OnSurfaceLock(CGfxSurface& surface, uint32_t nFlags) override;
    void OnResourceDestroyed(CGfxResource& resource) override;
    GfxResult ValidateProgram(CGfxProgram* pProgram) override;
    GfxResult IssueQuery(CGfxQuery* pQuery, bool bEnd) override;
    GfxResult GetQueryData(CGfxQuery* pQuery, uint32_t& nSamples) override;

private:
    bool OnOwnerThread() const { return std::this_thread::get_id() == m_owner; }
    void CreateBackBuffer();
    void DeleteBackBuffer();
    // Binds the framebuffer of the current render target; false when it cannot be drawn into.
    bool BindTarget();
    // The renderbuffer that holds a depth surface's depth (the device's own for its depth buffer).
    GLuint DepthRenderbuffer(CGfxSurface& surface);
    bool IsBackBufferTarget() const { return m_pRenderTarget == m_pBackBuffer; }
    void ApplyStates();
    void ApplyStencilStates();
    // The values that attributes a draw does not feed read: no draw changes them.
    void SetAttributeDefaults();
    // The texture target's framebuffer with the target's colour level and the depth surface attached.
    bool AttachTarget(CGfxTexture& texture, uint32_t nLevel);
    // A texture or renderbuffer was sent again or deleted: the attachments are checked again.
    void ForgetAttachments() { m_attached = STargetAttachments(); }
    GLuint ProgramForDraw();
    // The set vertex shader's GLSL stage when it translated and the vertices are not pre-transformed
    // (0: the device's own stage draws).
    GLuint TranslatedVertexStage();
    // Untransformed positions (FVF XYZ) under a vertex shader beyond the translated subset: drawn through
    // its constants c0..c3.
    bool IsShaderTransformed()
    {
        return m_state.pVertexShader && !GfxFvfIsPretransformed(m_state.nFvf) && GfxFvfPositionSize(m_state.nFvf) &&
               !TranslatedVertexStage();
    }
    // Compiles an effect program's stages once, into a program not linked yet; false (and the program
    // marked failed) on an error. Validation stops here: llvmpipe spends most of a program's cost in the
    // link, and most techniques that effects validate at start-up are never drawn.
    bool BuildProgram(CGfxProgram& program);
    // Builds the program and links it at its first draw; false (and the program marked failed) on an error.
    bool LinkBuiltProgram(CGfxProgram& program);
    GLuint EffectProgramForDraw();
    // The target's size and orientation, which every program's vertex stage reads, for the program in use.
    void SetTargetUniform();
    // Switches the clip distances whose bits are set on, the others off.
    void EnableClipDistances(uint32_t nPlanes);
    using SAttribute = CGlStateCache::SAttribute;
    using SVertexLayout = SAttribute[CGlStateCache::ATTRIBUTES];
    // Points the layout's attributes at the vertices from byte nOffset of the buffer: from the
    // declaration when one is set, else the FVF; the attributes the vertices do not feed stay off.
    bool FillVertexLayout(SVertexLayout& layout, GLuint nBuffer, uint32_t nStride, uintptr_t nOffset);
    static void AddBlendAttributes(SVertexLayout& layout, uint32_t nFvf, GLuint nBuffer, uint32_t nStride,
                                   uintptr_t nPosition);
    // Points the attributes of one stream's declaration elements at the buffer from byte nBase
    // (divisor 1: per instance).
    void AddDeclarationStream(SVertexLayout& layout, uint32_t nStream, GLuint nBuffer, uint32_t nStride,
                              GLuint nDivisor, uintptr_t nBase);
    // Uploads stream 1 as per-instance data and adds it to the layout; the instance count of the stream
    // frequencies, or 0 when the draw is not instanced.
    GLsizei AddInstanceStream(SVertexLayout& layout);
    // Binds the buffer's GL buffer to the target, first sending what changed since it was last sent: all
    // of it the first time, else the changed range (into fresh storage when the change discarded the
    // rest, so the driver need not wait for draws that still read the old contents).
    void BindResidentBuffer(GLenum eTarget, CGfxBuffer& buffer);
    // Sends bytes drawn once into one of the device's streaming buffers, bound to the target.
    void StreamBytes(GLenum eTarget, GLuint nBuffer, const void* pData, size_t nBytes);
    void CountUpload(size_t nBytes);
    void UploadTexture(CGfxResource* pResource);
    // Sends one level of a compressed texture as its blocks (rows packed as the driver reads them).
    void SendCompressedLevel(uint32_t nLevel, const CGfxSurface& level);
    void UploadVolume(CGfxVolumeTexture& volume);
    // The sampler object of stage i set from the stage's states (bVolume: also the third coordinate's wrap).
    void ApplySamplerStates(uint32_t i, uint32_t nLevels, bool bVolume);
    void ApplySamplers();
    void DeleteQueued();
    void DeleteProgram(GLuint nProgram)
    {
        glDeleteProgram(nProgram);
        m_cache.ForgetProgram(nProgram);
    }
    // Draws nPrimitives; nFirstVertex is the first vertex of a draw without indices and the base vertex
    // (added to every index) of one with them.
    GfxResult Draw(uint32_t nType, uint32_t nPrimitives, const SVertexSource& vertices, const SIndexSource* pIndices,
                   int32_t nFirstVertex);
    void ReadBack(CGfxSurface& surface);

    SDL_Window* m_pWindow;
    SDL_GLContext m_pContext;
    std::thread::id m_owner;
    GLuint m_nFramebuffer = 0, m_nColorBuffer = 0, m_nDepthBuffer = 0;
    GLuint m_nTargetFramebuffer = 0;
    // The streaming buffers of draws from memory.
    GLuint m_nVertexArray = 0, m_nVertexBuffer = 0, m_nIndexBuffer = 0;
    GLuint m_nVertexShader = 0, m_nFixedFragment = 0, m_nFixedProgram = 0;
    GLuint m_arrSamplers[GFX_SAMPLERS] = {};
    std::map<std::pair<GLuint, GLuint>, GLuint> m_mapPrograms;  // vertex and fragment shader -> program
    // The GL programs of the effect programs (CGfxProgram), shared among identical stage sources.
    CGlProgramTable m_effectPrograms;
    std::mutex m_deleteLock;
    std::atomic<bool> m_bDeletesQueued{false};
    std::vector<GLuint> m_arrDeleteTextures, m_arrDeleteShaders, m_arrDeletePrograms, m_arrDeleteRenderbuffers,
        m_arrDeleteQueries, m_arrDeleteBuffers;
    // The occlusion query between its begin and its end (GL counts one at a time).
    CGfxQuery* m_pActiveQuery = nullptr;
    bool m_bActiveQueryUnseen = false;
    bool m_bVsync = false;
    // The driver takes DXT blocks as they are; otherwise they are decoded here before they are sent.
    bool m_bCompressedTextures = false;
    // The pointer's picture while one is installed.
    SDL_Cursor* m_pCursor = nullptr;
    CGlStateCache m_cache{m_uploads.nStateCalls};
    // What the texture target's framebuffer has attached, and whether that was complete; forgotten
    // whenever a texture or renderbuffer is sent again or deleted (a GL name can come back for another).
    struct STargetAttachments {
        GLuint nColor = 0;
        GLint nLevel = -1;
        GLuint nDepthRenderbuffer = 0, nDepthTexture = 0;
        GLenum eDepthAttachment = 0;
        bool operator==(const STargetAttachments&) const = default;
    };
    STargetAttachments m_attached;
    bool m_bAttachedComplete = false;
};

CGlGfxDevice::CGlGfxDevice(SDL_Window* pWindow, SDL_GLContext pContext)
    : m_pWindow(pWindow), m_pContext(pContext), m_owner(std::this_thread::get_id())
{
}

bool CGlGfxDevice::Init(const SGfxPresentParams& params, std::string& strReason)
{
    if (epoxy_gl_version() < 33) {
        strReason = "OpenGL 3.3 is not available";
        return false;
    }
    GLint nMaxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxSize);
    m_caps.nMaxTextureWidth = m_caps.nMaxTextureHeight = uint32_t(nMaxSize);
    m_bCompressedTextures = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    m_nVertexShader = CompileShader(GL_VERTEX_SHADER, VERTEX_SHADER, strReason);
    std::string strError;
    const std::string strFixed = std::string(FIXED_FRAGMENT_HEADER) + ALPHA_TEST_GLSL + FIXED_FRAGMENT_MAIN;
    const GLuint nFixed = CompileShader(GL_FRAGMENT_SHADER, strFixed.c_str(), strError);
    if (!m_nVertexShader || !nFixed) {
        strReason = "cannot compile the device's shaders: " + strReason + strError;
        return false;
    }
    m_nFixedFragment = nFixed;
    m_nFixedProgram = LinkProgram(m_cache, m_nVertexShader, nFixed);
    glGenVertexArrays(1, &m_nVertexArray);
    glBindVertexArray(m_nVertexArray);
    SetAttributeDefaults();
    glGenBuffers(1, &m_nVertexBuffer);
    glGenBuffers(1, &m_nIndexBuffer);
    glGenSamplers(GFX_SAMPLERS, m_arrSamplers);
    glGenFramebuffers(1, &m_nTargetFramebuffer);
    CGfxDevice::Reset(params);
    CreateBackBuffer();
    // On a display, presents wait for its refresh; headless there is nothing to wait for.
    m_bVsync = !IsHeadlessVideo() && SDL_GL_SetSwapInterval(1) == 0;
    if (!m_bVsync)
        SDL_GL_SetSwapInterval(0);
    return glGetError() == GL_NO_ERROR && m_nFixedProgram != 0;
}

CGlGfxDevice::~CGlGfxDevice()
{
    SDL_GL_MakeCurrent(m_pWindow, m_pContext);
    DeleteQueued();
    for (auto& [nFragment, nProgram] : m_mapPrograms)
        glDeleteProgram(nProgram);
    m_effectPrograms.ForEachName([](GLuint nProgram) { glDeleteProgram(nProgram); });
    glDeleteProgram(m_nFixedProgram);
    glDeleteShader(m_nFixedFragment);
    glDeleteShader(m_nVertexShader);
    glDeleteSamplers(GFX_SAMPLERS, m_arrSamplers);
    glDeleteBuffers(1, &m_nVertexBuffer);
    glDeleteBuffers(1, &m_nIndexBuffer);
    glDeleteVertexArrays(1, &m_nVertexArray);
    glDeleteFramebuffers(1, &m_nTargetFramebuffer);
    DeleteBackBuffer();
    SDL_GL_DeleteContext(m_pContext);
    if (m_pCursor)
        SDL_FreeCursor(m_pCursor);
}

void CGlGfxDevice::CreateBackBuffer()
{
    glGenFramebuffers(1, &m_nFramebuffer);
    glGenRenderbuffers(1, &m_nColorBuffer);
    glGenRenderbuffers(1, &m_nDepthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_nColorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(m_params.nWidth), GLsizei(m_params.nHeight));
    glBindRenderbuffer(GL_RENDERBUFFER, m_nDepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(m_params.nWidth), GLsizei(m_params.nHeight));
    m_cache.BindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_nColorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_nDepthBuffer);
}

void CGlGfxDevice::DeleteBackBuffer()
{
    glDeleteFramebuffers(1, &m_nFramebuffer);
    glDeleteRenderbuffers(1, &m_nColorBuffer);
    glDeleteRenderbuffers(1, &m_nDepthBuffer);
    m_nFramebuffer = m_nColorBuffer = m_nDepthBuffer = 0;
    // Deleting the bound framebuffer binds the default one.
    m_cache.BindFramebuffer(GL_FRAMEBUFFER, 0);
    ForgetAttachments();
}

GfxResult CGlGfxDevice::Reset(const SGfxPresentParams& params)
{
    DeleteBackBuffer();
    CGfxDevice::Reset(params);
    CreateBackBuffer();
    return GFX_OK;
}

void CGlGfxDevice::DeleteQueued()
{
    // Checked at every draw: most draws find nothing queued and need not take the lock.
    if (!m_bDeletesQueued.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_deleteLock);
    m_bDeletesQueued.store(false, std::memory_order_relaxed);
    if (!m_arrDeleteTextures.empty() || !m_arrDeleteRenderbuffers.empty())
        ForgetAttachments();
    if (!m_arrDeleteTextures.empty()) {
        glDeleteTextures(GLsizei(m_arrDeleteTextures.size()), m_arrDeleteTextures.data());
        // GL unbinds a deleted texture from every unit.
        m_cache.ForgetTextures(m_arrDeleteTextures);
    }
    for (GLuint nShader : m_arrDeleteShaders) {
        for (auto it = m_mapPrograms.begin(); it != m_mapPrograms.end();) {
            if (it->first.first != nShader && it->first.second != nShader) {
                ++it;
                continue;
            }
            DeleteProgram(it->second);
            it = m_mapPrograms.erase(it);
        }
        glDeleteShader(nShader);
    }
    for (GLuint nProgram : m_arrDeletePrograms)
        if (m_effectPrograms.Release(nProgram))
            DeleteProgram(nProgram);
    if (!m_arrDeleteRenderbuffers.empty())
        glDeleteRenderbuffers(GLsizei(m_arrDeleteRenderbuffers.size()), m_arrDeleteRenderbuffers.data());
    if (!m_arrDeleteQueries.empty())
        glDeleteQueries(GLsizei(m_arrDeleteQueries.size()), m_arrDeleteQueries.data());
    if (!m_arrDeleteBuffers.empty()) {
        glDeleteBuffers(GLsizei(m_arrDeleteBuffers.size()), m_arrDeleteBuffers.data());
        m_cache.ForgetBuffers(m_arrDeleteBuffers);
    }
    m_arrDeleteQueries.clear();
    m_arrDeleteBuffers.clear();
    m_arrDeleteTextures.clear();
    m_arrDeleteShaders.clear();
    m_arrDeletePrograms.clear();
    m_arrDeleteRenderbuffers.clear();
}

void CGlGfxDevice::OnResourceDestroyed(CGfxResource& resource)
{
    if (!resource.m_nBackendName)
        return;
    std::lock_guard<std::mutex> lock(m_deleteLock);
    m_bDeletesQueued.store(true, std::memory_order_release);
    if (dynamic_cast<CGfxShader*>(&resource))
        m_arrDeleteShaders.push_back(resource.m_nBackendName);
    else if (dynamic_cast<CGfxTexture*>(&resource) || dynamic_cast<CGfxVolumeTexture*>(&resource))
        m_arrDeleteTextures.push_back(resource.m_nBackendName);
    else if (dynamic_cast<CGfxProgram*>(&resource))
        m_arrDeletePrograms.push_back(resource.m_nBackendName);
    else if (dynamic_cast<CGfxSurface*>(&resource))
        m_arrDeleteRenderbuffers.push_back(resource.m_nBackendName);
    else if (dynamic_cast<CGfxQuery*>(&resource))
        m_arrDeleteQueries.push_back(resource.m_nBackendName);
    else if (dynamic_cast<CGfxBuffer*>(&resource))
        m_arrDeleteBuffers.push_back(resource.m_nBackendName);
    if (&resource == m_pActiveQuery)
        m_pActiveQuery = nullptr;
}

bool CGlGfxDevice::BindTarget()
{
    // The rasteriser's fragment work is most of a software-drawn frame; an unseen one skips it.
    if (IsBackBufferTarget()) {
        m_cache.Enable(GL_RASTERIZER_DISCARD, m_bBackBufferUnseen);
        m_cache.BindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
        return true;
    }
    auto* pTexture = dynamic_cast<CGfxTexture*>(m_pRenderTarget->GetContainer());
    m_cache.Enable(GL_RASTERIZER_DISCARD, m_bBackBufferUnseen && pTexture && pTexture->m_bRedrawnEachFrame);
    if (!pTexture)
        return false;
    UploadTexture(pTexture);
    uint32_t nLevel = 0;
    while (pTexture->Level(nLevel) != m_pRenderTarget)
        ++nLevel;
    m_cache.BindFramebuffer(GL_FRAMEBUFFER, m_nTargetFramebuffer);
    return AttachTarget(*pTexture, nLevel);
}

bool CGlGfxDevice::AttachTarget(CGfxTexture& texture, uint32_t nLevel)
{
    const bool bDepthFits = m_pDepthStencil &&
                            m_pDepthStencil->GetDesc().nWidth == m_pRenderTarget->GetDesc().nWidth &&
                            m_pDepthStencil->GetDesc().nHeight == m_pRenderTarget->GetDesc().nHeight;
    auto* pDepthTexture = bDepthFits ? dynamic_cast<CGfxTexture*>(m_pDepthStencil->GetContainer()) : nullptr;
    STargetAttachments wanted;
    wanted.nColor = texture.m_nBackendName;
    wanted.nLevel = GLint(nLevel);
    wanted.nDepthRenderbuffer = bDepthFits && !pDepthTexture ? DepthRenderbuffer(*m_pDepthStencil) : 0;
    if (pDepthTexture) {
        UploadTexture(pDepthTexture);
        // What is drawn into it lives only on the device: a later upload must not overwrite it.
        m_pDepthStencil->m_bDeviceNewer = true;
        wanted.nDepthTexture = pDepthTexture->m_nBackendName;
        wanted.eDepthAttachment =
            pDepthTexture->GetFormat() == GFXFMT_D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    }
    if (wanted == m_attached)
        return m_bAttachedComplete;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, wanted.nColor, wanted.nLevel);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, wanted.nDepthRenderbuffer);
    if (wanted.nDepthTexture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, wanted.eDepthAttachment, GL_TEXTURE_2D, wanted.nDepthTexture, 0);
    m_attached = wanted;
    m_bAttachedComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return m_bAttachedComplete;
}

GLuint CGlGfxDevice::DepthRenderbuffer(CGfxSurface& surface)
{
    if (&surface == m_pDepthBuffer)
        return m_nDepthBuffer;
    // Any other depth surface gets a renderbuffer of its own on first use, so a scene drawn into a texture
    // target keeps its depth test; the surface's end deletes it. (A depth texture is attached itself, so
    // that shaders can sample what was drawn into it.)
    if (!surface.m_nBackendName) {
        GLuint nName = 0;
        glGenRenderbuffers(1, &nName);
        glBindRenderbuffer(GL_RENDERBUFFER, nName);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(surface.GetDesc().nWidth),
                              GLsizei(surface.GetDesc().nHeight));
        surface.m_nBackendName = nName;
    }
    return surface.m_nBackendName;
}

void CGlGfxDevice::ReadBack(CGfxSurface& surface)
{
    if (!surface.m_bDeviceNewer || !OnOwnerThread())
        return;
    surface.m_bDeviceNewer = false;
    surface.m_bMemoryFilled = true;
    const SGfxSurfaceDesc& desc = surface.GetDesc();
    if (&surface == m_pBackBuffer) {
        m_cache.BindFramebuffer(GL_READ_FRAMEBUFFER, m_nFramebuffer);
        std::vector<uint8_t> arrRows(size_t(desc.nWidth) * desc.nHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GLsizei(desc.nWidth), GLsizei(desc.nHeight), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     arrRows.data());
        // GL rows run bottom up; the surface's top up.
        for (uint32_t y = 0; y < desc.nHeight; ++y)
            std::memcpy(surface.GetBits() + size_t(y) * surface.GetPitch(),
                        arrRows.data() + size_t(desc.nHeight - 1 - y) * desc.nWidth * 4, size_t(desc.nWidth) * 4);
        return;
    }
    auto* pTexture = dynamic_cast<CGfxTexture*>(surface.GetContainer());
    SGlFormat gl;
    if (!pTexture || !pTexture->m_nBackendName || !GlFormatOf(desc.nFormat, gl) || GfxIsCompressed(desc.nFormat) ||
        gl.eFormat == GL_DEPTH_COMPONENT || gl.eFormat == GL_DEPTH_STENCIL)
        return;
    uint32_t nLevel = 0;
    while (pTexture->Level(nLevel) != &surface)
        ++nLevel;
    m_cache.ActiveTexture(0);
    m_cache.BindTexture(0, GL_TEXTURE_2D, pTexture->m_nBackendName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, GLint(nLevel), gl.eFormat, gl.eType, surface.GetBits());
}

void CGlGfxDevice::OnSurfaceLock(CGfxSurface& surface, uint32_t)
{
    ReadBack(surface);
}

void CGlGfxDevice::UploadVolume(CGfxVolumeTexture& volume)
{
    SGlFormat gl;
    if (!volume.m_bBackendStale || GfxIsCompressed(volume.GetFormat()) || !GlFormatOf(volume.GetFormat(), gl))
        return;
    volume.m_bBackendStale = false;
    if (!volume.m_nBackendName)
        glGenTextures(1, &volume.m_nBackendName);
    ForgetAttachments();
    m_cache.ActiveTexture(0);
    m_cache.BindTexture(0, GL_TEXTURE_3D, volume.m_nBackendName);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_SWIZZLE_RGBA, gl.arrSwizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, gl.nInternal, GLsizei(volume.GetWidth()), GLsizei(volume.GetHeight()),
                 GLsizei(volume.GetDepth()), 0, gl.eFormat, gl.eType, volume.GetBits());
    m_cache.BindTexture(0, GL_TEXTURE_3D, 0);
}

void CGlGfxDevice::UploadTexture(CGfxResource* pResource)
{
    if (auto* pVolume = dynamic_cast<CGfxVolumeTexture*>(pResource)) {
        UploadVolume(*pVolume);
        return;
    }
    auto* pTexture = dynamic_cast<CGfxTexture*>(pResource);
    if (!pTexture || !pTexture->m_bBackendStale)
        return;
    SGlFormat gl;
    if (!GlFormatOf(pTexture->GetFormat(), gl))
        return;
    pTexture->m_bBackendStale = false;
    if (!pTexture->m_nBackendName)
        glGenTextures(1, &pTexture->m_nBackendName);
    ForgetAttachments();
    m_cache.ActiveTexture(0);
    m_cache.BindTexture(0, GL_TEXTURE_2D, pTexture->m_nBackendName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(pTexture->GetLevelCount() - 1));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, gl.arrSwizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool bTarget = pTexture->GetUsage() & (GFXUSAGE_RENDERTARGET | GFXUSAGE_DEPTHSTENCIL);
    std::vector<uint8_t> arrDecoded;
    for (uint32_t nLevel = 0; nLevel < pTexture->GetLevelCount(); ++nLevel) {
        CGfxSurface* pLevel = pTexture->Level(nLevel);
        const SGfxSurfaceDesc& desc = pLevel->GetDesc();
        const uint8_t* pBits = pLevel->GetBits();
        GLint nRowLength = GLint(pLevel->GetPitch() / std::max(1u, GfxRowBytes(desc.nFormat, 1)));
        if (GfxIsCompressed(desc.nFormat) && m_bCompressedTextures) {
            SendCompressedLevel(nLevel, *pLevel);
            continue;
        }
        if (GfxIsCompressed(desc.nFormat)) {
            arrDecoded.resize(size_t(desc.nWidth) * desc.nHeight * 4);
            DecodeDxt(desc.nFormat, pBits, pLevel->GetPitch(), desc.nWidth, desc.nHeight, arrDecoded.data(),
                      desc.nWidth * 4);
            pBits = arrDecoded.data();
            nRowLength = GLint(desc.nWidth);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, nRowLength);
        const bool bStorageOnly = pLevel->m_bDeviceNewer || (bTarget && !pLevel->m_bMemoryFilled);
        glTexImage2D(GL_TEXTURE_2D, GLint(nLevel), gl.nInternal, GLsizei(desc.nWidth), GLsizei(desc.nHeight), 0,
                     gl.eFormat, gl.eType, bStorageOnly ? nullptr : pBits);
        if (!bStorageOnly)
            m_uploads.nTextureBytes += uint64_t(desc.nWidth) * desc.nHeight * 4;
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void CGlGfxDevice::SendCompressedLevel(uint32_t nLevel, const CGfxSurface& level)
{
    const SGfxSurfaceDesc& desc = level.GetDesc();
    const uint32_t nRowBytes = GfxRowBytes(desc.nFormat, desc.nWidth), nRows = GfxRowCount(desc.nFormat, desc.nHeight);
    const uint8_t* pBits = level.GetBits();
    std::vector<uint8_t> arrPacked;
    if (level.GetPitch() != nRowBytes) {
        arrPacked.resize(size_t(nRowBytes) * nRows);
        for (uint32_t nRow = 0; nRow < nRows; ++nRow)
            std::memcpy(arrPacked.data() + size_t(nRow) * nRowBytes, pBits + size_t(nRow) * level.GetPitch(), nRowBytes);
        pBits = arrPacked.data();
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glCompressedTexImage2D(GL_TEXTURE_2D, GLint(nLevel), CompressedGlFormatOf(desc.nFormat), GLsizei(desc.nWidth),
                           GLsizei(desc.nHeight), 0, GLsizei(size_t(nRowBytes) * nRows), pBits);
    m_uploads.nTextureBytes += uint64_t(nRowBytes) * nRows;
}

void CGlGfxDevice::ApplySamplers()
{
    // Uploads bind through unit 0, so they all happen before any unit is bound: an upload for a later
    // unit would otherwise leave its texture on unit 0 in place of the one bound there.
    for (CGfxResource* pResource : m_state.arrTextures)
        UploadTexture(pResource);
    // A stage holds a plain texture or a volume: the other target is unbound, so a shader's sampler of
    // the wrong kind reads nothing stale.
    for (uint32_t i = 0; i < GFX_SAMPLERS; ++i) {
        auto* pTexture = dynamic_cast<CGfxTexture*>(m_state.arrTextures[i]);
        auto* pVolume = dynamic_cast<CGfxVolumeTexture*>(m_state.arrTextures[i]);
        m_cache.BindTexture(i, GL_TEXTURE_2D, pTexture ? pTexture->m_nBackendName : 0);
        m_cache.BindTexture(i, GL_TEXTURE_3D, pVolume ? pVolume->m_nBackendName : 0);
        if (pTexture)
            ApplySamplerStates(i, pTexture->GetLevelCount(), false);
        else if (pVolume)
            ApplySamplerStates(i, 1, true);
    }
}

void CGlGfxDevice::ApplySamplerStates(uint32_t i, uint32_t nLevels, bool bVolume)
{
    const uint32_t* pStates = m_state.arrSamplerStates[i];
    const GLuint nSampler = m_arrSamplers[i];
    m_cache.SamplerParameter(i, nSampler, GL_TEXTURE_MAG_FILTER,
                             pStates[GFXSAMP_MAGFILTER] >= GFXTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    m_cache.SamplerParameter(i, nSampler, GL_TEXTURE_MIN_FILTER,
                             GLint(MinFilter(pStates[GFXSAMP_MINFILTER], pStates[GFXSAMP_MIPFILTER], nLevels > 1)));
    m_cache.SamplerParameter(i, nSampler, GL_TEXTURE_WRAP_S, GLint(WrapMode(pStates[GFXSAMP_ADDRESSU])));
    m_cache.SamplerParameter(i, nSampler, GL_TEXTURE_WRAP_T, GLint(WrapMode(pStates[GFXSAMP_ADDRESSV])));
    if (bVolume)
        m_cache.SamplerParameter(i, nSampler, GL_TEXTURE_WRAP_R, GLint(WrapMode(pStates[GFXSAMP_ADDRESSW])));
    m_cache.BindSampler(i, nSampler);
}

void CGlGfxDevice::ApplyStates()
{
    const uint32_t* pRs = m_state.arrRenderStates;
    m_cache.Enable(GL_DEPTH_TEST, pRs[GFXRS_ZENABLE] != 0);
    m_cache.DepthMask(pRs[GFXRS_ZWRITEENABLE] != 0);
    m_cache.DepthFunc(CompareFunc(pRs[GFXRS_ZFUNC]));
    m_cache.Enable(GL_BLEND, pRs[GFXRS_ALPHABLENDENABLE] != 0);
    if (pRs[GFXRS_ALPHABLENDENABLE])
        m_cache.BlendFunc(BlendFactor(pRs[GFXRS_SRCBLEND]), BlendFactor(pRs[GFXRS_DESTBLEND]));
    // GL's front faces are the engine's clockwise ones. A texture target is drawn upside down (top row at
    // GL row 0), which turns the winding round.
    m_cache.FrontFace(IsBackBufferTarget() ? GL_CW : GL_CCW);
    m_cache.Enable(GL_CULL_FACE, pRs[GFXRS_CULLMODE] != GFXCULL_NONE);
    if (pRs[GFXRS_CULLMODE] != GFXCULL_NONE)
        m_cache.CullFace(pRs[GFXRS_CULLMODE] == GFXCULL_CW ? GL_FRONT : GL_BACK);
    ApplyStencilStates();
    // The engine's colour write bits are blue 1, green 2, red 4, alpha 8.
    const uint32_t nMask = pRs[GFXRS_COLORWRITEENABLE];
    m_cache.ColorMask((nMask & 4 ? 1u : 0u) | (nMask & 2) | (nMask & 1 ? 4u : 0u) | (nMask & 8));
    const SGfxViewport& vp = m_state.viewport;
    const GLint nTargetHeight = GLint(m_pRenderTarget->GetDesc().nHeight);
    m_cache.Viewport(GLint(vp.nX), IsBackBufferTarget() ? nTargetHeight - GLint(vp.nY + vp.nHeight) : GLint(vp.nY),
                     GLsizei(vp.nWidth), GLsizei(vp.nHeight));
    m_cache.DepthRange(vp.fMinZ, vp.fMaxZ);
}

void CGlGfxDevice::ApplyStencilStates()
{
    const uint32_t* pRs = m_state.arrRenderStates;
    m_cache.Enable(GL_STENCIL_TEST, pRs[GFXRS_STENCILENABLE] != 0);
    if (!pRs[GFXRS_STENCILENABLE])
        return;
    const GLint nRef = GLint(pRs[GFXRS_STENCILREF] & 0xFF);
    const GLuint nMask = pRs[GFXRS_STENCILMASK];
    m_cache.StencilMask(pRs[GFXRS_STENCILWRITEMASK]);
    m_cache.StencilFunc(GL_FRONT, CompareFunc(pRs[GFXRS_STENCILFUNC]), nRef, nMask);
    m_cache.StencilOp(GL_FRONT, StencilOp(pRs[GFXRS_STENCILFAIL]), StencilOp(pRs[GFXRS_STENCILZFAIL]),
                      StencilOp(pRs[GFXRS_STENCILPASS]));
    // Without the two-sided mode the back faces follow the clockwise operations.
    const bool bTwoSided = pRs[GFXRS_TWOSIDEDSTENCILMODE] != 0;
    m_cache.StencilFunc(GL_BACK, CompareFunc(pRs[bTwoSided ? GFXRS_CCW_STENCILFUNC : GFXRS_STENCILFUNC]), nRef, nMask);
    m_cache.StencilOp(GL_BACK, StencilOp(pRs[bTwoSided ? GFXRS_CCW_STENCILFAIL : GFXRS_STENCILFAIL]),
                      StencilOp(pRs[bTwoSided ? GFXRS_CCW_STENCILZFAIL : GFXRS_STENCILZFAIL]),
                      StencilOp(pRs[bTwoSided ? GFXRS_CCW_STENCILPASS : GFXRS_STENCILPASS]));
}

GLuint CGlGfxDevice::TranslatedVertexStage()
{
    CGfxShader* pShader = m_state.pVertexShader;
    if (!pShader || GfxFvfIsPretransformed(m_state.nFvf))
        return 0;
    if (pShader->m_bBackendStale) {
        pShader->m_bBackendStale = false;
        SShaderTranslation translation;
        std::string strError;
        if (TranslateShaderAsm(pShader->GetSource(), translation, strError) && !translation.strGlsl.empty())
            pShader->m_nBackendName = CompileShader(GL_VERTEX_SHADER, translation.strGlsl.c_str(), strError);
    }
    return pShader->m_nBackendName;
}

GLuint CGlGfxDevice::ProgramForDraw()
{
    CGfxShader* pShader = m_state.pPixelShader;
    const GLuint nVertex = TranslatedVertexStage();
    GLuint nProgram = m_nFixedProgram;
    if (pShader && !pShader->m_nBackendName) {
        SShaderTranslation translation;
        std::string strError;
        if (TranslateShaderAsm(pShader->GetSource(), translation, strError))
            pShader->m_nBackendName = CompileShader(GL_FRAGMENT_SHADER, translation.strGlsl.c_str(), strError);
        if (!pShader->m_nBackendName)
            return 0;
    }
    if (pShader || nVertex) {
        const std::pair<GLuint, GLuint> key(nVertex ? nVertex : m_nVertexShader,
                                            pShader ? pShader->m_nBackendName : m_nFixedFragment);
        auto it = m_mapPrograms.find(key);
        if (it == m_mapPrograms.end())
            it = m_mapPrograms.emplace(key, LinkProgram(m_cache, key.first, key.second)).first;
        nProgram = it->second;
    }
    if (!nProgram)
        return 0;
    // The device's own vertex stage writes no clip distances.
    EnableClipDistances(0);
    m_cache.UseProgram(nProgram);
    SetTargetUniform();
    m_cache.Uniform1i(U_TRANSFORM, IsShaderTransformed() ? 1 : 0);
    m_cache.UniformFloats(U_VS_MATRIX, &m_state.arrVsConstants[0][0], 16, true);
    const uint32_t* pRs = m_state.arrRenderStates;
    m_cache.Uniform1i(U_ALPHA_FUNC, pRs[GFXRS_ALPHATESTENABLE] ? GLint(pRs[GFXRS_ALPHAFUNC]) : 0);
    const float fAlphaRef = float(pRs[GFXRS_ALPHAREF] & 255) / 255.0f;
    m_cache.UniformFloats(U_ALPHA_REF, &fAlphaRef, 1);
    if (nVertex)
        m_cache.UniformFloats(U_VS_CONSTANTS, &m_state.arrVsConstants[0][0], 4 * GFX_VS_CONSTANTS);
    if (pShader)
        m_cache.UniformFloats(U_PS_CONSTANTS, &m_state.arrPsConstants[0][0], 4 * 32);
    else
        m_cache.Uniform1i(U_TEXTURED, (m_state.arrTextures[0] && (m_state.nFvf & GFXFVF_TEXCOUNT_MASK)) ? 1 : 0);
    return nProgram;
}

void CGlGfxDevice::CountUpload(size_t nBytes)
{
    ++m_uploads.nBufferUploads;
    m_uploads.nBufferBytes += nBytes;
}

void CGlGfxDevice::StreamBytes(GLenum eTarget, GLuint nBuffer, const void* pData, size_t nBytes)
{
    m_cache.BindBuffer(eTarget, nBuffer);
    glBufferData(eTarget, GLsizeiptr(nBytes), pData, GL_STREAM_DRAW);
    CountUpload(nBytes);
}

void CGlGfxDevice::BindResidentBuffer(GLenum eTarget, CGfxBuffer& buffer)
{
    const GLenum eUsage = buffer.GetUsage() & GFXUSAGE_DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (!buffer.m_nBackendName) {
        uint32_t nBegin = 0, nEnd = 0;
        buffer.TakeChanges(nBegin, nEnd);
        glGenBuffers(1, &buffer.m_nBackendName);
        m_cache.BindBuffer(eTarget, buffer.m_nBackendName);
        glBufferData(eTarget, GLsizeiptr(buffer.GetSize()), buffer.GetData(), eUsage);
        CountUpload(buffer.GetSize());
        return;
    }
    m_cache.BindBuffer(eTarget, buffer.m_nBackendName);
    if (!buffer.m_bBackendStale)
        return;
    uint32_t nBegin = 0, nEnd = 0;
    const bool bDiscarded = buffer.TakeChanges(nBegin, nEnd);
    if (nBegin == nEnd)
        return;
    if (nBegin == 0 && nEnd == buffer.GetSize()) {
        glBufferData(eTarget, GLsizeiptr(nEnd), buffer.GetData(), eUsage);
    } else {
        if (bDiscarded)
            glBufferData(eTarget, GLsizeiptr(buffer.GetSize()), nullptr, eUsage);
        glBufferSubData(eTarget, GLintptr(nBegin), GLsizeiptr(nEnd - nBegin), buffer.GetData() + nBegin);
    }
    CountUpload(nEnd - nBegin);
}

GfxResult CGlGfxDevice::Draw(uint32_t nType, uint32_t nPrimitives, const SVertexSource& vertices,
                             const SIndexSource* pIndices, int32_t nFirstVertex)
{
    if (m_state.nSceneDepth <= 0 || (!vertices.pBuffer && !vertices.pMemory) || vertices.nStride == 0)
        return GFXERR_INVALIDCALL;
    const uint32_t nFvf = m_state.nFvf;
    const bool bEffect = m_state.pProgram != nullptr;
    // Without an effect program only pre-transformed vertices are drawn, or positions a vertex shader
    // transforms.
    if (!bEffect && !GfxFvfIsPretransformed(nFvf) && !IsShaderTransformed() && !TranslatedVertexStage())
        return GFXERR_INVALIDCALL;
    DeleteQueued();
    if (!BindTarget())
        return GFXERR_INVALIDCALL;
    ApplySamplers();
    ApplyStates();
    if (!(bEffect ? EffectProgramForDraw() : ProgramForDraw()))
        return GFXERR_INVALIDCALL;

    GLuint nVertexBuffer = m_nVertexBuffer;
    if (vertices.pBuffer) {
        BindResidentBuffer(GL_ARRAY_BUFFER, *vertices.pBuffer);
        nVertexBuffer = vertices.pBuffer->m_nBackendName;
    } else {
        StreamBytes(GL_ARRAY_BUFFER, m_nVertexBuffer, vertices.pMemory, vertices.nBytes);
    }
    SVertexLayout layout = {};
    if (!FillVertexLayout(layout, nVertexBuffer, vertices.nStride, vertices.nOffset))
        return GFXERR_INVALIDCALL;
    // Instances come from stream 1 of indexed draws from buffers only.
    const GLsizei nInstances = vertices.pBuffer && pIndices ? AddInstanceStream(layout) : 0;
    for (GLuint i = 0; i < CGlStateCache::ATTRIBUTES; ++i)
        m_cache.SetAttribute(i, layout[i]);
    uint32_t nVertices = 0;
    const GLenum eMode = PrimitiveMode(nType, nPrimitives, nVertices);
    if (!pIndices) {
        glDrawArrays(eMode, nFirstVertex, GLsizei(nVertices));
        m_pRenderTarget->m_bDeviceNewer = true;
        return GFX_OK;
    }
    const uint32_t nIndexSize = pIndices->nFormat == GFXFMT_INDEX32 ? 4 : 2;
    const GLenum eIndexType = nIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    if (pIndices->pBuffer)
        BindResidentBuffer(GL_ELEMENT_ARRAY_BUFFER, *pIndices->pBuffer);
    else
        StreamBytes(GL_ELEMENT_ARRAY_BUFFER, m_nIndexBuffer, pIndices->pMemory, size_t(nVertices) * nIndexSize);
    const void* pFirstIndex = reinterpret_cast<void*>(uintptr_t(pIndices->nOffset));
    if (nInstances > 0)
        glDrawElementsInstancedBaseVertex(eMode, GLsizei(nVertices), eIndexType, pFirstIndex, nInstances, nFirstVertex);
    else
        glDrawElementsBaseVertex(eMode, GLsizei(nVertices), eIndexType, pFirstIndex, nFirstVertex);
    m_pRenderTarget->m_bDeviceNewer = true;
    return GFX_OK;
}

void CGlGfxDevice::SetAttributeDefaults()
{
    glVertexAttrib4f(0, 0.0f, 0.0f, 0.0f, 1.0f);
    glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    for (GLuint i = 2; i < 5; ++i)
        glVertexAttrib2f(i, 0.0f, 0.0f);
    glVertexAttrib3f(5, 0.0f, 0.0f, 1.0f);
    glVertexAttrib4f(6, 1.0f, 1.0f, 1.0f, 1.0f);
    // A vertex without weights is carried by its first bone alone.
    glVertexAttrib4f(BLEND_WEIGHT_LOCATION, 1.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(BLEND_INDICES_LOCATION, 0.0f, 0.0f, 0.0f, 0.0f);
}

void CGlGfxDevice::AddDeclarationStream(SVertexLayout& layout, uint32_t nStream, GLuint nBuffer, uint32_t nStride,
                                        GLuint nDivisor, uintptr_t nBase)
{
    for (const SGfxVertexElement& element : m_state.pDeclaration->GetElements()) {
        if (element.nStream != nStream)
            continue;
        GLint nLocation = -1;
        switch (element.nUsage) {
        case GFXDECLUSAGE_POSITION: nLocation = 0; break;
        case GFXDECLUSAGE_COLOR: nLocation = element.nUsageIndex == 1 ? 6 : 1; break;
        case GFXDECLUSAGE_TEXCOORD:
            if (nDivisor)
                nLocation = element.nUsageIndex < 2 ? INSTANCE_LOCATION + element.nUsageIndex : -1;
            else
                nLocation = element.nUsageIndex < 3 ? 2 + element.nUsageIndex : -1;
            break;
        case GFXDECLUSAGE_NORMAL: nLocation = 5; break;
        case GFXDECLUSAGE_BLENDWEIGHT: nLocation = nDivisor ? -1 : GLint(BLEND_WEIGHT_LOCATION); break;
        case GFXDECLUSAGE_BLENDINDICES: nLocation = nDivisor ? -1 : GLint(BLEND_INDICES_LOCATION); break;
        default: break;
        }
        if (nLocation < 0)
            continue;
        SAttribute attribute{true, nBuffer, 0, GL_FLOAT, GL_FALSE, GLsizei(nStride), nBase + element.nOffset, nDivisor};
        if (element.nType <= GFXDECLTYPE_FLOAT4) {
            attribute.nSize = GLint(element.nType + 1);
        } else if (element.nType == GFXDECLTYPE_UBYTE4) {
            // Whole numbers as they stand (bone indices).
            attribute.nSize = 4;
            attribute.eType = GL_UNSIGNED_BYTE;
        } else if (element.nType == GFXDECLTYPE_D3DCOLOR || element.nType == GFXDECLTYPE_UBYTE4N) {
            attribute.nSize = element.nType == GFXDECLTYPE_D3DCOLOR ? GL_BGRA : 4;
            attribute.eType = GL_UNSIGNED_BYTE;
            attribute.bNormalized = GL_TRUE;
        } else if (element.nType == GFXDECLTYPE_FLOAT16_2 || element.nType == GFXDECLTYPE_FLOAT16_4) {
            attribute.nSize = element.nType == GFXDECLTYPE_FLOAT16_2 ? 2 : 4;
            attribute.eType = GL_HALF_FLOAT;
        } else {
            attribute = SAttribute();
        }
        layout[GLuint(nLocation)] = attribute;
    }
}

GLsizei CGlGfxDevice::AddInstanceStream(SVertexLayout& layout)
{
    const uint32_t nGeometry = m_state.arrStreamFrequencies[0], nInstance = m_state.arrStreamFrequencies[1];
    CGfxBuffer* pStream = m_state.arrStreams[1];
    if (!(nGeometry & GFX_STREAMSOURCE_INDEXEDDATA) || !(nInstance & GFX_STREAMSOURCE_INSTANCEDATA) || !pStream ||
        !m_state.pProgram || !m_state.pDeclaration || m_state.arrStreamOffsets[1] > pStream->GetSize())
        return 0;
    BindResidentBuffer(GL_ARRAY_BUFFER, *pStream);
    AddDeclarationStream(layout, 1, pStream->m_nBackendName, m_state.arrStreamStrides[1], 1,
                         m_state.arrStreamOffsets[1]);
    return GLsizei(nGeometry & ~(GFX_STREAMSOURCE_INDEXEDDATA | GFX_STREAMSOURCE_INSTANCEDATA));
}

// The betas after a position: the blend weights, the last one four whole bone indices with
// GFXFVF_LASTBETA_UBYTE4. nPosition is the position's own offset.
void CGlGfxDevice::AddBlendAttributes(SVertexLayout& layout, uint32_t nFvf, GLuint nBuffer, uint32_t nStride,
                                      uintptr_t nPosition)
{
    if (GfxFvfIsPretransformed(nFvf))
        return;
    const uint32_t nBetas = (GfxFvfPositionSize(nFvf) - 12) / 4;
    const bool bIndices = nBetas > 0 && (nFvf & GFXFVF_LASTBETA_UBYTE4);
    const uint32_t nWeights = bIndices ? nBetas - 1 : nBetas;
    const uintptr_t nBetasAt = nPosition + 12;
    if (nWeights > 0)
        layout[BLEND_WEIGHT_LOCATION] =
            SAttribute{true, nBuffer, GLint(std::min(nWeights, 4u)), GL_FLOAT, GL_FALSE, GLsizei(nStride), nBetasAt, 0};
    if (bIndices)
        layout[BLEND_INDICES_LOCATION] = SAttribute{true,          nBuffer,          4,
                                                    GL_UNSIGNED_BYTE, GL_FALSE,      GLsizei(nStride),
                                                    nBetasAt + 4 * nWeights, 0};
}

bool CGlGfxDevice::FillVertexLayout(SVertexLayout& layout, GLuint nBuffer, uint32_t nStride, uintptr_t nOffset)
{
    if ((m_state.pProgram || TranslatedVertexStage()) && m_state.pDeclaration) {
        AddDeclarationStream(layout, 0, nBuffer, nStride, 0, nOffset);
        return true;
    }
    const uint32_t nFvf = m_state.nFvf;
    if (!GfxFvfPositionSize(nFvf))
        return false;
    const auto Add = [&](GLuint nLocation, GLint nSize, GLenum eType, uint32_t nBytes) {
        const GLboolean bNormalized = eType == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE;
        layout[nLocation] = SAttribute{true, nBuffer, nSize, eType, bNormalized, GLsizei(nStride), nOffset, 0};
        nOffset += nBytes;
    };
    Add(0, GfxFvfIsPretransformed(nFvf) ? 4 : 3, GL_FLOAT, 0);
    AddBlendAttributes(layout, nFvf, nBuffer, nStride, nOffset);
    nOffset += GfxFvfPositionSize(nFvf);
    if (nFvf & GFXFVF_NORMAL)
        Add(5, 3, GL_FLOAT, 12);
    if (nFvf & GFXFVF_DIFFUSE)
        Add(1, GL_BGRA, GL_UNSIGNED_BYTE, 4);
    if (nFvf & GFXFVF_SPECULAR)
        Add(6, GL_BGRA, GL_UNSIGNED_BYTE, 4);
    const uint32_t nTexcoords = (nFvf & GFXFVF_TEXCOUNT_MASK) >> GFXFVF_TEXCOUNT_SHIFT;
    for (uint32_t i = 0; i < MAX_TEXCOORDS && i < nTexcoords; ++i) {
        const uint32_t nFloats = GfxFvfTexCoordFloats(nFvf, i);
        Add(2 + i, GLint(nFloats), GL_FLOAT, 4 * nFloats);
    }
    return true;
}

bool CGlGfxDevice::BuildProgram(CGfxProgram& program)
{
    if (program.m_nBackendName || program.m_bFailed)
        return !program.m_bFailed;
    const std::string& strVertexSource = program.GetVertexSource();
    const std::string& strFragmentSource = program.GetFragmentSource();
    if (const CGlProgramTable::SProgram* pShared = m_effectPrograms.Use(strVertexSource, strFragmentSource)) {
        program.m_nBackendName = pShared->nName;
        return true;
    }
    std::string strError;
    const GLuint nVertex = CompileShader(GL_VERTEX_SHADER, strVertexSource.c_str(), strError);
    const GLuint nFragment = nVertex ? CompileShader(GL_FRAGMENT_SHADER, strFragmentSource.c_str(), strError) : 0;
    if (nVertex && nFragment)
        program.m_nBackendName = AttachStages(nVertex, nFragment);
    // Attached stages live until their program is deleted.
    glDeleteShader(nVertex);
    glDeleteShader(nFragment);
    if (!program.m_nBackendName) {
        program.m_bFailed = true;
        program.m_strError = strError;
        return false;
    }
    m_effectPrograms.Add(strVertexSource, strFragmentSource, program.m_nBackendName);
    return true;
}

bool CGlGfxDevice::LinkBuiltProgram(CGfxProgram& program)
{
    if (!BuildProgram(program))
        return false;
    if (program.m_bLinked)
        return true;
    CGlProgramTable::SProgram& shared = *m_effectPrograms.Find(program.m_nBackendName);
    if (!shared.bLinked && !shared.bFailed) {
        shared.bFailed = !LinkAttached(m_cache, shared.nName, shared.strError);
        shared.bLinked = !shared.bFailed;
        // Validation only compiled the stages, so this is the first the engine hears of it.
        if (shared.bFailed)
            GfxReportHook().Report("An effect program does not link; its draws are skipped (%s)",
                                   shared.strError.c_str());
    }
    if (shared.bFailed) {
        program.m_bFailed = true;
        program.m_strError = "cannot link the stages: " + shared.strError;
        return false;
    }
    program.m_bLinked = true;
    return true;
}

GfxResult CGlGfxDevice::ValidateProgram(CGfxProgram* pProgram)
{
    if (!pProgram)
        return GFXERR_INVALIDCALL;
    // Off the context's thread the program is built at its first draw instead.
    if (OnOwnerThread() && !BuildProgram(*pProgram))
        return GFXERR_INVALIDDATA;
    return pProgram->m_bFailed ? GFXERR_INVALIDDATA : GFX_OK;
}

void CGlGfxDevice::SetTargetUniform()
{
    const SGfxSurfaceDesc& target = m_pRenderTarget->GetDesc();
    const float arrTarget[3] = {float(target.nWidth), float(target.nHeight), IsBackBufferTarget() ? 1.0f : -1.0f};
    m_cache.UniformFloats(U_TARGET, arrTarget, 3);
}

void CGlGfxDevice::EnableClipDistances(uint32_t nPlanes)
{
    for (uint32_t i = 0; i < GFX_CLIP_PLANES; ++i)
        m_cache.Enable(GL_CLIP_DISTANCE0 + i, (nPlanes & (1u << i)) != 0);
}

GLuint CGlGfxDevice::EffectProgramForDraw()
{
    CGfxProgram& program = *m_state.pProgram;
    if (!LinkBuiltProgram(program))
        return 0;
    const GLuint nProgram = program.m_nBackendName;
    m_cache.UseProgram(nProgram);
    SetTargetUniform();
    // The distances stay on for every effect program and the shader keeps what a plane that is off
    // would cut: llvmpipe was seen to keep a clip distance switched off between two draws of one program.
    m_cache.UniformFloats(U_CLIP_PLANES, &m_state.arrClipPlanes[0][0], 4 * GFX_CLIP_PLANES);
    m_cache.Uniform1i(U_CLIP_ENABLE, GLint(m_state.arrRenderStates[GFXRS_CLIPPLANEENABLE]));
    EnableClipDistances((1u << GFX_CLIP_PLANES) - 1);
    for (const CGfxProgram::SUniform& uniform : program.GetUniforms()) {
        if (uniform.nStage >= 0) {
            m_cache.Uniform1i(uniform.strName, uniform.nStage);
            continue;
        }
        // Scalars, vectors, one matrix, arrays of 16 vectors and the 34 bone matrices are what effects
        // declare.
        const size_t nFloats = uniform.arrValues.size();
        if (nFloats <= 4 || nFloats == 16 || nFloats == 64 || nFloats == GFX_MAX_UNIFORM_FLOATS)
            m_cache.UniformFloats(uniform.strName, uniform.arrValues.data(), nFloats);
    }
    return nProgram;
}

// Occlusion queries count the samples that pass the depth test between the begin and the end, in the
// bound target; the count is read once GL has it (1: not ready yet).
GfxResult CGlGfxDevice::IssueQuery(CGfxQuery* pQuery, bool bEnd)
{
    if (!pQuery || !OnOwnerThread())
        return GFXERR_INVALIDCALL;
    if (!bEnd) {
        if (m_pActiveQuery)
            return GFXERR_INVALIDCALL;
        if (!pQuery->m_nBackendName)
            glGenQueries(1, &pQuery->m_nBackendName);
        BindTarget();
        glBeginQuery(GL_SAMPLES_PASSED, pQuery->m_nBackendName);
        m_pActiveQuery = pQuery;
        pQuery->m_bIssued = false;
        m_bActiveQueryUnseen = m_bBackBufferUnseen;
        return GFX_OK;
    }
    if (m_pActiveQuery != pQuery)
        return GFXERR_INVALIDCALL;
    glEndQuery(GL_SAMPLES_PASSED);
    m_pActiveQuery = nullptr;
    // Samples thrown away count none: a query of an unseen frame never answers.
    pQuery->m_bIssued = !m_bActiveQueryUnseen;
    return GFX_OK;
}

GfxResult CGlGfxDevice::GetQueryData(CGfxQuery* pQuery, uint32_t& nSamples)
{
    if (!pQuery || !pQuery->m_bIssued || !pQuery->m_nBackendName || !OnOwnerThread())
        return 1;
    GLuint nAvailable = 0;
    glGetQueryObjectuiv(pQuery->m_nBackendName, GL_QUERY_RESULT_AVAILABLE, &nAvailable);
    if (!nAvailable)
        return 1;
    GLuint nResult = 0;
    glGetQueryObjectuiv(pQuery->m_nBackendName, GL_QUERY_RESULT, &nResult);
    pQuery->m_nResult = nResult;
    nSamples = nResult;
    return GFX_OK;
}

GfxResult CGlGfxDevice::DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitives, const void* pVertices, uint32_t nStride)
{
    uint32_t nVertices = 0;
    PrimitiveMode(nType, nPrimitives, nVertices);
    const GfxResult nResult = Draw(nType, nPrimitives, {nullptr, 0, pVertices, nVertices * nStride, nStride}, nullptr, 0);
    CGfxDevice::SetStreamSource(0, nullptr, 0, 0);
    return nResult;
}

// Only the vertices from nMinIndex on are sent; the base vertex takes the indices back to them.
GfxResult CGlGfxDevice::DrawIndexedPrimitiveUP(uint32_t nType, uint32_t nMinIndex, uint32_t nVertices,
                                               uint32_t nPrimitives, const void* pIndices, uint32_t nIndexFormat,
                                               const void* pVertices, uint32_t nStride)
{
    if (!pIndices || !pVertices)
        return GFXERR_INVALIDCALL;
    const auto* pFirst = static_cast<const uint8_t*>(pVertices) + size_t(nMinIndex) * nStride;
    const SIndexSource indices{nullptr, 0, pIndices, nIndexFormat};
    const GfxResult nResult = Draw(nType, nPrimitives, {nullptr, 0, pFirst, nVertices * nStride, nStride}, &indices,
                                   -int32_t(nMinIndex));
    CGfxDevice::SetStreamSource(0, nullptr, 0, 0);
    return nResult;
}

GfxResult CGlGfxDevice::DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitives)
{
    CGfxBuffer* pStream = m_state.arrStreams[0];
    const uint32_t nStride = m_state.arrStreamStrides[0];
    uint32_t nVertices = 0;
    PrimitiveMode(nType, nPrimitives, nVertices);
    const uint32_t nOffset = m_state.arrStreamOffsets[0];
    if (!pStream || nOffset + (uint64_t(nStartVertex) + nVertices) * nStride > pStream->GetSize())
        return GFXERR_INVALIDCALL;
    return Draw(nType, nPrimitives, {pStream, nOffset, nullptr, 0, nStride}, nullptr, int32_t(nStartVertex));
}

GfxResult CGlGfxDevice::DrawIndexedPrimitive(uint32_t nType, int32_t nBaseVertex, uint32_t, uint32_t,
                                             uint32_t nStartIndex, uint32_t nPrimitives)
{
    CGfxBuffer* pStream = m_state.arrStreams[0];
    CGfxBuffer* pIndices = m_state.pIndices;
    if (!pStream || !pIndices)
        return GFXERR_INVALIDCALL;
    uint32_t nIndices = 0;
    PrimitiveMode(nType, nPrimitives, nIndices);
    const uint32_t nIndexSize = pIndices->GetFormat() == GFXFMT_INDEX32 ? 4 : 2;
    if ((uint64_t(nStartIndex) + nIndices) * nIndexSize > pIndices->GetSize() ||
        m_state.arrStreamOffsets[0] > pStream->GetSize())
        return GFXERR_INVALIDCALL;
    const SIndexSource indices{pIndices, nStartIndex * nIndexSize, nullptr, pIndices->GetFormat()};
    return Draw(nType, nPrimitives, {pStream, m_state.arrStreamOffsets[0], nullptr, 0, m_state.arrStreamStrides[0]},
                &indices, nBaseVertex);
}

GfxResult CGlGfxDevice::Clear(uint32_t nFlags, uint32_t nColor, float fZ, uint32_t nStencil)
{
    DeleteQueued();
    if (!BindTarget())
        return GFXERR_INVALIDCALL;
    GLbitfield nMask = 0;
    if (nFlags & GFXCLEAR_TARGET) {
        m_cache.ColorMask(15);
        glClearColor(float((nColor >> 16) & 255) / 255.0f, float((nColor >> 8) & 255) / 255.0f,
                     float(nColor & 255) / 255.0f, float(nColor >> 24) / 255.0f);
        nMask |= GL_COLOR_BUFFER_BIT;
    }
    if (nFlags & GFXCLEAR_ZBUFFER) {
        m_cache.DepthMask(true);
        glClearDepth(fZ);
        nMask |= GL_DEPTH_BUFFER_BIT;
    }
    if (nFlags & GFXCLEAR_STENCIL) {
        m_cache.StencilMask(0xFF);
        glClearStencil(GLint(nStencil));
        nMask |= GL_STENCIL_BUFFER_BIT;
    }
    m_cache.Enable(GL_SCISSOR_TEST, false);
    glClear(nMask);
    m_pRenderTarget->m_bDeviceNewer = true;
    return GFX_OK;
}

GfxResult CGlGfxDevice::Present()
{
    DeleteQueued();
    m_cache.Enable(GL_RASTERIZER_DISCARD, false);
    // The window's own pixels are only ever looked at (what is read back comes from the back buffer):
    // an unseen frame leaves them as they were.
    if (!m_bBackBufferUnseen) {
        m_cache.BindFramebuffer(GL_READ_FRAMEBUFFER, m_nFramebuffer);
        m_cache.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        int nWidth = 0, nHeight = 0;
        SDL_GL_GetDrawableSize(m_pWindow, &nWidth, &nHeight);
        glBlitFramebuffer(0, 0, GLint(m_params.nWidth), GLint(m_params.nHeight), 0, 0, nWidth, nHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    SDL_GL_SwapWindow(m_pWindow);
    m_cache.BindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
    return glGetError() == GL_OUT_OF_MEMORY ? GFXERR_DRIVERINTERNALERROR : GFX_OK;
}

void CGlGfxDevice::SetGammaRamp(const SGfxGammaRamp& ramp)
{
    CGfxDevice::SetGammaRamp(ramp);
    SDL_SetWindowGammaRamp(m_pWindow, ramp.arrRed, ramp.arrGreen, ramp.arrBlue);
}

} // namespace

void CGlGfxDevice::ShowCursor(bool bShow)
{
    CGfxDevice::ShowCursor(bShow);
    SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE);
}

// SDL copies the pixels into its cursor, so the surface stays the caller's. Where the video driver has no
// cursors (headless) the system keeps its own picture.
GfxResult CGlGfxDevice::SetCursorProperties(uint32_t nHotX, uint32_t nHotY, CGfxSurface* pSurface)
{
    if (const GfxResult nResult = CGfxDevice::SetCursorProperties(nHotX, nHotY, pSurface); nResult != GFX_OK)
        return nResult;
    const SGfxSurfaceDesc& desc = pSurface->GetDesc();
    SGfxLockedRect locked;
    if (pSurface->LockRect(locked, nullptr, GFXLOCK_READONLY) != GFX_OK)
        return GFXERR_INVALIDCALL;
    SDL_Surface* pImage = SDL_CreateRGBSurfaceWithFormatFrom(locked.pBits, int(desc.nWidth), int(desc.nHeight), 32,
                                                             locked.nPitch, SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* pCursor = pImage ? SDL_CreateColorCursor(pImage, int(nHotX), int(nHotY)) : nullptr;
    if (pImage)
        SDL_FreeSurface(pImage);
    pSurface->UnlockRect();
    if (!pCursor)
        return GFX_OK;
    SDL_SetCursor(pCursor);
    if (m_pCursor)
        SDL_FreeCursor(m_pCursor);
    m_pCursor = pCursor;
    return GFX_OK;
}

bool IsSoftwareRendererName(std::string_view strRenderer)
{
    return strRenderer.find("llvmpipe") != std::string_view::npos || strRenderer.find("softpipe") != std::string_view::npos;
}

CGfxDevice* CreateGlGfxDevice(SDL_Window* pWindow, const SGfxPresentParams& params, std::string& strReason)
{
    if (!pWindow) {
        strReason = "no window";
        return nullptr;
    }
    if (!(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_OPENGL)) {
        strReason = "the window cannot take an OpenGL context";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GLContext pContext = SDL_GL_CreateContext(pWindow);
    if (!pContext) {
        strReason = SDL_GetError();
        return nullptr;
    }
    auto* pDevice = new CGlGfxDevice(pWindow, pContext);
    if (!pDevice->Init(params, strReason)) {
        delete pDevice;
        return nullptr;
    }
    return pDevice;
}
