/*
 * Builds a tooltip for a dialog item from a translated text key and returns an empty reference
 * when creation fails.
 */
#include "gamecore/Interface/Hero/HeroTooltips.h"

#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Session/TranslateFormat.h"

CRef<CToolTipCtrlEx> CreateKeyTooltip(CSDialogItem& item, const char* szKey, int nSide)
{
    // A text such as "A & B" goes on as "A && B".
    const CSStringW strText = TranslateText(szKey).Replace(u"&", u"&&");
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    if (!pTip->Create(strText, item.GetRect(), nSide, 0, nullptr, &item))
        return {};
    return pTip;
}
