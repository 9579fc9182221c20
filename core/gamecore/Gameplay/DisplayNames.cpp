/*
 * Turns template ids and stored names into shown text by way of translate keys. GetTemplateNameKey
 * chooses the key, the two template functions translate it with different fallbacks, and
 * GetDisplayName tries an object's possible names in a fixed order.
 */
#include "gamecore/Gameplay/DisplayNames.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

// The low 16 bits are the index in the group: 0x00050003 has 0x00050000 as its group's first
// template.
constexpr uint32_t TEMPLATE_INDEX_MASK = 0xFFFFu;
constexpr int32_t NPC_NAME_LONG_FORM = 999;

bool StartsWithTranslate(const CSStringW& strName)
{
    return strName.GetView().starts_with(u"translate");
}

} // namespace

CSStringA GetTemplateNameKey(uint32_t nTemplateId)
{
    const CUpdateInfo* pTemplate = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    if (!pTemplate)
        return CSStringA();
    const CSStringA strKey = "translate" + pTemplate->GetName();
    // Index 0 is already the group's first template, so there is nothing further to fall back on.
    if ((nTemplateId & TEMPLATE_INDEX_MASK) == 0 || CTranslator::HasText(strKey.GetText()))
        return strKey;
    const CUpdateInfo* pFirst = GetUpdateInfo(nTemplateId & ~TEMPLATE_INDEX_MASK);
    if (!pFirst)
        return strKey;
    const CSStringA strFirstKey = "translate" + pFirst->GetName();
    return CTranslator::HasText(strFirstKey.GetText()) ? strFirstKey : strKey;
}

void GetTemplateDisplayName(uint32_t nTemplateId, CSStringW& strText)
{
    const CSStringA strKey = GetTemplateNameKey(nTemplateId);
    // Cleared first, so an unknown id leaves an empty text and not the caller's old one.
    strText = CSStringW();
    if (!strKey.IsEmpty())
        TranslateHook(strText, strKey.GetText());
}

CSStringW GetTemplateNameOrOwn(uint32_t nTemplateId)
{
    const CUpdateInfo* pTemplate = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    if (!pTemplate)
        return CSStringW();
    CSStringW strText;
    if (!TranslateHook(strText, GetTemplateNameKey(nTemplateId).GetText()))
        strText = CSStringW::FromAnsi(pTemplate->GetName().GetText());
    return strText;
}

CSStringW GetNameOrTranslation(const CSStringW& strName)
{
    // Only the prefix is tested, and case counts: "Translate..." is returned as it stands.
    if (!StartsWithTranslate(strName))
        return strName;
    CSStringW strText;
    TranslateHook(strText, CSStringA::FromWide(strName.GetText()).GetText());
    return strText;
}

void GetDisplayName(const SDisplayNameSource& source, CSStringW& strText)
{
    // Each of the first three sources settles the name once it is set; only the NPC step can fall
    // through to the object's own template.
    if (!source.m_strCustomName.IsEmpty()) {
        strText = GetNameOrTranslation(source.m_strCustomName);
        return;
    }
    if (!source.m_strFormulaName.IsEmpty()) {
        strText = GetNameOrTranslation(source.m_strFormulaName);
        return;
    }
    if (source.m_nNamedTemplate) {
        GetTemplateDisplayName(source.m_nNamedTemplate, strText);
        return;
    }
    if (source.m_nNpcNumber >= 0) {
        const char* szFormat = source.m_nNpcNumber > NPC_NAME_LONG_FORM ? "translateNPCName%d" : "translateNPC_%d";
        // The lookup uses the pattern with "%d" still in it, so one language entry serves a whole
        // range of numbers. 999 takes "translateNPC_%d", 1000 takes "translateNPCName%d".
        if (CTranslator::HasText(szFormat)) {
            strText = TranslateFormat(szFormat, SFormatArg::Int32(source.m_nNpcNumber));
            return;
        }
    }
    GetTemplateDisplayName(source.m_nTemplateId, strText);
}

void GetObjectDisplayName(const CStoreable& object, CSStringW& strText)
{
    SDisplayNameSource source;
    source.m_nTemplateId = object.GetParamsId();
    GetDisplayName(source, strText);
}
