#pragma once
// The login to the online service: with an existing account, or creating a new one with a few personal
// details. It opens when the service refused the stored login; the name the service returned comes in
// through SetZNLoginDialogName. The mode is the checked radio button; the dialog holds nothing else.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

#include <string_view>

// Controls of the login dialog.
constexpr int ID_ZN_NEW_ACCOUNT = 1381;
constexpr int ID_ZN_EXISTING_ACCOUNT = 1382;
constexpr int ID_ZN_LOGIN_NAME = 1380;
constexpr int ID_ZN_PASSWORD = 1242;
constexpr int ID_ZN_PASSWORD_AGAIN = 1243;
constexpr int ID_ZN_PERSONAL_TEXT1 = 1405;
constexpr int ID_ZN_PERSONAL_TEXT2 = 1406;
constexpr int ID_ZN_AGE = 1407;
constexpr int ID_ZN_GENDER = 1408;
constexpr int ID_ZN_LONG_PERSONAL_TEXT = 1409;
constexpr int ID_ZN_LOGIN = 1462;
// The fields' captions.
constexpr int ID_ZN_LOGIN_NAME_CAPTION = 1411;
constexpr int ID_ZN_PASSWORD_CAPTION = 1412;
constexpr int ID_ZN_PASSWORD_AGAIN_CAPTION = 1413;
constexpr int ID_ZN_PERSONAL_TEXT1_CAPTION = 1414;
constexpr int ID_ZN_PERSONAL_TEXT2_CAPTION = 1415;
constexpr int ID_ZN_AGE_CAPTION = 1416;
constexpr int ID_ZN_GENDER_CAPTION = 1418;

class CZNLoginDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

    // The text limits of the account fields (also those of the user information).
    static void SetTextLimits(CSDialog& dialog);
    // The age a field's text gives: its leading digits, at most 255; 255 for an empty field.
    static int ParseAge(std::u16string_view text);
    // The gender list 1408 of a form: a blank line, then the language's genders.
    static void FillGenders(CSDialog& dialog);

private:
    void OnCreate();
    void SelectMode(bool bNewAccount);
    void ShowNewAccountFields(bool bShow);
    void SendLogin();
    int FilterCharacter(int nEditId, int nChar);
};

// The login name the next login dialog shows (empty: the remembered one); taken by that dialog.
void SetZNLoginDialogName(std::u16string_view name);
