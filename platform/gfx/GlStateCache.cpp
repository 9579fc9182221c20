/*
 * Remembers the GL state last set through it and drops calls that would set the same value again.
 * Each setter compares the wanted value with the remembered one, and on a difference stores it,
 * calls Sent() and then GL. Invalidate makes everything unknown, so the next setters reach GL
 * again; it is needed whenever GL state was changed behind the cache. Uniform locations and values
 * are kept per program, so UseProgram must come before Location and the Send methods. The Forget
 * methods drop names of deleted objects, which GL may hand out again.
 */
#include "platform/gfx/GlStateCache.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The slot of a capability the device switches; -1 for any other.
int CapabilitySlot(GLenum eCapability)
{
    switch (eCapability) {
    case GL_DEPTH_TEST: return 0;
    case GL_BLEND: return 1;
    case GL_CULL_FACE: return 2;
    case GL_STENCIL_TEST: return 3;
    case GL_SCISSOR_TEST: return 4;
    case GL_RASTERIZER_DISCARD: return 11;
    default: break;
    }
    if (eCapability >= GL_CLIP_DISTANCE0 && eCapability <= GL_CLIP_DISTANCE5)
        return 5 + int(eCapability - GL_CLIP_DISTANCE0);
    return -1;
}

int SamplerParameterSlot(GLenum eName)
{
    switch (eName) {
    case GL_TEXTURE_MAG_FILTER: return 0;
    case GL_TEXTURE_MIN_FILTER: return 1;
    case GL_TEXTURE_WRAP_S: return 2;
    case GL_TEXTURE_WRAP_T: return 3;
    case GL_TEXTURE_WRAP_R: return 4;
    default: return -1;
    }
}

int FaceSlot(GLenum eFace)
{
    return eFace == GL_BACK ? 1 : 0;
}

} // namespace

void CGlStateCache::Invalidate()
{
    // Every entry becomes -1, which equals neither 0 nor 1, so both Enable(x, true) and Enable(x,
    // false) get through next time.
    std::memset(m_arrCapabilities, -1, sizeof(m_arrCapabilities));
    m_nDepthMask = -1;
    m_eDepthFunc = m_eBlendSource = m_eBlendDestination = m_eFrontFace = m_eCullFace = UNKNOWN;
    m_nColorMask = m_nStencilMask = UNKNOWN;
    for (GLint& nValue : m_arrViewport)
        nValue = INT_MIN;
    m_arrDepthRange[0] = m_arrDepthRange[1] = NAN;
    // Filling with 0xFF makes each entry 0xFFFFFFFF. A stencil mask may have that value, but a
    // comparison function cannot, so the three values compared together never match by chance.
    std::memset(m_arrStencilFunc, 0xFF, sizeof(m_arrStencilFunc));
    std::memset(m_arrStencilOp, 0xFF, sizeof(m_arrStencilOp));
    m_nDrawFramebuffer = m_nReadFramebuffer = m_nActiveUnit = UNKNOWN;
    std::memset(m_arrTextures, 0xFF, sizeof(m_arrTextures));
    std::memset(m_arrSamplers, 0xFF, sizeof(m_arrSamplers));
    for (auto& arrParameters : m_arrSamplerParameters)
        for (GLint& nValue : arrParameters)
            nValue = INT_MIN;
    m_nArrayBuffer = m_nElementBuffer = UNKNOWN;
    std::memset(m_arrAttributeEnabled, -1, sizeof(m_arrAttributeEnabled));
    // Marking the buffer is enough: SetAttribute skips the pointer call only when all fields
    // match, so the other fields may keep old values.
    for (SAttribute& attribute : m_arrAttributes)
        attribute.nBuffer = UNKNOWN;
    std::memset(m_arrDivisors, 0xFF, sizeof(m_arrDivisors));
    m_nProgram = UNKNOWN;
    // The pointer leads into m_mapPrograms, which is cleared next. Until UseProgram runs again
    // there is no current program to look up or set uniforms on.
    m_pUniforms = nullptr;
    m_mapPrograms.clear();
}

void CGlStateCache::Enable(GLenum eCapability, bool bOn)
{
    const int nSlot = CapabilitySlot(eCapability);
    // A capability without a slot is never remembered, so its call goes to GL each time.
    if (nSlot >= 0 && m_arrCapabilities[nSlot] == int8_t(bOn))
        return;
    if (nSlot >= 0)
        m_arrCapabilities[nSlot] = int8_t(bOn);
    Sent();
    if (bOn)
        glEnable(eCapability);
    else
        glDisable(eCapability);
}

void CGlStateCache::DepthMask(bool bWrite)
{
    // Sent() stands last in the condition, here and in the setters below, so it runs only when a
    // GL call follows.
    if (m_nDepthMask != int8_t(bWrite) && Sent()) {
        m_nDepthMask = int8_t(bWrite);
        glDepthMask(bWrite ? GL_TRUE : GL_FALSE);
    }
}

void CGlStateCache::DepthFunc(GLenum eFunc)
{
    if (m_eDepthFunc != eFunc && Sent()) {
        m_eDepthFunc = eFunc;
        glDepthFunc(eFunc);
    }
}

void CGlStateCache::BlendFunc(GLenum eSource, GLenum eDestination)
{
    if ((m_eBlendSource != eSource || m_eBlendDestination != eDestination) && Sent()) {
        m_eBlendSource = eSource;
        m_eBlendDestination = eDestination;
        glBlendFunc(eSource, eDestination);
    }
}

void CGlStateCache::FrontFace(GLenum eWinding)
{
    if (m_eFrontFace != eWinding && Sent()) {
        m_eFrontFace = eWinding;
        glFrontFace(eWinding);
    }
}

void CGlStateCache::CullFace(GLenum eFace)
{
    if (m_eCullFace != eFace && Sent()) {
        m_eCullFace = eFace;
        glCullFace(eFace);
    }
}

void CGlStateCache::ColorMask(uint32_t nRgba)
{
    // Bits 0 to 3 are red, green, blue and alpha: 7 writes the colour and leaves alpha alone, and
    // 15 writes all four.
    if (m_nColorMask != nRgba && Sent()) {
        m_nColorMask = nRgba;
        glColorMask(GLboolean(nRgba & 1 ? 1 : 0), GLboolean(nRgba & 2 ? 1 : 0), GLboolean(nRgba & 4 ? 1 : 0),
                    GLboolean(nRgba & 8 ? 1 : 0));
    }
}

void CGlStateCache::Viewport(GLint nX, GLint nY, GLsizei nWidth, GLsizei nHeight)
{
    // Compared as a block, so one changed number sends all four. The INT_MIN left by Invalidate
    // cannot match, because a width or height is never negative.
    const GLint arrWanted[4] = {nX, nY, nWidth, nHeight};
    if (std::memcmp(m_arrViewport, arrWanted, sizeof(arrWanted)) != 0 && Sent()) {
        std::memcpy(m_arrViewport, arrWanted, sizeof(arrWanted));
        glViewport(nX, nY, nWidth, nHeight);
    }
}

void CGlStateCache::DepthRange(float fNear, float fFar)
{
    // An unknown range is NaN, which equals nothing.
    if ((m_arrDepthRange[0] != fNear || m_arrDepthRange[1] != fFar) && Sent()) {
        m_arrDepthRange[0] = fNear;
        m_arrDepthRange[1] = fFar;
        glDepthRange(fNear, fFar);
    }
}

void CGlStateCache::StencilMask(GLuint nMask)
{
    if (m_nStencilMask != nMask && Sent()) {
        m_nStencilMask = nMask;
        glStencilMask(nMask);
    }
}

void CGlStateCache::StencilFunc(GLenum eFace, GLenum eFunc, GLint nRef, GLuint nMask)
{
    // Front and back faces are remembered apart, so changing one does not cause the other to be
    // sent again.
    GLuint* pKnown = m_arrStencilFunc[FaceSlot(eFace)];
    const GLuint arrWanted[3] = {eFunc, GLuint(nRef), nMask};
    if (std::memcmp(pKnown, arrWanted, sizeof(arrWanted)) != 0 && Sent()) {
        std::memcpy(pKnown, arrWanted, sizeof(arrWanted));
        glStencilFuncSeparate(eFace, eFunc, nRef, nMask);
    }
}

void CGlStateCache::StencilOp(GLenum eFace, GLenum eFail, GLenum eDepthFail, GLenum ePass)
{
    GLenum* pKnown = m_arrStencilOp[FaceSlot(eFace)];
    const GLenum arrWanted[3] = {eFail, eDepthFail, ePass};
    if (std::memcmp(pKnown, arrWanted, sizeof(arrWanted)) != 0 && Sent()) {
        std::memcpy(pKnown, arrWanted, sizeof(arrWanted));
        glStencilOpSeparate(eFace, eFail, eDepthFail, ePass);
    }
}

void CGlStateCache::BindFramebuffer(GLenum eTarget, GLuint nFramebuffer)
{
    // GL_FRAMEBUFFER sets both flags, as GL binds it for drawing and reading at once. With 3 bound
    // for drawing and 5 for reading, binding 3 to GL_FRAMEBUFFER still goes through, because the
    // read side differs.
    const bool bDraw = eTarget != GL_READ_FRAMEBUFFER, bRead = eTarget != GL_DRAW_FRAMEBUFFER;
    if ((!bDraw || m_nDrawFramebuffer == nFramebuffer) && (!bRead || m_nReadFramebuffer == nFramebuffer))
        return;
    if (bDraw)
        m_nDrawFramebuffer = nFramebuffer;
    if (bRead)
        m_nReadFramebuffer = nFramebuffer;
    Sent();
    glBindFramebuffer(eTarget, nFramebuffer);
}

void CGlStateCache::ActiveTexture(GLuint nUnit)
{
    if (m_nActiveUnit != nUnit && Sent()) {
        m_nActiveUnit = nUnit;
        glActiveTexture(GL_TEXTURE0 + nUnit);
    }
}

void CGlStateCache::BindTexture(GLuint nUnit, GLenum eTarget, GLuint nTexture)
{
    // A unit holds a separate binding for each target, so a 3D texture and a 2D one can be
    // remembered on the same unit.
    GLuint& nKnown = m_arrTextures[nUnit][eTarget == GL_TEXTURE_3D ? 1 : 0];
    // This return leaves the active unit as it was. Code that goes on to change the bound texture
    // through its target has to call ActiveTexture itself.
    if (nKnown == nTexture)
        return;
    // glBindTexture acts on the active unit, so the unit must be selected first.
    ActiveTexture(nUnit);
    nKnown = nTexture;
    Sent();
    glBindTexture(eTarget, nTexture);
}

void CGlStateCache::BindSampler(GLuint nUnit, GLuint nSampler)
{
    if (m_arrSamplers[nUnit] != nSampler && Sent()) {
        m_arrSamplers[nUnit] = nSampler;
        glBindSampler(nUnit, nSampler);
    }
}

void CGlStateCache::SamplerParameter(GLuint nSlot, GLuint nSampler, GLenum eName, GLint nValue)
{
    // The cache is looked up by nSlot while GL is given nSampler, so a slot must keep standing for
    // the same sampler object. The name has to be one of the five in SamplerParameterSlot, whose
    // result is used directly as an index.
    GLint& nKnown = m_arrSamplerParameters[nSlot][SamplerParameterSlot(eName)];
    if (nKnown != nValue && Sent()) {
        nKnown = nValue;
        glSamplerParameteri(nSampler, eName, nValue);
    }
}

void CGlStateCache::BindBuffer(GLenum eTarget, GLuint nBuffer)
{
    GLuint& nKnown = eTarget == GL_ELEMENT_ARRAY_BUFFER ? m_nElementBuffer : m_nArrayBuffer;
    if (nKnown != nBuffer && Sent()) {
        nKnown = nBuffer;
        glBindBuffer(eTarget, nBuffer);
    }
}

// Brings one vertex attribute up to date in three separately remembered parts: the enable flag,
// the divisor, and the pointer with its buffer.
void CGlStateCache::SetAttribute(GLuint nLocation, const SAttribute& attribute)
{
    if (m_arrAttributeEnabled[nLocation] != int8_t(attribute.bEnabled) && Sent()) {
        m_arrAttributeEnabled[nLocation] = int8_t(attribute.bEnabled);
        if (attribute.bEnabled)
            glEnableVertexAttribArray(nLocation);
        else
            glDisableVertexAttribArray(nLocation);
    }
    // A disabled attribute reads its current value: where its pointer and divisor point does not matter.
    if (!attribute.bEnabled)
        return;
    if (m_arrDivisors[nLocation] != attribute.nDivisor && Sent()) {
        m_arrDivisors[nLocation] = attribute.nDivisor;
        glVertexAttribDivisor(nLocation, attribute.nDivisor);
    }
    SAttribute& known = m_arrAttributes[nLocation];
    if (known.nBuffer == attribute.nBuffer && known.nSize == attribute.nSize && known.eType == attribute.eType &&
        known.bNormalized == attribute.bNormalized && known.nStride == attribute.nStride &&
        known.nOffset == attribute.nOffset)
        return;
    known = attribute;
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time of
    // the call, so the bind must come before it.
    BindBuffer(GL_ARRAY_BUFFER, attribute.nBuffer);
    Sent();
    glVertexAttribPointer(nLocation, attribute.nSize, attribute.eType, attribute.bNormalized, attribute.nStride,
                          reinterpret_cast<const void*>(attribute.nOffset));
}

void CGlStateCache::UseProgram(GLuint nProgram)
{
    if (m_nProgram == nProgram)
        return;
    m_nProgram = nProgram;
    // The first use of a program creates an empty entry; later uses find its earlier locations and
    // values. They still hold because GL keeps uniform values in the program object across
    // switches.
    m_pUniforms = &m_mapPrograms[nProgram];
    Sent();
    glUseProgram(nProgram);
}

GLint CGlStateCache::Location(const SUniformName& name)
{
    GLint& nLocation = m_pUniforms->arrNamed[name.nSlot];
    // Asked of GL once per program and slot, then answered from the array.
    if (nLocation == UNKNOWN_LOCATION)
        nLocation = glGetUniformLocation(m_nProgram, name.szName);
    return nLocation;
}

GLint CGlStateCache::Location(std::string_view strName)
{
    auto it = m_pUniforms->mapLocations.find(strName);
    if (it == m_pUniforms->mapLocations.end()) {
        // GL needs a terminated string, which a string_view does not promise. The copy is made
        // only on the first lookup; a name the program lacks is stored as -1 and not asked for
        // again.
        const std::string strKey(strName);
        it = m_pUniforms->mapLocations.emplace(strKey, glGetUniformLocation(m_nProgram, strKey.c_str())).first;
    }
    return it->second;
}

// Tells whether the values differ from those last sent to this location of the current program,
// and remembers them if so. The comparison is on raw bytes, so 0.0 and -0.0 count as different and
// cause one more send.
bool CGlStateCache::UniformChanged(GLint nLocation, const void* pValues, size_t nBytes)
{
    // Locations from KEPT_LOCATIONS up are always sent and never stored, which bounds how far
    // arrValues can grow.
    if (nLocation >= KEPT_LOCATIONS)
        return Sent();
    std::vector<std::vector<uint32_t>>& arrValues = m_pUniforms->arrValues;
    if (size_t(nLocation) >= arrValues.size())
        arrValues.resize(size_t(nLocation) + 1);
    std::vector<uint32_t>& arrKnown = arrValues[size_t(nLocation)];
    // A location not yet set has an empty list, so its size differs from any real upload. A matrix
    // is 64 bytes and is kept as 16 words; sending 4 floats there later counts as a change and
    // shrinks the list to 4.
    if (arrKnown.size() * 4 == nBytes && std::memcmp(arrKnown.data(), pValues, nBytes) == 0)
        return false;
    arrKnown.resize(nBytes / 4);
    std::memcpy(arrKnown.data(), pValues, nBytes);
    return Sent();
}

void CGlStateCache::SendInt(GLint nLocation, GLint nValue)
{
    // GL gives -1 for a uniform the program does not use; it is skipped here, before it could
    // serve as an index.
    if (nLocation >= 0 && UniformChanged(nLocation, &nValue, sizeof(nValue)))
        glUniform1i(nLocation, nValue);
}

void CGlStateCache::SendFloats(GLint nLocation, const float* pValues, size_t nFloats, bool bTranspose)
{
    // Accepts 1 to 4 floats or a multiple of 4 and ignores other counts, such as 6. The checks
    // come before UniformChanged so that values which are not sent are not remembered either.
    if (nLocation < 0 || (nFloats > 4 && nFloats % 4 != 0) || nFloats == 0 ||
        !UniformChanged(nLocation, pValues, nFloats * sizeof(float)))
        return;
    switch (nFloats) {
    case 1: glUniform1fv(nLocation, 1, pValues); break;
    case 2: glUniform2fv(nLocation, 1, pValues); break;
    case 3: glUniform3fv(nLocation, 1, pValues); break;
    // Sixteen floats always go as one matrix; other multiples of 4 go as an array of vec4, so 8
    // floats make two. Only the matrix uses bTranspose.
    case 16: glUniformMatrix4fv(nLocation, 1, bTranspose ? GL_TRUE : GL_FALSE, pValues); break;
    default: glUniform4fv(nLocation, GLsizei(nFloats / 4), pValues); break;
    }
}

void CGlStateCache::ForgetProgram(GLuint nProgram)
{
    // A new program may receive the same name with other uniform locations, so the old entry must
    // not outlive the deleted program.
    m_mapPrograms.erase(nProgram);
    // If it was current, m_pUniforms pointed into the erased entry. Resetting the name as well
    // makes the next UseProgram go through.
    if (m_nProgram == nProgram) {
        m_nProgram = UNKNOWN;
        m_pUniforms = nullptr;
    }
}

// Without this, a new texture given a deleted one's name would look already bound, and BindTexture
// would skip the call. Every unit and both targets are searched, since one texture may be bound in
// several places.
void CGlStateCache::ForgetTextures(const std::vector<GLuint>& arrNames)
{
    for (GLuint nName : arrNames)
        for (auto& arrUnit : m_arrTextures)
            for (GLuint& nKnown : arrUnit)
                if (nKnown == nName)
                    nKnown = UNKNOWN;
}

void CGlStateCache::ForgetBuffers(const std::vector<GLuint>& arrNames)
{
    for (GLuint nName : arrNames) {
        if (m_nArrayBuffer == nName)
            m_nArrayBuffer = UNKNOWN;
        if (m_nElementBuffer == nName)
            m_nElementBuffer = UNKNOWN;
        // An attribute pointer also refers to its buffer by name, so the next SetAttribute that
        // enables it must set the pointer again, even if a new buffer has the same name and
        // layout.
        for (SAttribute& attribute : m_arrAttributes)
            if (attribute.nBuffer == nName)
                attribute.nBuffer = UNKNOWN;
    }
}
