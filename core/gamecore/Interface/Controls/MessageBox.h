#pragma once
// The message box: a centred box with a text and a row of answer buttons (or, with a game pad, caption
// lines naming the pad buttons), built in code from the set's default templates, framed with the
// message-box frame and optionally laid over a full-screen backdrop. It never blocks: ShowMessageBox
// returns the open box and the answer arrives later, when the player answers, in an answer handle that
// the asker polls (and in the window procedure of a derived box). The handle is shared between the box
// and the asker, so a box that outlives its asker (the asker's dialog closed under it) writes into the
// handle, never into freed memory. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Controls/Dialog.h"

// Answer ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int MESSAGE_BOX_NO_ANSWER = -1;
constexpr int ID_MESSAGE_BOX_TEXT = 1006;

// Flags of ShowMessageBox: bits 0-3 the button set, 8-10 the default button, and these.
constexpr int MB_SET_OK = 0;
constexpr int MB_SET_OK_CANCEL = 1;
constexpr int MB_SET_YES_NO_CANCEL = 3;
constexpr int MB_SET_YES_NO = 4;
constexpr int MB_SET_CANCEL = 7;
constexpr int MB_BUTTON_SET_MASK = 0xF;
constexpr int MB_DEFAULT_SHIFT = 8;
constexpr int MB_DEFAULT_MASK = 0x7;
constexpr int MB_PAUSE_GAME = 0x1000;
constexpr int MB_NOT_FULL_SCREEN = 0x2000;

// Pad codes that answer.
constexpr int PAD_ANSWER_A = 10;
constexpr int PAD_ANSWER_B = 11;
constexpr int PAD_ANSWER_X = 12;

// Where a box writes its answer: -1 until answered.
class CMessageBoxAnswer : public CSRefBase {
public:
    int Get() const { return m_nValue; }
    void Set(int nValue) { m_nValue = nValue; }
    // The answer, handing the handle back to "no answer" (the polling form: act on anything but -1).
    int Take()
    {
        const int nValue = m_nValue;
        m_nValue = MESSAGE_BOX_NO_ANSWER;
        return nValue;
    }

private:
    int m_nValue = MESSAGE_BOX_NO_ANSWER;
};
using MessageBoxAnswer = CRef<CMessageBoxAnswer>;
MessageBoxAnswer NewMessageBoxAnswer();

// What the box needs of the game: the pause while it shows and the cursor placement in pad mode. The
// in-game interface installs it; without one no pause is taken and the cursor stays.
class IMessageBoxHost {
public:
    virtual ~IMessageBoxHost() = default;
    // True when the game was paused for the box (a network game refuses).
    virtual bool RequestPause() = 0;
    virtual void ResumeGame() = 0;
    virtual void SetMousePosition(int x, int y) = 0;
};
IMessageBoxHost* SetMessageBoxHost(IMessageBoxHost* pHost);

class CMessageBoxDialog : public CSDialog {
public:
    int OnXPadButtonDown(int nCode) override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int ShowsCursor() override;
    int IsMessageBox() override { return 1; }
    // A full-screen box hides the screens below it only behind its backdrop: without one (the set names
    // none, or the box was asked for none, as in the front end) they stay drawn around it, where the
    // screen would otherwise show nothing but the clear sky.
    int IsOpaque() override { return CSDialog::IsOpaque() && GetDlgItem(ID_MESSAGE_BOX_BACKDROP) ? 1 : 0; }
    void SelectInitialItem(int nUnused, int bPreferDefault, int bPlaySound) override;

    int GetButtonSet() const { return m_nButtonSet; }
    int IsPauseTaken() const { return m_bPauseTaken; }

private:
    friend CMessageBoxDialog* BuildMessageBox(const CSStringW&, int, CMessageBoxAnswer*, CMessageBoxDialog*);
    int Answer(int nId);

    int m_nButtonSet = 0;
    MessageBoxAnswer m_pAnswer;
    int m_bPauseTaken = 0;
};

// Builds, frames and opens a box; the dialog stack owns it (the caller holds no reference). pBox: a
// constructed box that Create has not run on (a derived one) or null for a plain one; pAnswer may be null. A
// backdrop is not added over a dialog that already has one. Null when the box cannot be created.
CMessageBoxDialog* ShowMessageBox(const CSStringW& strText, int nFlags, CMessageBoxAnswer* pAnswer, int bBackdrop,
                                  CMessageBoxDialog* pBox = nullptr);
// The box without frame and backdrop.
CMessageBoxDialog* BuildMessageBox(const CSStringW& strText, int nFlags, CMessageBoxAnswer* pAnswer,
                                   CMessageBoxDialog* pBox);
