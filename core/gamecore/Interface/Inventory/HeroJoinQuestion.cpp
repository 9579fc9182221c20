/*
 * Words the join question and runs its yes/no box from opening to answer. Ask creates the answer
 * handle and the box, TakeAnswer polls the handle and drops both references once it holds a value,
 * and Close destroys the window before it drops them. The answer handle alone decides whether a
 * question is waiting, so the paths that end a question release it.
 */
#include "gamecore/Interface/Inventory/HeroJoinQuestion.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/Settings.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

bool IsSpecialArtefact(uint32_t nTemplateId)
{
    return IsClassIdOf(GetTemplateClassId(nTemplateId), CLASS_ID_SPECIAL_ARTEFACT);
}

CSStringW NameOf(uint32_t nTemplateId)
{
    CSStringW strName;
    GetTemplateDisplayName(nTemplateId, strName);
    return strName;
}

} // namespace

CSStringW JoinQuestionText(uint32_t nTemplateA, uint32_t nTemplateB)
{
    const CSStringW strA = NameOf(nTemplateA), strB = NameOf(nTemplateB);
    const bool bArtefactA = IsSpecialArtefact(nTemplateA), bArtefactB = IsSpecialArtefact(nTemplateB);
    const char* szKey = bArtefactA || bArtefactB ? "translateJoinSpecialArtefactEquipmentQuestion"
                                                 : "translateJoinEquipmentsQuestion";
    // B is named first unless A alone is a special artefact. An artefact A with a plain B gives A,
    // B; two artefacts, or none, give B, A.
    const bool bAFirst = bArtefactA && !bArtefactB;
    const CSStringW& strFirst = bAFirst ? strA : strB;
    const CSStringW& strSecond = bAFirst ? strB : strA;
    return TranslateFormat(szKey, {SFormatArg::TextW(strFirst.GetText()), SFormatArg::TextW(strSecond.GetText())});
}

bool CHeroJoinQuestion::Ask(uint32_t nTemplateA, uint32_t nTemplateB)
{
    Close();
    // The player's "join items when equipping" option joins without asking.
    if (GetCurrentSettings().m_nAutoJoinEquipment || nTemplateA == 0 || nTemplateB == 0)
        return false;
    m_pAnswer = NewMessageBoxAnswer();
    // A game in progress pauses while the box asks.
    const int nFlags = MB_SET_YES_NO | (GetSession().m_nGameKind != GAME_KIND_NONE ? MB_PAUSE_GAME : 0);
    auto* pBox = new CJoinItemsMessageBoxDialog;
    if (!ShowMessageBox(JoinQuestionText(nTemplateA, nTemplateB), nFlags, m_pAnswer.Get(), 0, pBox)) {
        // Without a box no answer can come; a handle kept here would leave IsWaiting true.
        m_pAnswer.Release();
        return false;
    }
    m_pBox.Share(pBox);
    return true;
}

int CHeroJoinQuestion::TakeAnswer()
{
    if (!m_pAnswer.Get() || m_pAnswer->Get() == MESSAGE_BOX_NO_ANSWER)
        return MESSAGE_BOX_NO_ANSWER;
    const int nAnswer = m_pAnswer->Take();
    m_pAnswer.Release();
    m_pBox.Release();
    return nAnswer;
}

void CHeroJoinQuestion::Close()
{
    // TakeAnswer has already released an answered box, so this meets a box whose answer was not
    // taken.
    if (m_pBox.Get())
        m_pBox->DestroyWindow();
    m_pBox.Release();
    m_pAnswer.Release();
}
