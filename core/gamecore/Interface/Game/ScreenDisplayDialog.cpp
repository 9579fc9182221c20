#include "gamecore/Interface/Game/ScreenDisplayDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Game/HudPanels.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextWrap.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr int TEMPLATE_SCREEN_TEXT = 29;
constexpr int TEMPLATE_HUD_TEXT = 38;
constexpr uint32_t STYLE_TEXT_LINE = 0x90800001;
// Message lines and status texts show from the moment they are made; they are plain statics, not
// mouse-active, so the pointer and the keys pass them by to the world.
constexpr uint32_t STYLE_STATUS_TEXT = 0x05000000 | WS_VISIBLE;
constexpr uint32_t STYLE_MESSAGE_LINE = STYLE_STATUS_TEXT;
// The pause text stands centred over the middle half of the screen.
constexpr uint32_t STYLE_PAUSE_STATUS = 0x45000000 | WS_VISIBLE | SS_CENTER;
constexpr int MESSAGE_DESTROY = 2;
constexpr int LINE_ITEMS[] = {SCREEN_ITEM_LINE1, SCREEN_ITEM_LINE2, SCREEN_ITEM_LINE3};

CItemTemplate* ScreenTextTemplate()
{
    CItemTemplate* pTemplate = GetInterfaceTemplate(TEMPLATE_SCREEN_TEXT);
    return pTemplate ? pTemplate : GetInterfaceTemplate(TEMPLATE_STATIC);
}

// A status text stands where the screen's pixels put it: a control made from a rectangle takes it in
// interface units, which away from 1024 pixels across moved it off its place (at 800 x 600 the pause
// text stood left of the middle), so it is put on its pixels once made.
void CreateStatusText(uint32_t nStyle, const SInterfaceRect& rcPixels, CSDialog* pParent, int nId)
{
    auto* pItem = new CSStatic;
    if (!pItem->Create(nStyle, CSStringW(), rcPixels, pParent, nId, ScreenTextTemplate()))
        delete pItem;
    else
        pItem->SetRect(rcPixels, 1);
}

int RoundScaled(float fValue)
{
    return int(std::lround(fValue));
}

void SetTop(CInterfaceItem& item, int y)
{
    const SInterfaceRect& rc = item.GetRect();
    item.SetRect({rc.left, y, rc.right, y + rc.Height()}, 1);
}

// The share (in tenths of the screen's height) each of the game camera's letterbox bars covers; 0 without.
float LetterboxFraction()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera && pCamera->m_bLetterbox ? std::max(pCamera->m_fLetterboxSize, 0.0f) : 0.0f;
}

// Width of centred conversation text in interface units on a full safe area (724 unless the console sets
// another).
int ConversationTextUnits()
{
    return PresentationVars().ScreenDisplayLayoutValue;
}

void SetBottom(CInterfaceItem& item, int y)
{
    const SInterfaceRect& rc = item.GetRect();
    item.SetRect({rc.left, y - rc.Height(), rc.right, y}, 1);
}

} // namespace

CSStringW ScreenItemText(const CSStringW& strText, int nWidthUnits)
{
    if (strText.Find(u"<t") >= 0)
        return strText;
    if (!strText.IsEmpty() && strText.Find(u"<p/>") < 0) {
        char szPrefix[64];
        std::snprintf(szPrefix, sizeof(szPrefix), "<d=%d><pl,f=0,r=0,i=0>", nWidthUnits);
        return CSStringW::FromAnsi(szPrefix) + strText;
    }
    return strText.Replace(u"\n", u"<br>");
}

CSStringW WrapScreenMessage(const CSStringW& strText)
{
    const int nMaxWidth = GetInterfaceScreenRect().Width() * 2 / 3;
    CInterfaceFont* pFont = GetItemFont(ScreenTextTemplate(), 0);
    // Without a screen or a font (no interface set loaded) there is nothing to measure by.
    if (nMaxWidth <= 0 || !pFont)
        return strText;
    CSArray<CSStringW> arrLines;
    WrapTextLines(&strText, nMaxWidth, pFont, arrLines);
    CSStringW strOut;
    for (int i = 0; i < arrLines.GetSize(); ++i)
        strOut = i == 0 ? arrLines[i] : strOut + u"\n" + arrLines[i];
    return strOut;
}

void CScreenDisplayDialog::RefreshHud(const SHudValues& values)
{
    if (m_bShownOnce && m_shown == values)
        return;
    m_shown = values;
    m_bShownOnce = true;
    UpdateHudBars(*this, values);
}

int CScreenDisplayDialog::GetLineHeight() const
{
    const CInterfaceFont* pFont = GetItemFont(ScreenTextTemplate(), 0);
    const int nHeight = pFont ? pFont->GetLineHeight() : 0;
    return nHeight > 0 ? nHeight : 1;
}

namespace {

// The width or height on the screen of a dialog as its template places it; 0 without the template.
int TemplateWidth(int nTemplate)
{
    const CDialogResource* pTemplate = FindDialogTemplate(nTemplate);
    return pTemplate ? ScaleToScreenX(pTemplate->rect.Width()) : 0;
}

int TemplateHeight(int nTemplate)
{
    const CDialogResource* pTemplate = FindDialogTemplate(nTemplate);
    return pTemplate ? ScaleToScreenY(pTemplate->rect.Height()) : 0;
}

} // namespace

void CScreenDisplayDialog::CreateTextItems()
{
    const SInterfaceRect rcSafe = ComputeSafeArea();
    const int nWidth = GetInterfaceScreenRect().Width();
    const int nLine = GetLineHeight();
    const int nSafeWidth = rcSafe.Width();
    m_nConversationWidth =
        nWidth > 0 ? RoundScaled(float(ConversationTextUnits() * nSafeWidth / nWidth) * GetInterfaceScaleX()) : 0;
    // The lines keep clear of the round map in the top-right corner, the third of the command bar along
    // the bottom; a still world has neither and centres its lines on the conversation's width.
    if (GetSession().m_nGameKind == GAME_KIND_STILL)
        m_nTextMargin = (nWidth - m_nConversationWidth) / 2;
    else
        m_nTextMargin = rcSafe.left + RoundScaled(20 * GetInterfaceScaleX()) + TemplateWidth(MAP_DIALOG_TEMPLATE);
    m_nLine3Bottom = IsInterfacePadInUse() ? nLine : std::max(nLine, TemplateHeight(COMMAND_BAR_TEMPLATE));
    int y = rcSafe.top;
    for (const int nId : {SCREEN_ITEM_HUD_TEXT, SCREEN_ITEM_LINE1, SCREEN_ITEM_LINE2, SCREEN_ITEM_LINE3}) {
        CItemTemplate* pTemplate =
            nId == SCREEN_ITEM_HUD_TEXT ? GetInterfaceTemplate(TEMPLATE_HUD_TEXT) : GetInterfaceTemplate(TEMPLATE_SCREEN_TEXT);
        auto* pItem = new CStaticEx;
        if (!pItem->Create(pTemplate ? pTemplate : ScreenTextTemplate(), nId, STYLE_TEXT_LINE, CSStringW(),
                           {m_nTextMargin, y, nWidth - m_nTextMargin, y + nLine}, this)) {
            delete pItem;
            continue;
        }
        pItem->SetStateBits(STATIC_MOUSE_ACTIVE, 1);
        y += nLine;
    }
    if (auto* pHud = dynamic_cast<CSDialogItem*>(GetDlgItem(SCREEN_ITEM_HUD_TEXT)))
        pHud->ShowWindow(0);
    LayoutTexts();
}

int CScreenDisplayDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == MESSAGE_DESTROY && m_pPauseDialog) {
        if (m_pPauseDialog->IsCreated())
            m_pPauseDialog->DestroyWindow();
        m_pPauseDialog.Release();
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CScreenDisplayDialog::CreateStatusItems()
{
    const SInterfaceRect rcSafe = ComputeSafeArea();
    const int nWidth = GetInterfaceScreenRect().Width();
    const int nLine = GetLineHeight();
    // The sub-dialog takes the display's own look: the plain dialog panel would draw its frame's corners
    // at the empty rectangle's place, a small square in the top left corner of the screen.
    CRef<CScreenDisplayPauseDialog> pPause(new CScreenDisplayPauseDialog);
    if (pPause->Create({0, 0, 0, 0}, WS_VISIBLE, GetTemplate()) && pPause->OpenDialog(AcceptOpeningAndTyping, 0, 0, 0)) {
        const SInterfaceRect rcItem = {nWidth / 4, rcSafe.top, nWidth * 3 / 4, rcSafe.top + nLine};
        CreateStatusText(STYLE_PAUSE_STATUS, rcItem, pPause.Get(), SCREEN_ITEM_STATUS);
        m_pPauseDialog = pPause;
    }
    for (int i = 1; i < SCREEN_STATUS_ITEMS; ++i) {
        const int nLeft = rcSafe.left + (i - 1) * nWidth / 8;
        const SInterfaceRect rcItem = {nLeft, rcSafe.top, nLeft + nWidth / 8, rcSafe.top + nLine};
        CreateStatusText(STYLE_STATUS_TEXT, rcItem, this, SCREEN_ITEM_STATUS + i);
    }
}

CInterfaceItem* CScreenDisplayDialog::GetStatusItem(int nIndex)
{
    if (nIndex == 0 && m_pPauseDialog)
        if (CInterfaceItem* pItem = m_pPauseDialog->GetDlgItem(SCREEN_ITEM_STATUS))
            return pItem;
    return nIndex >= 0 && nIndex < SCREEN_STATUS_ITEMS ? GetDlgItem(SCREEN_ITEM_STATUS + nIndex) : nullptr;
}

void CScreenDisplayDialog::ShowStatusText(int nIndex, const CSStringW& strText)
{
    auto* pItem = dynamic_cast<CSDialogItem*>(GetStatusItem(nIndex));
    if (!pItem || m_arrStatusTexts[nIndex] == strText)
        return;
    m_arrStatusTexts[nIndex] = strText;
    pItem->SetControlText(strText);
}

CScreenDisplayDialog::SFade* CScreenDisplayDialog::FadeOf(int nId)
{
    const auto it = std::find(std::begin(LINE_ITEMS), std::end(LINE_ITEMS), nId);
    return it == std::end(LINE_ITEMS) ? nullptr : &m_arrFades[it - std::begin(LINE_ITEMS)];
}

int CScreenDisplayDialog::SetItemText(int nId, const CSStringW& strText, bool bFade, uint32_t nNow)
{
    auto* pItem = dynamic_cast<CStaticEx*>(GetDlgItem(nId));
    if (!pItem || nId < SCREEN_ITEM_LINE1 || nId > SCREEN_ITEM_HUD_TEXT)
        return 0;
    CSStringW& strLast = m_arrTexts[nId - SCREEN_ITEM_LINE1];
    SFade* pFade = FadeOf(nId);
    const bool bPending = pFade && (pFade->bIn || pFade->bOut);
    if (strLast == strText && !bPending)
        return 0;
    strLast = strText;
    if (pFade)
        *pFade = SFade();
    const bool bShowing = !pItem->GetControlText().IsEmpty();
    if (pFade && bFade && bShowing && strText.IsEmpty()) {
        // The old text stays until its fade-out ends.
        *pFade = {false, true, nNow};
        LayoutTexts();
        return pItem->GetTextHeight();
    }
    const SInterfaceRect& rc = pItem->GetRect();
    const int nWidthUnits = RoundScaled(float(rc.Width()) / GetInterfaceScaleX());
    pItem->SetControlText(ScreenItemText(strText, nWidthUnits));
    pItem->UpdateLook();
    const int nHeight = std::max(pItem->GetTextHeight(), GetLineHeight());
    const SInterfaceRect& rcNow = pItem->GetRect();
    pItem->SetRect({rcNow.left, rcNow.bottom - nHeight - RoundScaled(2 * GetInterfaceScaleY()), rcNow.right, rcNow.bottom}, 1);
    if (pFade && bFade && !bShowing && !strText.IsEmpty()) {
        pItem->SetAlpha(0);
        *pFade = {true, false, nNow};
    } else {
        pItem->SetAlpha(255);
    }
    LayoutTexts();
    return pItem->GetTextHeight();
}

void CScreenDisplayDialog::ShowLines(const CScreenDisplayLines& lines, uint32_t nNow)
{
    for (const int nId : LINE_ITEMS)
        if (lines.GetShown(nId) != m_arrTexts[nId - SCREEN_ITEM_LINE1])
            SetItemText(nId, lines.GetShown(nId), lines.FadesShown(nId), nNow);
}

void CScreenDisplayDialog::SetHudText(const CSStringW& strText, uint32_t nNow)
{
    auto* pItem = dynamic_cast<CSDialogItem*>(GetDlgItem(SCREEN_ITEM_HUD_TEXT));
    if (!pItem)
        return;
    pItem->ShowWindow(!strText.IsEmpty());
    SetItemText(SCREEN_ITEM_HUD_TEXT, strText, false, nNow);
}

void CScreenDisplayDialog::RunFade(int nId, uint32_t nNow)
{
    SFade& fade = *FadeOf(nId);
    auto* pItem = dynamic_cast<CStaticEx*>(GetDlgItem(nId));
    if (!pItem || (!fade.bIn && !fade.bOut))
        return;
    const int nDuration = FadeDuration(nId);
    const int nElapsed = int(nNow - fade.nStart);
    if (nElapsed < nDuration) {
        const int nPart = nElapsed * 255 / nDuration;
        pItem->SetAlpha(fade.bIn ? nPart : 255 - nPart);
        return;
    }
    if (fade.bIn) {
        pItem->SetAlpha(255);
        fade.bIn = false;
        return;
    }
    fade.bOut = false;
    pItem->SetControlText(CSStringW());
    pItem->SetAlpha(0);
}

void CScreenDisplayDialog::Tick(uint32_t nNow)
{
    for (const int nId : LINE_ITEMS)
        RunFade(nId, nNow);
    LayoutTexts();
}

int CScreenDisplayDialog::TextsTop()
{
    CInterfaceItem* pStatus = m_pPauseDialog ? m_pPauseDialog->GetDlgItem(SCREEN_ITEM_STATUS) : nullptr;
    if (!pStatus)
        pStatus = GetDlgItem(SCREEN_ITEM_STATUS);
    int y = pStatus ? pStatus->GetRect().bottom : 0;
    // The mouse's target group lies at the top of the screen; the pad's sits in the bottom-left corner.
    if (!IsInterfacePadInUse()) {
        CInterfaceItem* pTarget = GetDlgItem(HUD_TARGET_FRAME);
        y = std::max(y, (pTarget ? pTarget->GetRect().bottom : 0) + ScaleToScreenY(5));
    }
    return y + GetLineHeight() / 2;
}

void CScreenDisplayDialog::PlaceHudTextOverPadTarget(CInterfaceItem& hudText)
{
    const SInterfaceRect rcSafe = ComputeSafeArea();
    const int nHalfLine = GetLineHeight() / 2;
    CInterfaceItem* pTarget = GetDlgItem(HUD_TARGET_FRAME);
    SetBottom(hudText, (pTarget ? pTarget->GetRect().top : rcSafe.bottom) - ScaleToScreenY(5) - nHalfLine);
    const SInterfaceRect& rc = hudText.GetRect();
    const int nCentre = pTarget && pTarget->IsVisible() ? (pTarget->GetRect().left + pTarget->GetRect().right) / 2
                                                        : rcSafe.left;
    const int nLeft = std::max(nCentre - rc.Width() / 2, rcSafe.left + nHalfLine);
    hudText.SetRect({nLeft, rc.top, nLeft + rc.Width(), rc.bottom}, 1);
}

void CScreenDisplayDialog::LayoutTexts()
{
    const SInterfaceRect rcSafe = ComputeSafeArea();
    const int nLine = GetLineHeight();
    int y = TextsTop();
    if (auto* pHudText = dynamic_cast<CStaticEx*>(GetDlgItem(SCREEN_ITEM_HUD_TEXT))) {
        if (IsInterfacePadInUse()) {
            // With a pad the line about the target sits over the target's bars.
            PlaceHudTextOverPadTarget(*pHudText);
            y += nLine;
        } else {
            SetTop(*pHudText, y);
            if (!pHudText->GetControlText().IsEmpty() && pHudText->IsVisible())
                y += nLine / 2 + pHudText->GetRect().Height();
        }
    }
    // The camera's letterbox bars cover a share of the screen at the top and at the bottom.
    const int nScreenHeight = GetInterfaceScreenRect().Height();
    const int nBar = int(float(nScreenHeight) * LetterboxFraction() * 0.1f);
    y = std::max(y, nBar);
    if (auto* pLine1 = dynamic_cast<CStaticEx*>(GetDlgItem(SCREEN_ITEM_LINE1))) {
        SetTop(*pLine1, y);
        if (!pLine1->GetControlText().IsEmpty() && pLine1->IsVisible())
            y += nLine / 2 + pLine1->GetRect().Height();
    }
    if (CInterfaceItem* pLine2 = GetDlgItem(SCREEN_ITEM_LINE2))
        SetTop(*pLine2, y);
    if (CInterfaceItem* pLine3 = GetDlgItem(SCREEN_ITEM_LINE3))
        SetBottom(*pLine3, std::min(rcSafe.bottom - m_nLine3Bottom - nLine, nScreenHeight - nBar));
    m_conversation.Layout(*this, ConversationLayout());
}

int CScreenDisplayDialog::GetTextBottomLimit()
{
    int nBottom = ComputeSafeArea().bottom;
    // The mouse's command bar lies along the bottom; the pad's ring sits below the hero's panels.
    CCommandsDialog* pBar = IsInterfacePadInUse() ? nullptr : GetCommandBar();
    if (pBar && pBar->IsVisible())
        nBottom = std::min(nBottom, pBar->GetRect().top);
    auto* pLine3 = dynamic_cast<CStaticEx*>(GetDlgItem(SCREEN_ITEM_LINE3));
    if (pLine3 && pLine3->IsVisible() && !pLine3->GetControlText().IsEmpty())
        nBottom = std::min(nBottom, pLine3->GetRect().top);
    return nBottom - RoundScaled(GetInterfaceScaleY() * 40);
}

SConversationLayout CScreenDisplayDialog::ConversationLayout()
{
    return {m_nTextMargin, m_nConversationWidth, GetTextBottomLimit()};
}

void CScreenDisplayDialog::ShowConversationLines(const CSArray<CSStringW>& arrLines, bool bChoice, int32_t* pDuration,
                                                 bool bHasDuration, int nBottom, bool bCentreSingleLine)
{
    m_conversation.Show(*this, ConversationLayout(), arrLines, bChoice, pDuration, bHasDuration, nBottom,
                        bCentreSingleLine);
}

void CScreenDisplayDialog::ShowConversationText(const CSStringW& strText, int nBottom)
{
    m_conversation.ShowText(*this, ConversationLayout(), strText, nBottom);
}

int CScreenDisplayDialog::AdvanceDialogTextParts(int nElapsed)
{
    const int nShown = m_conversation.GetTextPart();
    const int nPart = m_conversation.AdvanceTextParts(*this, nElapsed);
    if (nPart != nShown)
        LayoutTexts();
    return nPart;
}

int CScreenDisplayDialog::HitTest(int x, int y, int nFlag)
{
    return m_conversation.HitTestAnswers(*this, x, y, nFlag) ? 1 : 0;
}

CInterfaceItem* CScreenDisplayDialog::ChildFromPoint(int x, int y, int nFlag)
{
    return m_conversation.HitTestAnswers(*this, x, y, nFlag);
}

int CScreenDisplayDialog::OnLButtonUp(int x, int y, uint32_t)
{
    const auto* pAnswer = dynamic_cast<CSDialogItem*>(m_conversation.HitTestAnswers(*this, x, y, 0));
    if (!pAnswer)
        return 0;
    EndOfDialog(pAnswer->GetId() - SCREEN_FIRST_ANSWER_ID);
    return 1;
}

int CScreenDisplayDialog::NextMessageId() const
{
    int nId = SCREEN_FIRST_MESSAGE_ID;
    for (const CInterfaceItem* pItem : m_arrMessages)
        nId = std::max(nId, static_cast<const CSDialogItem*>(pItem)->GetId() + 1);
    return nId;
}

void CScreenDisplayDialog::RemoveOldestMessage()
{
    static_cast<CSDialogItem*>(m_arrMessages.front())->DestroyWindow();
    m_arrMessages.erase(m_arrMessages.begin());
    m_arrMessageTexts.erase(m_arrMessageTexts.begin());
}

void CScreenDisplayDialog::ShowMessages(const std::vector<CSStringW>& arrLines)
{
    // The records only lose lines at the front and gain them at the back.
    while (!m_arrMessageTexts.empty() &&
           (m_arrMessageTexts.size() > arrLines.size() ||
            !std::equal(m_arrMessageTexts.begin(), m_arrMessageTexts.end(), arrLines.begin())))
        RemoveOldestMessage();
    const SInterfaceRect rcSafe = ComputeSafeArea();
    for (size_t i = m_arrMessageTexts.size(); i < arrLines.size(); ++i) {
        auto* pLine = new CSStatic;
        if (!pLine->Create(STYLE_MESSAGE_LINE, arrLines[i], {rcSafe.left, 0, rcSafe.right, GetLineHeight()}, this,
                           NextMessageId(), ScreenTextTemplate())) {
            delete pLine;
            break;
        }
        pLine->SetStateBits(STATIC_NO_PREFIX, 1);
        m_arrMessages.push_back(pLine);
        m_arrMessageTexts.push_back(arrLines[i]);
    }
    PlaceMessages();
}

void CScreenDisplayDialog::PlaceMessages()
{
    int nTop = 0;
    // The message list starts below the HUD's buttons, the first one present counting.
    for (const int nId : HUD_RIGHT_BUTTONS)
        if (CInterfaceItem* pAnchor = GetDlgItem(nId)) {
            nTop = pAnchor->GetRect().bottom;
            break;
        }
    const SInterfaceRect rcSafe = ComputeSafeArea();
    const int nLine = GetLineHeight();
    // The pad's command bar hangs from the hero's bars down the left edge the lines start at: the list's
    // oldest place, two lines below its top, is right below the bar, so no line runs over its slots and
    // the newest stays above the line about the target in the bottom-left corner.
    if (CCommandsDialog* pBar = GetCommandBar(); pBar && pBar->IsVisible() && IsInterfacePadInUse())
        nTop = std::max(nTop, pBar->GetRect().bottom - 2 * nLine);
    // The newest line sits one line below the list's oldest place.
    int y = nTop + nLine * (PresentationVars().ScreenDisplayLineLimit + 1);
    for (auto it = m_arrMessages.rbegin(); it != m_arrMessages.rend(); ++it, y -= nLine)
        (*it)->SetRect({rcSafe.left, y, rcSafe.right, y + nLine}, 1);
}

CRef<CScreenDisplayDialog> OpenScreenDisplay()
{
    // A still world shows only the texts: its display is made without the HUD's template.
    const bool bHud = GetSession().m_nGameKind != GAME_KIND_STILL;
    if (bHud && !FindDialogTemplate(SCREEN_DISPLAY_TEMPLATE))
        return {};
    CRef<CScreenDisplayDialog> pDialog(new CScreenDisplayDialog);
    const bool bCreated = bHud ? CreateDialogFromResource(*pDialog, SCREEN_DISPLAY_TEMPLATE, nullptr, 0, nullptr) != 0
                               : pDialog->Create({}, WS_VISIBLE, nullptr) != 0;
    if (!bCreated)
        return {};
    // The template lays the HUD out from the safe area's top-left corner.
    const SInterfaceRect rcSafe = ComputeSafeArea();
    pDialog->Move(rcSafe.left - pDialog->GetRect().left, rcSafe.top - pDialog->GetRect().top);
    if (bHud) {
        AlignHudItems(*pDialog, TemplateWidth(MAP_DIALOG_TEMPLATE));
        CreateSelectionProgressBars(*pDialog);
        CreateHudBlinkButtons(*pDialog);
        BringHudItemsToFront(*pDialog);
    }
    pDialog->CreateTextItems();
    // The display lies over the whole world: the keys it took would never reach the game.
    if (!pDialog->OpenDialog(AcceptOpeningAndTyping, 0, 0, 0))
        return {};
    pDialog->CreateStatusItems();
    // Every other dialog is drawn over the world's texts.
    PushDialogToBack(pDialog.Get());
    return pDialog;
}
