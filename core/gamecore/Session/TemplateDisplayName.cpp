/*
 * Builds a translation key from the template's name, with the group's first template as fallback,
 * and looks up its text.
 */
#include "gamecore/Session/TemplateDisplayName.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

bool TranslateTemplateName(uint32_t nTemplateId, CSStringW& strText)
{
    strText = CSStringW();
    const CUpdateInfo* pInfo = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    if (!pInfo)
        return false;
    CSStringA strKey = "translate" + pInfo->GetName();
    // Clearing the low 16 bits gives the group's first id: 0x00020005 leads to 0x00020000.
    const uint32_t nFirstOfGroup = nTemplateId & 0xFFFF0000u;
    const CUpdateInfo* pFirst = nFirstOfGroup != nTemplateId ? GetUpdateInfo(nFirstOfGroup) : nullptr;
    // The group's key replaces the template's own only when it has text.
    if (pFirst && !CTranslator::HasText(strKey.GetText()) && CTranslator::HasText(("translate" + pFirst->GetName()).GetText()))
        strKey = "translate" + pFirst->GetName();
    return TranslateHook(strText, strKey.GetText());
}
