/*
 * Builds the table of menu screens on first use and switches between screens while holding one
 * counted reference to the current one. ShowMainMenuDialog closes the held dialog, looks up the
 * id, lets the row's factory make the object, opens it and only then stores it as current.
 * EnterMainMenu runs the start-up steps through the host and ends in such a switch unless a step
 * takes over; CloseMainMenu closes without a successor. Closing a dialog can call back into this
 * code, so both closing paths keep their own reference and work on shared state that may change
 * under them.
 */
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/BenchmarkConfigDialog.h"
#include "gamecore/Interface/Menu/CheckUpdatesDialogs.h"
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/IntroDialog.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "gamecore/Interface/Menu/PadPages.h"
#include "gamecore/Interface/Menu/SaveLoadDialog.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Interface/Menu/SlideShowDialog.h"
#include "gamecore/Session/InterfaceHost.h"
#include "platform/window/InputKeyCodes.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// Not owned: nothing here deletes the host, so whoever installs it keeps it alive until it is
// replaced. Null is a normal state, which is why the uses below test it.
IMainMenuHost* s_pHost = nullptr;

struct SBuiltIn {
    int nDialogId;
    const char* szBackground;
    int bFullScreenInGame;
    MainMenuDialogFactory pfnCreate = nullptr;
};

// Every front-end dialog in registration order, each with the factory of its class. The online chain
// follows.
constexpr SBuiltIn BUILT_IN_DIALOGS[] = {
    {MAIN_MENU_SCREEN, "BkgMain", 0, CreateMainScreenDialog},
    {MAIN_MENU_SELECT_CONTROLLER, "BkgMain", 0, CreateSelectControllerDialog},
    {MAIN_MENU_PAD_HELP, "BkgMain", 0, CreateXHelpDialog},
    {MAIN_MENU_ENTER_NETWORK, "BkgMain", 0, CreateEnterNetworkDialog},
    {MAIN_MENU_ENTER_NETWORK_PAD, "BkgMain", 0, CreateEnterNetworkDialog},
    {MAIN_MENU_CHOOSE_CAMPAIGN, "BkgCampaignMenu", 0, CreateChooseCampaignDialog},
    {MAIN_MENU_SAVE_LOAD, "BkgMainLoad", 0, CreateSaveLoadDialog},
    {MAIN_MENU_SAVE_LOAD_PAD, "BkgMainLoad", 0, CreateSaveLoadDialog},
    {MAIN_MENU_SELECT_PLAYER, "BkgSelectPlayer", 0, CreateSelectPlayerDialog},
    {MAIN_MENU_OPTIONS_DIALOG, "BkgOptions", 0, CreateOptionsDialog},
    {MAIN_MENU_INTRO, "BkgIntro", 0, CreateIntroDialog},
    {MAIN_MENU_SLIDE_SHOW, "", 1, CreateSlideShowDialog},
    {MAIN_MENU_CHECK_UPDATES, "BkgCheckUpdates", 0, CreateCheckUpdatesDialog},
    {MAIN_MENU_CHECK_UPDATES_INFO, "BkgCheckUpdatesInfo", 0, CreateCheckUpdatesConnectionInfoDialog},
    {MAIN_MENU_CHECK_UPDATES_SETTINGS, "BkgCheckUpdatesConfig", 0, CreateCheckUpdatesConnectionSettingsDialog},
    {MAIN_MENU_CUSTOMIZE_CHARACTER, "BkgCustomizeCharacter", 0, CreateCustomizeCharacterDialog},
    {MAIN_MENU_CREATE_NETWORK_CHARACTER, "BkgCustomizeCharacter", 0, CreateCustomizeCharacterDialog},
    {MAIN_MENU_CUSTOMIZE_CHARACTER_PAD, "BkgCustomizeCharacter", 0, CreateCustomizeCharacterDialog},
    {MAIN_MENU_CREATE_NETWORK_CHARACTER_PAD, "BkgCustomizeCharacter", 0, CreateCustomizeCharacterDialog},
    {MAIN_MENU_BENCHMARK_CONFIG, "", 0, CreateBenchmarkConfigDialog},
};

struct SMainMenuState {
    std::unique_ptr<CSArray<CRegisteredMainMenuDialog>> pRegistry;
    // Outlives the registry: CloseMainMenu may delete the rows, but this pointer stays, so the
    // next build adds the same extra rows again.
    MainMenuRowsRegistrar pfnMoreRows = nullptr;
    // A front-end screen of another kind (the exchange between characters) may be the current one too.
    CRef<CSDialog> pCurrent;
    // While the menu closes, a dialog's destroy handler opens nothing (the intro would open the menu).
    bool bClosing = false;
};

SMainMenuState& State()
{
    // Made on the first call, so code that runs during static initialisation already finds a
    // constructed state.
    static SMainMenuState s_state;
    return s_state;
}

// The registry, made on first use (and again after it was deleted): the built-in rows, then the rows of
// the screens above the front end.
CSArray<CRegisteredMainMenuDialog>& Registry()
{
    SMainMenuState& state = State();
    if (!state.pRegistry) {
        // The empty array must be stored before the loop: RegisterMainMenuDialog calls Registry()
        // itself, and with pRegistry still null each row would start another build without end.
        state.pRegistry = std::make_unique<CSArray<CRegisteredMainMenuDialog>>();
        for (const SBuiltIn& row : BUILT_IN_DIALOGS)
            RegisterMainMenuDialog(row.szBackground, row.nDialogId, row.pfnCreate, row.bFullScreenInGame);
        if (state.pfnMoreRows)
            state.pfnMoreRows();
    }
    return *state.pRegistry;
}

// The reference can outlast the window, so a held dialog counts as open only while its window
// exists.
bool IsOpen(CSDialog* pDialog)
{
    return pDialog && pDialog->IsCreated();
}

} // namespace

IMainMenuHost* GetMainMenuHost()
{
    return s_pHost;
}

IMainMenuHost* SetMainMenuHost(IMainMenuHost* pHost)
{
    IMainMenuHost* pPrevious = s_pHost;
    s_pHost = pHost;
    return pPrevious;
}

// ---- the dialog base ----

bool IsEscapeRelease(int nMessage, int nLParam)
{
    // The key word comes in the second value, from the dialog or from its focus control.
    return nMessage == IMSG_KEYUP && (nLParam & 0xFF) == VKEY_ESCAPE;
}

CMainMenuDialog::CMainMenuDialog() : m_pExitAnswer(NewMessageBoxAnswer()) {}

int CMainMenuDialog::GetTemplateId(int nDialogId, int)
{
    return nDialogId;
}

// The exit question does not block. The button only puts up the box, and the answer is picked up
// by a later timer message, which then still goes on to the base class.
int CMainMenuDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_COMMAND && nWParam == ID_EXIT_BUTTON) {
        CSStringW strQuestion;
        TranslateHook(strQuestion, "translateExitQuestion");
        const int bBackdrop = s_pHost ? s_pHost->IsSceneOrGameRunning() : 0;
        ShowMessageBox(strQuestion, MB_SET_YES_NO, m_pExitAnswer.Get(), bBackdrop);
        return 1;
    }
    if (nMessage == DMSG_TIMER && m_pExitAnswer->Get() == IDYES) {
        // Cleared before acting, so that the next timer message does not take the same Yes again,
        // for instance while the exit slide show is up.
        m_pExitAnswer->Set(MESSAGE_BOX_NO_ANSWER);
        if (s_pHost && !s_pHost->OfferExitSlideShow())
            s_pHost->SetQuitCode(QUIT_CODE);
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

// ---- the registry ----

const CRegisteredMainMenuDialog& RegisterMainMenuDialog(const char* szBackground, int nDialogId,
                                                        MainMenuDialogFactory pfnCreate, int bFullScreenInGame)
{
    CRegisteredMainMenuDialog record;
    record.m_pfnCreate = pfnCreate;
    record.m_nDialogId = nDialogId;
    record.m_strBackground = szBackground ? szBackground : "";
    record.m_bFullScreenInGame = bFullScreenInGame;
    // When the registry does not exist yet, this call builds it first, so a row registered from
    // outside lands after the built-in ones. The returned reference points into the array and ends
    // at the latest when the registry is deleted.
    CSArray<CRegisteredMainMenuDialog>& registry = Registry();
    return registry[registry.Add(record)];
}

// While a screen is open the existing rows stay, and the new registrar has no effect until the
// registry is next deleted. Rows added by direct calls of RegisterMainMenuDialog are lost with the
// old registry; only the built-in rows and the registrar's come back.
MainMenuRowsRegistrar SetMainMenuRowsRegistrar(MainMenuRowsRegistrar pfnRegister)
{
    SMainMenuState& state = State();
    const MainMenuRowsRegistrar pfnPrevious = std::exchange(state.pfnMoreRows, pfnRegister);
    // The next use makes the registry again with the rows the registrar adds.
    if (!IsOpen(state.pCurrent.Get()))
        state.pRegistry.reset();
    return pfnPrevious;
}

int FindMainMenuDialog(int nDialogId)
{
    const CSArray<CRegisteredMainMenuDialog>& registry = Registry();
    // The first match wins, so a second row with an id already present is stored and counted but
    // ShowMainMenuDialog does not reach it.
    for (int i = 0; i < registry.GetSize(); ++i)
        if (registry[i].m_nDialogId == nDialogId)
            return i;
    return -1;
}

int GetMainMenuDialogCount()
{
    return Registry().GetSize();
}

CMainMenuDialog* GetCurrentMainMenuDialog()
{
    return dynamic_cast<CMainMenuDialog*>(State().pCurrent.Get());
}

void AdoptMainMenuDialog(CSDialog* pDialog)
{
    State().pCurrent.Share(pDialog);
}

CMainMenuDialog* ShowMainMenuDialog(int nDialogId, int nParameter)
{
    SMainMenuState& state = State();
    if (state.bClosing)
        return nullptr;
    if (IsOpen(state.pCurrent.Get())) {
        // Keeps the old dialog alive through DestroyWindow even if its handler replaces
        // state.pCurrent, and gives the comparison below a pointer that is still valid.
        const CRef<CSDialog> pOld = state.pCurrent;
        pOld->DestroyWindow();
        // The closing dialog switched to another one: that one stands.
        if (state.pCurrent.Get() != pOld.Get())
            return GetCurrentMainMenuDialog();
    }
    state.pCurrent.Release();
    if (nDialogId < 0)
        return nullptr;
    // The old dialog is already closed here, so an unknown id leaves no current dialog instead of
    // returning to the previous one.
    const int nIndex = FindMainMenuDialog(nDialogId);
    if (nIndex < 0)
        return nullptr;
    // A copy, because opening a dialog runs code that may add rows or delete the registry;
    // szBackground below points into this copy's text.
    const CRegisteredMainMenuDialog record = Registry()[nIndex];

    CRef<CMainMenuDialog> pDialog(record.m_pfnCreate ? record.m_pfnCreate() : new CMainMenuDialog);
    if (!pDialog)
        return nullptr;
    const int nTemplateId = pDialog->GetTemplateId(nDialogId, nParameter);
    // A row registered as full screen counts as outside a game even while one runs: the slide
    // show, with flag 1, gets bInGame false and so opens covering the screen, though its empty
    // background name still gives a null background.
    const bool bInGame = s_pHost && s_pHost->IsSceneOrGameRunning() && !record.m_bFullScreenInGame;
    const char* szBackground = bInGame || record.m_strBackground.IsEmpty() ? nullptr : record.m_strBackground.GetText();
    CreateDialogFromResource(*pDialog, nTemplateId, nullptr, 0, szBackground);
    // The current dialog is set only after a successful open. A dialog that switched to another
    // screen while being created and then failed its own creation therefore leaves that other
    // screen current, while this call returns null.
    if (!pDialog->OpenDialog(record.m_pfnProc, 1, nParameter, bInGame ? 0 : 1))
        return nullptr;
    state.pCurrent.Share(pDialog.Get());
    RemoveMessageBoxesBelow(pDialog.Get());
    return pDialog.Get();
}

void EnterMainMenu()
{
    // Read once, so that the interface set and the first screen chosen at the end agree even if
    // the steps between change the input mode.
    const bool bPad = IsInterfacePadInUse() != 0;
    LoadInterfaceSet(bPad ? "Interface\\GameInterfaceX.dat" : "Interface\\GameInterface.dat");
    if (s_pHost) {
        if (!s_pHost->LoadLastPlayerProfile())
            s_pHost->ResetPlayerSettings();
        if (s_pHost->StartBenchmarkCampaign())
            return;
        if (s_pHost->IsBenchmarkConfigAsked()) {
            ShowMainMenuDialog(MAIN_MENU_BENCHMARK_CONFIG, 0);
            return;
        }
        if (s_pHost->ShowIntroIfWanted())
            return;
        // Comes before the switch below, which asks the host whether a scene runs to decide on
        // background and full screen.
        if (!s_pHost->IsSaveNamedOnCommandLine())
            s_pHost->PlayMainMenuCutscene();
    }
    ShowMainMenuDialog(bPad ? MAIN_MENU_SELECT_CONTROLLER : MAIN_MENU_SELECT_PLAYER, 0);
}

void CloseMainMenu(int bKeepRegistry)
{
    SMainMenuState& state = State();
    if (IsOpen(state.pCurrent.Get())) {
        const CRef<CSDialog> pOld = state.pCurrent;
        // Set only around DestroyWindow: a ShowMainMenuDialog call from the destroy handler then
        // returns null, so no new screen is left behind by the close.
        state.bClosing = true;
        pOld->DestroyWindow();
        state.bClosing = false;
    }
    state.pCurrent.Release();
    if (s_pHost)
        s_pHost->CloseOnlineConnection();
    if (!bKeepRegistry)
        state.pRegistry.reset();
}
