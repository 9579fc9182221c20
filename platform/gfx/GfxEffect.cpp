/*
 * Turns an effect text into techniques made of passes, each pass holding render states and one
 * GLSL program, and plays them back while drawing. Create runs the line-based parser, which pastes
 * macros, parameter declarations and a fixed prelude in front of the stage texts and has the
 * device make the programs. Afterwards a caller looks up techniques and parameters by name and
 * works with their indices, where -1 means not found. Setting a parameter only stores it in the
 * effect; BeginPass and CommitChanges send the stored values on. The drawing order is
 * SetTechnique, Begin, then BeginPass, draws and EndPass for each pass, then End, with a state
 * manager needed from BeginPass on.
 */
#include "platform/gfx/GfxEffect.h"

#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

struct SStateName {
    const char* szName;
    uint32_t nState;
};

// The render states an effect text may set, by the exact, case-sensitive name it uses. A state
// without a row here makes the parser refuse the "state" line.
const SStateName s_arrStateNames[] = {
    {"ZEnable", GFXRS_ZENABLE},           {"FillMode", GFXRS_FILLMODE},
    {"ZWriteEnable", GFXRS_ZWRITEENABLE}, {"AlphaTestEnable", GFXRS_ALPHATESTENABLE},
    {"SrcBlend", GFXRS_SRCBLEND},         {"DestBlend", GFXRS_DESTBLEND},
    {"CullMode", GFXRS_CULLMODE},         {"ZFunc", GFXRS_ZFUNC},
    {"AlphaRef", GFXRS_ALPHAREF},         {"AlphaFunc", GFXRS_ALPHAFUNC},
    {"AlphaBlendEnable", GFXRS_ALPHABLENDENABLE}, {"StencilEnable", GFXRS_STENCILENABLE},
    {"ColorWriteEnable", GFXRS_COLORWRITEENABLE}, {"BlendOp", GFXRS_BLENDOP},
    {"StencilFail", GFXRS_STENCILFAIL},   {"StencilZFail", GFXRS_STENCILZFAIL},
    {"StencilPass", GFXRS_STENCILPASS},   {"StencilFunc", GFXRS_STENCILFUNC},
    {"StencilRef", GFXRS_STENCILREF},     {"StencilMask", GFXRS_STENCILMASK},
    {"StencilWriteMask", GFXRS_STENCILWRITEMASK}, {"TwoSidedStencilMode", GFXRS_TWOSIDEDSTENCILMODE},
    {"CCW_StencilFail", GFXRS_CCW_STENCILFAIL}, {"CCW_StencilZFail", GFXRS_CCW_STENCILZFAIL},
    {"CCW_StencilPass", GFXRS_CCW_STENCILPASS}, {"CCW_StencilFunc", GFXRS_CCW_STENCILFUNC},
};

// Ties a type word of the effect text to its parameter type, the GLSL type it is declared with and
// the number of floats stored for it. For the array types nFloats covers the whole array, while
// szGlsl names one element.
struct STypeName {
    const char* szName;
    EGfxParamType eType;
    const char* szGlsl;
    uint32_t nFloats;
};

// The float counts must agree with the array sizes Parse writes into the uniforms: vec4x16 is 16 *
// 4 = 64 floats, and matrix34 is 34 matrices * 16 = 544 floats, declared as 544 / 4 = 136 vec4.
// Textures hold no floats.
const STypeName s_arrTypes[] = {
    {"float", EGfxParamType::Float, "float", 1},   {"vec2", EGfxParamType::Vec2, "vec2", 2},
    {"vec3", EGfxParamType::Vec3, "vec3", 3},      {"vec4", EGfxParamType::Vec4, "vec4", 4},
    {"matrix", EGfxParamType::Matrix, "mat4", 16}, {"texture", EGfxParamType::Texture, "sampler2D", 0},
    {"vec4x16", EGfxParamType::Vec4Array16, "vec4", 64},
    {"matrix34", EGfxParamType::MatrixArray34, "vec4", 544},
    // A volume texture: a stage like any texture, sampled with three coordinates.
    {"texture3d", EGfxParamType::Texture, "sampler3D", 0},
};

// Returns the first row with the type. Both texture words share one type, so a volume texture
// comes back as the "texture" row; that does for SetFloats, which reads just the float count, and
// this is 0 in both rows.
const STypeName& TypeOf(EGfxParamType eType)
{
    for (const STypeName& type : s_arrTypes) {
        if (type.eType == eType)
            return type;
    }
    return s_arrTypes[0];
}

// Vertex inputs and the one place the engine's clip space (depth 0..w, y up on the back buffer) meets
// GL's: depth is moved to -w..w and y turned over for texture targets, which GL stores bottom up, and
// the user clip planes (given in the engine's clip space) become clip distances.
const char* const VERTEX_PRELUDE = R"(layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTex0;
layout(location = 3) in vec2 aTex1;
layout(location = 4) in vec2 aTex2;
layout(location = 5) in vec3 aNormal;
layout(location = 6) in vec4 aColor1;
layout(location = 7) in vec4 aInstance0;
layout(location = 8) in vec4 aInstance1;
layout(location = 9) in vec3 aBlendWeight;
layout(location = 10) in vec4 aBlendIndices;
uniform vec3 uTarget;
// The user clip planes in the engine's clip space and the bits of those that are on; a plane that is off
// keeps everything.
uniform vec4 uClipPlanes[6];
uniform int uClipEnable;
out float gl_ClipDistance[6];
vec4 QmDeviceClip(vec4 p)
{
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = ((uClipEnable >> i) & 1) != 0 ? dot(uClipPlanes[i], p) : 1.0;
    return vec4(p.x, p.y * uTarget.z, p.z * 2.0 - p.w, p.w);
}
)";
// Declares the output that fragment stages write their colour to, so a stage text must not declare
// oColor again.
const char* const FRAGMENT_PRELUDE = "out vec4 oColor;\n";

// Accepts 1 to 64 letters, digits and underscores, not starting with a digit. Macro and parameter
// names are pasted into GLSL source, so they have to be single tokens there. The casts to uint8_t
// matter because the character tests are undefined for negative char values.
bool IsIdentifier(const std::string& str)
{
    if (str.empty() || str.size() > 64 || !(std::isalpha(uint8_t(str[0])) || str[0] == '_'))
        return false;
    for (char c : str) {
        if (!std::isalnum(uint8_t(c)) && c != '_')
            return false;
    }
    return true;
}

// Cuts white space at both ends, including the carriage return that getline leaves on lines ending
// in CR LF. A string of white space alone comes back empty.
std::string Trim(const std::string& str)
{
    size_t nStart = 0, nEnd = str.size();
    while (nStart < nEnd && std::isspace(uint8_t(str[nStart])))
        ++nStart;
    while (nEnd > nStart && std::isspace(uint8_t(str[nEnd - 1])))
        --nEnd;
    return str.substr(nStart, nEnd - nStart);
}

// The whole string has to be a number: "1.5" passes, "1.5x" and an empty string do not. Infinity
// and NaN pass as well, so a caller with a range must test it.
bool ParseNumber(const std::string& str, float& fValue)
{
    if (str.empty())
        return false;
    char* pEnd = nullptr;
    fValue = std::strtof(str.c_str(), &pEnd);
    return pEnd && *pEnd == 0;
}

} // namespace

// Leaves nState untouched when the name is unknown.
bool GfxRenderStateByName(const std::string& strName, uint32_t& nState)
{
    for (const SStateName& state : s_arrStateNames) {
        if (strName == state.szName) {
            nState = state.nState;
            return true;
        }
    }
    return false;
}

// Gives back the references the effect holds: one per texture from SetTexture and one per program
// from CreateProgram. The null checks also cover an effect whose parsing stopped inside a pass,
// before its program was made.
CGfxEffect::~CGfxEffect()
{
    for (SParameter& parameter : m_arrParameters) {
        if (parameter.pTexture)
            parameter.pTexture->Release();
    }
    for (STechnique& technique : m_arrTechniques) {
        for (SPass& pass : technique.arrPasses) {
            if (pass.pProgram)
                pass.pProgram->Release();
        }
    }
}

// Returns null with the reason in strError when the text is refused; deleting the half-built
// effect releases the programs made up to then.
CGfxEffect* CGfxEffect::Create(CGfxDevice& device, const std::string& strText, const std::vector<std::string>& arrMacros,
                               std::string& strError)
{
    auto* pEffect = new CGfxEffect();
    if (pEffect->Parse(device, strText, arrMacros, strError))
        return pEffect;
    delete pEffect;
    return nullptr;
}

// Reads the text line by line, with pTechnique, pPass and pStage telling which block is open; a
// word is accepted only in its proper block. Parameters and values stand outside techniques. The
// first error ends the parse and leaves the members partly filled, which is why Create throws the
// object away.
bool CGfxEffect::Parse(CGfxDevice& device, const std::string& strText, const std::vector<std::string>& arrMacros,
                       std::string& strError)
{
    std::istringstream input(strText);
    std::string strLine;
    int nLine = 0;
    const auto fail = [&](const std::string& strWhy) {
        strError = "line " + std::to_string(nLine) + ": " + strWhy;
        return false;
    };
    std::string strDefines;
    for (const std::string& strMacro : arrMacros) {
        if (!IsIdentifier(strMacro))
            return fail("bad macro name");
        strDefines += "#define " + strMacro + " 1\n";
    }
    // Grows with every parameter and goes into both stages of the passes that follow, so a
    // parameter must be declared before the passes that use it.
    std::string strUniforms;
    uint32_t nNextStage = 0;
    // These point into vectors. They stay valid because no technique is added while one is open,
    // and no pass is added to it while a pass is open.
    STechnique* pTechnique = nullptr;
    SPass* pPass = nullptr;
    std::string strVertex, strFragment;
    std::string* pStage = nullptr;
    while (std::getline(input, strLine)) {
        ++nLine;
        // Stage text is copied as it stands, blank lines and comments included, until a line
        // holding just "end". This test comes first so that GLSL lines are never taken for effect
        // keywords.
        if (pStage) {
            if (Trim(strLine) == "end")
                pStage = nullptr;
            else
                *pStage += strLine + "\n";
            continue;
        }
        const std::string strTrimmed = Trim(strLine);
        // Only whole-line comments are skipped here.
        if (strTrimmed.empty() || strTrimmed.rfind("//", 0) == 0)
            continue;
        std::istringstream words(strTrimmed);
        std::string strWord, strA, strB, strRest;
        words >> strWord >> strA >> strB;
        std::getline(words, strRest);
        if (strWord == "param" && !pTechnique) {
            const STypeName* pType = nullptr;
            for (const STypeName& type : s_arrTypes) {
                if (strA == type.szName)
                    pType = &type;
            }
            // FindParameter refuses a second parameter of the same name, which would otherwise
            // declare the uniform twice and leave the later one out of reach by name.
            if (!pType || !IsIdentifier(strB) || !Trim(strRest).empty() || FindParameter(strB) >= 0)
                return fail("bad parameter");
            SParameter parameter;
            parameter.strName = strB;
            parameter.eType = pType->eType;
            // Stages are dealt out in the order of declaration: the first texture gets 0, the next
            // 1, up to the number of samplers. Reordering texture lines therefore changes their
            // stages.
            if (pType->eType == EGfxParamType::Texture) {
                if (nNextStage >= GFX_SAMPLERS)
                    return fail("too many textures");
                parameter.nStage = nNextStage++;
            }
            parameter.arrValues.assign(pType->nFloats, 0.0f);
            // Matrices start as the identity.
            if (pType->eType == EGfxParamType::Matrix || pType->eType == EGfxParamType::MatrixArray34) {
                // Steps over one 16-float matrix at a time and sets its diagonal, at offsets 0, 5,
                // 10 and 15. For MatrixArray34 this runs 34 times, the last with i = 528.
                for (uint32_t i = 0; i < pType->nFloats; i += 16) {
                    for (uint32_t k = 0; k < 4; ++k)
                        parameter.arrValues[i + k * 5] = 1.0f;
                }
            }
            const char* szArray = pType->eType == EGfxParamType::Vec4Array16     ? "[16]"
                                  : pType->eType == EGfxParamType::MatrixArray34 ? "[136]"
                                                                                 : "";
            strUniforms += std::string("uniform ") + pType->szGlsl + " " + strB + szArray + ";\n";
            // Lets stage text test with #ifdef whether the effect declares a parameter.
            strUniforms += "#define QM_PARAM_" + strB + " 1\n";
            m_arrParameters.push_back(parameter);
        } else if (strWord == "value" && !pTechnique) {
            float fValue = 0.0f;
            if (!IsIdentifier(strA) || !ParseNumber(strB, fValue))
                return fail("bad value");
            m_arrValues.emplace_back(strA, fValue);
        } else if (strWord == "technique" && !pTechnique) {
            if (!IsIdentifier(strA) || !strB.empty())
                return fail("bad technique name");
            m_arrTechniques.push_back({strA, {}});
            pTechnique = &m_arrTechniques.back();
        } else if (strWord == "pass" && pTechnique && !pPass) {
            pTechnique->arrPasses.emplace_back();
            pPass = &pTechnique->arrPasses.back();
            // Both texts start empty for each pass; the checks for a repeated and for a missing
            // stage rely on this.
            strVertex.clear();
            strFragment.clear();
        } else if (strWord == "state" && pPass) {
            uint32_t nState = 0;
            float fValue = 0.0f;
            // A state's value is a 32-bit word: anything beyond (or no number at all) is refused.
            if (!GfxRenderStateByName(strA, nState) || !ParseNumber(strB, fValue) ||
                !(fValue >= 0.0f && fValue < 4294967296.0f))
                return fail("bad state");
            // The fraction is dropped, so 2.7 becomes 2. States keep the order of the text, and
            // BeginPass sends them in that order, so a state given twice ends with its later
            // value.
            pPass->arrStates.emplace_back(nState, uint32_t(fValue));
        } else if ((strWord == "vertex" || strWord == "fragment") && pPass && strA.empty()) {
            pStage = strWord == "vertex" ? &strVertex : &strFragment;
            if (!pStage->empty())
                return fail("stage given twice");
        } else if (strWord == "endpass" && pPass) {
            if (strVertex.empty() || strFragment.empty())
                return fail("a pass needs a vertex and a fragment stage");
            // Macros come before the uniforms, and both before the prelude and the stage text, so
            // all that follows can use them.
            const std::string strHead = "#version 330 core\n" + strDefines + strUniforms;
            if (device.CreateProgram(strHead + VERTEX_PRELUDE + strVertex, strHead + FRAGMENT_PRELUDE + strFragment,
                                     &pPass->pProgram) != GFX_OK)
                return fail("the device refused the program");
            // Points each sampler at the stage its texture was given, the same stage
            // ApplyParameters binds the texture to.
            for (const SParameter& parameter : m_arrParameters) {
                if (parameter.eType == EGfxParamType::Texture)
                    pPass->pProgram->SetSampler(parameter.strName, parameter.nStage);
            }
            pPass = nullptr;
        } else if (strWord == "endtechnique" && pTechnique && !pPass) {
            if (pTechnique->arrPasses.empty())
                return fail("a technique needs a pass");
            pTechnique = nullptr;
        } else {
            return fail("unexpected '" + strWord.substr(0, 32) + "'");
        }
    }
    // A text that ends inside an open block is refused. Together with the next check this means a
    // parsed effect has at least one technique, and "endtechnique" has made sure that each has a
    // pass.
    if (pStage || pPass || pTechnique)
        return fail("unexpected end of file");
    if (m_arrTechniques.empty())
        return fail("no technique");
    return true;
}

// Makes an effect that fills what it draws with one colour, given as 0xAARRGGBB. For example
// 0xFF804000 gives vec4(0.5020, 0.2510, 0.0000, 1.0000), alpha moving from first to last. The text
// goes through the normal parser, and its one parameter is IN_WVPMatrix.
CGfxEffect* CGfxEffect::CreateFlatColour(CGfxDevice& device, uint32_t nColour)
{
    char szColour[96];
    std::snprintf(szColour, sizeof(szColour), "    oColor = vec4(%.4f, %.4f, %.4f, %.4f);\n",
                  float((nColour >> 16) & 255) / 255.0f, float((nColour >> 8) & 255) / 255.0f,
                  float(nColour & 255) / 255.0f, float(nColour >> 24) / 255.0f);
    std::string strText = "param matrix IN_WVPMatrix\ntechnique FlatColour\npass\nvertex\n"
                          "void main() { gl_Position = QmDeviceClip(IN_WVPMatrix * vec4(aPosition.xyz, 1.0)); }\n"
                          "end\nfragment\nvoid main() {\n";
    strText.append(szColour).append("}\nend\nendpass\nendtechnique\n");
    std::string strError;
    CGfxEffect* pEffect = Create(device, strText, {}, strError);
    // From here on any technique name or index selects the single technique. Parameter lookups
    // stay strict, so names other than IN_WVPMatrix still give -1 and setting through that index
    // is refused.
    if (pEffect)
        pEffect->m_bFlatColour = true;
    return pEffect;
}

int CGfxEffect::FindTechnique(const std::string& strName) const
{
    if (m_bFlatColour)
        return 0;
    for (size_t i = 0; i < m_arrTechniques.size(); ++i) {
        if (m_arrTechniques[i].strName == strName)
            return int(i);
    }
    return -1;
}

// An index out of range gives a reference to a static string, which unlike a local one is still
// alive after the return.
const std::string& CGfxEffect::GetTechniqueName(int nTechnique) const
{
    static const std::string s_strNone;
    return nTechnique >= 0 && size_t(nTechnique) < m_arrTechniques.size() ? m_arrTechniques[size_t(nTechnique)].strName
                                                                          : s_strNone;
}

// Asks the device to validate the programs pass by pass and stops at the first result that is not
// GFX_OK. The device is found through each program's host; a missing program or a host that is not
// a CGfxDevice gives GFXERR_INVALIDCALL.
GfxResult CGfxEffect::ValidateTechnique(int nTechnique)
{
    if (nTechnique < 0 || size_t(nTechnique) >= m_arrTechniques.size())
        return GFXERR_INVALIDCALL;
    for (SPass& pass : m_arrTechniques[size_t(nTechnique)].arrPasses) {
        CGfxDevice* pDevice = dynamic_cast<CGfxDevice*>(pass.pProgram ? pass.pProgram->GetHost() : nullptr);
        const GfxResult nResult = pDevice ? pDevice->ValidateProgram(pass.pProgram) : GFXERR_INVALIDCALL;
        if (nResult != GFX_OK)
            return nResult;
    }
    return GFX_OK;
}

// Returns the first program of the technique marked as failed, without adding a reference. Null
// means either that none is marked or that the index is out of range.
const CGfxProgram* CGfxEffect::GetFailedProgram(int nTechnique) const
{
    if (nTechnique < 0 || size_t(nTechnique) >= m_arrTechniques.size())
        return nullptr;
    for (const SPass& pass : m_arrTechniques[size_t(nTechnique)].arrPasses) {
        if (pass.pProgram && pass.pProgram->m_bFailed)
            return pass.pProgram;
    }
    return nullptr;
}

// Compares names exactly, case included. The index stays good for the life of the effect, as
// parameters are added only while parsing.
int CGfxEffect::FindParameter(const std::string& strName) const
{
    for (size_t i = 0; i < m_arrParameters.size(); ++i) {
        if (m_arrParameters[i].strName == strName)
            return int(i);
    }
    return -1;
}

// Stores the values without sending them. Fewer floats than the type holds are accepted and leave
// the rest as they were: three floats into a vec4 keep its fourth. Texture parameters hold 0
// floats, so every count is refused for them.
GfxResult CGfxEffect::SetFloats(int nParameter, const float* pValues, uint32_t nCount)
{
    if (nParameter < 0 || size_t(nParameter) >= m_arrParameters.size() || !pValues)
        return GFXERR_INVALIDCALL;
    SParameter& parameter = m_arrParameters[size_t(nParameter)];
    const uint32_t nFloats = TypeOf(parameter.eType).nFloats;
    if (nCount == 0 || nCount > nFloats)
        return GFXERR_INVALIDCALL;
    std::copy(pValues, pValues + nCount, parameter.arrValues.begin());
    return GFX_OK;
}

// Points into the effect's own storage, so a later SetFloats shows through it and it must not
// outlive the effect. A texture parameter has no floats to read.
const float* CGfxEffect::GetFloats(int nParameter) const
{
    if (nParameter < 0 || nParameter >= int(m_arrParameters.size()))
        return nullptr;
    return m_arrParameters[size_t(nParameter)].arrValues.data();
}

// Takes a reference to the new texture and gives up the one to the old; null just clears the
// parameter.
GfxResult CGfxEffect::SetTexture(int nParameter, CGfxResource* pTexture)
{
    if (nParameter < 0 || size_t(nParameter) >= m_arrParameters.size() ||
        m_arrParameters[size_t(nParameter)].eType != EGfxParamType::Texture)
        return GFXERR_INVALIDCALL;
    SParameter& parameter = m_arrParameters[size_t(nParameter)];
    // The new reference is taken before the old one is released: if the same texture is set again
    // and the effect holds its last reference, releasing first would destroy it.
    if (pTexture)
        pTexture->AddRef();
    if (parameter.pTexture)
        parameter.pTexture->Release();
    parameter.pTexture = pTexture;
    return GFX_OK;
}

// Adds no reference; a caller that keeps the texture beyond the next SetTexture must add its own.
CGfxResource* CGfxEffect::GetTexture(int nParameter) const
{
    if (nParameter < 0 || size_t(nParameter) >= m_arrParameters.size())
        return nullptr;
    return m_arrParameters[size_t(nParameter)].pTexture;
}

// When a name was given more than once, the first value in the text counts.
float CGfxEffect::GetValue(const std::string& strName, float fFallback) const
{
    for (const auto& [strKey, fValue] : m_arrValues) {
        if (strKey == strName)
            return fValue;
    }
    return fFallback;
}

// A refused index leaves the current technique as it was.
GfxResult CGfxEffect::SetTechnique(int nTechnique)
{
    if (m_bFlatColour)
        nTechnique = 0;
    if (nTechnique < 0 || size_t(nTechnique) >= m_arrTechniques.size())
        return GFXERR_INVALIDCALL;
    m_nTechnique = nTechnique;
    return GFX_OK;
}

// Only reports how many passes to loop over; nothing is sent to the device until BeginPass.
GfxResult CGfxEffect::Begin(uint32_t& nPasses)
{
    nPasses = uint32_t(m_arrTechniques[size_t(m_nTechnique)].arrPasses.size());
    return GFX_OK;
}

// Sends every parameter, changed or not. Textures go through the state manager to their stages,
// and a parameter without a texture passes null on, while floats go straight into the pass's
// program. Without a state manager the textures are skipped.
void CGfxEffect::ApplyParameters(const SPass& pass)
{
    for (const SParameter& parameter : m_arrParameters) {
        if (parameter.eType == EGfxParamType::Texture) {
            if (m_pStateManager)
                m_pStateManager->SetTexture(parameter.nStage, parameter.pTexture);
        } else {
            pass.pProgram->SetUniform(parameter.strName, parameter.arrValues.data(), uint32_t(parameter.arrValues.size()));
        }
    }
}

// Sends the pass's render states, then the parameters, and sets the program last. The pass number
// is kept so that CommitChanges knows which program to feed.
GfxResult CGfxEffect::BeginPass(uint32_t nPass)
{
    const STechnique& technique = m_arrTechniques[size_t(m_nTechnique)];
    if (nPass >= technique.arrPasses.size() || !m_pStateManager)
        return GFXERR_INVALIDCALL;
    m_nPass = int(nPass);
    const SPass& pass = technique.arrPasses[nPass];
    for (const auto& [nState, nValue] : pass.arrStates)
        m_pStateManager->SetRenderState(nState, nValue);
    ApplyParameters(pass);
    return m_pStateManager->SetProgram(pass.pProgram);
}

// For parameters changed after BeginPass: without this call the next draw of the same pass would
// not get them. Refused while no pass is open.
GfxResult CGfxEffect::CommitChanges()
{
    if (m_nPass < 0)
        return GFXERR_INVALIDCALL;
    ApplyParameters(m_arrTechniques[size_t(m_nTechnique)].arrPasses[size_t(m_nPass)]);
    return GFX_OK;
}

// Only forgets the pass, so CommitChanges is refused from now on. Render states, textures and the
// program stay as the pass set them; a caller that needs others must set them itself.
GfxResult CGfxEffect::EndPass()
{
    m_nPass = -1;
    return GFX_OK;
}

// Also closes a pass left open; like EndPass it restores nothing.
GfxResult CGfxEffect::End()
{
    m_nPass = -1;
    return GFX_OK;
}
