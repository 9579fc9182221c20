/*
 * Fills and empties the program's global seams from one constant table. Start-up calls
 * InstallSeams and shutdown calls RemoveSeams with a stage; both walk the table, pick the first
 * row of each run that shares an installer, and pass that installer true or false. The state lives
 * behind the setters, apart from the network layer's own pointer, so the installers work through
 * what a setter returns. The check column uses the same setters to tell whether a seam is filled.
 */
#include "gamecore/App/Startup/GameSeams.h"

#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Network/GameOnlineSide.h"
#include "gamecore/App/Hosts/GamePresentationHost.h"
#include "gamecore/App/Hosts/GameSoundWorld.h"
#include "gamecore/App/Hosts/InterfaceSoundCues.h"
#include "gamecore/App/Game/LevelActivation.h"
#include "gamecore/App/Hosts/MenuHosts.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Input/PlayerOrderPath.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Gameplay/Character/CharacterPreview.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/World/LocalHeroLevel.h"
#include "gamecore/Graph/ModelPreview.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Items/InterfaceDialogs.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetFile.h"
#include "gamecore/Interface/Items/InterfaceText.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/OptionsHost.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Interface/Widgets/VideoItem.h"
#include "gamecore/Sound/SoundWorld.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/GameNetwork.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceSound.h"
#include "gamecore/Session/PresentationHost.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/network/Online/OnlineGameSide.h"
#include "gamecore/network/PeerNetworkLayer.h"

#include <iterator>

namespace {

// Every setter returns what it replaces, so a look swaps in null and puts the previous one straight back.
template <auto pfnSet>
bool IsSeamSet()
{
    // The seam really is empty until the next line, so anything that used it in between would find
    // no implementation. The setter may take an object or a plain function pointer; both compare
    // with null.
    const auto previous = pfnSet(nullptr);
    pfnSet(previous);
    return previous != nullptr;
}

// The game interface object serves the game and the interface as their host.
void InstallGameInterface(bool bInstall)
{
    // One object stands behind both seams, so a single delete frees it.
    if (bInstall) {
        auto* pGameInterface = new CGameInterface;
        SetGameInterface(pGameInterface);
        SetInterfaceHost(pGameInterface);
        return;
    }
    // The host seam is cleared first and without a delete, as it points to the object that the
    // next line frees. If nothing was installed, the setter returns null and the delete does
    // nothing.
    SetInterfaceHost(nullptr);
    delete SetGameInterface(nullptr);
}

// A seam whose implementation the shell makes at start-up and deletes at shutdown.
template <class TImplementation, auto pfnSet>
void InstallOwnedSeam(bool bInstall)
{
    // The setter's return value is dropped on install, so the seam must be empty by then or the
    // earlier object loses its last known pointer. Removal deletes whatever the seam holds at that
    // moment; an implementation swapped in through the setter has to be swapped back before.
    if (bInstall)
        pfnSet(new TImplementation);
    else
        delete pfnSet(nullptr);
}

// The multiplayer layer stays idle until a session brings it up on a transport; the session is freed
// before this row takes the layer out.
void InstallPeerNetworkLayer(bool bInstall)
{
    // Kept beside the seam because the seam may hold a different layer by the time of removal;
    // this pointer says which one is to be deleted here.
    static CPeerNetworkLayer* s_pLayer = nullptr;
    if (bInstall) {
        s_pLayer = new CPeerNetworkLayer;
        SetNetworkLayer(s_pLayer);
        s_pLayer->SetTextHandler(ShowNetworkPlayerText);
        return;
    }
    // The seam is cleared only while it still holds this layer, so one set by somebody else stays.
    // Without an install the pointer is null, which no reference's address equals, and the delete
    // below does nothing.
    if (&GetNetworkLayer() == s_pLayer)
        SetNetworkLayer(nullptr);
    delete s_pLayer;
    // Makes a second removal harmless: it would otherwise delete the same layer twice.
    s_pLayer = nullptr;
}

void InstallSoundWorld(bool bInstall)
{
    bInstall ? InstallGameSoundWorld() : RemoveGameSoundWorld();
}

void InstallSoundCues(bool bInstall)
{
    bInstall ? InstallInterfaceSoundCues() : RemoveInterfaceSoundCues();
}

// Removal only clears the seam and ignores the returned pointer; nothing is deleted here, unlike
// with the owned seams above.
void InstallTextEngine(bool bInstall)
{
    if (bInstall)
        InstallInterfaceText();
    else
        SetInterfaceTextEngine(nullptr);
}

// Serves two table rows, the rich text styles and the set file loader, so removal has to clear
// both seams.
void InstallSetFileReader(bool bInstall)
{
    if (bInstall) {
        InstallInterfaceSetFileReader();
        return;
    }
    SetRichTextStyles(nullptr);
    SetInterfaceSetFileLoader(nullptr);
}

void InstallDialogs(bool bInstall)
{
    if (bInstall)
        InstallDialogToolkit();
    else
        SetInterfaceDialogs(nullptr);
}

// The seam holds a function, not an object, so there is nothing to create or free.
void InstallTemplateVideo(bool bInstall)
{
    SetTemplateVideoMaker(bInstall ? MakeTemplateVideoItem : nullptr);
}

// The whole table, in start-up order.
const SSeamRow SEAM_ROWS[] = {
    {"IGameInterface", SEAM_STAGE_GAME_OBJECTS, InstallGameInterface, IsSeamSet<SetGameInterface>},
    {"IInterfaceHost", SEAM_STAGE_GAME_OBJECTS, InstallGameInterface, IsSeamSet<SetInterfaceHost>},
    {"IGameNetwork", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CGameNetwork, SetGameNetwork>,
     IsSeamSet<SetGameNetwork>},
    {"IPresentationWorld", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CGamePresentationHost, SetPresentationHost>,
     IsSeamSet<SetPresentationWorld>},
    {"IPresentationPointer", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CGamePresentationHost, SetPresentationHost>,
     IsSeamSet<SetPresentationPointer>},
    {"ICutsceneHost", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CGamePresentationHost, SetPresentationHost>,
     IsSeamSet<SetCutsceneHost>},
    {"IPlayerCommandHost", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CGamePresentationHost, SetPresentationHost>,
     IsSeamSet<SetPlayerCommandHost>},
    {"IScreenNotices", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CGamePresentationHost, SetPresentationHost>,
     IsSeamSet<SetScreenNotices>},
    {"IPreviewMeshes", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CCharacterPreviewMeshes, SetPreviewMeshes>,
     IsSeamSet<SetPreviewMeshes>},
    {"IPlayerOrderPath", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CPlayerOrderPath, SetPlayerOrderPath>,
     IsSeamSet<SetPlayerOrderPath>},
    {"ILocalHeroLevelHost", SEAM_STAGE_GAME_OBJECTS, InstallOwnedSeam<CLocalHeroLevels, SetLocalHeroLevelHost>,
     IsSeamSet<SetLocalHeroLevelHost>},
    {"IOnlineGameSide", SEAM_STAGE_GAME_OBJECTS, InstallGameOnlineSide, IsSeamSet<SetOnlineGameSide>},
    {"IChatHost", SEAM_STAGE_GAME_OBJECTS, InstallGameOnlineSide, IsSeamSet<SetChatHost>},
    {"INetworkMissionSource", SEAM_STAGE_GAME_OBJECTS, InstallGameOnlineSide, IsSeamSet<SetNetworkMissionSource>},
    {"INetworkGameLobby", SEAM_STAGE_GAME_OBJECTS, InstallGameOnlineSide, IsSeamSet<SetNetworkGameLobby>},
    {"INetworkLayer", SEAM_STAGE_GAME_OBJECTS, InstallPeerNetworkLayer, IsSeamSet<SetNetworkLayer>},

    {"ILoadProgressHost", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetLoadProgressHost>},
    {"IMainMenuHost", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetMainMenuHost>},
    {"IMessageBoxHost", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetMessageBoxHost>},
    {"IPlayerProfileHost", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetPlayerProfileHost>},
    {"MainMenuRowsRegistrar", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetMainMenuRowsRegistrar>},
    {"NetworkTownsLoader", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetNetworkTownsLoader>},
    {"IOptionsHost", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetOptionsHost>},
    {"IGameMenuHost", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetGameMenuHost>},
    {"CSettingsTarget", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetSettingsTarget>},
    {"IQuestsGame", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetQuestsGame>},
    {"IJoinSessionHost", SEAM_STAGE_MENU_HOSTS, InstallMenuHosts, IsSeamSet<SetJoinSessionHost>},

    {"ISoundWorld", SEAM_STAGE_SOUND, InstallSoundWorld, IsSeamSet<SetSoundWorld>},
    {"IInterfaceSound", SEAM_STAGE_SOUND, InstallSoundCues, IsSeamSet<SetInterfaceSound>},

    {"IInterfaceTextEngine", SEAM_STAGE_INTERFACE_ENGINE, InstallTextEngine, IsSeamSet<SetInterfaceTextEngine>},
    {"IRichTextStyles", SEAM_STAGE_INTERFACE_ENGINE, InstallSetFileReader, IsSeamSet<SetRichTextStyles>},
    {"InterfaceSetFileLoader", SEAM_STAGE_INTERFACE_ENGINE, InstallSetFileReader,
     IsSeamSet<SetInterfaceSetFileLoader>},
    {"IInterfaceDialogs", SEAM_STAGE_INTERFACE_ENGINE, InstallDialogs, IsSeamSet<SetInterfaceDialogs>},
    {"TemplateVideoMaker", SEAM_STAGE_INTERFACE_ENGINE, InstallTemplateVideo, IsSeamSet<SetTemplateVideoMaker>},
};

// Signed on purpose: the removal loop counts down and ends when its index falls below 0, which an
// unsigned one never does.
constexpr int SEAM_ROW_COUNT = int(std::size(SEAM_ROWS));

// True for the first row of a run with the same installer. Rows 0 and 1 share
// InstallGameInterface: row 0 starts a group, row 1 does not, and row 2 does again with its own
// installer. Rows of one installer must therefore stay adjacent, or it is called twice. The stage
// of the previous row is not compared, so a run must not cross from one stage into the next: the
// second stage would skip it.
bool StartsGroup(int nRow, ESeamStage eStage)
{
    return SEAM_ROWS[nRow].m_eStage == eStage &&
           (nRow == 0 || SEAM_ROWS[nRow - 1].m_pfnInstall != SEAM_ROWS[nRow].m_pfnInstall);
}

} // namespace

// The table is constant and lives as long as the program; the caller must not free it.
const SSeamRow* GetSeamRows(int& nCount)
{
    nCount = SEAM_ROW_COUNT;
    return SEAM_ROWS;
}

// Nothing here remembers that a stage is already in, so call it once per stage until the stage is
// removed again.
void InstallSeams(ESeamStage eStage)
{
    for (int i = 0; i < SEAM_ROW_COUNT; ++i)
        if (StartsGroup(i, eStage))
            SEAM_ROWS[i].m_pfnInstall(true);
}

// The group's first row triggers the removal here too, so each installer gets exactly one call.
// For the interface engine that gives the video maker, the dialogs, the set file reader, then the
// text engine.
void RemoveSeams(ESeamStage eStage)
{
    for (int i = SEAM_ROW_COUNT - 1; i >= 0; --i)
        if (StartsGroup(i, eStage))
            SEAM_ROWS[i].m_pfnInstall(false);
}
