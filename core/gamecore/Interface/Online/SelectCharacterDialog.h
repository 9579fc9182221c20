#pragma once
// The choice of the character to play online: one line per character of the account, play, create,
// delete and the exchange between the characters. The characters, the current one, the gold and the
// modified flag belong to the character table and outlive the dialog, which keeps only its controls.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

#include <cstdint>
#include <string>

struct SCharacterTable;

// Controls of the character selection.
constexpr int ID_ZN_CHARACTER_LIST = 2600;
constexpr int ID_ZN_PLAY_CHARACTER = 5;
constexpr int ID_ZN_DELETE_CHARACTER = 6;
constexpr int ID_ZN_EXCHANGE_ITEMS = 4;
constexpr int ID_ZN_CREATE_KIND96 = 1265;
constexpr int ID_ZN_CREATE_KIND64 = 1266;
constexpr int ID_ZN_CREATE_RPG = 1322;
// The character creation screen and the kinds it is opened with.
constexpr int MAIN_MENU_CREATE_CHARACTER = 15682;
constexpr int CHARACTER_KIND_RPG = 32;
// Bits of a hero template's flag word.
constexpr uint32_t HERO_FLAG_NETWORK_RPG = 0x20;
constexpr uint32_t HERO_FLAG_NETWORK_PVP = 0x40;

class CSelectCharacterDialog : public CMainMenuDialog {
public:
    int GetTemplateId(int nDialogId, int nParameter) override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

    // The line of a character of that hero template: its translated name and its kind's suffix.
    static std::u16string FormatCharacterLine(uint32_t nTemplateId);

private:
    void FillList();
    void UpdateButtons();
    void UpdatePriceToolTip();
    int SelectedCharacterId();
    void MakeSelectedCurrent();
    void Play();
    void Create(int nKind);
    // The exchange of items between the account's role-playing characters, in place of this dialog.
    void OpenExchange();
    void AskDelete();
    void ApplyDeleteAnswer();
    void GoBack();
};

// Forgets an unanswered delete question (the dialog's factory does it on every opening).
void ResetDeleteCharacterAnswer();
// The rules the buttons follow.
int CountRpgCharacters(const SCharacterTable& table);
bool CanCreateRpgCharacter(const SCharacterTable& table);
bool CanDeleteCharacter(const SCharacterTable& table, int32_t nCharacterId);
