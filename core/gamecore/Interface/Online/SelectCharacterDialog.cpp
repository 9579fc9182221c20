/*
 * Runs the character choice on top of the account's character table: the list shows the table, and
 * the buttons follow rules computed from it. List line n stands for character n of the table, so
 * the two must change together. Play, create and exchange first make the selected character the
 * current one and then leave for another screen. Deleting takes two steps: the question is asked
 * in a message box, and its answer is picked up later from a timer message. A changed table is
 * uploaded on the ways out through play and back.
 */
#include "gamecore/Interface/Online/SelectCharacterDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"


namespace {

// May be set in a character's template id and is no part of the template's number: 0x80000012
// stands for template 0x12. It is cleared before flags or names are looked up.
constexpr uint32_t TEMPLATE_MARK_BIT = 0x80000000u;
constexpr const char16_t* PRICE_UNAVAILABLE_FALLBACK =
    u"<ico24t0l,0,0,63,63,'Interface\\InventoryTextures\\Models\\EQUIPMENT\\MONEY\\MONEY5.DDS'> <0xFFFF0000>%d / %d";
constexpr const char16_t* PRICE_FALLBACK =
    u"<ico24t0l,0,0,63,63,'Interface\\InventoryTextures\\Models\\EQUIPMENT\\MONEY\\MONEY5.DDS'> %d";

// The answer of the delete question, shared with the box so that it survives a dialog closed under it.
MessageBoxAnswer& DeleteAnswer()
{
    static MessageBoxAnswer s_pAnswer = NewMessageBoxAnswer();
    return s_pAnswer;
}

uint32_t HeroFlags(uint32_t nTemplateId)
{
    return static_cast<uint32_t>(GetTemplateWord(nTemplateId & ~TEMPLATE_MARK_BIT, UNIT_WORD_CREATURE_FLAGS));
}

bool IsRpgCharacter(const CHeroGameplayData& character)
{
    return (HeroFlags(character.m_nTemplateId) & HERO_FLAG_NETWORK_RPG) != 0;
}

// Returns a pointer into the table's own array, so it must not be kept across an insertion or
// removal. Null when no character has the id.
const CHeroGameplayData* FindCharacter(const SCharacterTable& table, int32_t nCharacterId)
{
    for (const CHeroGameplayData& character : table.m_aCharacters)
        if (character.m_nCharacterId == nCharacterId)
            return &character;
    return nullptr;
}

// A translated format of integers, or the built-in one when the language lacks the key.
std::u16string FormatKeyOr(const char* szKey, std::initializer_list<SFormatArg> args, const char16_t* szFallback,
                           std::initializer_list<SFormatArg> fallbackArgs)
{
    // The two texts take their numbers in different orders, so each comes with its own argument
    // list. With a price of 300 and 120 gold, the translated "unavailable" format receives 300,
    // 120, while the built-in one receives 120, 300 and shows "120 / 300".
    if (!CTranslator::HasText(szKey))
        return FormatOnlineText(szFallback, fallbackArgs);
    return FormatOnlineText(TranslateOnline(szKey).c_str(), args);
}

std::u16string PriceToolTipText(const SCharacterTable& table)
{
    if (CountRpgCharacters(table) == 0)
        return {}; // the first one is free
    const SFormatArg price = SFormatArg::Int32(GetRpgCharacterPrice());
    const SFormatArg gold = SFormatArg::Int32(table.m_nMoney);
    if (table.m_nMoney < GetRpgCharacterPrice())
        return FormatKeyOr("translateCreateNetRPGCharacterPriceFormatUnavailable2", {price, gold},
                           PRICE_UNAVAILABLE_FALLBACK, {gold, price});
    return FormatKeyOr("translateCreateNetRPGCharacterPriceFormat2", {price}, PRICE_FALLBACK, {price});
}

void Enable(CSDialog& dialog, int nId, bool bEnable)
{
    if (CSDialogItem* pControl = FindFormControl(dialog, nId))
        pControl->EnableWindow(bEnable ? 1 : 0);
}

CSListBox* CharacterList(CSDialog& dialog)
{
    return dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_ZN_CHARACTER_LIST));
}

// The exchange between the account's role-playing characters, named as their templates are; its close
// returns to this choice.
SExchangeHost ExchangeHost()
{
    // None of these functions captures the dialog, which is already closed when the exchange calls
    // them.
    SExchangeHost host;
    host.fnTakesPart = IsRpgCharacter;
    host.fnName = [](const CHeroGameplayData& character) {
        CSStringW strName;
        GetTemplateDisplayName(character.m_nTemplateId & ~TEMPLATE_MARK_BIT, strName);
        return strName;
    };
    host.fnCloseRequest = [] { ShowMainMenuDialog(ZN_DIALOG_SELECT_CHARACTER, 0); };
    return host;
}

// Sends a changed list; the flag is cleared even when there is no connection to send it over.
void UploadIfModified()
{
    SCharacterTable& table = GetCharacterTable();
    if (!table.m_bPending)
        return;
    SendCharacterTable();
    table.m_bPending = 0;
}

} // namespace

void ResetDeleteCharacterAnswer()
{
    DeleteAnswer()->Set(MESSAGE_BOX_NO_ANSWER);
}

// Counts by the template's flag word, not by anything stored in the character itself.
int CountRpgCharacters(const SCharacterTable& table)
{
    int nCount = 0;
    for (const CHeroGameplayData& character : table.m_aCharacters)
        nCount += IsRpgCharacter(character) ? 1 : 0;
    return nCount;
}

// The free place is needed in either case; the gold matters only from the second role-playing
// character on. Gold equal to the price is enough.
bool CanCreateRpgCharacter(const SCharacterTable& table)
{
    return int(table.m_aCharacters.size()) < MAX_CHARACTERS &&
           (CountRpgCharacters(table) == 0 || table.m_nMoney >= GetRpgCharacterPrice());
}

// Keeps an account that has a role-playing character from losing its last one: of two either may
// go, and the one left may not. Characters of other kinds can be deleted freely, and an id that is
// not in the table gives false.
bool CanDeleteCharacter(const SCharacterTable& table, int32_t nCharacterId)
{
    const CHeroGameplayData* pCharacter = FindCharacter(table, nCharacterId);
    return pCharacter && (!IsRpgCharacter(*pCharacter) || CountRpgCharacters(table) > 1);
}

std::u16string CSelectCharacterDialog::FormatCharacterLine(uint32_t nTemplateId)
{
    const uint32_t nId = nTemplateId & ~TEMPLATE_MARK_BIT;
    const CSStringA strKey = GetTemplateNameKey(nId);
    // A template without a name key gives an empty text. FillList inserts a line for it all the
    // same, which keeps the line numbers equal to the table's indices.
    if (strKey.IsEmpty())
        return {};
    std::u16string line = TranslateOnline(strKey.GetText());
    const uint32_t nFlags = HeroFlags(nId);
    // The role-playing bit wins: a flag word of 0x60 has both bits set and gets only the RPG
    // suffix.
    if (nFlags & HERO_FLAG_NETWORK_RPG)
        line += u" " + TranslateOnline("translateHeroTypeSuffixRPG");
    else if (nFlags & HERO_FLAG_NETWORK_PVP)
        line += u" " + TranslateOnline("translateHeroTypeSuffixPVP");
    return line;
}

int CSelectCharacterDialog::GetDialogType()
{
    return DIALOG_KIND_SELECT_CHARACTER;
}

int CSelectCharacterDialog::GetTemplateId(int, int)
{
    return ZN_DIALOG_SELECT_CHARACTER;
}

// Messages that may have closed the dialog return 1 at once and do not reach the base class; those
// that only refresh the controls go on to it.
int CSelectCharacterDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        // The list comes first, because the state of the buttons depends on the line that FillList
        // selects.
        FillList();
        UpdateButtons();
        break;
    case DMSG_LIST_SELECT:
        UpdateButtons();
        break;
    case DMSG_TIMER:
        // The message box only stores its answer in the shared slot, so the dialog polls for it
        // here.
        ApplyDeleteAnswer();
        break;
    case IMSG_LBUTTONDBLCLK:
        if (nWParam == ID_ZN_CHARACTER_LIST) {
            Play(); // closes this dialog
            return 1;
        }
        UpdateButtons();
        break;
    case DMSG_COMMAND:
        switch (nWParam) {
        case ID_ZN_PLAY_CHARACTER:
            Play();
            return 1;
        case ID_ZN_DELETE_CHARACTER:
            AskDelete();
            return 1;
        case ID_ZN_CREATE_KIND96:
        case ID_ZN_CREATE_KIND64:
        case ID_ZN_CREATE_RPG:
            Create(nWParam == ID_ZN_CREATE_KIND96 ? 96 : nWParam == ID_ZN_CREATE_KIND64 ? 64 : CHARACTER_KIND_RPG);
            return 1;
        case ID_ZN_EXCHANGE_ITEMS:
            OpenExchange(); // closes this dialog
            return 1;
        case ID_ZN_BACK:
            GoBack();
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CSelectCharacterDialog::FillList()
{
    CSListBox* pList = CharacterList(*this);
    if (!pList)
        return;
    const SCharacterTable& table = GetCharacterTable();
    for (const CHeroGameplayData& character : table.m_aCharacters) {
        const std::u16string line = FormatCharacterLine(character.m_nTemplateId);
        // Lines are appended in table order, which SelectedCharacterId relies on when it uses a
        // line number as an index.
        const int nLine = pList->InsertLine(pList->GetCount(), CSStringW(line.c_str(), int(line.size())));
        if (character.m_nCharacterId == table.m_nCurrentCharacterId)
            pList->SetCurSel(nLine, 1);
    }
}

// Gives -1 when nothing is selected or the line lies beyond the table. Callers test for a negative
// id.
int CSelectCharacterDialog::SelectedCharacterId()
{
    const int nLine = GetSelectedListLine(CharacterList(*this));
    const SCharacterTable& table = GetCharacterTable();
    return nLine >= 0 && nLine < int(table.m_aCharacters.size()) ? table.m_aCharacters[size_t(nLine)].m_nCharacterId
                                                                   : -1;
}

// Must run after each change of the selection or the table, since the enabled states are computed
// here and not kept up to date elsewhere. The selected id decides play and delete; the table alone
// decides the rest.
void CSelectCharacterDialog::UpdateButtons()
{
    const SCharacterTable& table = GetCharacterTable();
    const int nSelectedId = SelectedCharacterId();
    const bool bRoom = int(table.m_aCharacters.size()) < MAX_CHARACTERS;
    Enable(*this, ID_ZN_PLAY_CHARACTER, nSelectedId >= 0);
    Enable(*this, ID_ZN_CREATE_KIND96, bRoom);
    Enable(*this, ID_ZN_CREATE_KIND64, bRoom);
    Enable(*this, ID_ZN_CREATE_RPG, CanCreateRpgCharacter(table));
    UpdatePriceToolTip();
    Enable(*this, ID_ZN_DELETE_CHARACTER, CanDeleteCharacter(table, nSelectedId));
    Enable(*this, ID_ZN_EXCHANGE_ITEMS, CountRpgCharacters(table) > 0);
}

void CSelectCharacterDialog::UpdatePriceToolTip()
{
    CSDialogItem* pButton = FindFormControl(*this, ID_ZN_CREATE_RPG);
    if (!pButton)
        return;
    const std::u16string text = PriceToolTipText(GetCharacterTable());
    CInterfaceItem* pOld = pButton->GetToolTip();
    // This runs on every refresh of the buttons, so a tip whose text is still right is left
    // standing instead of being rebuilt.
    if (pOld && std::u16string_view(pOld->GetText().GetText()) == text)
        return;
    if (auto* pOldTip = dynamic_cast<CSToolTipCtrl*>(pOld))
        pOldTip->DestroyToolTip();
    // No text means that the next role-playing character is free. The old tip is already destroyed
    // by now, so no outdated price stays on the button.
    if (text.empty())
        return;
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    pTip->Create(CSStringW(text.c_str(), int(text.size())), pButton->GetRect(), 0, ID_ZN_CREATE_RPG, nullptr, pButton);
}

void CSelectCharacterDialog::MakeSelectedCurrent()
{
    const int nSelectedId = SelectedCharacterId();
    if (nSelectedId >= 0)
        SelectCharacterRecord(GetCharacterTable(), nSelectedId);
}

void CSelectCharacterDialog::Play()
{
    if (SelectedCharacterId() < 0)
        return;
    // The choice is written to the table before the upload, so that a change it makes there goes
    // out too. The channel is left last, once the table has been sent.
    MakeSelectedCurrent();
    UploadIfModified();
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->LeaveGameChannel({});
}

void CSelectCharacterDialog::Create(int nKind)
{
    const SCharacterTable& table = GetCharacterTable();
    // The conditions of the buttons are tested again here, so that a command arriving by another
    // way cannot get round the limit or the price.
    if (int(table.m_aCharacters.size()) >= MAX_CHARACTERS)
        return;
    if (nKind == CHARACTER_KIND_RPG && !CanCreateRpgCharacter(table))
        return;
    MakeSelectedCurrent();
    ShowMainMenuDialog(MAIN_MENU_CREATE_CHARACTER, nKind);
}

void CSelectCharacterDialog::OpenExchange()
{
    SCharacterTable& table = GetCharacterTable();
    if (CountRpgCharacters(table) == 0)
        return;
    // The selection is read from the list control, so this must happen before the menu closes.
    // After that only the table, which outlives the dialog, is used.
    MakeSelectedCurrent();
    ShowMainMenuDialog(-1, 0);
    OpenExchangeDialog(&table, ExchangeHost());
}

void CSelectCharacterDialog::AskDelete()
{
    if (!CanDeleteCharacter(GetCharacterTable(), SelectedCharacterId()))
        return;
    // Clears an answer left from an earlier question, which the next timer message would otherwise
    // take for the answer to this one.
    ResetDeleteCharacterAnswer();
    const char* szKey = CTranslator::HasText("translateDeleteCharacterQuestion") ? "translateDeleteCharacterQuestion"
                                                                                  : "translateMainMenuDeleteCharacter";
    const std::u16string question = TranslateOnline(szKey);
    ShowMessageBox(CSStringW(question.c_str(), int(question.size())), MB_SET_YES_NO, DeleteAnswer().Get(), 0);
}

// Called on each timer message. No answer yet and any answer other than yes both end here without
// a change.
void CSelectCharacterDialog::ApplyDeleteAnswer()
{
    const int nAnswer = DeleteAnswer()->Take();
    if (nAnswer != IDYES)
        return;
    SCharacterTable& table = GetCharacterTable();
    const int nSelectedId = SelectedCharacterId();
    // Time has passed since the question, so the rule is checked again on the present table and
    // selection.
    if (!CanDeleteCharacter(table, nSelectedId))
        return;
    // The line number is taken while list and table still agree; then the record and its line go
    // together, so that the later lines keep matching their characters.
    const int nLine = GetSelectedListLine(CharacterList(*this));
    table.RemoveCharacter(nSelectedId);
    CharacterList(*this)->DeleteLine(nLine);
    UpdateButtons();
}

void CSelectCharacterDialog::GoBack()
{
    // The upload needs the connection, so it comes before the closing.
    UploadIfModified();
    CloseOnlineConnection(1, nullptr);
}
