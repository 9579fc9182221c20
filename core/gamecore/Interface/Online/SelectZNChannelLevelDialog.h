#pragma once
// The choice of the town to play online: one button per town on a map picture, the game channels (the
// running instances) of the selected town, kept current while the service announces channels, and the
// join request. The towns come from the game data's towns script, read once per opening.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/network/Online/ZNConnectionEventsHandler.h"

#include <cstdint>
#include <string>
#include <vector>

// Controls of the town selection.
constexpr int ID_ZN_TOWN_MAP = 1044;
constexpr int ID_ZN_TOWN_BUTTON_FIRST = 3000;
constexpr int ID_ZN_CHANNEL_LIST = 1284;
constexpr int ID_ZN_JOIN_CHANNEL = 1470;
// The item template a town button falls back to.
constexpr int TOWN_BUTTON_DEFAULT_TEMPLATE = 3;
constexpr uint32_t TOWN_BUTTON_STYLE = 0x90000000u;
constexpr uint32_t CTRL_TOWN_UNAVAILABLE = 0x20;

struct SNetworkTown {
    std::string strName;    // the channels' name before "#"
    std::string strAddress; // handed to the join request as they are
    std::string strData;
    std::u16string displayName;
    int nTemplateIndex = 0;
    uint32_t nMapPosition = 0; // low 16 bits x, high 16 bits y, percent of the map picture
    int bAvailable = 0;
};

struct SNetworkTowns {
    std::string strMapTexture;
    std::vector<SNetworkTown> towns;
};

// What the town selection reads its towns from: the game data's towns script, which the shell installs
// (the interface cannot reach the script runtime). Null: no towns. Returns the loader it replaces.
using NetworkTownsLoader = SNetworkTowns (*)();
NetworkTownsLoader SetNetworkTownsLoader(NetworkTownsLoader pfnLoad);
// The towns as the installed loader reads them; none without a loader.
SNetworkTowns ReadNetworkTowns();

// The picture of w x h fitted into the area, keeping its proportions and centred.
SInterfaceRect FitMapPicture(const SInterfaceRect& area, int nWidth, int nHeight);
// The rectangle of a button of that size centred on a map position of the fitted picture.
SInterfaceRect PlaceTownButton(const SInterfaceRect& map, uint32_t nMapPosition, int nWidth, int nHeight);

class CSelectZNChannelLevelDialog : public CMainMenuDialog, public CZNConnectionEventsHandler {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    void OnGameChannelAdded(const std::u16string& channel, int nIndex) override;

    // Shows the channels of town n; nothing for a number that is no town.
    void SelectTown(int nTown);
    int GetSelectedTown() const { return m_nSelectedTown; }
    const SNetworkTowns& GetTowns() const { return m_towns; }

private:
    void OnCreate();
    void BuildMap();
    void AddTownButton(int nTown, const SInterfaceRect& map);
    int FirstMatchingTown(std::u16string_view channel) const;
    int ChooseInitialTown() const;
    void AddChannelLine(const std::u16string& channel, int nIndex);
    int Join();

    SNetworkTowns m_towns;
    std::vector<std::u16string> m_channels;
    std::u16string m_rememberedChannel;
    int m_nSelectedTown = -1;
};

// The channel whose line the next town selection selects (a failed join's); taken by that dialog.
void SetZNTownDialogChannel(std::u16string_view channel);
