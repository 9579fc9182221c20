#pragma once
// The save and load dialog: the current player's saves in a list, newest rings first, with a line for a
// new save in save mode. It asks before overwriting, deleting or loading over a running game, reports
// saves that cannot be loaded, and hands the chosen file to the shell only when it closes, so the save
// is written or the load starts with the dialog gone. The opening parameter carries the mode in its
// low 4 bits and the dialog to go back to in bits 16 to 31. Saves are reached through the profile host.
// Main thread only; one such dialog at a time.
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Interface/Menu/SaveListOrder.h"

class CSListBox;

// The pad template's registered id.
constexpr int MAIN_MENU_SAVE_LOAD_PAD = 15700;
// Control ids of the templates.
constexpr int ID_SAVE_LIST = 1369;
constexpr int ID_SAVE_TITLE_EDIT = 1177;
constexpr int ID_SAVE_BUTTON = 1463;
constexpr int ID_LOAD_BUTTON = 1370;
constexpr int ID_DELETE_SAVE_BUTTON = 1464;
constexpr int ID_SAVE_LOAD_CANCEL = 2;
constexpr int ID_SAVE_PREVIEW_FRAME = 1029;
constexpr int ID_SAVE_PREVIEW = 1446;
constexpr int SAVE_TITLE_MAX_LENGTH = 64;
// The templates of the dialog over a running game: save, load, and their pad forms.
constexpr int SAVE_IN_GAME_TEMPLATE = 157;
constexpr int LOAD_IN_GAME_TEMPLATE = 15542;
constexpr int SAVE_IN_GAME_PAD_TEMPLATE = 15701;
constexpr int LOAD_IN_GAME_PAD_TEMPLATE = 15703;
constexpr int DIALOG_TYPE_SAVE_LOAD = 6;

enum ESaveLoadMode { SAVE_LOAD_MODE_SAVE = 0, SAVE_LOAD_MODE_LOAD_OR_QUIT = 1, SAVE_LOAD_MODE_LOAD = 2 };
enum ESaveLoadQuestion {
    SAVE_LOAD_NO_QUESTION = 0,
    SAVE_LOAD_ASK_OVERWRITE = 1,
    SAVE_LOAD_ASK_DELETE = 2,
    SAVE_LOAD_ASK_LOAD_IN_GAME = 6
};

class CSaveLoadDialog : public CMainMenuDialog {
public:
    CSaveLoadDialog();
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int GetDialogType() override { return DIALOG_TYPE_SAVE_LOAD; }
    int GetTemplateId(int nDialogId, int nParameter) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int nCode) override;
    void UpdatePadHints() override;

    // The listed saves in list order (the new-save line first in save mode).
    const CSArray<SSaveListEntry>& GetSaves() const { return m_arrSaves; }
    // The open question's kind and its answer (-1 until answered).
    int GetQuestion() const { return m_nQuestion; }
    CMessageBoxAnswer* GetQuestionAnswer() const { return m_pAnswer.Get(); }

private:
    void OnInitDialog(int nParameter);
    void FillList();
    // The selected save's preview picture (or the default one) fitted into the preview frame.
    void ShowThumbnail();
    void ListSaves();
    // Fills the list box; the index of the newest entry, -1 when none.
    int FillListBox();
    void Save();
    void SetSaveTarget(const CSStringA& strFile, const CSStringW& strTitle);
    void Load(bool bConfirmed);
    void AskDelete(bool bForced);
    void AskQuestion(const CSStringW& strTitle, int nKind);
    // 1 while a question is open or when its answer was acted on.
    int OnTimer();
    // The preview and the pad hints follow the selected line.
    void OnSelectionChanged();
    void DeleteAnswered(int nLine);
    void Cancel();
    void GoBack();
    // The quit mode's cancel button: closes the dialog and ends the game.
    void QuitGame();
    // The keys the screen answers on their release.
    static bool IsOwnKey(int nKey);
    // A fresh press, in a running game, of a key bound to the game's command that opens this screen
    // (saving in the save mode, loading in the load modes).
    bool IsOpeningKey(int nKey);
    // The pad's own buttons; true when the code was taken.
    bool OnPadButton(int nCode, bool bDown);
    // A code the pad buttons left: swallowed while a confirmation is pending, else passed on with the
    // directions turned into the list's own codes while the list is pad-selected.
    int PassPadCode(int nCode, int (CSDialog::*pfnBase)(int));
    // A pad confirmation answers the question as Yes; the timer carries it out.
    void AnswerYes(int nKind, int nLine);
    bool IsPadConfirmPending() const { return m_bPadConfirmDelete || m_bPadConfirmOverwrite; }
    CSListBox* List();
    // The selected line, -1 when none.
    int SelectedLine();
    bool IsDeletableLine(int nLine);
    bool IsGameRunning();

    bool m_bPausedGame = false;
    int m_nDialogMode = SAVE_LOAD_MODE_SAVE;
    int m_nReturnDialog = -1;
    int m_nQuestion = SAVE_LOAD_NO_QUESTION;
    int m_nQuestionIndex = 0;
    CSArray<SSaveListEntry> m_arrSaves;
    // Numbers of every save found, listed or not, for the next save's number.
    CSArray<int> m_arrAllNumbers;
    CSStringA m_strSaveFile;
    CSStringW m_strSaveTitle;
    CSStringA m_strLoadFile;
    MessageBoxAnswer m_pAnswer;
    bool m_bPadConfirmDelete = false;
    bool m_bPadConfirmOverwrite = false;
};

CMainMenuDialog* CreateSaveLoadDialog();
// The dialog over a running game, on the in-game stack, in a mode of ESaveLoadMode.
void OpenSaveLoadDialog(int nMode);
// Where a w x h picture lies in the frame: filling its height or its width, centred, with the interface's
// aspect factor a (vertical scale over horizontal).
SInterfaceRect FitSavePreview(const SInterfaceRect& frame, int w, int h, float a);
