/*
 * Fills a form once, on creation, from a copied user record, and sends the details back when the
 * record is the player's own. Whether bIsMe is set decides which fields are locked, which buttons
 * show and whether anything is sent. SendOwnDetails reads the form's fields and leaves m_info as
 * it was. Control ids, text limits, the gender list and age parsing are shared with the login
 * dialog, so a change there affects this form too.
 */
#include "gamecore/Interface/Online/ZNUserInfoDialog.h"

#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/ZNLoginDialog.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

#include <string>

namespace {

// Marks an age or a gender the user has not given in a received record; the update that
// SendOwnDetails makes uses -1 for the same.
constexpr uint8_t UNSET_NUMBER = 255;
constexpr uint32_t UNSET_STATISTIC = 0xFFFFFFFFu;

// A channel's or a game's name for the status line: the part before the first "#", translated when
// it is a text key, else shown as the service sent it.
std::u16string PlaceName(std::u16string_view text)
{
    // Without a "#" find returns npos and the whole text is kept: "Town#2" and "Town" both give
    // "Town". The key is copied into a string because a view has no terminating zero for c_str.
    const std::u16string_view base = text.substr(0, text.find(u'#'));
    if (base.starts_with(u"translate")) {
        const std::string key(base.begin(), base.end());
        return TranslateOnlineKey(key.c_str());
    }
    return EscapeRichText(base);
}

// The 64-bit parameter takes the unsigned 32-bit statistics without turning large ones negative:
// 4000000000 stays as it is. The digits are plain ASCII, so widening them one by one is exact.
std::u16string Decimal(int64_t nValue)
{
    const std::string digits = std::to_string(nValue);
    return std::u16string(digits.begin(), digits.end());
}

void SetReadOnly(CSDialog& dialog, int nId, bool bReadOnly)
{
    if (CSDialogItem* pControl = FindFormControl(dialog, nId))
        pControl->SetStateBits(EDIT_READ_ONLY, bReadOnly ? 1 : 0);
}

void Show(CSDialog& dialog, int nId, bool bShow)
{
    if (CSDialogItem* pControl = FindFormControl(dialog, nId))
        pControl->ShowWindow(bShow ? 1 : 0);
}

} // namespace

// A channel "Town#2" with the game "Duel" gives the two-name text with "Town" and "Duel"; the same
// channel without a game gives the one-name text.
std::u16string FormatUserStatus(std::u16string_view channel, std::u16string_view game)
{
    if (channel.empty())
        return game.empty() ? TranslateOnline("translateNotLoggedIn")
                            : TranslateOnlineFormat("translateZNUserStatusInGame", {PlaceName(game)});
    if (game.empty())
        return TranslateOnlineFormat("translateZNUserStatusOnChannel1", {PlaceName(channel)});
    return TranslateOnlineFormat("translateZNUserStatusOnChannel2", {PlaceName(channel), PlaceName(game)});
}

int CZNUserInfoDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_USER_INFO;
}

// The two close buttons share one path, as only one of them is visible for a given record. Sending
// does not close the dialog or return here; the command goes on to the base class.
int CZNUserInfoDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    const DialogRef pHeld = HoldDialog(this);
    if (nMessage == DMSG_CREATE)
        Fill();
    if (nMessage == DMSG_COMMAND && (nWParam == ID_ZN_USER_CLOSE || nWParam == ID_ZN_USER_CLOSE_READ_ONLY)) {
        Close();
        return 1;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_USER_SEND)
        SendOwnDetails();
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CZNUserInfoDialog::Fill()
{
    CZNLoginDialog::SetTextLimits(*this);
    const bool bMine = m_info.bIsMe != 0;
    for (int nId : {ID_ZN_LOGIN_NAME, ID_ZN_AGE, ID_ZN_LONG_PERSONAL_TEXT})
        SetReadOnly(*this, nId, !bMine);
    for (int nId : {ID_ZN_PERSONAL_TEXT1, ID_ZN_PERSONAL_TEXT2})
        SetReadOnly(*this, nId, false);
    for (int nId : {ID_ZN_USER_GUILD, ID_ZN_USER_STATUS})
        SetReadOnly(*this, nId, true);
    if (CSDialogItem* pGender = FindFormControl(*this, ID_ZN_GENDER))
        pGender->EnableWindow(bMine ? 1 : 0);
    // The player's own record gets the close and send buttons, anyone else's only the read-only
    // close button.
    Show(*this, ID_ZN_USER_CLOSE, bMine);
    Show(*this, ID_ZN_USER_SEND, bMine);
    Show(*this, ID_ZN_USER_CLOSE_READ_ONLY, !bMine);

    // Edit fields show text as typed, so the service's texts go in unescaped.
    SetFormFieldText(*this, ID_ZN_LOGIN_NAME, m_info.strName);
    SetFormFieldText(*this, ID_ZN_USER_GUILD, m_info.strText2);
    SetFormFieldText(*this, ID_ZN_USER_STATUS, FormatUserStatus(m_info.strText3, m_info.strText4));
    SetFormFieldText(*this, ID_ZN_PERSONAL_TEXT1, m_info.strText5);
    SetFormFieldText(*this, ID_ZN_PERSONAL_TEXT2, m_info.strText6);
    SetFormFieldText(*this, ID_ZN_LONG_PERSONAL_TEXT, m_info.strText9);
    // An age that was not given leaves the field empty instead of showing 255.
    if (m_info.nNumber7 != UNSET_NUMBER)
        SetFormFieldText(*this, ID_ZN_AGE, Decimal(m_info.nNumber7));
    CZNLoginDialog::FillGenders(*this);
    if (auto* pGender = dynamic_cast<CSComboBox*>(GetDlgItem(ID_ZN_GENDER)))
        pGender->SetCurSel(m_info.nNumber8 == UNSET_NUMBER ? 0 : m_info.nNumber8 + 1, 0);
    SetFormFieldText(*this, ID_ZN_USER_DATE, m_info.strDate);
    // A record without statistics leaves their fields untouched, so anything that must be shown
    // for all records belongs above this test.
    if (!m_info.bStatistics)
        return;
    SetFormFieldText(*this, ID_ZN_USER_STAT1, Decimal(m_info.statistics[0]));
    SetFormFieldText(*this, ID_ZN_USER_STAT2, Decimal(m_info.statistics[1]));
    SetFormFieldText(*this, ID_ZN_USER_STAT3, m_info.statistics[2] == UNSET_STATISTIC ? u"" : Decimal(m_info.statistics[2]));
}

void CZNUserInfoDialog::SendOwnDetails()
{
    // The send button is hidden for other users; this holds even if the command arrives anyway.
    if (!m_info.bIsMe)
        return;
    const std::u16string age = GetFormFieldText(*this, ID_ZN_AGE);
    // An empty field is caught before ParseAge, which would turn it into 255, whereas the update
    // takes -1.
    const int nAge = age.empty() ? -1 : CZNLoginDialog::ParseAge(age);
    auto* pGender = dynamic_cast<CSComboBox*>(GetDlgItem(ID_ZN_GENDER));
    const int nGender = (pGender ? pGender->GetCurSel() : 0) - 1;
    CZNConnection* pConnection = GetOnlineConnection();
    if (pConnection && pConnection->IsSocketOpen())
        pConnection->SendUpdate(GetFormFieldText(*this, ID_ZN_PERSONAL_TEXT1), GetFormFieldText(*this, ID_ZN_PERSONAL_TEXT2),
            nGender, nAge, GetFormFieldText(*this, ID_ZN_LONG_PERSONAL_TEXT));
}

CZNUserInfoDialog* ShowZNUserInfoDialog(const SZNUserInfo& info)
{
    // The constructor copies the record, so the caller's may go as soon as this returns.
    CRef<CZNUserInfoDialog> pDialog(new CZNUserInfoDialog(info));
    if (!OpenIngameDialog(*pDialog, ZN_USER_INFO_TEMPLATE, 0))
        return nullptr;
    return pDialog.Get();
}
