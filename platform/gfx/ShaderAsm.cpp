#include "platform/gfx/ShaderAsm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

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

constexpr int MAX_TEMPS = 32;
constexpr int MAX_CONSTANTS = 32;
constexpr int MAX_REGISTER_INDEX = 8;

struct SOperand {
    char cKind = 0;     // 'r', 't', 'c', 's', 'o' (oC0)
    int nIndex = 0;
    bool bNegate = false;
    std::string strSwizzle;  // as written, without the dot
};

std::vector<std::string> SplitOperands(const std::string& strRest)
{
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
    if (strText.size() < 2)
        return false;
    operand.cKind = strText[0];
    if (operand.cKind != 'r' && operand.cKind != 't' && operand.cKind != 'c' && operand.cKind != 's' &&
        operand.cKind != 'v')
        return false;
    char* pEnd = nullptr;
    const long nIndex = std::strtol(strText.c_str() + 1, &pEnd, 10);
    if (*pEnd || nIndex < 0)
        return false;
    const long nLimit = operand.cKind == 'r' ? MAX_TEMPS : operand.cKind == 'c' ? MAX_CONSTANTS : MAX_REGISTER_INDEX;
    if (nIndex >= nLimit)
        return false;
    operand.nIndex = int(nIndex);
    return true;
}

class CPixelTranslator {
public:
    bool Line(const std::string& strOp, const std::string& strRest, std::string& strError);
    std::string Finish() const;
    uint32_t m_nSamplers = 0;
    uint32_t m_nTexcoords = 0;

private:
    std::string Source(const SOperand& operand);
    bool Destination(const std::string& strText, SOperand& operand, std::string& strError);

    std::ostringstream m_body;
    std::map<int, std::string> m_mapDefined;
    uint32_t m_nTempsUsed = 0;
};

std::string CPixelTranslator::Source(const SOperand& operand)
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
        strName = "vec4(1.0)";
        break;
    case 'c':
        strName = m_mapDefined.count(operand.nIndex) ? "d" + std::to_string(operand.nIndex)
                                                      : "c[" + std::to_string(operand.nIndex) + "]";
        break;
    default:
        strName = "vec4(0.0)";
        break;
    }
    if (!operand.strSwizzle.empty() && operand.strSwizzle != "xyzw") {
        std::string strSwizzle = operand.strSwizzle;
        while (strSwizzle.size() < 4)
            strSwizzle += strSwizzle.back();
        strName = "(" + strName + ")." + strSwizzle;
    }
    return operand.bNegate ? "(-" + strName + ")" : strName;
}

bool CPixelTranslator::Destination(const std::string& strText, SOperand& operand, std::string& strError)
{
    if (!ParseOperand(strText, operand) || operand.bNegate || (operand.cKind != 'r' && operand.cKind != 'o')) {
        strError = "bad destination '" + strText + "'";
        return false;
    }
    if (operand.cKind == 'r')
        m_nTempsUsed |= 1u << operand.nIndex;
    return true;
}

bool CPixelTranslator::Line(const std::string& strOp, const std::string& strRest, std::string& strError)
{
    const std::vector<std::string> arrArgs = SplitOperands(strRest);
    if (strOp == "dcl" || strOp == "dcl_2d") {
        SOperand reg;
        if (arrArgs.size() != 1 || !ParseOperand(arrArgs[0], reg) ||
            (strOp == "dcl" && reg.cKind != 't' && reg.cKind != 'v') || (strOp == "dcl_2d" && reg.cKind != 's')) {
            strError = "bad declaration";
            return false;
        }
        if (reg.cKind == 's')
            m_nSamplers |= 1u << reg.nIndex;
        return true;
    }
    if (strOp == "def") {
        SOperand reg;
        if (arrArgs.size() != 5 || !ParseOperand(arrArgs[0], reg) || reg.cKind != 'c') {
            strError = "bad def";
            return false;
        }
        std::string strValue = "vec4(";
        for (int i = 1; i < 5; ++i) {
            char* pEnd = nullptr;
            const double fValue = std::strtod(arrArgs[i].c_str(), &pEnd);
            if ((*pEnd == 'f' || *pEnd == 'F') && pEnd != arrArgs[i].c_str())
                ++pEnd;
            if (*pEnd) {
                strError = "bad def value '" + arrArgs[i] + "'";
                return false;
            }
            char szValue[48];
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
    };
    const SOpInfo* pInfo = nullptr;
    for (const SOpInfo& info : s_arrOps)
        if (strOp == info.szName)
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
        if (!ParseOperand(arrArgs[size_t(i) + 1], arrSources[size_t(i)]) || arrSources[size_t(i)].cKind == 'o') {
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
        m_nSamplers |= 1u << arrSources[1].nIndex;
        strExpr.replace(strExpr.find("%s"), 2, std::to_string(arrSources[1].nIndex));
        arrSources.resize(1);
    }
    for (size_t i = 0; i < arrSources.size(); ++i) {
        const std::string strKey = "%" + std::to_string(i);
        const std::string strValue = Source(arrSources[i]);
        for (size_t nAt = strExpr.find(strKey); nAt != std::string::npos; nAt = strExpr.find(strKey, nAt + strValue.size()))
            strExpr.replace(nAt, strKey.size(), strValue);
    }
    const std::string strTarget = dest.cKind == 'o' ? "oC0" : "r" + std::to_string(dest.nIndex);
    if (dest.strSwizzle.empty() || dest.strSwizzle == "xyzw")
        m_body << "    " << strTarget << " = " << strExpr << ";\n";
    else
        m_body << "    " << strTarget << "." << dest.strSwizzle << " = (" << strExpr << ")." << dest.strSwizzle << ";\n";
    return true;
}

std::string CPixelTranslator::Finish() const
{
    std::ostringstream glsl;
    glsl << "#version 330 core\n";
    glsl << "uniform vec4 c[" << MAX_CONSTANTS << "];\n";
    for (int i = 0; i < MAX_REGISTER_INDEX; ++i)
        if (m_nSamplers & (1u << i))
            glsl << "uniform sampler2D s" << i << ";\n";
    for (int i = 0; i < MAX_REGISTER_INDEX; ++i)
        glsl << "in vec4 t" << i << ";\n";
    glsl << "out vec4 oC0;\n";
    glsl << ALPHA_TEST_GLSL;
    glsl << "void main()\n{\n";
    for (const auto& [nIndex, strValue] : m_mapDefined)
        glsl << "    const vec4 d" << nIndex << " = " << strValue << ";\n";
    for (int i = 0; i < MAX_TEMPS; ++i)
        if (m_nTempsUsed & (1u << i))
            glsl << "    vec4 r" << i << " = vec4(0.0);\n";
    glsl << "    oC0 = vec4(0.0);\n";
    glsl << m_body.str();
    glsl << "    if (!AlphaPasses(oC0.a))\n        discard;\n";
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
    if (std::sscanf(strWord.c_str(), "%2[pv]s_%d_%3s", szKind, &nMajor, szMinor) != 3)
        return false;
    if (strWord.size() < 6 || strWord[1] != 's')
        return false;
    bPixel = szKind[0] == 'p';
    const int nMinor = (szMinor[0] == 'a' || szMinor[0] == 'b' || szMinor[0] == 'x') ? 1 : std::atoi(szMinor);
    nVersion = nMajor << 8 | nMinor;
    return nMajor >= 1 && nMajor <= 3;
}

} // namespace

bool TranslateShaderAsm(const std::string& strText, SShaderTranslation& result, std::string& strError)
{
    result = SShaderTranslation();
    CPixelTranslator translator;
    std::istringstream lines(strText);
    std::string strLine;
    int nLine = 0;
    bool bVersionSeen = false;
    while (std::getline(lines, strLine)) {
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
        if (!bVersionSeen) {
            if (!ParseVersion(strOp, result.bPixel, result.nVersion)) {
                strError = "line " + std::to_string(nLine) + ": expected a version, got '" + strOp + "'";
                return false;
            }
            bVersionSeen = true;
            if (!result.bPixel)
                return true;
            continue;
        }
        if (!translator.Line(strOp, strRest, strError)) {
            strError = "line " + std::to_string(nLine) + ": " + strError;
            return false;
        }
    }
    if (!bVersionSeen) {
        strError = "empty shader";
        return false;
    }
    result.nSamplers = translator.m_nSamplers;
    result.nTexcoords = translator.m_nTexcoords;
    result.strGlsl = translator.Finish();
    return true;
}
