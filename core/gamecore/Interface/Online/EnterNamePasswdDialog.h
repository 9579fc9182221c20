#pragma once
// The small form that asks for a name and a password over the game: joining a chat channel that has a
// password (the name is the channel's and cannot be changed), creating a chat channel, or founding a
// guild. Accepting sends the request when the connection's socket is open and closes the form.
#include "gamecore/Interface/Online/IngameDialogs.h"

#include <string>
#include <string_view>

enum EZNNamePasswdMode {
    ZN_NAME_PASSWD_JOIN_CHANNEL = 0,
    ZN_NAME_PASSWD_CREATE_CHANNEL = 1,
    ZN_NAME_PASSWD_CREATE_GUILD = 2,
};

constexpr int ZN_NAME_PASSWD_TEMPLATE = 15574;
constexpr int ZN_GUILD_NAME_TEMPLATE = 15535;

constexpr int ID_ZN_FORM_TITLE = 1006;
constexpr int ID_ZN_FORM_NAME_CAPTION = 1430;
constexpr int ID_ZN_FORM_PASSWORD_CAPTION = 1431;
constexpr int ID_ZN_FORM_NAME = 1156;
constexpr int ID_ZN_FORM_PASSWORD = 1205;
constexpr int ID_ZN_FORM_OK = 1;
constexpr int ID_ZN_FORM_CANCEL = 2;

class CZNEnterNamePasswdDialog final : public CIngameDialog {
public:
    CZNEnterNamePasswdDialog(int nMode, std::u16string_view name) : m_nMode(nMode), m_strName(name) {}
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

    void Fill(std::u16string_view title, std::u16string_view nameCaption, std::u16string_view passwordCaption);

private:
    void Accept();

    int m_nMode;
    std::u16string m_strName;
};

// Opens the form (template 15535 to found a guild, 15574 otherwise); null when it cannot be built.
CZNEnterNamePasswdDialog* ShowEnterNamePasswdDialog(int nMode, std::u16string_view title, std::u16string_view nameCaption,
    std::u16string_view passwordCaption, std::u16string_view name);

// What the guild ladder does when a guild is being founded from the form in front of it.
class IGuildCreationListener {
public:
    virtual ~IGuildCreationListener() = default;
    virtual void OnGuildCreationRequested(std::u16string_view name) = 0;
};
