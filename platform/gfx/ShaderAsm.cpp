/*
 * Turns Direct3D shader assembly into GLSL 3.30 source, one statement per instruction.
 * TranslateShaderAsm strips comments, takes the stage from the version word and feeds the
 * remaining lines in order to one CAsmTranslator. Its Line method checks the operands and appends
 * to the body, noting on the way which temporaries, samplers, inputs and defined constants occur.
 * Finish must come last, because it writes the declarations from those notes and then puts the
 * body inside main. The stages connect by variable name, so t0..t7 and vColor have to be spelled
 * alike in both.
 */
#include "platform/gfx/ShaderAsm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

// The numbers follow Direct3D's compare functions. 0 and 8 both reach the default and pass; with a
// reference of 0.5, an alpha of exactly 0.5 fails function 5 and passes function 7. It is pasted
// into pixel shaders at global scope, ahead of main.
const char* const ALPHA_TEST_GLSL = R"(uniform int uAlphaFunc;  // 0: no alpha test, else the compare function 1..8
uniform float uAlphaRef;
bool AlphaPasses(float a)
{
    switch (uAlphaFunc) {
    case 1: return false;
    case 2: return a < uAlphaRef;
    case 3: return a == uAlphaRef;
    case 4: return a <= uAlphaRef;
    case 5: return a > uAlphaRef;
    case 6: return a != uAlphaRef;
    case 7: return a >= uAlphaRef;
    default: return true;
    }
}
)";

namespace {

// Bounded by m_nTempsUsed, which holds one bit per temporary in 32 bits; a higher limit needs a
// wider mask.
constexpr int MAX_TEMPS = 32;
// This is the pixel stage's limit. ParseOperand does not know the stage and lets c0..c255 through,
// so ParseSource applies the smaller bound.
constexpr int MAX_CONSTANTS = 32;
constexpr int MAX_VERTEX_CONSTANTS = 256;
// An exclusive bound for t and s registers, so 0..7. It also sets how many t variables both stages
// declare.
constexpr int MAX_REGISTER_INDEX = 8;
constexpr int MAX_VERTEX_INPUTS = 16;

// Attribute locations of the devices' vertex layouts by declaration usage (position 0, colour 1, the
// second colour 6, texture coordinates 2..4, normal 5); -1 for a usage the layouts do not carry.
int AttributeLocation(const std::string& strUsage)
{
    if (strUsage == "position" || strUsage == "position0")
        return 0;
    if (strUsage == "color" || strUsage == "color0")
        return 1;
    if (strUsage == "color1")
        return 6;
    if (strUsage == "normal" || strUsage == "normal0")
        return 5;
    if (strUsage == "texcoord")
        return 2;
    // Three sets are carried: texcoord0 gives 2, texcoord2 gives 4, and texcoord3 falls through to
    // -1.
    if (strUsage.size() == 9 && strUsage.compare(0, 8, "texcoord") == 0 && strUsage[8] >= '0' && strUsage[8] <= '2')
        return 2 + (strUsage[8] - '0');
    return -1;
}

// One parsed operand. Once ParseOperand has succeeded the swizzle uses the letters xyzw only, and
// an empty one means all four components. On a destination the same field serves as the write
// mask.
struct SOperand {
    char cKind = 0;     // 'r', 't', 'c', 's', 'v', 'o' (oC0); vertex outputs 'P' (oPos), 'D' (oDn), 'T' (oTn), 'F' (oFog)
    int nIndex = 0;
    bool bNegate = false;
    std::string strSwizzle;  // as written, without the dot
};

std::vector<std::string> SplitOperands(const std::string& strRest)
{
    // Blanks and tabs vanish wherever they stand, so " r0, c1" gives "r0" and "c1". An empty
    // operand between two commas is kept and later refused by ParseOperand, while a comma at the
    // very end adds none.
    std::vector<std::string> arrParts;
    std::string strPart;
    for (char c : strRest) {
        if (c == ',') {
            arrParts.push_back(strPart);
            strPart.clear();
        } else if (c != ' ' && c != '\t') {
            strPart += c;
        }
    }
    if (!strPart.empty())
        arrParts.push_back(strPart);
    return arrParts;
}

// Maps rgba to xyzw and checks the letters.
bool NormalizeSwizzle(std::string& strSwizzle)
{
    if (strSwizzle.size() > 4)
        return false;
    for (char& c : strSwizzle) {
        switch (c) {
        case 'r': c = 'x'; break;
        case 'g': c = 'y'; break;
        case 'b': c = 'z'; break;
        case 'a': c = 'w'; break;
        case 'x': case 'y': case 'z': case 'w': break;
        default: return false;
        }
    }
    return true;
}

bool ParseOperand(std::string strText, SOperand& operand)
{
    // The sign and the swizzle are cut off first, so the tests below see the bare register name:
    // "-c3.rgb" leaves "c3" with bNegate set and the swizzle "xyz".
    if (!strText.empty() && strText[0] == '-') {
        operand.bNegate = true;
        strText.erase(0, 1);
    }
    const size_t nDot = strText.find('.');
    if (nDot != std::string::npos) {
        operand.strSwizzle = strText.substr(nDot + 1);
        strText.resize(nDot);
        if (!NormalizeSwizzle(operand.strSwizzle))
            return false;
    }
    if (strText == "oC0" || strText == "oc0") {
        operand.cKind = 'o';
        return true;
    }
    // oPts shares kind F with oFog, so writes to either are parsed and then dropped in Line.
    if (strText == "oPos" || strText == "oFog" || strText == "oPts") {
        operand.cKind = strText == "oPos" ? 'P' : 'F';
        return true;
    }
    // Two colour outputs and eight texture outputs exist. A name such as oD2 falls on to the
    // register letters below and is refused there, as 'o' is not one of them.
    if (strText.size() == 3 && strText[0] == 'o' && (strText[1] == 'D' || strText[1] == 'T') && strText[2] >= '0' &&
        strText[2] <= (strText[1] == 'D' ? '1' : '7')) {
        operand.cKind = strText[1];
        operand.nIndex = strText[2] - '0';
        return true;
    }
    if (strText.size() < 2)
        return false;
    operand.cKind = strText[0];
    if (operand.cKind != 'r' && operand.cKind != 't' && operand.cKind != 'c' && operand.cKind != 's' &&
        operand.cKind != 'v')
        return false;
    char* pEnd = nullptr;
    const long nIndex = std::strtol(strText.c_str() + 1, &pEnd, 10);
    // Anything left after the digits makes the operand invalid, so "r1x" fails instead of reading
    // as r1.
    if (*pEnd || nIndex < 0)
        return false;
    const long nLimit = operand.cKind == 'r'   ? MAX_TEMPS
                        : operand.cKind == 'c' ? MAX_VERTEX_CONSTANTS
                        : operand.cKind == 'v' ? MAX_VERTEX_INPUTS
                                               : MAX_REGISTER_INDEX;
    if (nIndex >= nLimit)
        return false;
    operand.nIndex = int(nIndex);
    return true;
}

// Translates the instruction lines of one shader stage. Pixel shaders read the interpolated colour as v0
// and the texture coordinates as t0..t7 and write oC0; vertex shaders read the declared inputs v0..v15
// (each at the attribute location of its usage), constants c0..c255 (the uniform array vc) and write oPos,
// oD0, oD1, oT0..oT7 and oFog (ignored).
class CAsmTranslator {
public:
    explicit CAsmTranslator(bool bPixel) : m_bPixel(bPixel) {}
    bool Line(const std::string& strOp, const std::string& strRest, std::string& strError);
    // Builds the whole source from the body and the notes, so call it once the last line has gone
    // through Line.
    std::string Finish() const;
    // Bit n stands for sampler sn, set by a dcl_2d or by a texld that names it.
    uint32_t m_nSamplers = 0;
    // Bit n is set when tn is read as a source; a declaration alone does not set it. Vertex
    // shaders leave it at 0, since ParseSource refuses t registers there.
    uint32_t m_nTexcoords = 0;

private:
    std::string Source(const SOperand& operand);
    bool ParseSource(const std::string& strText, SOperand& operand) const;
    bool Destination(const std::string& strText, SOperand& operand, std::string& strError);
    bool Declaration(const std::string& strOp, const std::vector<std::string>& arrArgs, std::string& strError);
    std::string FinishPixel() const;
    std::string FinishVertex() const;

    bool m_bPixel;
    std::ostringstream m_body;
    // Constant register to its GLSL vec4 text, from def lines. Source looks here while
    // translating, so a def takes effect for the instructions after it.
    std::map<int, std::string> m_mapDefined;
    std::map<int, int> m_mapInputs;  // vertex input register -> attribute location
    uint32_t m_nTempsUsed = 0;
};

bool CAsmTranslator::ParseSource(const std::string& strText, SOperand& operand) const
{
    // The upper-case kinds and 'o' are outputs, which cannot be read back.
    if (!ParseOperand(strText, operand) || std::isupper(uint8_t(operand.cKind)) || operand.cKind == 'o')
        return false;
    if (m_bPixel)
        return operand.cKind != 'c' || operand.nIndex < MAX_CONSTANTS;
    // An input has to be declared before its first use, because without an attribute location
    // FinishVertex would write no declaration for it.
    return operand.cKind != 't' && (operand.cKind != 'v' || m_mapInputs.count(operand.nIndex));
}

std::string CAsmTranslator::Source(const SOperand& operand)
{
    std::string strName;
    switch (operand.cKind) {
    case 'r':
        strName = "r" + std::to_string(operand.nIndex);
        break;
    case 't':
        m_nTexcoords |= 1u << operand.nIndex;
        strName = "t" + std::to_string(operand.nIndex);
        break;
    case 'v':
        // A pixel shader's second colour is not interpolated by the devices: white, as before.
        strName = !m_bPixel ? "v" + std::to_string(operand.nIndex) : operand.nIndex == 0 ? "vColor" : "vec4(1.0)";
        break;
    case 'c':
        // A constant given by def becomes the local dN and hides the uniform of the same number;
        // the others index the stage's uniform array, c or vc.
        strName = m_mapDefined.count(operand.nIndex) ? "d" + std::to_string(operand.nIndex)
                  : m_bPixel                         ? "c[" + std::to_string(operand.nIndex) + "]"
                                                     : "vc[" + std::to_string(operand.nIndex) + "]";
        break;
    // Of the kinds ParseSource lets through, only a sampler gets here; named outside texld, it
    // reads as zeros.
    default:
        strName = "vec4(0.0)";
        break;
    }
    if (!operand.strSwizzle.empty() && operand.strSwizzle != "xyzw") {
        std::string strSwizzle = operand.strSwizzle;
        // A short swizzle repeats its last letter, as the assembler does: ".x" becomes ".xxxx" and
        // ".xy" becomes ".xyyy". The operand therefore stays a vec4 in whatever expression it
        // lands.
        while (strSwizzle.size() < 4)
            strSwizzle += strSwizzle.back();
        strName = "(" + strName + ")." + strSwizzle;
    }
    return operand.bNegate ? "(-" + strName + ")" : strName;
}

bool CAsmTranslator::Destination(const std::string& strText, SOperand& operand, std::string& strError)
{
    // Temporaries can be written in both stages, oC0 in pixel shaders only and the upper-case
    // outputs in vertex shaders only. A minus sign on a destination is refused.
    if (!ParseOperand(strText, operand) || operand.bNegate ||
        (operand.cKind != 'r' && !(m_bPixel ? operand.cKind == 'o' : std::isupper(uint8_t(operand.cKind))))) {
        strError = "bad destination '" + strText + "'";
        return false;
    }
    // This bit is what makes Finish declare the temporary.
    if (operand.cKind == 'r')
        m_nTempsUsed |= 1u << operand.nIndex;
    return true;
}

bool CAsmTranslator::Declaration(const std::string& strOp, const std::vector<std::string>& arrArgs, std::string& strError)
{
    SOperand reg;
    bool bOk = arrArgs.size() == 1 && ParseOperand(arrArgs[0], reg);
    if (bOk && strOp == "dcl_2d") {
        bOk = reg.cKind == 's';
        // Marking the sampler makes FinishPixel declare its uniform even if no texld follows.
        m_nSamplers |= bOk ? 1u << reg.nIndex : 0u;
    } else if (bOk && m_bPixel) {
        bOk = strOp == "dcl" && (reg.cKind == 't' || reg.cKind == 'v');
    } else if (bOk) {
        // Vertex inputs: "dcl_position v0", "dcl_texcoord1 v3"; outputs need no declaration below 3.0.
        const int nLocation = strOp.size() > 4 ? AttributeLocation(strOp.substr(4)) : -1;
        bOk = reg.cKind == 'v' && nLocation >= 0;
        if (bOk)
            m_mapInputs[reg.nIndex] = nLocation;
    }
    if (!bOk)
        strError = "bad declaration";
    return bOk;
}

bool CAsmTranslator::Line(const std::string& strOp, const std::string& strRest, std::string& strError)
{
    const std::vector<std::string> arrArgs = SplitOperands(strRest);
    if (strOp.compare(0, 3, "dcl") == 0)
        return Declaration(strOp, arrArgs, strError);
    if (strOp == "def") {
        SOperand reg;
        // Five operands: the register and four numbers.
        if (arrArgs.size() != 5 || !ParseOperand(arrArgs[0], reg) || reg.cKind != 'c') {
            strError = "bad def";
            return false;
        }
        std::string strValue = "vec4(";
        for (int i = 1; i < 5; ++i) {
            char* pEnd = nullptr;
            const double fValue = std::strtod(arrArgs[i].c_str(), &pEnd);
            // Accepts the C suffix, as in "0.5f"; the second test keeps a lone "f" from passing as
            // a number.
            if ((*pEnd == 'f' || *pEnd == 'F') && pEnd != arrArgs[i].c_str())
                ++pEnd;
            if (*pEnd) {
                strError = "bad def value '" + arrArgs[i] + "'";
                return false;
            }
            char szValue[48];
            // Nine significant digits are enough to give back any float exactly. A whole number
            // gets ".0" so that it is a float literal: "def c0, 1, 0.5f, 0, -2" becomes vec4(1.0,
            // 0.5, 0.0, -2.0).
            std::snprintf(szValue, sizeof(szValue), "%.9g", fValue);
            strValue += std::string(szValue) + (std::string(szValue).find_first_of(".e") == std::string::npos ? ".0" : "");
            strValue += i < 4 ? ", " : ")";
        }
        m_mapDefined[reg.nIndex] = strValue;
        return true;
    }

    struct SOpInfo {
        const char* szName;
        int nSources;
        const char* szFormat;  // %0, %1, %2 stand for the sources
    };
    // The formats rely on sources being full vec4 expressions. rcp and rsq take .w, which for
    // "r1.x" is x because Source repeats the letter. lrp's first source is the weight of its
    // second, hence the reversed order in mix. A scalar result is spread over a vec4 so that any
    // write mask can be applied to it.
    static const SOpInfo s_arrOps[] = {
        {"mov", 1, "%0"},
        {"add", 2, "%0 + %1"},
        {"sub", 2, "%0 - %1"},
        {"mul", 2, "%0 * %1"},
        {"mad", 3, "%0 * %1 + %2"},
        {"lrp", 3, "mix(%2, %1, %0)"},
        {"dp3", 2, "vec4(dot((%0).xyz, (%1).xyz))"},
        {"dp4", 2, "vec4(dot(%0, %1))"},
        {"min", 2, "min(%0, %1)"},
        {"max", 2, "max(%0, %1)"},
        {"rcp", 1, "vec4(1.0 / (%0).w)"},
        {"rsq", 1, "vec4(inversesqrt(abs((%0).w)))"},
        {"texld", 2, "texture(s%s, (%0).xy)"},
        {"m4x4", 2, "vec4(dot(%0, %m0), dot(%0, %m1), dot(%0, %m2), dot(%0, %m3))"},
    };
    const SOpInfo* pInfo = nullptr;
    for (const SOpInfo& info : s_arrOps)
        if (strOp == info.szName && (strOp != "texld" || m_bPixel) && (strOp != "m4x4" || !m_bPixel))
            pInfo = &info;
    if (!pInfo) {
        strError = "unknown instruction '" + strOp + "'";
        return false;
    }
    if (int(arrArgs.size()) != pInfo->nSources + 1) {
        strError = "wrong operand count for '" + strOp + "'";
        return false;
    }
    SOperand dest;
    if (!Destination(arrArgs[0], dest, strError))
        return false;
    std::vector<SOperand> arrSources(size_t(pInfo->nSources));
    for (int i = 0; i < pInfo->nSources; ++i) {
        if (!ParseSource(arrArgs[size_t(i) + 1], arrSources[size_t(i)])) {
            strError = "bad source '" + arrArgs[size_t(i) + 1] + "'";
            return false;
        }
    }
    std::string strExpr = pInfo->szFormat;
    if (strOp == "texld") {
        if (arrSources[1].cKind != 's') {
            strError = "texld needs a sampler";
            return false;
        }
        // The sampler's number goes straight into its uniform name, "s2" for example, and the
        // sampler is then dropped from the sources so that Source never sees it.
        m_nSamplers |= 1u << arrSources[1].nIndex;
        strExpr.replace(strExpr.find("%s"), 2, std::to_string(arrSources[1].nIndex));
        arrSources.resize(1);
    }
    if (strOp == "m4x4") {
        // The four rows are the constant registers from the one named on.
        const SOperand rows = arrSources[1];
        // The last row must still be below 256, so c252 is the highest start. A sign or swizzle on
        // the rows is refused.
        if (rows.cKind != 'c' || !rows.strSwizzle.empty() || rows.bNegate || rows.nIndex + 3 >= MAX_VERTEX_CONSTANTS) {
            strError = "m4x4 needs four constant rows";
            return false;
        }
        // "m4x4 oPos, v0, c4" uses vc[4] to vc[7], one dot product per component. Going through
        // Source lets a row set by def be found as well.
        for (int i = 0; i < 4; ++i) {
            SOperand row = rows;
            row.nIndex += i;
            const std::string strKey = "%m" + std::to_string(i);
            strExpr.replace(strExpr.find(strKey), strKey.size(), Source(row));
        }
        arrSources.resize(1);
    }
    for (size_t i = 0; i < arrSources.size(); ++i) {
        const std::string strKey = "%" + std::to_string(i);
        const std::string strValue = Source(arrSources[i]);
        // The search goes on behind the inserted text, so a placeholder used several times, as in
        // m4x4, is filled each time. In a pixel shader "mad r0, r1, c2, -r3.x" gives "r1 * c[2] +
        // (-(r3).xxxx)".
        for (size_t nAt = strExpr.find(strKey); nAt != std::string::npos; nAt = strExpr.find(strKey, nAt + strValue.size()))
            strExpr.replace(nAt, strKey.size(), strValue);
    }
    std::string strTarget;
    switch (dest.cKind) {
    case 'o': strTarget = "oC0"; break;
    case 'P': strTarget = "oPos"; break;
    case 'F': return true;  // fog is the device's business
    case 'D': strTarget = dest.nIndex == 0 ? "vColor" : "vColor1"; break;
    case 'T': strTarget = "t" + std::to_string(dest.nIndex); break;
    default: strTarget = "r" + std::to_string(dest.nIndex); break;
    }
    if (dest.strSwizzle.empty() || dest.strSwizzle == "xyzw")
        m_body << "    " << strTarget << " = " << strExpr << ";\n";
    else
        m_body << "    " << strTarget << "." << dest.strSwizzle << " = (" << strExpr << ")." << dest.strSwizzle << ";\n";
    return true;
}

std::string CAsmTranslator::Finish() const
{
    return m_bPixel ? FinishPixel() : FinishVertex();
}

std::string CAsmTranslator::FinishPixel() const
{
    std::ostringstream glsl;
    glsl << "#version 330 core\n";
    glsl << "uniform vec4 c[" << MAX_CONSTANTS << "];\n";
    for (int i = 0; i < MAX_REGISTER_INDEX; ++i)
        if (m_nSamplers & (1u << i))
            glsl << "uniform sampler2D s" << i << ";\n";
    // All eight are declared whether read or not, matching the outputs FinishVertex writes.
    for (int i = 0; i < MAX_REGISTER_INDEX; ++i)
        glsl << "in vec4 t" << i << ";\n";
    glsl << "in vec4 vColor;\n";
    glsl << "out vec4 oC0;\n";
    glsl << ALPHA_TEST_GLSL;
    glsl << "void main()\n{\n";
    for (const auto& [nIndex, strValue] : m_mapDefined)
        glsl << "    const vec4 d" << nIndex << " = " << strValue << ";\n";
    // Temporaries start at zero, as a masked write may leave components that are read later.
    for (int i = 0; i < MAX_TEMPS; ++i)
        if (m_nTempsUsed & (1u << i))
            glsl << "    vec4 r" << i << " = vec4(0.0);\n";
    glsl << "    oC0 = vec4(0.0);\n";
    glsl << m_body.str();
    // Comes after the body because it tests the final alpha.
    glsl << "    if (!AlphaPasses(oC0.a))\n        discard;\n";
    glsl << "}\n";
    return glsl.str();
}

// The clip position the shader wrote is in the engine's 0..w depth and its top-up screen: the device's
// uTarget.z turns it over for texture targets, as the device's own stage does.
std::string CAsmTranslator::FinishVertex() const
{
    std::ostringstream glsl;
    glsl << "#version 330 core\n";
    glsl << "uniform vec4 vc[" << MAX_VERTEX_CONSTANTS << "];\n";
    glsl << "uniform vec3 uTarget;\n";
    for (const auto& [nRegister, nLocation] : m_mapInputs)
        glsl << "layout(location = " << nLocation << ") in vec4 v" << nRegister << ";\n";
    for (int i = 0; i < MAX_REGISTER_INDEX; ++i)
        glsl << "out vec4 t" << i << ";\n";
    glsl << "out vec4 vColor;\nout vec4 vColor1;\n";
    glsl << "void main()\n{\n";
    for (const auto& [nIndex, strValue] : m_mapDefined)
        glsl << "    const vec4 d" << nIndex << " = " << strValue << ";\n";
    for (int i = 0; i < MAX_TEMPS; ++i)
        if (m_nTempsUsed & (1u << i))
            glsl << "    vec4 r" << i << " = vec4(0.0);\n";
    glsl << "    vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n";
    // Outputs the shader leaves alone get fixed values here, before the body, so the pixel stage
    // never reads an undefined one.
    glsl << "    vColor = vec4(1.0);\n    vColor1 = vec4(0.0);\n";
    for (int i = 0; i < MAX_REGISTER_INDEX; ++i)
        glsl << "    t" << i << " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    glsl << m_body.str();
    // GL clips depth to -w..w, so 0..w is stretched: with w = 2, a z of 0 gives -2, 1 gives 0 and
    // 2 gives 2.
    glsl << "    gl_Position = vec4(oPos.x, oPos.y * uTarget.z, oPos.z * 2.0 - oPos.w, oPos.w);\n";
    glsl << "}\n";
    return glsl.str();
}

// "ps_2_0" -> pixel, 0x200; the dotted form of the assembler ("vs.1.1") reads the same. False for anything
// else.
bool ParseVersion(std::string strWord, bool& bPixel, int& nVersion)
{
    std::replace(strWord.begin(), strWord.end(), '.', '_');
    int nMajor = 0;
    char szMinor[4] = {};
    char szKind[3] = {};
    // The widths leave room for the terminating zero in both buffers.
    if (std::sscanf(strWord.c_str(), "%2[pv]s_%d_%3s", szKind, &nMajor, szMinor) != 3)
        return false;
    // The scan would also take two kind letters, as in "pvs_2_0"; the second character being 's'
    // rules that out.
    if (strWord.size() < 6 || strWord[1] != 's')
        return false;
    bPixel = szKind[0] == 'p';
    // The lettered profiles count as minor version 1, so "ps_2_x" reads as 0x201, while "vs_1_1"
    // reads as 0x101.
    const int nMinor = (szMinor[0] == 'a' || szMinor[0] == 'b' || szMinor[0] == 'x') ? 1 : std::atoi(szMinor);
    nVersion = nMajor << 8 | nMinor;
    return nMajor >= 1 && nMajor <= 3;
}

} // namespace

bool TranslateShaderAsm(const std::string& strText, SShaderTranslation& result, std::string& strError)
{
    result = SShaderTranslation();
    std::unique_ptr<CAsmTranslator> pTranslator;
    std::istringstream lines(strText);
    std::string strLine;
    int nLine = 0;
    while (std::getline(lines, strLine)) {
        // Blank and comment lines count too, so the number in an error matches the text as given.
        ++nLine;
        for (const char* szComment : {"//", ";"}) {
            const size_t nAt = strLine.find(szComment);
            if (nAt != std::string::npos)
                strLine.resize(nAt);
        }
        std::istringstream words(strLine);
        std::string strOp;
        if (!(words >> strOp))
            continue;
        std::string strRest;
        std::getline(words, strRest);
        // The first word that is not in a comment has to be the version, since the stage decides
        // which registers and instructions Line accepts.
        if (!pTranslator) {
            if (!ParseVersion(strOp, result.bPixel, result.nVersion)) {
                strError = "line " + std::to_string(nLine) + ": expected a version, got '" + strOp + "'";
                return false;
            }
            pTranslator = std::make_unique<CAsmTranslator>(result.bPixel);
            continue;
        }
        if (!pTranslator->Line(strOp, strRest, strError)) {
            strError = "line " + std::to_string(nLine) + ": " + strError;
            // A vertex shader beyond the subset is still a shader: the devices draw without it.
            return !result.bPixel;
        }
    }
    if (!pTranslator) {
        strError = "empty shader";
        return false;
    }
    result.nSamplers = pTranslator->m_nSamplers;
    result.nTexcoords = pTranslator->m_nTexcoords;
    result.strGlsl = pTranslator->Finish();
    return true;
}
