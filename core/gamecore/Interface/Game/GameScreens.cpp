#include "gamecore/Interface/Game/GameScreens.h"

#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Hero/HeroScreen.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "gamecore/Interface/Menu/SaveLoadDialog.h"
#include "gamecore/Interface/Quests/HeroTabAccess.h"
#include "gamecore/Session/PresentationWorld.h"
#include "gamecore/Session/Session.h"

#include <algorithm>

namespace {

// The local player's interface lock of the map.
constexpr uint32_t MAP_LOCK = 0x80;
constexpr uint32_t COMMAND_BAR_LOCK = 0x40;

// The topmost open dialog of the type; null for none.
CSDialog* FindOpenDialog(int nDialogType)
{
    const CSArray<CRef<CInterfaceItem>>& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pDialog = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (pDialog && pDialog->IsCreated() && pDialog->GetDialogType() == nDialogType)
            return pDialog;
    }
    return nullptr;
}

// A screen's key closes the screen of that kind that is open instead of opening a second one above it,
// each with a pause of its own.
bool CloseOpenDialog(int nDialogType)
{
    CSDialog* pDialog = FindOpenDialog(nDialogType);
    if (!pDialog)
        return false;
    // The stack holds the only reference, which closing drops.
    CRef<CSDialog> pHeld;
    pHeld.Share(pDialog);
    pDialog->DestroyWindow();
    return true;
}

CRef<CMapDialog> s_pMap;

bool IsOpen(CSDialog* pDialog)
{
    return pDialog && pDialog->IsCreated();
}

bool LocalHeroHasPointsToSpend()
{
    IPresentationWorld* pWorld = GetPresentationWorld();
    int nLevel = 0;
    bool bUnspent = false;
    return pWorld && pWorld->GetLocalHeroProgress(nLevel, bUnspent) && bUnspent;
}

int HeroTabOfKey(int nKeyCommand)
{
    switch (nKeyCommand) {
    case KEY_COMMAND_QUESTS:
        return HERO_TAB_QUESTS;
    case KEY_COMMAND_REPUTATION:
        return HERO_TAB_REPUTATION;
    case KEY_COMMAND_SKILLS:
        return HERO_TAB_SKILLS;
    case KEY_COMMAND_MAGIC:
        return HERO_TAB_MAGIC;
    case KEY_COMMAND_INVENTORY:
        return HERO_TAB_INVENTORY;
    case KEY_COMMAND_HERO:
        // Points to spend call the player to the skills; else the tab the screen showed last (none yet
        // at game start: the first).
        if (LocalHeroHasPointsToSpend() && IsHeroTabAvailable(HERO_TAB_SKILLS, LocalHeroTabAccess()))
            return HERO_TAB_SKILLS;
        return std::clamp(GetLastHeroTab(), 0, HERO_TAB_COUNT - 1);
    default:
        return -1;
    }
}

// The bar's keys; false for another command.
bool ProcessCommandBarKey(int bPressed, int nKeyCommand)
{
    if (nKeyCommand >= KEY_COMMAND_BAR_FIRST_SLOT && nKeyCommand <= KEY_COMMAND_BAR_LAST_SLOT) {
        if (CCommandsDialog* pBar = GetCommandBar())
            pBar->ExecuteSlot(nKeyCommand - KEY_COMMAND_BAR_FIRST_SLOT, bPressed);
        return true;
    }
    if (nKeyCommand == KEY_COMMAND_BAR_SELECTED_SLOT) {
        const int nSlot = GetCustomCommandRows().GetSelectedSlot();
        if (CCommandsDialog* pBar = GetCommandBar(); pBar && nSlot >= 0)
            pBar->ExecuteSlot(nSlot, bPressed);
        return true;
    }
    if (!bPressed)
        return false;
    const bool bRowKey = nKeyCommand >= KEY_COMMAND_BAR_FIRST_ROW && nKeyCommand <= KEY_COMMAND_BAR_LAST_ROW;
    const bool bScrollKey = nKeyCommand == KEY_COMMAND_BAR_NEXT_SLOT || nKeyCommand == KEY_COMMAND_BAR_PREVIOUS_SLOT;
    if (!bRowKey && !bScrollKey && nKeyCommand != KEY_COMMAND_BAR_NEXT_ROW)
        return false;
    // The rows are the player's own arrangement: a channel game has none.
    if (GetSession().m_bChannelGame)
        return true;
    CCustomCommandRows& rows = GetCustomCommandRows();
    if (bScrollKey) {
        if (CCommandsDialog* pBar = GetCommandBar()) {
            const bool bForward = nKeyCommand == KEY_COMMAND_BAR_NEXT_SLOT;
            const int nFrom = rows.GetSelectedSlot() + (bForward ? 1 : -1);
            const int nSlot = FindUsableSlot(std::max(nFrom, 0), pBar->GetEntries(), bForward, 0);
            if (nSlot >= 0)
                pBar->SelectSlot(nSlot);
        }
        return true;
    }
    // A bar on its way out is as good as closed.
    if (GetCommandBar() && GetCommandBar()->IsSlidingOut())
        CloseCommandBar();
    CCommandsDialog* pBar = GetCommandBar();
    const bool bOpen = pBar != nullptr;
    if (bRowKey) {
        const int nRow = nKeyCommand - KEY_COMMAND_BAR_FIRST_ROW;
        // The key of the row shown puts the bar away.
        if (bOpen && rows.GetSelectedRow() == nRow) {
            pBar->SlideOut();
            return true;
        }
        rows.SetSelectedRow(nRow);
    } else if (bOpen) {
        rows.SelectNextRow();
    }
    if (!bOpen)
        OpenCommandBar(true);
    else
        pBar->ChangeRow();
    return true;
}

} // namespace

bool ProcessScreenKeyCommand(int bPressed, int nKeyCommand)
{
    if (ProcessCommandBarKey(bPressed, nKeyCommand))
        return true;
    if (!bPressed)
        return false;
    const SSession& session = GetSession();
    if (const int nTab = HeroTabOfKey(nKeyCommand); nTab >= 0) {
        // The hero key's remembered tab is the screen's to check; a tab key's own tab may be locked.
        if (nKeyCommand == KEY_COMMAND_HERO || IsHeroTabAvailable(nTab, LocalHeroTabAccess()))
            ShowHeroScreenTab(nTab);
        return true;
    }
    switch (nKeyCommand) {
    case KEY_COMMAND_GAME_MENU:
        // The save and load screen and the options take their own Escape (on its release): the key
        // opens no menu over them.
        if (FindOpenDialog(DIALOG_TYPE_SAVE_LOAD) || FindOpenDialog(DIALOG_TYPE_OPTIONS))
            return true;
        if (!CloseOpenDialog(GAME_MENU_DIALOG_TYPE))
            OpenGameMenuDialog();
        return true;
    case KEY_COMMAND_SAVE:
    case KEY_COMMAND_LOAD:
        // A network game is saved by nobody alone.
        if (!CloseOpenDialog(DIALOG_TYPE_SAVE_LOAD) && !IsNetworkSession() && !session.m_bChannelGame)
            OpenSaveLoadDialog(nKeyCommand == KEY_COMMAND_SAVE ? SAVE_LOAD_MODE_SAVE : SAVE_LOAD_MODE_LOAD);
        return true;
    case KEY_COMMAND_MAP:
        ToggleMapDialog();
        return true;
    default:
        return false;
    }
}

void SetMapDialog(bool bOpen, bool bSlide)
{
    if (bOpen) {
        if (!IsOpen(s_pMap.Get()) && !(LocalHeroTabAccess().nLockFlags & MAP_LOCK))
            s_pMap.Share(OpenMapDialog(bSlide ? 1 : 0));
        return;
    }
    if (IsOpen(s_pMap.Get()) && bSlide) {
        if (!(s_pMap->GetStateWord() & DLG_SLIDING))
            s_pMap->WindowProc(DMSG_COMMAND, MAP_CLOSE_ID, 0);
        return;
    }
    if (IsOpen(s_pMap.Get()))
        s_pMap->DestroyWindow();
    s_pMap.Release();
}

void CloseLockedDialogs()
{
    const uint32_t nLocks = LocalHeroTabAccess().nLockFlags;
    if (GetSession().m_bChannelGame || (nLocks & COMMAND_BAR_LOCK))
        CloseCommandBar();
    if (nLocks & MAP_LOCK)
        SetMapDialog(false, false);
}

void ToggleMapDialog()
{
    SetMapDialog(!IsOpen(s_pMap.Get()), true);
}

CMapDialog* GetMapDialog()
{
    return IsOpen(s_pMap.Get()) ? s_pMap.Get() : nullptr;
}

void OpenCommandBar(bool bSlide)
{
    if (!(LocalHeroTabAccess().nLockFlags & COMMAND_BAR_LOCK))
        ShowCommandBar(bSlide);
}
