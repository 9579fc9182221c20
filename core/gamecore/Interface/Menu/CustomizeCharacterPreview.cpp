// The living side of the character customisation: the preview of the hero, its idle animation and the
// control of the dialog with the pad.
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"

#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Session/InterfaceHost.h"

#include <iterator>

namespace {

// The pad's information switch and the preview's zoom.
constexpr int CUSTOMIZE_PAD_INFO = 5, CUSTOMIZE_PAD_ZOOM = 7;
// Directions as ScorePadTarget takes them. NavigateRows passes the stick's angle in the same
// place, so an angle of 0 reads as straight up.
constexpr int DIRECTION_UP = 0, DIRECTION_DOWN = 128;
// The light around the hero in the preview.
constexpr const char* CHARACTER_LIGHT_EFFECT = "Interface\\CHARACTER_LIGHT.prt";

// A row of choices as the pad steps through it, and a looks slider.
constexpr SCustomizePadRow PadRow(ECustomizeRow eRow)
{
    return {CUSTOMIZE_ROW_IDS[eRow].nValue, CUSTOMIZE_ROW_IDS[eRow].nPrevious, CUSTOMIZE_ROW_IDS[eRow].nNext, 0};
}
// A slider has no step commands, so both are -1 and the forward flag is set: OnXPadButtonDown then
// hands the code to the control itself. PadSlider(2), for example, is control 1159.
constexpr SCustomizePadRow PadSlider(int nSlider)
{
    return {ID_CUSTOMIZE_FIRST_SLIDER + nSlider, -1, -1, 1};
}

// The order matters at both ends: the first entry gets the initial selection, and WrapTarget jumps
// between it and the last visible entry. CreatePreview picks this table or the next by the
// dialog's mode.
constexpr SCustomizePadRow CAMPAIGN_PAD_ROWS[] = {
    PadRow(ROW_DIFFICULTY),  PadRow(ROW_HAIR),         PadRow(ROW_HAIR_COLOUR), PadRow(ROW_SKIN_COLOUR),
    PadRow(ROW_EYE_COLOUR),  PadRow(ROW_SCALER_GROUP), PadSlider(0),            PadSlider(1),
    PadSlider(2),            PadSlider(3),
};
constexpr SCustomizePadRow CHARACTER_PAD_ROWS[] = {
    PadRow(ROW_RACE),        PadRow(ROW_TEMPLATE),     PadRow(ROW_BODY),        PadRow(ROW_HAIR),
    PadRow(ROW_HAIR_COLOUR), PadRow(ROW_SKIN_COLOUR),  PadRow(ROW_EYE_COLOUR),  PadRow(ROW_SCALER_GROUP),
    PadSlider(0),            PadSlider(1),             PadSlider(2),            PadSlider(3),
};

// A stick code counts at once, a directional pad code only while IsXPadDirectionClear accepts it;
// IsRight works the same way.
bool IsLeft(int nCode)
{
    return nCode == PAD_STICK_LEFT || (nCode == PAD_LEFT && IsXPadDirectionClear(nCode));
}

bool IsRight(int nCode)
{
    return nCode == PAD_STICK_RIGHT || (nCode == PAD_RIGHT && IsXPadDirectionClear(nCode));
}

// A range test, so it relies on the numeric order of the pad codes from PAD_LIST_UP to
// PAD_INCREASE.
bool IsForwardOnly(int nCode)
{
    return nCode >= PAD_LIST_UP && nCode <= PAD_INCREASE;
}

} // namespace

// Null when the control is missing and also while it is not a mesh button, so callers must check
// the result.
CSMeshButton* CCustomizeCharacterDialog::GetPreview()
{
    return dynamic_cast<CSMeshButton*>(GetDlgItem(ID_CUSTOMIZE_PREVIEW));
}

int CCustomizeCharacterDialog::GetTemplateId(int nDialogId, int)
{
    if (!IsInterfacePadInUse())
        return nDialogId;
    if (nDialogId == MAIN_MENU_CREATE_NETWORK_CHARACTER)
        return MAIN_MENU_CREATE_NETWORK_CHARACTER_PAD;
    return nDialogId == MAIN_MENU_CUSTOMIZE_CHARACTER ? MAIN_MENU_CUSTOMIZE_CHARACTER_PAD : nDialogId;
}

// ---- the preview ----

void CCustomizeCharacterDialog::CreatePreview()
{
    // The table is set before the placeholder is looked up, because the pad's navigation needs it
    // even when no preview can be made.
    m_pPadRows = m_bCharacterMode ? CHARACTER_PAD_ROWS : CAMPAIGN_PAD_ROWS;
    m_nPadRows = m_bCharacterMode ? int(std::size(CHARACTER_PAD_ROWS)) : int(std::size(CAMPAIGN_PAD_ROWS));
    auto* pPlaceholder = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_CUSTOMIZE_PREVIEW));
    if (!pPlaceholder)
        return;
    // Rectangle and template are read before the placeholder is destroyed, since the new button
    // takes over both.
    const SInterfaceRect rect = pPlaceholder->GetRect();
    CItemTemplate* pTemplate = pPlaceholder->GetTemplate();
    pPlaceholder->DestroyWindow();
    auto* pPreview = new CSMeshButton;
    if (!pPreview->Create(rect, this, pTemplate)) {
        pPreview->Release();
        return;
    }
    pPreview->SetStateBits(MESHBUTTON_LIVE, 1);
    pPreview->SetInteractive(1);
    if (CInterfaceItem* pOver = GetDlgItem(ID_CUSTOMIZE_PREVIEW_BELOW))
        MoveItemBelow(pPreview, pOver);
}

void CCustomizeCharacterDialog::RebuildPreview()
{
    CSMeshButton* pPreview = GetPreview();
    if (!pPreview)
        return;
    // The presets are copied by value before the old model goes, so they can be written back once
    // the new one is set.
    float arrPresets[2][MESH_VIEW_VALUES];
    for (int i = 0; i < 2; ++i)
        std::copy(pPreview->GetZoomPreset(i), pPreview->GetZoomPreset(i) + MESH_VIEW_VALUES, arrPresets[i]);
    // No handle means no model was shown yet; there is then no view to keep and the presets stay
    // as SetUnitModel leaves them.
    const bool bKeepView = pPreview->GetHandle() != 0;
    pPreview->ReleaseModel();
    pPreview->SetUnitModel(m_record.m_nTemplateId, m_record.m_nBodyVariant, m_record.m_anLookParts,
                           m_record.m_anLookValues, m_record.m_afLookA, m_record.m_afLookB);
    if (pPreview->IsLive() && pPreview->GetModel())
        pPreview->SetModelEffect(CHARACTER_LIGHT_EFFECT);
    // The camera stays where the player put it.
    if (bKeepView)
        for (int i = 0; i < 2; ++i)
            pPreview->SetZoomPreset(i, arrPresets[i]);
    if (pPreview->GetZoomState() == 0)
        pPreview->ApplyZoomPreset();
}

// Keeps the model and changes only its parts and colours. Template and body variant are not looked
// at here, so a change of those needs RebuildPreview.
void CCustomizeCharacterDialog::ApplyLooksToPreview()
{
    if (CSMeshButton* pPreview = GetPreview()) {
        pPreview->SetAppearance(m_record.m_anLookParts);
        pPreview->SetColours(m_record.m_anLookValues);
    }
}

void CCustomizeCharacterDialog::RestartPreviewAnimation()
{
    CSMeshButton* pPreview = GetPreview();
    m_animation.Restart(pPreview ? pPreview->GetHandle() : 0);
    // Updating at once brings the restarted animation to the model without waiting for the next
    // timer tick.
    UpdatePreviewAnimation();
}

void CCustomizeCharacterDialog::UpdatePreviewAnimation()
{
    CSMeshButton* pPreview = GetPreview();
    if (!pPreview || !m_animation.HasMain())
        return;
    // The animation state advances even when the model cannot be posed yet; the checks below stop
    // only the hand-over of the times. The second argument tells whether the zoom has reached the
    // close-up.
    m_animation.Update(GetInterfaceTime(), pPreview->GetZoomPosition() >= MESHBUTTON_CLOSE_UP);
    SCharacterMesh* pModel = pPreview->GetModel();
    if (!pPreview->IsLive() || !pModel || !pModel->GetFirstPartEntity())
        return;
    pModel->SyncPartsAnimation(float(m_animation.nMain), true);
    if (m_animation.HasSecond())
        pModel->SetAnimationTime(float(m_animation.nSecond));
}

void CCustomizeCharacterDialog::PreviewTimerWork()
{
    UpdatePreviewAnimation();
    CSMeshButton* pPreview = GetPreview();
    if (!pPreview)
        return;
    // The mesh button reads the pad's stick to turn the model when it is told the pointer moved.
    if (IsInterfacePadInUse())
        pPreview->OnMouseMove(0, 0, 0);
    // Checked after the stick has been read above, so an interaction recorded there counts in the
    // same tick.
    if (GetInterfaceTime() - pPreview->GetLastInteraction() <= 1)
        RefreshHold();
}

// ---- the pad ----

void CCustomizeCharacterDialog::SelectInitialItem(int, int, int)
{
    // The row table is null until CreatePreview has run, and then nothing is selected. The
    // arguments are ignored: the first row is always the one chosen.
    if (CInterfaceItem* pFirst = m_pPadRows ? GetDlgItem(m_pPadRows[0].nControl) : nullptr)
        SelectItem(pFirst, 0);
}

void CCustomizeCharacterDialog::UpdatePadHints()
{
    const char* const arrKeys[] = {"translateXPadMsgCustomizeCharacterZoomIn", "translateXPadMsgCustomizeCharacterRotate",
                                   "translateXPadContextMsgAccept", "translateXPadContextMsgBack"};
    ShowPadContextMessage(arrKeys, int(std::size(arrKeys)), 1, &m_bPadHintFirstTime);
}

// Matches the selected control's id against the table, so a selection outside the table, or none,
// gives null.
const SCustomizePadRow* CCustomizeCharacterDialog::CurrentPadRow() const
{
    const auto* pSelected = dynamic_cast<const CSDialogItem*>(GetPadItem());
    for (int i = 0; pSelected && i < m_nPadRows; ++i)
        if (m_pPadRows[i].nControl == pSelected->GetId())
            return &m_pPadRows[i];
    return nullptr;
}

int CCustomizeCharacterDialog::ForwardedCode(int nCode)
{
    if (IsLeft(nCode))
        return PAD_DECREASE;
    return IsRight(nCode) ? PAD_INCREASE : nCode;
}

int CCustomizeCharacterDialog::OnXPadButtonDown(int nCode)
{
    // Accept and Cancel can close the dialog inside this call; the reference keeps the object
    // alive until it returns.
    const DialogRef pKeep = HoldDialog(this);
    switch (nCode) {
    case CUSTOMIZE_PAD_INFO:
        TogglePadInfoSwitch();
        return 1;
    case CUSTOMIZE_PAD_ZOOM:
        if (CSMeshButton* pPreview = GetPreview())
            pPreview->OnXPadButtonDown(nCode);
        RefreshHold();
        return 1;
    case PAD_ACCEPT:
        Accept();
        return 1;
    case PAD_BACK:
        Cancel();
        return 1;
    default:
        break;
    }
    if (nCode == PAD_STICK_UP || nCode == PAD_STICK_DOWN ||
        ((nCode == PAD_UP || nCode == PAD_DOWN) && IsXPadDirectionClear(nCode))) {
        // The result is dropped on purpose of the return below: up and down count as handled even
        // when there is no row to go to.
        NavigateRows(nCode);
        RefreshHold();
        return 1;
    }
    const SCustomizePadRow* pRow = CurrentPadRow();
    if (!pRow)
        return 0;
    // Only slider rows have neither command. Left on the first slider reaches control 1157 as
    // PAD_DECREASE.
    if (pRow->nPrevious == -1 && pRow->nNext == -1)
        return ForwardToRow(nCode, &CInterfaceItem::OnXPadButtonDown);
    if (!IsLeft(nCode) && !IsRight(nCode))
        return 0;
    // Sends the id of the row's own button as a command, so the pad takes the same path as the
    // button. On the hair row left sends 1150 and right 1208.
    WindowProc(DMSG_COMMAND, IsLeft(nCode) ? pRow->nPrevious : pRow->nNext, 0);
    return 1;
}

int CCustomizeCharacterDialog::ForwardToRow(int nCode, int (CInterfaceItem::*pfnHandler)(int))
{
    const SCustomizePadRow* pRow = CurrentPadRow();
    if (!pRow)
        return 0;
    // This test comes before the forward flag, so on repeat and release these codes are swallowed
    // on rows with commands too.
    if (IsForwardOnly(nCode))
        return 1;
    CInterfaceItem* pControl = pRow->bForward ? GetDlgItem(pRow->nControl) : nullptr;
    return pControl ? (pControl->*pfnHandler)(ForwardedCode(nCode)) : 0;
}

int CCustomizeCharacterDialog::OnXPadButtonRepeat(int nCode)
{
    // Rows with commands are not forwarded, so for them a repeated left or right answers 0 and
    // steps nothing here.
    return ForwardToRow(nCode, &CInterfaceItem::OnXPadButtonRepeat);
}

int CCustomizeCharacterDialog::OnXPadButtonUp(int nCode)
{
    return ForwardToRow(nCode, &CInterfaceItem::OnXPadButtonUp);
}

CInterfaceItem* CCustomizeCharacterDialog::WrapTarget(CInterfaceItem* pSelected, bool bUp)
{
    // The last row is the last shown one: sliders without a scaler are hidden and never selected.
    CInterfaceItem* pFirst = GetDlgItem(m_pPadRows[0].nControl);
    // Searched from the end of the table. With only two sliders shown in campaign mode, entries 9
    // and 8 are passed over and entry 7 is the last row.
    CInterfaceItem* pLast = nullptr;
    for (int i = m_nPadRows - 1; i >= 0 && !pLast; --i)
        if (CInterfaceItem* pRow = GetDlgItem(m_pPadRows[i].nControl); pRow && pRow->IsVisible())
            pLast = pRow;
    if (!bUp && pSelected && pSelected == pLast)
        return pFirst;
    return bUp && pSelected && pSelected == pFirst ? pLast : nullptr;
}

int CCustomizeCharacterDialog::NavigateRows(int nCode)
{
    const bool bUp = nCode == PAD_UP || nCode == PAD_STICK_UP;
    int nDirection = bUp ? DIRECTION_UP : DIRECTION_DOWN;
    if (nCode == PAD_STICK_UP || nCode == PAD_STICK_DOWN) {
        // The stick's own deflection; none when it rests.
        nDirection = GetXPadStickAngle();
        // An angle of 0 is a real direction only for an up code; with a down code it means the
        // stick rests, and going on would search upwards.
        if (nDirection == 0 && !bUp)
            return 0;
    }
    CInterfaceItem* pSelected = GetPadItem();
    SInterfaceRect from;
    if (pSelected) {
        from = pSelected->GetRect();
    } else {
        // Without a selection the search starts from an empty rectangle at the cursor.
        int x = 0, y = 0;
        GetInterfaceCursor(x, y);
        from = {x, y, x, y};
    }
    CInterfaceItem* pBest = nullptr;
    int nBestScore = 0;
    for (int i = 0; i < m_nPadRows; ++i) {
        CInterfaceItem* pCandidate = GetDlgItem(m_pPadRows[i].nControl);
        int nScore = 0;
        if (!pCandidate || pCandidate == pSelected || !pCandidate->IsVisible() ||
            !ScorePadTarget(from, pCandidate->GetRect(), nDirection, nScore))
            continue;
        // The lowest score wins; on a tie the earlier row of the table stays.
        if (!pBest || nScore < nBestScore) {
            pBest = pCandidate;
            nBestScore = nScore;
        }
    }
    // Wrapping is tried only when no visible row lies in the pushed direction, so it cannot
    // override a real neighbour.
    if (!pBest)
        pBest = WrapTarget(pSelected, bUp);
    if (pBest)
        SelectItem(pBest, 1);
    return pBest != nullptr;
}
