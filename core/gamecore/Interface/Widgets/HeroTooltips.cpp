/*
 * Makes or updates the text tool-tips of dialog items from translation keys. Both public functions
 * take their text from KeyTipText, so a tip reads the same whether it is new or reused.
 */
#include "gamecore/Interface/Widgets/HeroTooltips.h"

#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

CSStringW KeyTipText(const char* szKey)
{
    // Doubling happens after translation, so ampersands that the translated text brings in are
    // covered too: "Save & Quit" becomes "Save && Quit".
    return TranslateText(szKey).Replace(u"&", u"&&");
}

} // namespace

CRef<CToolTipCtrlEx> CreateKeyTooltip(CSDialogItem& item, const char* szKey, int nSide)
{
    const CSStringW strText = KeyTipText(szKey);
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    if (!pTip->Create(strText, item.GetRect(), nSide, 0, nullptr, &item))
        return {};
    return pTip;
}

void SetKeyTooltip(CSDialogItem& item, const char* szKey, int nSide)
{
    // The cast gives null both for no tip and for a tip of another class, and either leads to a
    // new one. A reused tip keeps its side, as nSide counts for a new tip alone.
    if (auto* pTip = dynamic_cast<CToolTipCtrlEx*>(item.GetToolTip()))
        pTip->SetText(KeyTipText(szKey));
    else
        CreateKeyTooltip(item, szKey, nSide);
}
