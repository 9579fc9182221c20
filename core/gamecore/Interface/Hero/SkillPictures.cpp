/*
 * Turns a numbered picture name into a pattern and fills the pattern with other numbers, then
 * probes the resulting names through the caller's existence test.
 */
#include "gamecore/Interface/Hero/SkillPictures.h"

#include "gamecore/Interface/Items/ItemTemplate.h"

#include <string>

CSStringA NumberedPicturePattern(const CSStringA& strName)
{
    const std::string strText = strName.GetText() ? strName.GetText() : "";
    const size_t nDot = strText.rfind('.');
    const size_t nEnd = nDot == std::string::npos ? strText.size() : nDot;
    // For "SkillLevel12.dds" the walk back from the dot passes "2" and "1", which gives
    // "SkillLevel%d.dds".
    size_t nStart = nEnd;
    while (nStart > 0 && strText[nStart - 1] >= '0' && strText[nStart - 1] <= '9')
        --nStart;
    if (nStart == nEnd)
        return CSStringA();
    return CSStringA((strText.substr(0, nStart) + "%d" + strText.substr(nEnd)).c_str());
}

CSStringA NumberedPicture(const CSStringA& strPattern, int nNumber)
{
    std::string strText = strPattern.GetText() ? strPattern.GetText() : "";
    const size_t nAt = strText.find("%d");
    if (nAt == std::string::npos)
        return strPattern;
    // Plain text replacement, not a printf call, so other percent signs in the name stay as they
    // are.
    strText.replace(nAt, 2, nNumber < 0 ? std::string("X") : std::to_string(nNumber));
    return CSStringA(strText.c_str());
}

CSStringA TemplateStatePicture(const CItemTemplate* pTemplate, int nState)
{
    return pTemplate ? pTemplate->GetStatePictureName(static_cast<uint16_t>(nState)) : CSStringA();
}

CSStringA ChooseLevelPicture(const CSStringA& strPattern, int nLevel, bool bAlternative, const PictureExists& fnExists)
{
    if (strPattern.IsEmpty())
        return CSStringA();
    if (bAlternative) {
        const CSStringA strAlternative = NumberedPicture(strPattern, -1);
        if (fnExists(strAlternative.GetText()))
            return strAlternative;
    }
    // Level 3 with files 0 and 2 present tries 3, then returns 2; a negative level tries nothing.
    for (int n = nLevel; n >= 0; --n) {
        const CSStringA strName = NumberedPicture(strPattern, n);
        if (fnExists(strName.GetText()))
            return strName;
    }
    return CSStringA();
}
