#include "gamecore/Interface/Game/GameInterfaceState.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One pass over the fields that writes them or reads them back, so that the writer and the reader
// cannot disagree on order or width. Reads stop doing anything once the archive failed.
class CInterfaceTransfer {
public:
    CInterfaceTransfer(CSArchive& archive, bool bWriting) : m_archive(archive), m_bWriting(bWriting) {}

    bool IsWriting() const { return m_bWriting; }
    bool IsOk() const { return m_archive.IsOk(); }
    bool From(uint32_t nVersion) const { return m_bWriting || IsArchiveVersionAtLeast(m_archive, nVersion); }
    CSArchive& Archive() { return m_archive; }

    void Word(int32_t& nValue) { m_bWriting ? m_archive.WriteI32(nValue) : m_archive.ReadI32(nValue); }
    template <size_t N> void Words(int32_t (&anValues)[N])
    {
        for (int32_t& nValue : anValues)
            Word(nValue);
    }
    void Float(float& fValue)
    {
        m_bWriting ? m_archive.WriteF32(fValue) : m_archive.ReadF32(fValue);
        RefuseNotFinite(fValue);
    }
    void Double(double& dValue)
    {
        uint64_t nBits = 0;
        std::memcpy(&nBits, &dValue, sizeof(nBits));
        m_bWriting ? m_archive.WriteU64(nBits) : m_archive.ReadU64(nBits);
        std::memcpy(&dValue, &nBits, sizeof(nBits));
        RefuseNotFinite(dValue);
    }
    // Every number the record carries is a finite one: an infinity or a NaN read back is damage, which
    // the camera and the effects downstream could not survive.
    void RefuseNotFinite(double dValue)
    {
        if (m_bWriting || !m_archive.IsOk() || std::isfinite(dValue))
            return;
        REPORT_ERROR("Interface state holds the number %g", dValue);
        m_archive.MarkFailed();
    }
    template <class T> void Element(T& element)
    {
        const bool bOk = m_bWriting ? StoreElement(m_archive, element) : LoadElement(m_archive, element);
        if (!bOk)
            m_archive.MarkFailed();
    }
    // An array of plain words in the stored array form (count, growth step, elements).
    void WordArray(std::vector<int32_t>& arrValues)
    {
        int32_t nCount = static_cast<int32_t>(arrValues.size());
        int32_t nGrowth = 0;
        Word(nCount);
        Word(nGrowth);
        if (!Count(nCount, sizeof(int32_t)))
            return;
        arrValues.resize(static_cast<size_t>(nCount));
        for (int32_t& nValue : arrValues)
            Word(nValue);
    }
    // The conversation and the background chats, which the presentation keeps and stores itself.
    void Conversations()
    {
        if (m_bWriting) {
            StoreConversation(m_archive);
            StoreChatDialogs(m_archive);
        } else if (!IsOk() || !LoadConversation(m_archive) || !LoadChatDialogs(m_archive)) {
            m_archive.MarkFailed();
        }
    }
    // A read count within what the data can hold.
    bool Count(int32_t nCount, int nElementBytes)
    {
        if (!IsOk())
            return false;
        const int64_t nLeft = ArchiveBytesLeft(m_archive);
        if (nCount < 0 || nCount > CONTAINER_MAX_STORED_COUNT ||
            (nLeft >= 0 && int64_t{nCount} * nElementBytes > nLeft)) {
            REPORT_ERROR("Interface state holds an array of %d entries", nCount);
            m_archive.MarkFailed();
            return false;
        }
        return true;
    }

private:
    CSArchive& m_archive;
    bool m_bWriting;
};

// Row entries: type, index, then the item's stored form.
void TransferRow(CInterfaceTransfer& t, std::vector<SCommandRowEntry>& arrRow)
{
    int32_t nCount = static_cast<int32_t>(arrRow.size());
    int32_t nGrowth = 0;
    t.Word(nCount);
    t.Word(nGrowth);
    if (!t.Count(nCount, 3 * sizeof(int32_t)))
        return;
    arrRow.resize(static_cast<size_t>(nCount));
    for (SCommandRowEntry& entry : arrRow) {
        t.Word(entry.m_nType);
        t.Word(entry.m_nIndex);
        if (t.IsWriting())
            entry.m_item.Store(t.Archive());
        else if (t.IsOk() && !entry.m_item.Restore(t.Archive()))
            t.Archive().MarkFailed();
    }
}

void TransferRows(CInterfaceTransfer& t, SGameInterfaceState& state, const CCustomCommandRows& rowsIn,
                  CCustomCommandRows* pRowsOut)
{
    const int nStored = t.From(INTERFACE_VERSION_FIVE_ROWS) ? CCustomCommandRows::ROW_COUNT : INTERFACE_OLD_ROW_COUNT;
    for (int nRow = 0; nRow < nStored; ++nRow) {
        std::vector<SCommandRowEntry> arrRow = nRow < CCustomCommandRows::ROW_COUNT ? rowsIn.GetRow(nRow)
                                                                                   : std::vector<SCommandRowEntry>();
        TransferRow(t, arrRow);
        // The rows beyond five of older saves are read and dropped.
        if (pRowsOut && nRow < CCustomCommandRows::ROW_COUNT)
            pRowsOut->SetRow(nRow, std::move(arrRow));
    }
    if (!t.IsWriting() && nStored == INTERFACE_OLD_ROW_COUNT && state.m_nSelectedRow >= CCustomCommandRows::ROW_COUNT)
        state.m_nSelectedRow = 0;
}

void TransferLines(CInterfaceTransfer& t, CScreenDisplayLines& lines)
{
    for (CSStringW& strSlot : lines.m_astrSlots)
        t.Element(strSlot);
    t.Words(lines.m_anSlotTimers);
    t.Word(lines.m_nSlotIndex);
    t.Element(lines.m_strLine3);
    t.Word(lines.m_nLine3Timer);
    t.Element(lines.m_strLine2);
    t.Word(lines.m_nLine2Timer);
}

void TransferInput(CInterfaceTransfer& t, CCommandInput::SState& input)
{
    t.Word(input.m_nLastTick);
    t.Word(input.m_bMoving);
    t.Word(input.m_nMoveType);
    t.Word(input.m_nMoveValue);
    t.Word(input.m_bTurning);
    t.Word(input.m_nTurnType);
    t.Word(input.m_nTurnRate);
}

void TransferTargets(CInterfaceTransfer& t, SGameInterfaceState& s)
{
    t.Word(s.m_nHudTargetObject);
    t.Element(s.m_pFirstTarget);
    t.Word(s.m_nFirstKind);
    t.Word(s.m_nFirstCursor);
    t.Element(s.m_pSecondTarget);
    t.Word(s.m_nSecondOrder);
    t.Word(s.m_nSecondValue);
    t.Word(s.m_nSecondCursor);
    t.Words(s.m_anHudValues);
}

void TransferQuestScreens(CInterfaceTransfer& t, SGameInterfaceState& s)
{
    t.Words(s.m_anQuestMap);
    t.Float(s.m_fQuestMapZoom);
    t.Word(s.m_bHideSolved);
    t.WordArray(s.m_arrOpenEntries);
    t.Words(s.m_anScrolls);
}

// The question keeps only whether it was open; its object follows in the later field.
void TransferQuestion(CInterfaceTransfer& t, SScriptQuestion& q)
{
    t.Word(q.m_nAnswer);
    int32_t bPending = t.IsWriting() ? (q.m_nObject != 0 ? 1 : 0) : 0;
    t.Word(bPending);
    q.m_bPending = bPending != 0;
    t.Word(q.m_nValue);
    t.Element(q.m_strText);
    t.Word(q.m_nStyle);
    t.Word(q.m_nFlags);
}

void TransferPresentation(CInterfaceTransfer& t, SGameInterfaceState& s)
{
    SCarriedPresentation& c = s.m_carried;
    t.Words(c.m_anOverweight);
    t.Conversations();
    t.Element(c.m_strCameraTrack);
    t.Words(c.m_anCutscene);
    t.Float(s.m_fEffectTarget);
    t.Float(s.m_fEffectLevel);
    t.Word(c.m_bVideoCutscene);
    for (float& f : c.m_afCamera)
        t.Float(f);
    for (double& d : c.m_adCameraAngles)
        t.Double(d);
    t.Word(c.m_bCameraFlag);
}

// The objects open dialogs hold, in the stored array form (count, growth step, object references).
void TransferDialogObjects(CInterfaceTransfer& t, std::vector<CRef<CStoreable>>& arrObjects)
{
    int32_t nCount = static_cast<int32_t>(arrObjects.size());
    int32_t nGrowth = 0;
    t.Word(nCount);
    t.Word(nGrowth);
    if (!t.IsWriting()) {
        if (!t.Count(nCount, sizeof(int32_t)))
            return;
        arrObjects.assign(static_cast<size_t>(nCount), CRef<CStoreable>());
    }
    for (CRef<CStoreable>& pHeld : arrObjects) {
        if (!t.IsOk())
            return;
        t.Element(pHeld);
    }
}

void TransferLaterFields(CInterfaceTransfer& t, SGameInterfaceState& s)
{
    t.Word(s.m_question.m_nObject);
    t.Word(s.m_nConversationLayout);
    t.Word(s.m_nSecondLayout);
    t.Word(s.m_nHeroDialogNotice);
    t.Word(s.m_nMessageBoxResult);
}

void Transfer(CInterfaceTransfer& t, SGameInterfaceState& s, const CCustomCommandRows& rowsIn,
              CCustomCommandRows* pRowsOut)
{
    t.Word(s.m_bPlayerControl);
    t.Word(s.m_bInterfaceEnabled);
    t.Word(s.m_bCursorShown);
    t.Word(s.m_nSelectedRow);
    TransferRows(t, s, rowsIn, pRowsOut);
    int32_t nSelectedSlot = rowsIn.GetSelectedSlot();
    t.Word(nSelectedSlot);
    if (pRowsOut)
        pRowsOut->SetSelectedSlot(nSelectedSlot);
    t.Word(s.m_nHeroDialogPage);
    TransferLines(t, s.m_lines);
    t.Word(s.m_nMapScale);
    TransferInput(t, s.m_input.State());
    TransferTargets(t, s);
    TransferQuestScreens(t, s);
    TransferQuestion(t, s.m_question);
    TransferPresentation(t, s);
    if (t.From(INTERFACE_VERSION_DIALOG_OBJECTS))
        TransferDialogObjects(t, s.m_arrDialogObjects);
    if (t.From(INTERFACE_VERSION_QUESTION_OBJECT))
        TransferLaterFields(t, s);
}

// A joining peer plays on with the game's state and a fresh interface of its own.
void MakeFresh(SGameInterfaceState& s, CCustomCommandRows& rows)
{
    s.m_bPlayerControl = s.m_bInterfaceEnabled = 1;
    s.m_bCursorShown = 0;
    s.m_nHeroDialogPage = 0;
    s.m_lines.Reset();
    s.m_lines.m_nLine2Timer = 0;
    s.m_nMapScale = INTERFACE_DEFAULT_MAP_SCALE;
    s.m_fEffectLevel = s.m_fEffectTarget = 0.0f;
    s.m_nSelectedRow = 0;
    rows.Clear();
}

} // namespace

bool StoreGameInterfaceState(CSArchive& archive, const SGameInterfaceState& state, const CCustomCommandRows& rows)
{
    CInterfaceTransfer t(archive, true);
    // Writing only reads the fields.
    Transfer(t, const_cast<SGameInterfaceState&>(state), rows, nullptr);
    return t.IsOk();
}

bool LoadGameInterfaceState(CSArchive& archive, SGameInterfaceState& state, CCustomCommandRows& rows, bool bFresh)
{
    CInterfaceTransfer t(archive, false);
    const CCustomCommandRows empty;
    Transfer(t, state, empty, &rows);
    if (!t.IsOk())
        return false;
    // A question the save could not bind to its object again is dropped, not answered to no one.
    if (SScriptQuestion& q = state.m_question; q.m_nObject == 0) {
        q.m_nValue = q.m_nFlags = q.m_nStyle = q.m_bPending = 0;
        q.m_nAnswer = -1;
        q.m_strText = CSStringW();
    }
    if (bFresh)
        MakeFresh(state, rows);
    // A film is not resumed: the player gets the game back.
    if (state.m_carried.m_bVideoCutscene) {
        state.m_carried.m_bVideoCutscene = 0;
        state.m_bPlayerControl = state.m_bInterfaceEnabled = 1;
    }
    state.m_lines.ReapplyLine1();
    // The presentation's fade is a percentage.
    state.m_fEffectTarget = std::clamp(state.m_fEffectTarget, 0.0f, 100.0f);
    state.m_fEffectLevel = std::clamp(state.m_fEffectLevel, 0.0f, 100.0f);
    return true;
}
