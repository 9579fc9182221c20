/*
 * Turns console text into changes to the quests, locations and notes held by the local player's
 * interface. Thin handlers supply a command name and often a member-function pointer, and shared
 * helpers check the gate, read the arguments in their written order and make the call. Level words
 * are resolved against the game's level list and squares are converted to world units before
 * anything reaches the interface. A command therefore either reads all its arguments or changes
 * nothing. With no local interface, a well-formed command still answers 1 without effect.
 */
#include "gamecore/App/Debug/DebugQuestCommands.h"

#include "enginecore/StdLib/StrUtil.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/App/Debug/CommandArguments.h"
#include "gamecore/App/Debug/DebugCommandTargets.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Session/ScriptSession.h"

namespace {

// Capacities of the words: texts and level words, and the level word of a quest's map mark.
constexpr int MAX_QUEST_WORD = 511;
constexpr int MAX_QUEST_MARK_LEVEL_WORD = 63;

using EntryValueSetter = void (CPlayerInterface::*)(int32_t nKey, int32_t nValue);
using EntryRemover = void (CPlayerInterface::*)(int32_t nKey);
using EntryMarkSetter = void (CPlayerInterface::*)(int32_t nKey, const CWorld* pLevel, int32_t x, int32_t y);

// The level a word names: the last level of the game whose file name holds the word (without case),
// when that level runs a world script; "NULL" names no level. False for a word that names none.
bool FindQuestLevel(const CSStringA& strWord, CWorld*& pLevel)
{
    // Cleared before any test, because some callers ignore the result and rely on null whenever no
    // level is found.
    pLevel = nullptr;
    if (IsNullWord(strWord))
        return true;
    const CArray<CWorld*>& arrLevels = GetGameLevels();
    // Counting down makes the last match win: with the file names "City1", "Forest" and "OldCity",
    // the word "city" picks "OldCity" at index 2, not "City1" at index 0.
    for (int i = arrLevels.GetSize() - 1; i >= 0; --i) {
        CWorld* pCandidate = arrLevels[i];
        if (!pCandidate || !StrStrNoCaseA(pCandidate->GetFileName(), strWord))
            continue;
        // A match without a script object ends the search as a failure; earlier levels whose names
        // also hold the word are not tried.
        if (!GetScriptSession().GetLevelScriptObject(pCandidate->GetLevelNumber()))
            return false;
        pLevel = pCandidate;
        return true;
    }
    return false;
}

// A square's centre in world units; square 0 stays 0 (no place).
int32_t QuestSquarePoint(int nSquare)
{
    // Each coordinate is converted on its own, so squares 0 and 5 give 0 for x and the centre of
    // square 5 for y.
    if (nSquare == 0)
        return 0;
    return DebugSquaresToUnits(nSquare, DEBUG_SQUARE_UNITS / 2);
}

// "NULL" in any case is the empty text.
CSStringW QuestText(const CSStringA& strWord)
{
    return IsNullWord(strWord) ? CSStringW() : CSStringW::FromAnsi(strWord.GetText());
}

// Direction folder, key, title, description, map text, map sign, mini-map sign, level word, square x and y,
// state; 0 also for a level word that names no level.
int CmdSetQuest(const char* szText)
{
    // The command name given here is separate from the one in the registration list below, so
    // renaming a command means changing both.
    CCommandArguments args("Debug.SetQuest", szText);
    int nDir = 0, nKey = 0, nMapSign = 0, nMiniMapSign = 0, x = 0, y = 0, nState = 0;
    CSStringA strTitle, strDescription, strMapText, strLevel;
    CWorld* pLevel = nullptr;
    // The chain stops at the first failure, so a shut gate reads no argument, and the order of the
    // tests is the order in which the words must be typed. The level lookup comes last, once all
    // the text has been read, and unlike in the location and map-mark commands its failure refuses
    // the whole command.
    if (!IsDebugCommandGateOpen() || !args.Int(nDir) || !args.Int(nKey) || !args.Word(strTitle, MAX_QUEST_WORD) ||
        !args.Word(strDescription, MAX_QUEST_WORD) || !args.Word(strMapText, MAX_QUEST_WORD) || !args.Int(nMapSign) ||
        !args.Int(nMiniMapSign) || !args.Word(strLevel, MAX_QUEST_WORD) || !args.Int(x) || !args.Int(y) ||
        !args.Int(nState) || !FindQuestLevel(strLevel, pLevel))
        return 0;
    // The interface is asked for only after the arguments have passed. When there is none the
    // quest is dropped, yet the answer is still 1, since the command itself was well formed.
    if (CPlayerInterface* pInterface = GetDebugLocalInterface())
        pInterface->SetQuestTexts(nDir, nKey, QuestText(strTitle), QuestText(strDescription), QuestText(strMapText),
                                  nMapSign, nMiniMapSign, pLevel, QuestSquarePoint(x), QuestSquarePoint(y), nState);
    return 1;
}

// Key, name, map sign, mini-map sign, zoom bounds (nZoomFields of them: the rest are -1), level word,
// square x and y; a level word that names no level leaves the location without a place.
int SetLocation(const char* szCommand, const char* szText, int nZoomFields)
{
    CCommandArguments args(szCommand, szText);
    int nKey = 0, nMapSign = 0, nMiniMapSign = 0, x = 0, y = 0;
    // Both bounds start at -1, so the form without zoom fields passes -1 and -1, while zoom words
    // 2 and 6 in the longer form pass 2 and 6.
    int anZoom[2] = {-1, -1};
    CSStringA strName, strLevel;
    if (!IsDebugCommandGateOpen() || !args.Int(nKey) || !args.Word(strName, MAX_QUEST_WORD) || !args.Int(nMapSign) ||
        !args.Int(nMiniMapSign))
        return 0;
    // The zoom words sit between the signs and the level word, so they must be read here, before
    // the level. The count may not exceed 2, the size of the array.
    for (int i = 0; i < nZoomFields; ++i)
        if (!args.Int(anZoom[i]))
            return 0;
    if (!args.Word(strLevel, MAX_QUEST_WORD) || !args.Int(x) || !args.Int(y))
        return 0;
    CWorld* pLevel = nullptr;
    // The result is not tested: on failure the level is null, just as for "NULL", and the location
    // is still set.
    FindQuestLevel(strLevel, pLevel);
    if (CPlayerInterface* pInterface = GetDebugLocalInterface())
        pInterface->SetLocationTexts(nKey, QuestText(strName), nMapSign, nMiniMapSign, anZoom[0], anZoom[1], pLevel,
                                     QuestSquarePoint(x), QuestSquarePoint(y));
    return 1;
}

// The short form reads no zoom words, so the word after the mini-map sign is taken as the level.
int CmdSetLocation(const char* szText)
{
    return SetLocation("Debug.SetLocation", szText, 0);
}

// Two zoom words are required here; leaving them out makes the level word be read as a number.
int CmdSetLocationEx(const char* szText)
{
    return SetLocation("Debug.SetLocationEx", szText, 2);
}

// Key, level word and square x and y; a level word that names no level removes the place.
int SetMapMark(const char* szCommand, const char* szText, int nLevelCapacity, EntryMarkSetter pfnSet)
{
    // Quests and locations share this path and differ only in the command name, the longest level
    // word accepted and the member function called at the end.
    CCommandArguments args(szCommand, szText);
    int nKey = 0, x = 0, y = 0;
    CSStringA strLevel;
    if (!IsDebugCommandGateOpen() || !args.Int(nKey) || !args.Word(strLevel, nLevelCapacity) || !args.Int(x) ||
        !args.Int(y))
        return 0;
    // An unknown level word is not an error here: the setter receives null with the converted
    // squares, and the answer is 1.
    CWorld* pLevel = nullptr;
    FindQuestLevel(strLevel, pLevel);
    if (CPlayerInterface* pInterface = GetDebugLocalInterface())
        (pInterface->*pfnSet)(nKey, pLevel, QuestSquarePoint(x), QuestSquarePoint(y));
    return 1;
}

// Uses the smaller capacity, so a level word of 64 characters is refused here though the location
// form accepts it.
int CmdSetQuestMapMark(const char* szText)
{
    return SetMapMark("Debug.SetQuestMapMark", szText, MAX_QUEST_MARK_LEVEL_WORD, &CPlayerInterface::SetQuestMapMark);
}

int CmdSetLocationMapMark(const char* szText)
{
    return SetMapMark("Debug.SetLocationMapMark", szText, MAX_QUEST_WORD, &CPlayerInterface::SetLocationMapMark);
}

// Key and value of one word of the entry with that key.
int SetEntryValue(const char* szCommand, const char* szText, EntryValueSetter pfnSet)
{
    // Both numbers go to the setter as typed, with no range check here; whatever limits a value or
    // key has must be kept by the interface's own function.
    CCommandArguments args(szCommand, szText);
    int nKey = 0, nValue = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(nKey) || !args.Int(nValue))
        return 0;
    // The member pointer is called on the interface fetched for this command, so no pointer to the
    // local player's interface is kept between commands.
    if (CPlayerInterface* pInterface = GetDebugLocalInterface())
        (pInterface->*pfnSet)(nKey, nValue);
    return 1;
}

int CmdSetQuestValue7(const char* szText)
{
    return SetEntryValue("Debug.SetQuestValue7", szText, &CPlayerInterface::SetQuestValue7);
}

int CmdSetQuestValue8(const char* szText)
{
    return SetEntryValue("Debug.SetQuestValue8", szText, &CPlayerInterface::SetQuestValue8);
}

// Changes the same state that the last argument of Debug.SetQuest gives, according to the help
// text, without retyping the other fields.
int CmdSetQuestValue13(const char* szText)
{
    return SetEntryValue("Debug.SetQuestValue13", szText, &CPlayerInterface::SetQuestValue13);
}

int CmdSetLocationValue8(const char* szText)
{
    return SetEntryValue("Debug.SetLocationValue8", szText, &CPlayerInterface::SetLocationValue8);
}

int CmdSetLocationValue9(const char* szText)
{
    return SetEntryValue("Debug.SetLocationValue9", szText, &CPlayerInterface::SetLocationValue9);
}

// Reads a single key and passes it to the given remover. The answer 1 says only that the key was
// read, not that an entry with it existed.
int RemoveEntry(const char* szCommand, const char* szText, EntryRemover pfnRemove)
{
    CCommandArguments args(szCommand, szText);
    int nKey = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(nKey))
        return 0;
    if (CPlayerInterface* pInterface = GetDebugLocalInterface())
        (pInterface->*pfnRemove)(nKey);
    return 1;
}

int CmdRemoveQuest(const char* szText)
{
    return RemoveEntry("Debug.RemoveQuest", szText, &CPlayerInterface::RemoveQuest);
}

int CmdRemoveLocation(const char* szText)
{
    return RemoveEntry("Debug.RemoveLocation", szText, &CPlayerInterface::RemoveLocation);
}

// Key and text (one word) of the local player's note.
int CmdSetNote(const char* szText)
{
    // The text is one word of at most 511 characters. It skips the "NULL" conversion used for
    // quest and location texts, so typing NULL stores those four letters as the note.
    CCommandArguments args("Debug.SetNote", szText);
    int nKey = 0;
    CSStringA strText;
    if (!IsDebugCommandGateOpen() || !args.Int(nKey) || !args.Word(strText, MAX_QUEST_WORD))
        return 0;
    if (CPlayerInterface* pInterface = GetDebugLocalInterface())
        pInterface->SetNoteText(nKey, CSStringW::FromAnsi(strText.GetText()));
    return 1;
}

} // namespace

// Builds a fresh list on each call from constants and function addresses, so it can run during
// program start without waiting for other objects of this file. A new handler has no console name
// until it is added here.
std::vector<SConsoleDecl> DescribeDebugQuestCommands()
{
    return {
        ConsoleCommand("Debug.SetQuest", CmdSetQuest,
                       "folder, key, title, description, map text (NULL: none), map sign, mini-map sign, level word "
                       "(NULL: none), square x and y, state: a quest of the local player"),
        ConsoleCommand("Debug.SetQuestMapMark", CmdSetQuestMapMark,
                       "key, level word (up to 63 characters), square x and y: the quest's map mark"),
        ConsoleCommand("Debug.SetQuestValue7", CmdSetQuestValue7, "key and value: the quest's word 7"),
        ConsoleCommand("Debug.SetQuestValue8", CmdSetQuestValue8, "key and value: the quest's word 8"),
        ConsoleCommand("Debug.SetQuestValue13", CmdSetQuestValue13, "key and value: the quest's state"),
        ConsoleCommand("Debug.RemoveQuest", CmdRemoveQuest, "removes the local player's quest with that key"),
        ConsoleCommand("Debug.SetLocation", CmdSetLocation,
                       "key, name, map sign, mini-map sign, level word, square x and y: a campaign location"),
        ConsoleCommand("Debug.SetLocationEx", CmdSetLocationEx,
                       "as Debug.SetLocation with the two zoom bounds after the signs"),
        ConsoleCommand("Debug.SetLocationMapMark", CmdSetLocationMapMark,
                       "key, level word, square x and y: the location's place"),
        ConsoleCommand("Debug.SetLocationValue8", CmdSetLocationValue8, "key and value: the location's word 8"),
        ConsoleCommand("Debug.SetLocationValue9", CmdSetLocationValue9, "key and value: the location's word 9"),
        ConsoleCommand("Debug.RemoveLocation", CmdRemoveLocation, "removes the local player's location with that key"),
        ConsoleCommand("Debug.SetNote", CmdSetNote, "key and text (one word): the local player's note with that key"),
    };
}

namespace {

bool RegisterDebugQuestCommands()
{
    return RegisterConsoleDecls(DescribeDebugQuestCommands());
}

// Its initialiser is what performs the registration at program start; the value itself is never
// read, hence the attribute that silences the unused warning. Removing the variable would leave
// these commands unregistered.
[[maybe_unused]] const bool s_bDebugQuestCommandsRegistered = RegisterDebugQuestCommands();

} // namespace
