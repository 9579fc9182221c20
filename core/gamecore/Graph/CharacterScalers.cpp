/*
 * Turns scaler files into per-bone scale, rotation and offset lists and shares the results by file
 * name. GetCharacterScalers looks in the cache first; on a miss it either parses a text file into
 * templates and combines them with the slider positions, or reads a finished list from a binary
 * file. Each slider position is mapped to a value around the neutral point of its template, and
 * the bone lines weight that value. Sets are use-counted, but the count decides deletion only for
 * sets outside the cache; cached ones live until FreeAllCharacterScalers.
 */
#include "gamecore/Graph/CharacterScalers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/StrUtil.h"

namespace {

constexpr int MAX_LINE = 1023;
constexpr uint32_t SCALER_FILE_MAGIC = 0x0FF666FF;
constexpr int MAX_BONE_NAME = 519;
// Ranges narrower than this count as fixed, which keeps the divisions by a range width away from
// zero.
constexpr float RANGE_EPSILON = 0.0001f;

using CScalerCache = CSMap<CSStringA, const char*, CCharacterScalers*, CCharacterScalers*>;

CScalerCache& Cache()
{
    static CScalerCache s_cache(32);
    return s_cache;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

bool HasTextExtension(const char* szName)
{
    const char* pDot = szName ? std::strrchr(szName, '.') : nullptr;
    return pDot && StrCmpNoCaseA(pDot + 1, "txt") == 0;
}

// A float token ending at a blank, ']' or the end; false for an empty or unreadable token.
bool ReadFloatToken(const char*& p, float& fValue)
{
    p = SkipBlanks(p);
    char* pEnd = nullptr;
    // strtof sets errno on a range error but never clears it, so a stale value would reject a good
    // number.
    errno = 0;
    const float f = std::strtof(p, &pEnd);
    // The number must end its token: "1.5x" is refused, and so is "1L", because the L of a bone
    // line needs a blank before it.
    if (pEnd == p || errno == ERANGE || (*pEnd && !IsBlank(*pEnd) && *pEnd != ']'))
        return false;
    fValue = f;
    p = pEnd;
    return true;
}

// A bone line: name, then 3, 6 or 9 numbers, an optional 'L' after a group of three, nothing more.
bool ParseBoneLine(const char* p, SBoneScaler& line)
{
    const char* pName = p;
    while (*p && !IsBlank(*p))
        ++p;
    line.boneName.Assign(pName, static_cast<int>(p - pName));
    // Groups fill scale, rotation and offset in that order. Groups left out stay 0, which means no
    // influence: "arm 1 1 1 L" changes only the scale, inverted.
    float* apVectors[3] = {line.scale, line.rotation, line.offset};
    for (int nGroup = 0; nGroup < 3; ++nGroup) {
        for (int i = 0; i < 3; ++i) {
            if (!ReadFloatToken(p, apVectors[nGroup][i]))
                return false;
        }
        p = SkipBlanks(p);
        if (*p == 'L') {
            line.flag = 1;
            return !*SkipBlanks(p + 1);
        }
        if (!*p)
            return true;
    }
    return false;
}

// The range block "[f0 f1 f2 f3 f4 f5]" at p.
bool ParseRangeBlock(const char* p, float (&afValues)[6])
{
    ++p;
    for (float& fValue : afValues) {
        if (!ReadFloatToken(p, fValue))
            return false;
    }
    p = SkipBlanks(p);
    return *p == ']' && !*SkipBlanks(p + 1);
}

void CloseTemplate(SScalerTemplate* pTemplate, CSArray<SScalerTemplate*>& arrTemplates, const char* szFile, int nLine)
{
    if (!pTemplate)
        return;
    // An empty template is reported but still added, because slider positions are matched to
    // templates by index and dropping one would shift all that follow.
    if (pTemplate->lines.IsEmpty())
        REPORT_ERROR("Empty template [%s] found ! (Near line %s:%i)", pTemplate->name.GetText(), szFile, nLine);
    arrTemplates.Add(pTemplate);
}

float MapScalerPosition(int nKind, const SScalerTemplate& tmpl, float x)
{
    const float fMin = nKind == 0 ? tmpl.scaleMin : (nKind == 1 ? tmpl.rotationMin : tmpl.offsetMin);
    const float fMax = nKind == 0 ? tmpl.scaleMax : (nKind == 1 ? tmpl.rotationMax : tmpl.offsetMax);
    const float fNeutral = nKind == 0 ? 1.0f : 0.0f;
    if (std::fabs(fMax - fMin) < RANGE_EPSILON)
        return 0.0f;
    // The default position maps to the neutral value, and the rest is clamped to the range. With
    // the default scale range 0.33 to 3 the default position is about 0.251, so x = 1 gives 0.749
    // * 2.67 + 1 = 3 and x = 0 gives 0.33. Rotation from 0 to 360 uses the same position: x = 1
    // gives about 270, while x = 0 would give -90 and is clamped to 0.
    const float fValue = (x - GetScalerDefaultPosition(tmpl)) * (fMax - fMin) + fNeutral;
    return fValue < fMin ? fMin : (fValue > fMax ? fMax : fValue);
}

// "[low-high" as "[%d-%d" reads it, with numbers of any size (bounded by the caller).
bool ReadVariantRange(const char* pOpen, int64_t& nLow, int64_t& nHigh)
{
    char* pEnd = nullptr;
    // Signs belong to the numbers, so "[-3--1" reads as -3 and -1. What follows the second number
    // is not examined.
    nLow = std::strtoll(pOpen + 1, &pEnd, 10);
    if (pEnd == pOpen + 1 || *pEnd != '-')
        return false;
    const char* pSecond = pEnd + 1;
    nHigh = std::strtoll(pSecond, &pEnd, 10);
    // A number beyond 64 bits saturates: the caller's bound check refuses it as well.
    return pEnd != pSecond;
}

// The output records of a combining, found by bone name (case-sensitive) through an index, so that
// combining stays linear in the number of lines.
class CBoneRecords {
public:
    explicit CBoneRecords(CSArray<SBoneScaler>& arrOut) : m_arrOut(arrOut) { m_arrOut.RemoveAll(); }

    // The record of the bone, appended neutral (scale 1, flag 1) when it is not there yet.
    SBoneScaler& FindOrAdd(const CSStringA& strName)
    {
        // The current size is the index the new record gets from the Add below. Use the returned
        // reference before the next call, since adding a record may move the array.
        const auto [it, bAdded] = m_mapIndex.try_emplace(std::string(strName.GetText()), m_arrOut.GetSize());
        if (bAdded) {
            SBoneScaler bone;
            bone.boneName = strName;
            bone.scale[0] = bone.scale[1] = bone.scale[2] = 1.0f;
            bone.flag = 1;
            m_arrOut.Add(bone);
        }
        return m_arrOut[it->second];
    }

private:
    CSArray<SBoneScaler>& m_arrOut;
    std::unordered_map<std::string, int> m_mapIndex;
};

} // namespace

int ParseScalerTemplateFile(const char* szName, CSArray<SScalerTemplate*>& arrTemplates)
{
    // Old templates are freed before the file is opened, so a failed open leaves the array empty
    // rather than stale.
    FreeScalerTemplates(arrTemplates);
    CSWDFile file(szName, STREAM_READ);
    if (!file.IsOk())
        return 0;
    SScalerTemplate* pCurrent = nullptr;
    int nLine = 0;
    char szLine[MAX_LINE + 1];
    for (;;) {
        file.ReadLine(szLine, MAX_LINE + 1);
        const bool bMore = file.IsOk();
        // A last line without a line break can arrive together with the end of the file; it is
        // still processed, and the loop ends after it.
        if (!bMore && !szLine[0])
            break;
        size_t nLength = std::strlen(szLine);
        for (int i = 0; i < 2 && nLength > 0 && (szLine[nLength - 1] == '\r' || szLine[nLength - 1] == '\n'); ++i)
            szLine[--nLength] = 0;
        const char* p = SkipBlanks(szLine);
        // Comment marks count only in the first column, whereas blanks before a header or bone
        // line are skipped.
        if ((szLine[0] == '/' && szLine[1] == '/') || !*p) {
            if (!bMore)
                break;
            continue;
        }
        ++nLine;
        if (*p == '[') {
            CloseTemplate(pCurrent, arrTemplates, szName, nLine);
            pCurrent = new SScalerTemplate;
            const char* pClose = std::strchr(p + 1, ']');
            // Without a closing bracket the rest of the line becomes the name. The error is
            // reported, but the template still opens, so the bone lines below it keep their owner.
            const char* pNameEnd = pClose ? pClose : p + std::strlen(p);
            pCurrent->name.Assign(p + 1, static_cast<int>(pNameEnd - p - 1));
            p = pClose ? SkipBlanks(pClose + 1) : pNameEnd;
            float afRanges[6] = {};
            if (!pClose || (*p && (*p != '[' || !ParseRangeBlock(p, afRanges)))) {
                REPORT_ERROR("Syntax error at line %s:%i", szName, nLine);
            } else if (*p) {
                for (int i = 0; i < 6; i += 2) {
                    if (afRanges[i] > afRanges[i + 1])
                        REPORT_ERROR(nullptr);
                }
                // Reached only with a complete range block; a header without one, or with a
                // damaged one, keeps the defaults of SScalerTemplate.
                pCurrent->scaleMin = afRanges[0], pCurrent->scaleMax = afRanges[1];
                pCurrent->rotationMin = afRanges[2], pCurrent->rotationMax = afRanges[3];
                pCurrent->offsetMin = afRanges[4], pCurrent->offsetMax = afRanges[5];
            }
        } else {
            SBoneScaler line;
            // A bad line, or a bone line before the first header, is reported and skipped; parsing
            // goes on and the result is still 1.
            if (!pCurrent || !ParseBoneLine(p, line))
                REPORT_ERROR("Syntax error at line %s:%i", szName, nLine);
            else
                pCurrent->lines.Add(line);
        }
        if (!bMore)
            break;
    }
    // No header follows the last template, so it is handed over here.
    CloseTemplate(pCurrent, arrTemplates, szName, nLine);
    return 1;
}

void FreeScalerTemplates(CSArray<SScalerTemplate*>& arrTemplates)
{
    for (SScalerTemplate* pTemplate : arrTemplates)
        delete pTemplate;
    arrTemplates.RemoveAll();
}

// Expects the magic word, a record count, then per record a name length, the name, nine floats and
// the flag. Records read before a failure stay in the set.
int ReadBoneScalerFile(const char* szName, CCharacterScalers& set)
{
    CSArchiveOnStream archive(new CSWDFile(szName, STREAM_READ));
    uint32_t nMagic = 0;
    int32_t nCount = 0;
    if (!archive.IsOk() || !archive.ReadU32(nMagic) || nMagic != SCALER_FILE_MAGIC || !archive.ReadI32(nCount))
        return 0;
    if (nCount < 0 || nCount > 0x100000) {
        REPORT_ERROR("Bone scaler file %s claims %d records", szName, nCount);
        return 0;
    }
    for (int i = 0; i < nCount; ++i) {
        int32_t nLength = 0;
        if (!archive.ReadI32(nLength) || nLength < 0 || nLength > MAX_BONE_NAME) {
            REPORT_ERROR("Bone scaler file %s is damaged at record %d", szName, i);
            return 0;
        }
        SBoneScaler bone;
        char szBone[MAX_BONE_NAME + 1] = {};
        // A short read is remembered in bOk, which also stops the float reads below.
        bool bOk = archive.Read(szBone, nLength) == nLength;
        bone.boneName.Assign(szBone, nLength);
        for (float* pVector : {bone.scale, bone.rotation, bone.offset})
            for (int a = 0; a < 3; ++a)
                bOk = bOk && archive.ReadF32(pVector[a]);
        if (!bOk || !archive.ReadI32(bone.flag))
            return 0;
        set.bones.Add(bone);
    }
    return 1;
}

// The first range that is not fixed decides, in the order scale, rotation, offset; with all three
// fixed the position is 0. The clamp matters when neutral lies outside the range: scale 2 to 3
// gives -1, hence 0.
float GetScalerDefaultPosition(const SScalerTemplate& t)
{
    float p = 0.0f;
    if (std::fabs(t.scaleMax - t.scaleMin) > RANGE_EPSILON)
        p = (1.0f - t.scaleMin) / (t.scaleMax - t.scaleMin);
    else if (std::fabs(t.rotationMax - t.rotationMin) > RANGE_EPSILON)
        p = -t.rotationMin / (t.rotationMax - t.rotationMin);
    else if (std::fabs(t.offsetMax - t.offsetMin) > RANGE_EPSILON)
        p = -t.offsetMin / (t.offsetMax - t.offsetMin);
    return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}

float GetScalerValue(const CScalerValues* pValues, int nIndex, int nKind, const SScalerTemplate& tmpl)
{
    // A missing list or one that is too short falls back to the default position. nIndex must not
    // be negative.
    const float x = pValues && nIndex < pValues->GetSize() ? (*pValues)[nIndex] : GetScalerDefaultPosition(tmpl);
    return MapScalerPosition(nKind, tmpl, x);
}

void CombineScalerTemplates(CSArray<SBoneScaler>& arrOut, const CSArray<SScalerTemplate*>& arrTemplates,
                            const CScalerValues* pValues)
{
    CBoneRecords records(arrOut);
    for (int i = 0; i < arrTemplates.GetSize(); ++i) {
        const float r = GetScalerValue(pValues, i, 1, *arrTemplates[i]);
        for (const SBoneScaler& line : arrTemplates[i]->lines) {
            SBoneScaler& bone = records.FindOrAdd(line.boneName);
            // The line's influence weights the slider value: influence 0.5 at 90 adds 45, or -45
            // on an inverted line.
            for (int a = 0; a < 3; ++a)
                bone.rotation[a] += line.flag ? -line.rotation[a] * r : line.rotation[a] * r;
        }
    }
    // The rotation pass visited the same lines, so every bone already has its record and the later
    // passes add none.
    for (int i = 0; i < arrTemplates.GetSize(); ++i) {
        const float t = GetScalerValue(pValues, i, 2, *arrTemplates[i]);
        for (const SBoneScaler& line : arrTemplates[i]->lines) {
            SBoneScaler& bone = records.FindOrAdd(line.boneName);
            for (int a = 0; a < 3; ++a)
                bone.offset[a] += line.flag ? -line.offset[a] * t : line.offset[a] * t;
        }
    }
    for (int i = 0; i < arrTemplates.GetSize(); ++i) {
        const float s = GetScalerValue(pValues, i, 0, *arrTemplates[i]);
        for (const SBoneScaler& line : arrTemplates[i]->lines) {
            const float fFactor = line.flag ? 1.0f / s : s;
            SBoneScaler& bone = records.FindOrAdd(line.boneName);
            // The influence blends between no change and the full factor. At factor 2, influence 1
            // doubles the scale, 0.5 gives 1.5 and 0 leaves it alone; several templates on one
            // bone multiply.
            for (int a = 0; a < 3; ++a)
                bone.scale[a] *= line.scale[a] * fFactor + (1.0f - line.scale[a]);
        }
    }
}

CCharacterScalers::~CCharacterScalers()
{
    FreeScalerTemplates(templates);
}

// Rewrites bones in place, so everyone holding this set sees the new proportions.
void CCharacterScalers::Recombine(const CScalerValues* pValues)
{
    if (pValues && !templates.IsEmpty())
        CombineScalerTemplates(bones, templates, pValues);
}

CCharacterScalers* GetCharacterScalers(const char* szName, const CScalerValues* pValues, bool bKeepTemplates)
{
    CCharacterScalers* pSet = nullptr;
    // A hit ignores pValues and bKeepTemplates, so a set cached without templates stays without
    // them.
    if (Cache().Lookup(szName, pSet)) {
        ++pSet->useCount;
        return pSet;
    }
    pSet = new CCharacterScalers;
    pSet->name = szName;
    if (HasTextExtension(szName)) {
        if (ParseScalerTemplateFile(szName, pSet->templates)) {
            CombineScalerTemplates(pSet->bones, pSet->templates, pValues);
            if (!bKeepTemplates)
                FreeScalerTemplates(pSet->templates);
            // Combined for one caller's sliders, so it stays out of the cache, where others would
            // get it by name.
            if (pValues)
                return pSet;
        }
    } else {
        ReadBoneScalerFile(szName, *pSet);
    }
    // A file that could not be read is cached too, as it stands, so later requests do not try it
    // again.
    Cache()[pSet->name] = pSet;
    return pSet;
}

void ReleaseCharacterScalers(CCharacterScalers* pSet)
{
    if (!pSet || --pSet->useCount > 0)
        return;
    CCharacterScalers* pCached = nullptr;
    // The pointers are compared because a private set can share its name with a cached one. A
    // cached set at count 0 stays and can be taken up again.
    if (!Cache().Lookup(pSet->name.GetText(), pCached) || pCached != pSet)
        delete pSet;
}

int ReadScalerTemplateList(const char* szName, CScalerValues& arrDefaults, CSArray<CSStringA>& arrNames)
{
    arrDefaults.RemoveAll();
    arrNames.RemoveAll();
    CSArray<SScalerTemplate*> arrTemplates;
    // A failed parse leaves arrTemplates empty, so this return has nothing to free.
    if (!szName || !*szName || !HasTextExtension(szName) || !ParseScalerTemplateFile(szName, arrTemplates))
        return 0;
    arrDefaults.SetSize(arrTemplates.GetSize());
    arrNames.SetSize(arrTemplates.GetSize());
    for (int i = 0; i < arrTemplates.GetSize(); ++i) {
        arrDefaults[i] = GetScalerDefaultPosition(*arrTemplates[i]);
        arrNames[i] = arrTemplates[i]->name;
    }
    // The array holds plain pointers, so the templates must be deleted here, after their names
    // have been taken.
    FreeScalerTemplates(arrTemplates);
    return 1;
}

// "rock[2-5]b" with nRandom 7 gives 2 + 7 % 4 = 5, so "rock5b". A negative nRandom counts as 0, a
// reversed range gives its first number, and leading zeros are not kept. Without a readable group
// the pattern comes back unchanged.
CSStringA PickNameVariant(const char* szPattern, int nRandom)
{
    const char* pOpen = szPattern ? std::strrchr(szPattern, '[') : nullptr;
    const char* pClose = pOpen ? std::strchr(pOpen, ']') : nullptr;
    int64_t nLow = 0, nHigh = 0;
    if (!pClose || !ReadVariantRange(pOpen, nLow, nHigh))
        return CSStringA(szPattern);
    // Within 32 bits, the width and sum of the range cannot overflow the 64-bit arithmetic below.
    if (nLow < INT32_MIN || nLow > INT32_MAX || nHigh < INT32_MIN || nHigh > INT32_MAX) {
        REPORT_ERROR("Name variant range of %.200s does not fit 32 bits", szPattern);
        return CSStringA(szPattern);
    }
    // The range spans up to 2^32 numbers: counted in 64 bits.
    const int64_t nVariant = nHigh >= nLow ? nLow + (nRandom < 0 ? 0 : nRandom) % (nHigh - nLow + 1) : nLow;
    CSStringA strOut(szPattern, static_cast<int>(pOpen - szPattern));
    char szNumber[24];
    std::snprintf(szNumber, sizeof(szNumber), "%lld", static_cast<long long>(nVariant));
    strOut += szNumber;
    strOut += pClose + 1;
    return strOut;
}

// Use counts are not consulted: pointers to cached sets are invalid afterwards and must not be
// released. Private sets are not touched and still need their own release.
void FreeAllCharacterScalers()
{
    for (auto& entry : Cache())
        delete entry.value;
    Cache().RemoveAll();
}
