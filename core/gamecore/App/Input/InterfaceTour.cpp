#include "gamecore/App/Input/InterfaceTour.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/CaptureRecords.h"
#include "gamecore/App/Startup/BenchmarkOptions.h"
#include "gamecore/App/Startup/CommandLine.h"
#include "gamecore/App/Startup/CommandLineLogin.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/IntroDialog.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Widgets/ItemsListControlToolTip.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamsInfo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

constexpr const char* TOUR_FILE = "Tour\\Tour.txt";

// The last line of the chat window in front (the chat history it lists), as UTF-8; empty when no chat
// window is in front or it lists nothing.
std::string ChatWindowLine()
{
    const std::vector<std::u16string>& arrHistory = GetChatLog().GetHistory();
    if (!GetFrontZNChatDialog() || arrHistory.empty())
        return {};
    const std::u16string& line = arrHistory.back();
    std::string strLine(line.size() * 3, '\0');
    strLine.resize(size_t(WideToUtf8(strLine.data(), int(strLine.size()) + 1, line.c_str(), int(line.size()))));
    return strLine;
}

// The chat window lists a line: the online service has relayed one back.
bool ChatWindowShowsALine()
{
    return !ChatWindowLine().empty();
}

// The type of the front-end dialog that is current (0 for none).
int CurrentMenuDialogType()
{
    CMainMenuDialog* pDialog = GetCurrentMainMenuDialog();
    return pDialog ? pDialog->GetDialogType() : 0;
}

// The town choice shows: the online service has answered the player's leaving a town, in its own time.
bool TownChoiceShows()
{
    return CurrentMenuDialogType() == DIALOG_KIND_SELECT_ZN_CHANNEL_LEVEL;
}

// The town's game runs with its hero: the online service grants a town in its own time, and the town's
// game loads after that.
bool TownGameShows()
{
    return GetOnlineService().IsInGameChannel() && GetSession().m_bGameRunning && GetLocalHero() &&
           !GetCurrentMainMenuDialog();
}

// An item cell's tool-tip is up with its text laid out: it opens once the pointer has rested on the cell
// for the tip's delay, which the interface clock counts, not the tour's turns.
bool ItemToolTipShows()
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = 0; i < arrStack.GetSize(); ++i) {
        auto* pTip = dynamic_cast<CItemsListControlToolTip*>(arrStack[i].Get());
        if (pTip && pTip->IsVisible() && pTip->GetRect().Height() > 0)
            return true;
    }
    return false;
}

// A screen is one entry: its name and the tour turn it is saved at. The input that leads to it lies in
// the tour file; docs/tour.md says which records lead to which screen.
const SInterfaceTourStop TOUR_STOPS[] = {
    {"PlayerSelection", 3},
    {"NewPlayer", 15},
    {"NewPlayersMainMenu", 20},
    {"LoadGame", 25},
    {"OnlineServers", 34},
    {"CustomizeCharacter", 43},
    {"Hud", 120},
    {"HeroScreen", 126},
    {"Map", 137},
    {"QuestsLog", 148},
    {"Shop", 157, ItemToolTipShows},
    {"Chest", 178},
    {"GameMenuClosedByEscape", 187},
    {"GameMenu", 190},
    {"SaveGame", 196},
    {"LoadInGame", 208},
    {"LoadQuestion", 214},
    {"LoadedGame", 246},
    {"EndGameQuestion", 258},
    {"MainMenuAfterGame", 270},
    {"OnlineServerAdded", 283},
    {"OnlineLogin", 301},
    {"OnlineCharacters", 307},
    {"NetworkCharacter", 314},
    {"NetworkCharacterMade", 322},
    {"TownChoice", 332},
    {"Town", 345, TownGameShows},
    {"TownChatLine", 351},
    {"TownChat", 358, ChatWindowShowsALine},
    {"TownMenu", 366},
    {"TownLeft", 374, TownChoiceShows},
    {"ExitQuestion", 391},
    {"SlideShow", 397},
    {"SlideShowNext", 402},
};

struct STourState {
    bool m_bRunning = false;
    int m_nTurn = 0;
    size_t m_nNextRecord = 0;
    int m_nNextStop = 0;
    int m_nScreensSaved = 0;
    int m_nRecordsApplied = 0;
    // Frames in a row in which the tour stood still, waiting for something it needs before it goes on.
    int m_nStillFrames = 0;
    // Of the screens' names and the front-end dialog each showed: the same input takes the same path.
    uLong m_nPathChecksum = crc32(0, nullptr, 0);
    std::vector<SCaptureRecord> m_arrRecords;
    SPendingCursor m_pending;
};

STourState& Tour()
{
    static STourState s_state;
    return s_state;
}

// The records of the file in turn order; false with the reason when a line is damaged or out of order.
bool ReadTourRecords(const std::string& strPath, std::vector<SCaptureRecord>& arrRecords, std::string& strReason)
{
    std::ifstream file(strPath, std::ios::binary);
    if (!file) {
        strReason = "it cannot be read";
        return false;
    }
    std::string strLine;
    for (int nLine = 1; std::getline(file, strLine); ++nLine) {
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (strLine.empty())
            continue;
        const SCaptureRecord record = ParseCaptureRecord(strLine.c_str());
        if (record.m_eKind == CAPTURE_RECORD_NONE || record.m_eKind == CAPTURE_RECORD_END ||
            (!arrRecords.empty() && record.m_nTurn < arrRecords.back().m_nTurn)) {
            strReason = "line " + std::to_string(nLine) + " is damaged or out of turn order";
            return false;
        }
        arrRecords.push_back(record);
    }
    return true;
}

void ApplyTourRecord(const SCaptureRecord& record, SPendingCursor& pending)
{
    if (record.m_eKind != CAPTURE_RECORD_MESSAGE) {
        ApplyCaptureRecord(record, pending);
        return;
    }
    DispatchCaptureMessage(record);
}

// True while the front end waits for the online service (a connection or a login under way): the
// service answers in its own time, so the tour's turns stand still until its next screen shows.
bool WaitingForOnlineService()
{
    const int nDialogType = CurrentMenuDialogType();
    return nDialogType == DIALOG_KIND_ZN_CONNECTING || nDialogType == DIALOG_KIND_ZN_CONNECTING_TO_CHANNEL;
}

// The template name of what the open hero screen shows beside the hero (a shop, a chest); empty when no
// hero screen is open or it shows the hero alone.
std::string HeroScreenPartner()
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pDialog = dynamic_cast<CHeroDialog*>(arrStack[i].Get());
        const CStoreable* pPartner = pDialog && pDialog->IsCreated() ? pDialog->GetSecondParty() : nullptr;
        if (pPartner && pPartner->GetParams())
            return pPartner->GetParams()->GetName().GetText();
    }
    return {};
}

// The hero screen shows the partner of the hero's last interaction beside the hero.
bool HeroScreenShowsTrader()
{
    return HeroScreenPartner() == "Trader";
}

bool HeroScreenShowsChest()
{
    return HeroScreenPartner() == "Chest";
}

// A turn whose input needs what the turns before it opened: the context key's trade or storage opens
// its screen a few world turns after the key, which on a loaded machine come after the input's turn,
// so that turn's records go out only once the screen shows.
struct STourGate {
    int m_nTurn;
    bool (*m_pfnOpen)();
    const char* m_szWhat;
};

const STourGate TOUR_GATES[] = {
    {153, HeroScreenShowsTrader, "the trader's goods"},
    {170, HeroScreenShowsChest, "the chest's contents"},
};

// The open hero screen's figures as the player reads them: the hero's gold, and the pieces the page
// beside the hero lists (a shop's goods, a chest's contents; -1 without such a page).
struct SHeroScreenFigures {
    bool m_bOpen = false;
    int32_t m_nGold = 0;
    int m_nPiecesBeside = -1;
};

SHeroScreenFigures HeroScreenFigures()
{
    SHeroScreenFigures figures;
    const auto& arrStack = InterfaceRoot().arrStack;
    const CHero* pHero = GetLocalHero();
    for (int i = arrStack.GetSize() - 1; i >= 0 && pHero && !figures.m_bOpen; --i) {
        auto* pDialog = dynamic_cast<CHeroDialog*>(arrStack[i].Get());
        if (!pDialog || !pDialog->IsCreated())
            continue;
        figures.m_bOpen = true;
        figures.m_nGold = pHero->GetHeroItems().m_nMoney;
        const auto* pBeside = dynamic_cast<const CItemsListControl*>(pDialog->GetControls().FindById(CONTAINER_CONTROL_ID));
        if (!pBeside)
            continue;
        figures.m_nPiecesBeside = 0;
        for (int nCell = 0; nCell < pBeside->GetCells().GetSize(); ++nCell)
            if (pBeside->GetCells()[nCell].HasItem())
                figures.m_nPiecesBeside += pBeside->GetCells()[nCell].m_item.m_nCount;
    }
    return figures;
}

// True while an order the player gave waits in the player's queue for the next world turn. A frame, and
// so a tour turn, may come before that turn (on a loaded machine more often): the next input must find
// what the order did, the trade screen the context key opens or the gold a sale brings.
bool LocalOrderQueued()
{
    const CPlayer* pLocal = GetLocalPlayer();
    if (!pLocal)
        return false;
    const CSArray<CNewCommandData>& arrQueue = pLocal->GetQueue();
    for (int i = 0; i < arrQueue.GetSize(); ++i)
        if (arrQueue[i].m_nUsed != 0)
            return true;
    return false;
}

// True while an order of the player waits for its world turn, or the local hero walks somewhere (the
// campaign's march) or interacts with a storage (a chest opens after the hero's animation and the
// lid's): these take world turns, not frames, so the tour's turns stand still until the hero is done,
// and the tour's input finds the hero where it always does.
bool WaitingForLocalHero()
{
    if (LocalOrderQueued())
        return true;
    const CHero* pHero = GetLocalHero();
    const CCommand* pOrder = pHero ? pHero->GetCurrentOrder() : nullptr;
    return pOrder && (pOrder->GetType() == COMMAND_MOVE_TO || pOrder->GetType() == ORDER_INTERACT);
}

// True while a film plays, the intro's at the first start or a campaign's: it runs by the clock (its
// frames and its last frame's grace), so the tour's turns stand still until it has closed, and the input
// after it finds the screen that follows, never the film.
bool WaitingForFilm()
{
    return IsVideoCutsceneRunning() || dynamic_cast<CIntroDialog*>(GetCurrentMainMenuDialog()) != nullptr;
}

// Frames the tour may stand still in a row before it gives up: a wait that never ends (a screen that
// never shows, a service that never answers) would otherwise keep the run going for ever.
constexpr int TOUR_STILL_FRAME_LIMIT = 20000;

// What the tour waits for before its next turn, or null when nothing holds it.
const char* TourWait()
{
    if (WaitingForOnlineService())
        return "the online service";
    if (WaitingForLocalHero())
        return "the hero's order";
    if (WaitingForFilm())
        return "the end of a film";
    return nullptr;
}

// The tour stands still this frame, waiting for szWhat; past the limit it says so and ends the run
// without its summary.
void StandStill(STourState& tour, const std::string& strWhat)
{
    if (++tour.m_nStillFrames <= TOUR_STILL_FRAME_LIMIT)
        return;
    tour.m_bRunning = false;
    std::fprintf(stderr, "Quellmoor: the tour stops at its turn %d: still waiting for %s after %d frames.\n", tour.m_nTurn,
                 strWhat.c_str(), TOUR_STILL_FRAME_LIMIT);
    GetSession().m_nQuitCode = QUIT_CODE;
}

// The gate of the tour's next turn while what it needs does not show yet; null otherwise.
const STourGate* ClosedGate(const STourState& tour)
{
    for (const STourGate& gate : TOUR_GATES)
        if (gate.m_nTurn == tour.m_nTurn + 1 && !gate.m_pfnOpen())
            return &gate;
    return nullptr;
}

// The next screen once its turn has come; null before, and after the last screen.
const SInterfaceTourStop* DueStop(const STourState& tour)
{
    if (tour.m_nNextStop >= int(std::size(TOUR_STOPS)) || TOUR_STOPS[tour.m_nNextStop].m_nTurn > tour.m_nTurn)
        return nullptr;
    return &TOUR_STOPS[tour.m_nNextStop];
}

// One tour turn on: the records of that turn go to the interface.
void ApplyNextTurn(STourState& tour)
{
    ++tour.m_nTurn;
    for (; tour.m_nNextRecord < tour.m_arrRecords.size() &&
           tour.m_arrRecords[tour.m_nNextRecord].m_nTurn <= tour.m_nTurn;
         ++tour.m_nNextRecord) {
        ApplyTourRecord(tour.m_arrRecords[tour.m_nNextRecord], tour.m_pending);
        ++tour.m_nRecordsApplied;
    }
    ApplyPendingCursor(tour.m_pending);
}

// Draws the screen as it is now (a loaded machine may have drawn no frame since the input) and saves it
// as "<screen>.BMP" in the output folder's "Tour" folder; its path, or an empty one when none was saved.
std::filesystem::path SaveScreenPicture(const char* szScreen)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return {};
    {
        const CUnseenFrameScope seen(false);
        GetGamePresentation().RenderGameFrame();
    }
    const std::filesystem::path folder = std::filesystem::path(ToHostPath(GetOutputFolder().GetText()).GetText()) / "Tour";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string strSaved = pInterface->SaveScreenshotTo(folder.string().c_str());
    if (strSaved.empty())
        return {};
    const std::filesystem::path target = folder / (std::string(szScreen) + ".BMP");
    std::filesystem::rename(strSaved, target, error);
    if (!error)
        return target;
    REPORT_ERROR("Cannot name the tour's screenshot %s: %s", target.c_str(), error.message().c_str());
    return {};
}

// Saves the screen and says where, which front-end dialog it shows, what the hero screen shows beside
// the hero, whether the game was loaded from a save and the chat window's last line; the path checksum
// takes them all.
void TakeTourScreen(const char* szScreen)
{
    STourState& tour = Tour();
    const int nDialogType = CurrentMenuDialogType();
    const std::string strPartner = HeroScreenPartner();
    const bool bLoaded = IsRunningGameLoaded();
    const std::string strChatLine = ChatWindowLine();
    const std::string strStep = std::string(szScreen) + " " + std::to_string(nDialogType) + " " + strPartner + " " +
                                (bLoaded ? "loaded " : "") + strChatLine;
    tour.m_nPathChecksum =
        crc32(tour.m_nPathChecksum, reinterpret_cast<const Bytef*>(strStep.c_str()), uInt(strStep.size() + 1));
    const std::filesystem::path picture = SaveScreenPicture(szScreen);
    if (picture.empty())
        return;
    ++tour.m_nScreensSaved;
    std::printf("Quellmoor: tour screen %s (front-end dialog type %d) saved to %s\n", szScreen, nDialogType,
                picture.c_str());
    if (!strPartner.empty())
        std::printf("Quellmoor: tour screen %s shows the hero screen beside %s.\n", szScreen, strPartner.c_str());
    if (const SHeroScreenFigures figures = HeroScreenFigures(); figures.m_bOpen) {
        std::printf("Quellmoor: tour screen %s: the hero holds %d gold", szScreen, int(figures.m_nGold));
        if (figures.m_nPiecesBeside >= 0)
            std::printf(", the page beside lists %d pieces", figures.m_nPiecesBeside);
        std::printf(".\n");
    }
    if (bLoaded)
        std::printf("Quellmoor: tour screen %s shows a game loaded from its save.\n", szScreen);
    if (!strChatLine.empty())
        std::printf("Quellmoor: tour screen %s shows the chat line \"%s\".\n", szScreen, strChatLine.c_str());
    std::fflush(stdout);
}

} // namespace

const SInterfaceTourStop* GetInterfaceTourStops(int& nCount)
{
    nCount = int(std::size(TOUR_STOPS));
    return TOUR_STOPS;
}

bool IsTourRun(const char* szCommandLine, bool bHeadless)
{
    return bHeadless && !IsDemoRun(szCommandLine) && s_strBenchmarkScript.IsEmpty() &&
           !HasOption(szCommandLine, "-host") && !HasOption(szCommandLine, "-join") && !HasCommandLineLogin(szCommandLine);
}

bool StartInterfaceTour()
{
    STourState& tour = Tour();
    tour = STourState();
    const std::string strPath = ToHostPath(CFileManager::GetDataFolder() + TOUR_FILE).GetText();
    std::string strReason;
    if (!ReadTourRecords(strPath, tour.m_arrRecords, strReason)) {
        std::fprintf(stderr, "Quellmoor: the tour %s is refused: %s.\n", strPath.c_str(), strReason.c_str());
        return false;
    }
    tour.m_bRunning = true;
    std::printf("Quellmoor: touring the interface with the input of %s.\n", strPath.c_str());
    return true;
}

void TickInterfaceTour()
{
    STourState& tour = Tour();
    if (!tour.m_bRunning)
        return;
    if (const char* szWait = TourWait()) {
        StandStill(tour, szWait);
        return;
    }
    // A screen that waits for what it shows keeps its turn: no later input goes out meanwhile.
    if (!DueStop(tour)) {
        if (const STourGate* pGate = ClosedGate(tour)) {
            StandStill(tour, pGate->m_szWhat);
            return;
        }
        ApplyNextTurn(tour);
    }
    if (const SInterfaceTourStop* pStop = DueStop(tour)) {
        if (pStop->m_pfnShows && !pStop->m_pfnShows()) {
            StandStill(tour, std::string("the screen ") + pStop->m_szScreen);
            return;
        }
        TakeTourScreen(pStop->m_szScreen);
        ++tour.m_nNextStop;
    }
    tour.m_nStillFrames = 0;
    if (tour.m_nNextStop < int(std::size(TOUR_STOPS)))
        return;
    tour.m_bRunning = false;
    std::printf("Quellmoor: tour done: %d screens saved, %d input records replayed, path checksum %08lX.\n",
                tour.m_nScreensSaved, tour.m_nRecordsApplied, tour.m_nPathChecksum);
    GetSession().m_nQuitCode = QUIT_CODE;
}
