/*
 * Runs a login form that has two modes, an existing account or a new one, and the checked radio
 * button is the only record of which mode applies. OnCreate picks the mode from the names it
 * finds, SelectMode switches it on a click, and SendLogin reads it back to choose between the two
 * login requests. A name passed to SetZNLoginDialogName waits in a static string until the next
 * dialog is created, so it has to be set before that dialog opens. The static helpers for text
 * limits, ages and genders take any form that uses the same control ids.
 */
#include "gamecore/Interface/Online/ZNLoginDialog.h"

#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineGameSide.h"
#include "gamecore/network/Online/OnlineText.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundPlay.h"

#include <string>

namespace {

struct STextLimit {
    int nId;
    int nLength;
};
// Three characters of age allow values up to 999, which is why ParseAge still has to cap its
// result.
constexpr STextLimit TEXT_LIMITS[] = {{ID_ZN_LOGIN_NAME, 19}, {ID_ZN_PASSWORD, 19}, {ID_ZN_PASSWORD_AGAIN, 19},
    {ID_ZN_PERSONAL_TEXT1, 49}, {ID_ZN_PERSONAL_TEXT2, 49}, {ID_ZN_AGE, 3}, {ID_ZN_LONG_PERSONAL_TEXT, 255}};

// The Tab order, which is also the set of fields marked on creation.
constexpr int FOCUS_ORDER[] = {ID_ZN_LOGIN_NAME, ID_ZN_PASSWORD, ID_ZN_PASSWORD_AGAIN, ID_ZN_PERSONAL_TEXT1,
    ID_ZN_PERSONAL_TEXT2, ID_ZN_AGE, ID_ZN_LONG_PERSONAL_TEXT};

// Shown only while a new account is being made: its fields and their captions.
constexpr int NEW_ACCOUNT_CONTROLS[] = {ID_ZN_PASSWORD_AGAIN, ID_ZN_PERSONAL_TEXT1, ID_ZN_PERSONAL_TEXT2, ID_ZN_AGE,
    ID_ZN_GENDER, ID_ZN_LONG_PERSONAL_TEXT, ID_ZN_LOGIN_NAME_CAPTION, ID_ZN_PASSWORD_CAPTION,
    ID_ZN_PASSWORD_AGAIN_CAPTION, ID_ZN_PERSONAL_TEXT1_CAPTION, ID_ZN_PERSONAL_TEXT2_CAPTION, ID_ZN_AGE_CAPTION,
    ID_ZN_GENDER_CAPTION};

// The string is built on the first call, so it is ready however early a caller comes. It is handed
// out by reference because SetZNLoginDialogName writes it and OnCreate empties it.
std::u16string& PendingLoginName()
{
    static std::u16string s_name;
    return s_name;
}

// Cuts blanks at both ends only; inner ones stay. For " ab " nFirst is 1 and the last non-blank is
// 2, so 2 - 1 + 1 = 2 characters are taken. An empty or all-blank text has to leave early, since
// substr with npos as its start would throw.
std::u16string TrimBlanks(std::u16string_view text)
{
    constexpr std::u16string_view blanks = u" \t\n\f";
    const size_t nFirst = text.find_first_not_of(blanks);
    if (nFirst == std::u16string_view::npos)
        return {};
    return std::u16string(text.substr(nFirst, text.find_last_not_of(blanks) - nFirst + 1));
}

void PlayErrorBeep()
{
    const CRef<CWave> pWave(CreateWave("Interface\\ErrorBeep.wav", 1));
    if (pWave)
        XACT::PlayInterfaceWave(pWave.Get());
}

} // namespace

void SetZNLoginDialogName(std::u16string_view name)
{
    PendingLoginName() = name;
}

int CZNLoginDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_LOGIN;
}

// A control that is absent or is not an edit field makes the cast null and is skipped, so forms
// that have only some of these fields can use this too.
void CZNLoginDialog::SetTextLimits(CSDialog& dialog)
{
    for (const STextLimit& limit : TEXT_LIMITS)
        if (auto* pEdit = dynamic_cast<CSEdit*>(dialog.GetDlgItem(limit.nId)))
            pEdit->SetMaxLength(limit.nLength);
}

// "42x" gives 42, "x" gives 0 and "300" gives 255. The cap is applied after each digit, not at the
// end, so a long row of digits cannot overflow the int: from 255 the next step is at most 2559,
// which is cut to 255 again.
int CZNLoginDialog::ParseAge(std::u16string_view text)
{
    if (text.empty())
        return 255;
    int nAge = 0;
    for (char16_t ch : text) {
        if (ch < u'0' || ch > u'9')
            break;
        nAge = std::min(nAge * 10 + (ch - u'0'), 255);
    }
    return nAge;
}

// Handled commands return 1 and do not reach the base class, while creation goes on to it after
// OnCreate. For DMSG_EDIT_CHAR the edit field's id is in nWParam and the character in nLParam;
// returning 0 there drops the character.
int CZNLoginDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        OnCreate();
        break;
    case DMSG_COMMAND:
        if (nWParam == ID_ZN_NEW_ACCOUNT || nWParam == ID_ZN_EXISTING_ACCOUNT) {
            SelectMode(nWParam == ID_ZN_NEW_ACCOUNT);
            return 1;
        }
        if (nWParam == ID_ZN_LOGIN) {
            SendLogin();
            return 1;
        }
        if (nWParam == ID_ZN_BACK) {
            CloseOnlineConnection(1, nullptr);
            return 1;
        }
        break;
    case IMSG_KEYUP:
        // The focus moves when the key is released. The Tab character itself is dropped by
        // FilterCharacter, so it does not end up in a field as well.
        if (nLParam == VK_TAB) {
            MoveFocusInOrder(*this, FOCUS_ORDER);
            return 1;
        }
        break;
    case DMSG_EDIT_CHAR:
        if (!FilterCharacter(nWParam, nLParam))
            return 0;
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CZNLoginDialog::OnCreate()
{
    SetTextLimits(*this);
    FillGenders(*this);
    MarkFormFields(*this, FOCUS_ORDER);
    // Moving from a string leaves its content unspecified, so the explicit clear is what ensures
    // the name serves one dialog only.
    const std::u16string given = std::move(PendingLoginName());
    PendingLoginName().clear();
    const std::u16string remembered = GetOnlineGameSide().GetProfileLogin();
    // Either name is enough to start with the existing account, and the given name wins over the
    // remembered one. With both empty the dialog starts on a new account and leaves the name field
    // alone.
    const bool bExisting = !given.empty() || !remembered.empty();
    SetChecked(*this, ID_ZN_EXISTING_ACCOUNT, bExisting);
    SetChecked(*this, ID_ZN_NEW_ACCOUNT, !bExisting);
    if (bExisting)
        SetFormFieldText(*this, ID_ZN_LOGIN_NAME, given.empty() ? remembered : given);
    ShowNewAccountFields(!bExisting);
}

// The blank line at index 0 shifts the genders by one, so a selected line n stands for gender n -
// 1; SendLogin relies on this. The text is split at semicolons: "A;B" gives "A", then nStart is 2
// and the search finds no further semicolon, so "B" is the last line. A text without a semicolon
// becomes a single line.
void CZNLoginDialog::FillGenders(CSDialog& dialog)
{
    auto* pCombo = dynamic_cast<CSComboBox*>(dialog.GetDlgItem(ID_ZN_GENDER));
    CSListBox* pList = pCombo ? pCombo->GetListPart() : nullptr;
    if (!pList)
        return;
    pList->InsertLine(0, CSStringW(u" "));
    const std::u16string genders = TranslateOnline("translateZNM_F");
    for (size_t nStart = 0;;) {
        const size_t nEnd = genders.find(u';', nStart);
        const std::u16string part = genders.substr(nStart, nEnd == std::u16string::npos ? nEnd : nEnd - nStart);
        pList->InsertLine(pList->GetCount(), CSStringW(part.c_str(), int(part.size())));
        if (nEnd == std::u16string::npos)
            break;
        nStart = nEnd + 1;
    }
}

// Passwords never carry over from one mode to the other. Going back to the existing account brings
// the remembered login, not a name given through SetZNLoginDialogName, because OnCreate has
// already used that up. The repeated password is only hidden then, and is emptied on the next
// switch to a new account.
void CZNLoginDialog::SelectMode(bool bNewAccount)
{
    SetChecked(*this, ID_ZN_NEW_ACCOUNT, bNewAccount);
    SetChecked(*this, ID_ZN_EXISTING_ACCOUNT, !bNewAccount);
    if (bNewAccount) {
        for (int nId : {ID_ZN_LOGIN_NAME, ID_ZN_PASSWORD, ID_ZN_PASSWORD_AGAIN})
            SetFormFieldText(*this, nId, {});
    } else {
        SetFormFieldText(*this, ID_ZN_LOGIN_NAME, GetOnlineGameSide().GetProfileLogin());
        SetFormFieldText(*this, ID_ZN_PASSWORD, {});
    }
    ShowNewAccountFields(bNewAccount);
}

// The name and password fields are not in the list and stay in both modes; their captions are in
// it and come and go with the rest.
void CZNLoginDialog::ShowNewAccountFields(bool bShow)
{
    for (int nId : NEW_ACCOUNT_CONTROLS)
        if (CSDialogItem* pControl = FindFormControl(*this, nId))
            pControl->ShowWindow(bShow ? 1 : 0);
}

// Does nothing when the name or the password is empty. The name is sent without its outer blanks,
// the password exactly as typed.
void CZNLoginDialog::SendLogin()
{
    const std::u16string typedName = GetFormFieldText(*this, ID_ZN_LOGIN_NAME);
    const std::u16string password = GetFormFieldText(*this, ID_ZN_PASSWORD);
    if (typedName.empty() || password.empty())
        return;
    const std::u16string name = TrimBlanks(typedName);
    if (!IsChecked(*this, ID_ZN_NEW_ACCOUNT)) {
        SendOnlineExistingLogin(password, name);
        return;
    }
    if (GetFormFieldText(*this, ID_ZN_PASSWORD_AGAIN) != password) {
        SetFormFieldText(*this, ID_ZN_PASSWORD_AGAIN, {});
        if (CInterfaceItem* pPassword = GetDlgItem(ID_ZN_PASSWORD))
            SetFocus(pPassword, 0);
        // The emptied field alone would leave the player guessing.
        const std::u16string text = TranslateOnline("translateZNPasswordsDiffer");
        ShowMessageBox(CSStringW(text.c_str(), int(text.size())), MB_SET_OK, nullptr, 0);
        return;
    }
    auto* pGender = dynamic_cast<CSComboBox*>(GetDlgItem(ID_ZN_GENDER));
    const int nGender = pGender && pGender->GetCurSel() >= 0 ? pGender->GetCurSel() - 1 : -2;
    SendOnlineLogin(GetFormFieldText(*this, ID_ZN_LONG_PERSONAL_TEXT), nGender, name, password,
        GetFormFieldText(*this, ID_ZN_PERSONAL_TEXT1), GetFormFieldText(*this, ID_ZN_PERSONAL_TEXT2),
        ParseAge(GetFormFieldText(*this, ID_ZN_AGE)));
}

// 0 drops the character: a Tab anywhere, and in the name field the quote and "<" (with a beep).
int CZNLoginDialog::FilterCharacter(int nEditId, int nChar)
{
    if (nChar == KEY_CHAR_TAB)
        return 0;
    if (nEditId == ID_ZN_LOGIN_NAME && (nChar == u'"' || nChar == u'<')) {
        PlayErrorBeep();
        return 0;
    }
    return 1;
}
