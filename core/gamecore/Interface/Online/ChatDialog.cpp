#include "gamecore/Interface/Online/ChatDialog.h"

#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/ScrollableItem.h"
#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/ChatText.h"
#include "gamecore/Interface/Online/EnterNamePasswdDialog.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Fallback templates of the rebuilt controls, and those the wrap width of the lines is taken from.
constexpr int CHAT_TEMPLATE_LABEL_FALLBACK = 2;
constexpr int CHAT_TEMPLATE_EDIT_FALLBACK = 6;
constexpr int TEMPLATE_LIST_SCROLL = 11;
constexpr int TEMPLATE_CHAT_LINE = 22;
constexpr uint32_t CHAT_LABEL_STYLE = 0x25000000u;
constexpr uint32_t CHAT_EDIT_STYLE = 0x10000000u;

CSStringW ChatWide(std::u16string_view text)
{
    return CSStringW(text.data(), int(text.size()));
}

int TextWidth(std::u16string_view text, CItemTemplate* pTemplate)
{
    return MeasureText(0, text, 0, GetItemFont(pTemplate, 0)).nWidth;
}

CSListBox* List(CSDialog& dialog, int nId)
{
    return dynamic_cast<CSListBox*>(dialog.GetDlgItem(nId));
}

CItemTemplate* TemplateOf(CSDialog& dialog, int nId)
{
    CInterfaceItem* pItem = dialog.GetDlgItem(nId);
    return pItem ? pItem->GetTemplate() : nullptr;
}

SInterfaceRect RectOf(CSDialog& dialog, int nId)
{
    CInterfaceItem* pItem = dialog.GetDlgItem(nId);
    return pItem ? pItem->GetRect() : SInterfaceRect();
}

void RemoveControl(CSDialog& dialog, int nId)
{
    if (CInterfaceItem* pItem = dialog.GetDlgItem(nId))
        dialog.RemoveItem(pItem);
}

// A name the service sent: a text key is translated, anything else is shown as typed.
std::u16string DisplayName(std::u16string_view name)
{
    if (name.starts_with(u"translate")) {
        const std::string key(name.begin(), name.end());
        return TranslateOnlineKey(key.c_str());
    }
    return EscapeRichText(name);
}

} // namespace

std::u16string ChatChannelLine(const char* szFormatKey, std::u16string_view name)
{
    return TranslateOnlineFormat(szFormatKey, {DisplayName(name)});
}

std::u16string ChatUserLine(const CZNChatUserInfo& user)
{
    return FormatRemoteUserName(user.strName, user.strGuild);
}

// ---- CChatDialog ----

int CChatDialog::GetDialogType()
{
    return DIALOG_KIND_CHAT;
}

int CChatDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        InitControls();
        break;
    case DMSG_EDIT_ENTER:
        if (nWParam == ID_CHAT_EDIT && nLParam == 1) {
            SendTypedText();
            return 1;
        }
        break;
    case DMSG_EDIT_KEY:
        if (nWParam == ID_CHAT_EDIT && (nLParam == VK_UP || nLParam == VK_DOWN)) {
            StepTarget(nLParam == VK_UP ? -1 : 1);
            return 0; // the caret does not move
        }
        break;
    case IMSG_KEYDOWN:
        if (HandleGameKey(InterfaceRoot().nCurrentKeyCode))
            return 1;
        break;
    default:
        break;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CChatDialog::Move(int dx, int dy)
{
    for (SInterfaceRect* pRect : {&m_rcLabel, &m_rcLabelWidest, &m_rcEdit})
        pRect->Offset(dx, dy);
    return CSDialog::Move(dx, dy);
}

bool CChatDialog::HandleGameKey(int nKey)
{
    IChatHost& host = GetChatHost();
    if (host.IsKeyBoundTo(nKey, KEY_ACTION_TOGGLE_CHAT)) {
        Close();
        return true;
    }
    if (!host.IsKeyBoundTo(nKey, KEY_ACTION_ONLINE_GAME_LIST))
        return false;
    // The game list opens only over the game itself, not over another dialog.
    const auto& stack = InterfaceRoot().arrStack;
    for (int i = 0; i < stack.GetSize(); ++i) {
        auto* pDialog = dynamic_cast<CSDialog*>(stack[i].Get());
        if (pDialog && pDialog != this && pDialog->GetDialogType() != 0)
            return false;
    }
    Close();
    host.RunOnlineGameListCommand();
    return true;
}

void CChatDialog::InitControls()
{
    m_pLabelTemplate = TemplateOf(*this, ID_CHAT_TARGET_LABEL);
    m_pEditTemplate = TemplateOf(*this, ID_CHAT_EDIT);
    m_rcLabel = RectOf(*this, ID_CHAT_TARGET_LABEL);
    m_rcLabelWidest = RectOf(*this, ID_CHAT_TARGET_WIDEST);
    m_rcEdit = RectOf(*this, ID_CHAT_EDIT);
    RemoveControl(*this, ID_CHAT_TARGET_WIDEST);

    m_nTarget = std::max(GetLastChatTarget(), 0);
    StepTarget(1);

    for (const std::u16string& line : GetChatLog().GetHistory())
        AddText(line, false);
    if (CSListBox* pList = List(*this, ID_CHAT_LINES); pList && pList->GetCount() > 0)
        pList->EnsureVisible(pList->GetCount() - 1);
}

void CChatDialog::StepTarget(int nDirection)
{
    std::u16string label;
    if (!ChooseChatTarget(m_nTarget, label, nDirection, 1))
        m_nTarget = CHAT_TARGET_NONE;
    RebuildTargetControls(label);
}

void CChatDialog::RebuildTargetControls(const std::u16string& label)
{
    RemoveControl(*this, ID_CHAT_TARGET_LABEL);
    int nWidth = 2;
    if (!label.empty()) {
        const int nText = TextWidth(label, m_pLabelTemplate);
        nWidth = nText >= m_rcLabel.Width() ? std::min(nText, m_rcLabelWidest.Width()) : m_rcLabel.Width();
    }
    SInterfaceRect labelRect = m_rcLabel;
    labelRect.right = labelRect.left + nWidth;
    CItemTemplate* pLabelTemplate = m_pLabelTemplate ? m_pLabelTemplate : GetInterfaceTemplate(CHAT_TEMPLATE_LABEL_FALLBACK);
    (new CSStatic)->Create(CHAT_LABEL_STYLE | WS_POPUP, ChatWide(label), labelRect, this, ID_CHAT_TARGET_LABEL, pLabelTemplate);

    // The typed text and its selection survive the rebuild.
    std::u16string kept;
    int nSelStart = 0, nSelEnd = 0;
    if (auto* pOld = dynamic_cast<CSEdit*>(GetDlgItem(ID_CHAT_EDIT))) {
        kept = GetFormFieldText(*this, ID_CHAT_EDIT);
        nSelStart = pOld->GetSelectionStart();
        nSelEnd = pOld->GetSelectionEnd();
        RemoveItem(pOld);
    }
    SInterfaceRect editRect = m_rcEdit;
    editRect.left = label.empty() ? m_rcLabel.left : m_rcEdit.left + (labelRect.right - m_rcLabel.right);
    auto* pEdit = new CSEdit;
    CItemTemplate* pEditTemplate = m_pEditTemplate ? m_pEditTemplate : GetInterfaceTemplate(CHAT_TEMPLATE_EDIT_FALLBACK);
    pEdit->Create(pEditTemplate, this, CHAT_EDIT_STYLE | WS_POPUP, editRect, ID_CHAT_EDIT);
    pEdit->SetStateBits(SCROLL_NEVER_H, 1);
    pEdit->SetMaxLength(CHAT_LINE_LIMIT);
    if (!kept.empty()) {
        pEdit->SetControlText(ChatWide(kept));
        pEdit->UpdateScrollBar();
        pEdit->SetSelection(nSelStart, nSelEnd);
    }
    SetFocus(pEdit, 0);
}

void CChatDialog::SendTypedText()
{
    const std::u16string text = GetFormFieldText(*this, ID_CHAT_EDIT);
    SetFormFieldText(*this, ID_CHAT_EDIT, u"");
    SendChatText(m_nTarget, text);
}

void CChatDialog::AddText(std::u16string_view text, bool bScroll)
{
    CSListBox* pList = List(*this, ID_CHAT_LINES);
    if (!pList)
        return;
    std::u16string shown(text);
    ReplaceChatSmiles(shown);
    // A reader who scrolled back keeps the view.
    if (bScroll && pList->GetCount() > 0 && !pList->IsLineVisible(pList->GetCount() - 1))
        bScroll = false;
    const int nWidth = pList->GetRect().Width() - 3 * std::abs(TemplateFixedWidth(GetInterfaceTemplate(CHAT_TEMPLATE_EDIT_FALLBACK))) -
                       std::abs(TemplateFixedWidth(GetInterfaceTemplate(TEMPLATE_LIST_SCROLL))) / 2;
    CSStringW strWrapped = ChatWide(shown);
    WrapTextToWidth(strWrapped, nWidth, GetInterfaceTemplate(TEMPLATE_CHAT_LINE));
    std::u16string_view rest = strWrapped.GetView();
    for (;;) {
        const size_t nEnd = rest.find(u'\n');
        pList->InsertLine(pList->GetCount(), ChatWide(rest.substr(0, nEnd)));
        if (nEnd == std::u16string_view::npos)
            break;
        rest.remove_prefix(nEnd + 1);
    }
    if (bScroll)
        pList->EnsureVisible(pList->GetCount() - 1);
}

// ---- CZNChatDialog ----

int CZNChatDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_CHAT;
}

int CZNChatDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == IMSG_LBUTTONDBLCLK && nWParam == ID_ZN_CHAT_CHANNELS) {
        JoinSelectedChannel();
        return 1;
    }
    if (nMessage == IMSG_LBUTTONDBLCLK && nWParam == ID_ZN_CHAT_USERS) {
        WhoisSelectedUser();
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_CREATE_CHAT_CHANNEL) {
        ShowEnterNamePasswdDialog(ZN_NAME_PASSWD_CREATE_CHANNEL, TranslateOnline("translateZNCreateChatChannelLabel"),
            TranslateOnline("translateZNCreateChatChannelLabelName"),
            TranslateOnline("translateZNCreateChatChannelLabelPassword"), u"");
        return 1;
    }
    return CChatDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CZNChatDialog::InitControls()
{
    CChatDialog::InitControls();
    FillChannels();
    SelectCurrentChannel();
    CZNConnection* pConnection = GetOnlineConnection();
    if (CSListBox* pUsers = List(*this, ID_ZN_CHAT_USERS); pUsers && pConnection)
        for (const CZNChatUserInfo& user : pConnection->GetChatUsers())
            pUsers->InsertLine(pUsers->GetCount(), ChatWide(ChatUserLine(user)));
}

void CZNChatDialog::FillChannels()
{
    CSListBox* pList = List(*this, ID_ZN_CHAT_CHANNELS);
    CZNConnection* pConnection = GetOnlineConnection();
    m_bGuildLine = false;
    if (!pList)
        return;
    pList->ResetContent();
    if (!pConnection)
        return;
    if (!pConnection->GetOwnGuild().empty()) {
        pList->InsertLine(0, ChatWide(ChatChannelLine("translateZNGuildChannelFormat", pConnection->GetOwnGuild())));
        m_bGuildLine = true;
    }
    for (const CChannelInfo& channel : pConnection->GetChatChannels())
        pList->InsertLine(pList->GetCount(), ChatWide(ChatChannelLine("translateZNChatChannelFormat", channel.strName)));
}

void CZNChatDialog::SelectCurrentChannel()
{
    CSListBox* pList = List(*this, ID_ZN_CHAT_CHANNELS);
    if (!pList)
        return;
    CZNConnection* pConnection = GetOnlineConnection();
    int nLine = -1;
    if (pConnection) {
        const int nCurrent = pConnection->GetCurrentChatChannel();
        if (nCurrent == ZN_CHAT_CHANNEL_GUILD && m_bGuildLine)
            nLine = 0;
        else if (nCurrent >= 0)
            nLine = nCurrent + (m_bGuildLine ? 1 : 0);
        if (nLine >= pList->GetCount())
            nLine = -1;
    }
    if (GetSelectedListLine(pList) != nLine)
        pList->SetCurSel(nLine, 1);
}

void CZNChatDialog::JoinSelectedChannel()
{
    CZNConnection* pConnection = GetOnlineConnection();
    const int nLine = GetSelectedListLine(List(*this, ID_ZN_CHAT_CHANNELS));
    if (!pConnection || nLine < 0)
        return;
    if (nLine == 0 && m_bGuildLine) {
        if (pConnection->IsSocketOpen())
            pConnection->SendJoinGuild(pConnection->GetOwnGuild(), 0);
        return;
    }
    const int nChannel = nLine - (m_bGuildLine ? 1 : 0);
    if (nChannel >= int(pConnection->GetChatChannels().size()))
        return;
    if (pConnection->ChatChannelNeedsPassword(nChannel)) {
        ShowEnterNamePasswdDialog(ZN_NAME_PASSWD_JOIN_CHANNEL, TranslateOnline("translateZNJoinChatChannelEnterPasswordLabel"),
            TranslateOnline("translateZNCreateChatChannelLabelName"),
            TranslateOnline("translateZNCreateChatChannelLabelPassword"),
            pConnection->GetChatChannels()[size_t(nChannel)].strName);
        return;
    }
    pConnection->JoinChatChannel(nChannel);
}

void CZNChatDialog::WhoisSelectedUser()
{
    CZNConnection* pConnection = GetOnlineConnection();
    const int nLine = GetSelectedListLine(List(*this, ID_ZN_CHAT_USERS));
    if (!pConnection || nLine < 0 || nLine >= int(pConnection->GetChatUsers().size()) || !pConnection->IsSocketOpen())
        return;
    pConnection->SendWhois(pConnection->GetChatUsers()[size_t(nLine)].strName);
}

void CZNChatDialog::OnChatChannelAdded(const std::u16string& name, int nIndex)
{
    if (CSListBox* pList = List(*this, ID_ZN_CHAT_CHANNELS))
        pList->InsertLine(nIndex + (m_bGuildLine ? 1 : 0), ChatWide(ChatChannelLine("translateZNChatChannelFormat", name)));
    SelectCurrentChannel();
}

void CZNChatDialog::OnChatChannelRemoved(const std::u16string&, int nIndex)
{
    CSListBox* pList = List(*this, ID_ZN_CHAT_CHANNELS);
    const int nLine = nIndex + (m_bGuildLine ? 1 : 0);
    if (pList && nIndex >= 0 && nLine < pList->GetCount())
        pList->DeleteLine(nLine);
    SelectCurrentChannel();
}

void CZNChatDialog::OnGameChannelJoined()
{
    if (CSListBox* pList = List(*this, ID_ZN_CHAT_CHANNELS))
        while (pList->GetCount() > (m_bGuildLine ? 1 : 0))
            pList->DeleteLine(pList->GetCount() - 1);
    SelectCurrentChannel();
}

void CZNChatDialog::OnMyGuildChanged(const std::u16string&)
{
    CSListBox* pList = List(*this, ID_ZN_CHAT_CHANNELS);
    CZNConnection* pConnection = GetOnlineConnection();
    if (!pList)
        return;
    if (m_bGuildLine && pList->GetCount() > 0)
        pList->DeleteLine(0);
    m_bGuildLine = false;
    if (pConnection && !pConnection->GetOwnGuild().empty()) {
        pList->InsertLine(0, ChatWide(ChatChannelLine("translateZNGuildChannelFormat", pConnection->GetOwnGuild())));
        m_bGuildLine = true;
    }
    SelectCurrentChannel();
}

void CZNChatDialog::OnChatUsersChanged(const CZNChatUserInfo& user, int nIndex)
{
    CSListBox* pList = List(*this, ID_ZN_CHAT_USERS);
    if (pList && nIndex >= 0)
        pList->InsertLine(std::min(nIndex, pList->GetCount()), ChatWide(ChatUserLine(user)));
}

void CZNChatDialog::OnChatUserRemoved(const std::u16string&, int nIndex)
{
    CSListBox* pList = List(*this, ID_ZN_CHAT_USERS);
    if (pList && nIndex >= 0 && nIndex < pList->GetCount())
        pList->DeleteLine(nIndex);
}

void CZNChatDialog::OnChatUserChanged(const CZNChatUserInfo& user, int nIndex)
{
    CSListBox* pList = List(*this, ID_ZN_CHAT_USERS);
    if (!pList || nIndex < 0 || nIndex >= pList->GetCount())
        return;
    const bool bSelected = GetSelectedListLine(pList) == nIndex;
    pList->DeleteLine(nIndex);
    pList->InsertLine(nIndex, ChatWide(ChatUserLine(user)));
    if (bSelected)
        pList->SetCurSel(nIndex, 0);
}

void CZNChatDialog::OnChannelJoined()
{
    if (CSListBox* pList = List(*this, ID_ZN_CHAT_USERS))
        pList->ResetContent();
}

// ---- opening and closing ----

CChatDialog* ShowChatDialog()
{
    const bool bOnline = GetChatHost().GetChatGameKind() == CHAT_GAME_ONLINE;
    CRef<CChatDialog> pDialog(bOnline ? static_cast<CChatDialog*>(new CZNChatDialog) : new CChatDialog);
    if (!OpenIngameDialog(*pDialog, bOnline ? ZN_CHAT_TEMPLATE : CHAT_TEMPLATE, 0))
        return nullptr;
    // To the bottom left corner of the screen.
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const SInterfaceRect rect = pDialog->GetRect();
    pDialog->Move(screen.left - rect.left, screen.bottom - rect.bottom);
    return pDialog.Get();
}

CChatDialog* GetFrontZNChatDialog()
{
    return dynamic_cast<CChatDialog*>(GetFrontDialog());
}

void CloseChatDialog()
{
    if (CChatDialog* pDialog = GetFrontZNChatDialog(); pDialog && pDialog->IsCreated()) {
        const DialogRef pHeld = HoldDialog(pDialog);
        pDialog->DestroyWindow();
    }
}

void ToggleNetworkPlayersDialog()
{
    if (GetFrontZNChatDialog())
        CloseChatDialog();
    else
        ShowChatDialog();
}
