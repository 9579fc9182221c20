/*
 * Shows the towns as buttons on a map and the game channels of the selected town as a list, then
 * asks the connection to join the chosen channel. On creation the towns are read first, since the
 * button ids, the selection and the channel matching all index that list. SelectTown refills the
 * channel list from the connection, and OnGameChannelAdded appends channels announced later; both
 * go through AddChannelLine, which keeps the channel names in step with the list's lines. Join
 * uses the selected line to find the name. A channel name left by SetZNTownDialogChannel steers
 * the first selection.
 */
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/TexItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"
#include "gamecore/network/Online/ZNText.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

NetworkTownsLoader& TownsLoader()
{
    static NetworkTownsLoader s_pfnLoad = nullptr;
    return s_pfnLoad;
}

// Holds the name between the call that sets it and the opening of the dialog that takes it, as no
// dialog need exist in between.
std::u16string& PendingChannel()
{
    static std::u16string s_channel;
    return s_channel;
}

CSListBox* ChannelList(CSDialog& dialog)
{
    return dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_ZN_CHANNEL_LIST));
}

// A channel's line: its level text and its four numbers in the town's format.
std::u16string FormatChannelLine(const std::u16string& levelText, const std::array<int32_t, 4>& values, int bAvailable)
{
    const char* szKey = bAvailable ? "translateZNGameChannelNameFormat" : "translateZNGameChannelNameUnavailableFormat";
    return FormatOnlineText(TranslateOnline(szKey).c_str(),
                            {SFormatArg::TextW(levelText.c_str()), SFormatArg::Int32(values[0]), SFormatArg::Int32(values[1]),
                             SFormatArg::Int32(values[2]), SFormatArg::Int32(values[3])});
}

} // namespace

NetworkTownsLoader SetNetworkTownsLoader(NetworkTownsLoader pfnLoad)
{
    return std::exchange(TownsLoader(), pfnLoad);
}

SNetworkTowns ReadNetworkTowns()
{
    const NetworkTownsLoader pfnLoad = TownsLoader();
    return pfnLoad ? pfnLoad() : SNetworkTowns();
}

void SetZNTownDialogChannel(std::u16string_view channel)
{
    PendingChannel() = channel;
}

// Compares the scales that width and height would allow and uses the smaller, so the picture fills
// one side and is centred along the other. An area of 800 x 600 and a picture of 1024 x 1024 give
// a height of 600, hence a width of 600 with 100 left free on each side.
SInterfaceRect FitMapPicture(const SInterfaceRect& area, int nWidth, int nHeight)
{
    // Sizes below 1 count as 1, which avoids a division by zero.
    const double w = std::max(nWidth, 1), h = std::max(nHeight, 1);
    SInterfaceRect fitted = area;
    if (area.Width() / w < area.Height() / h) {
        const int nFitted = static_cast<int>(std::lround(h * area.Width() / w));
        fitted.top += (area.Height() - nFitted) / 2;
        fitted.bottom = fitted.top + nFitted;
    } else {
        const int nFitted = static_cast<int>(std::lround(w * area.Height() / h));
        fitted.left += (area.Width() - nFitted) / 2;
        fitted.right = fitted.left + nFitted;
    }
    return fitted;
}

// Takes the percentages from the two halves of the position. 0x00320019 is x 25, y 50: on a 600 x
// 600 map at left 100, top 0, a 40 x 20 button gets left 150 + 100 - 20 = 230 and top 300 - 10 =
// 290.
SInterfaceRect PlaceTownButton(const SInterfaceRect& map, uint32_t nMapPosition, int nWidth, int nHeight)
{
    const int x = static_cast<int>(nMapPosition & 0xFFFF), y = static_cast<int>(nMapPosition >> 16);
    const int left = x * map.Width() / 100 + map.left - nWidth / 2;
    const int top = y * map.Height() / 100 + map.top - nHeight / 2;
    return {left, top, left + nWidth, top + nHeight};
}

int CSelectZNChannelLevelDialog::GetDialogType()
{
    return DIALOG_KIND_SELECT_ZN_CHANNEL_LEVEL;
}

int CSelectZNChannelLevelDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        OnCreate();
        break;
    case DMSG_COMMAND:
        // A button's id is the first id plus the town's index, so the number of towns bounds the
        // range; without towns it is empty.
        if (nWParam >= ID_ZN_TOWN_BUTTON_FIRST && nWParam < ID_ZN_TOWN_BUTTON_FIRST + int(m_towns.towns.size())) {
            SelectTown(nWParam - ID_ZN_TOWN_BUTTON_FIRST);
            return 1;
        }
        if (nWParam == ID_ZN_JOIN_CHANNEL) {
            Join();
            return 1;
        }
        if (nWParam == ID_ZN_BACK) {
            ShowMainMenuDialog(ZN_DIALOG_SELECT_CHARACTER, 0);
            return 1;
        }
        break;
    case IMSG_LBUTTONDBLCLK:
        // A double click that joins nothing goes on to the base class. After a join the dialog's
        // window is destroyed, so the message ends here.
        if (nWParam == ID_ZN_CHANNEL_LIST && Join())
            return 1;
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CSelectZNChannelLevelDialog::OnCreate()
{
    m_towns = ReadNetworkTowns();
    const std::u16string given = std::move(PendingChannel());
    // A moved-from string has no guaranteed content. Clearing it makes sure that the name serves
    // one opening only.
    PendingChannel().clear();
    if (!GetDlgItem(ID_ZN_TOWN_MAP))
        return;
    BuildMap();
    if (!given.empty()) {
        // Set before SelectTown, which fills the list and looks for this name. If no town matches
        // the name, no town is selected.
        m_rememberedChannel = given;
        SelectTown(FirstMatchingTown(given));
    } else {
        SelectTown(ChooseInitialTown());
    }
}

void CSelectZNChannelLevelDialog::BuildMap()
{
    auto* pPlaceholder = dynamic_cast<CInterfaceItem*>(GetDlgItem(ID_ZN_TOWN_MAP));
    // The rectangle is read before the placeholder is removed; the picture then takes over its
    // place and its id.
    const SInterfaceRect area = pPlaceholder->GetRect();
    RemoveItem(pPlaceholder);
    c_D3DTEXTURE* pTexture = LoadInterfaceTexture(m_towns.strMapTexture.c_str());
    const SInterfaceRect map =
        FitMapPicture(area, pTexture ? pTexture->m_nWidth : 1, pTexture ? pTexture->m_nHeight : 1);
    auto* pPicture = new CSTexItem;
    // Shown from the start, at the placeholder's place on the screen: the towns' buttons stand on it.
    if (pPicture->Create(nullptr, -1.0f, -1.0f, WS_POPUP | WS_VISIBLE, map, this, ID_ZN_TOWN_MAP))
        pPicture->SetTexture(pTexture, 1, 0.0f, 0.0f, -1.0f, -1.0f);
    else
        ReleaseInterfaceTexture(pTexture);
    for (int n = 0; n < int(m_towns.towns.size()); ++n)
        AddTownButton(n, map);
}

void CSelectZNChannelLevelDialog::AddTownButton(int nTown, const SInterfaceRect& map)
{
    const SNetworkTown& town = m_towns.towns[size_t(nTown)];
    CItemTemplate* pTemplate = GetInterfaceTemplate(town.nTemplateIndex);
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TOWN_BUTTON_DEFAULT_TEMPLATE);
    if (!pTemplate)
        return;
    // The template's sizes may be negative; only their magnitude is the button's size.
    const SInterfaceRect rect = PlaceTownButton(map, town.nMapPosition, std::abs(pTemplate->m_nFixedWidth),
                                                std::abs(pTemplate->m_nFixedHeight));
    auto* pButton = new CSButton;
    if (!pButton->Create(CSStringW(), TOWN_BUTTON_STYLE, 0, rect, this, ID_ZN_TOWN_BUTTON_FIRST + nTown, pTemplate))
        return;
    // The mark changes the look only: such a town can still be selected and its channels seen, but
    // Join refuses it.
    if (!town.bAvailable) {
        pButton->SetStateBits(CTRL_TOWN_UNAVAILABLE, 1);
        pButton->UpdateLook();
    }
    // A tip laid out with "<p/>" is rich text, whose line breaks are "<br>".
    const CSStringW strTip = TranslateRichText(CSStringW(town.displayName.c_str(), int(town.displayName.size())),
                                               "translateNetworkChannelLevelTooltipFormat");
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    pTip->Create(strTip, rect, 0, ID_ZN_TOWN_BUTTON_FIRST + nTown, nullptr, pButton);
}

int CSelectZNChannelLevelDialog::FirstMatchingTown(std::u16string_view channel) const
{
    for (size_t n = 0; n < m_towns.towns.size(); ++n)
        if (MatchGameChannelBaseName(channel, ZNToWide(m_towns.towns[n].strName)))
            return int(n);
    return -1;
}

// Prefers the town of the channel the connection names, whether it is available or not, then the
// first available town. The -1 for neither is ignored by SelectTown.
int CSelectZNChannelLevelDialog::ChooseInitialTown() const
{
    if (const CZNConnection* pConnection = GetOnlineConnection(); pConnection && !pConnection->GetGameChannelName().empty())
        if (const int nTown = FirstMatchingTown(pConnection->GetGameChannelName()); nTown >= 0)
            return nTown;
    for (size_t n = 0; n < m_towns.towns.size(); ++n)
        if (m_towns.towns[n].bAvailable)
            return int(n);
    return -1;
}

void CSelectZNChannelLevelDialog::SelectTown(int nTown)
{
    if (nTown < 0 || nTown >= int(m_towns.towns.size()))
        return;
    // The new town is set before any line is added, because AddChannelLine reads its availability.
    // The names and the lines are emptied together.
    m_nSelectedTown = nTown;
    m_channels.clear();
    if (CSListBox* pList = ChannelList(*this))
        pList->ResetContent();
    const CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection)
        return;
    for (int nIndex : pConnection->GetGameChannelLevels(ZNToWide(m_towns.towns[size_t(nTown)].strName)))
        AddChannelLine(pConnection->GetGameChannels()[size_t(nIndex)].strName, nIndex);
}

void CSelectZNChannelLevelDialog::OnGameChannelAdded(const std::u16string& channel, int nIndex)
{
    // Announcements arrive for all towns, also before one is selected; only those of the town on
    // display get a line.
    if (m_nSelectedTown < 0 || !MatchGameChannelBaseName(channel, ZNToWide(m_towns.towns[size_t(m_nSelectedTown)].strName)))
        return;
    AddChannelLine(channel, nIndex);
}

void CSelectZNChannelLevelDialog::AddChannelLine(const std::u16string& channel, int nIndex)
{
    const CZNConnection* pConnection = GetOnlineConnection();
    std::u16string levelText;
    std::array<int32_t, 4> values{};
    // A channel without level information is left out of both the names and the list, so line n
    // keeps meaning name n.
    if (!pConnection || !pConnection->GetGameChannelLevelInfo(nIndex, levelText, values))
        return;
    m_channels.push_back(channel);
    CSListBox* pList = ChannelList(*this);
    if (!pList)
        return;
    const std::u16string line = FormatChannelLine(levelText, values, m_towns.towns[size_t(m_nSelectedTown)].bAvailable);
    const int nLine = pList->InsertLine(pList->GetCount(), CSStringW(line.c_str(), int(line.size())));
    // The remembered channel may turn up only in a later announcement, so its name is kept until
    // its line appears. It is then dropped, so that it cannot move the player's selection again.
    if (!m_rememberedChannel.empty() && channel == m_rememberedChannel) {
        pList->SetCurSel(nLine, 1);
        m_rememberedChannel.clear();
    }
}

// Returns 1 only once the menu has been closed for the request. A hidden or disabled list, no
// valid line or an unavailable town gives 0 and leaves the dialog as it was.
int CSelectZNChannelLevelDialog::Join()
{
    CSListBox* pList = ChannelList(*this);
    if (!pList || !pList->IsVisible() || (pList->GetStateWord() & CTRL_DISABLED))
        return 0;
    const int nLine = GetSelectedListLine(pList);
    if (nLine < 0 || nLine >= int(m_channels.size()) || m_nSelectedTown < 0 ||
        !m_towns.towns[size_t(m_nSelectedTown)].bAvailable)
        return 0;
    // Closing the menu releases this dialog: keep it and what the request needs until the call returns.
    const DialogRef pKeep = HoldDialog(this);
    const SNetworkTown town = m_towns.towns[size_t(m_nSelectedTown)];
    const std::u16string channel = m_channels[size_t(nLine)];
    DestroyWindow();
    ShowMainMenuDialog(-1, 0);
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->RequestJoinGameChannel(town.strAddress, 0, channel, town.strData);
    return 1;
}
