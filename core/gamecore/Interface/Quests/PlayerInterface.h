#pragma once
// A player's quest folders, quests and campaign locations, with the conversation and script pause the
// player is in. The campaign scripts fill the three lists on every machine alike; the quest screens read
// them. It is the player that scripts hold: it stands in the live-object set while it exists.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Storeable.h"

class CSStream;
class CWorld;

// A place on the world map: a level slot (-1: none) and a position in world units inside that level.
struct SMapMark {
    int32_t m_nLevel = -1;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
};

// A quest folder: its number, chosen by the script, and its title (a "translate..." text is a key).
struct CQuestsDirData {
    int32_t m_nKey = 0;
    CSStringW m_strName;

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

// A quest of the log. A negative sign puts no mark on that map; a negative zoom bound is no bound; a state
// of 1 is an open quest.
struct CQuestData {
    int32_t m_nDir = 0;
    int32_t m_nKey = 0;
    CSStringW m_strTitle;
    CSStringW m_strDescription;
    CSStringW m_strMapText;
    int32_t m_nMapSign = 0;
    int32_t m_nMiniMapSign = 0;
    int32_t m_nMinZoom = -1;
    int32_t m_nMaxZoom = -1;
    SMapMark m_mark;
    int32_t m_nReserved = 0;
    int32_t m_nState = 0;

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

// A campaign location on the map, with its tooltip name and the signs that mark it.
struct CCampaignLocation {
    int32_t m_nKey = 0;
    SMapMark m_mark;
    int32_t m_nReserved = 0;
    CSStringW m_strName;
    int32_t m_nMapSign = 0;
    int32_t m_nMiniMapSign = 0;
    int32_t m_nMinZoom = 0;
    int32_t m_nMaxZoom = 0;

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

// A note of the player: a text under a key.
struct SNoteEntry {
    int32_t m_nKey = 0;
    CSStringW m_strText;
};

// The first archive version (kind 1, version 0x22) whose records hold wide texts; earlier archives, and
// those of kind 0, hold 8-bit texts in the ANSI code page.
constexpr uint32_t PLAYER_INTERFACE_VERSION_WIDE_TEXTS = 0x22010000;

// The flags of a script pause: bit 1 pauses the named object's script, bit 2 its timers; bit 4 pauses
// every script, bit 8 every timer (bits 4 and 8 never in a network game's conversation).
constexpr int32_t SCRIPT_PAUSE_OBJECT = 0x1;
constexpr int32_t SCRIPT_PAUSE_OBJECT_TIMERS = 0x2;
constexpr int32_t SCRIPT_PAUSE_ALL = 0x4;
constexpr int32_t SCRIPT_PAUSE_ALL_TIMERS = 0x8;
// The script events raised when a conversation ends (player, value, result) and when a script pause
// ends (player, value).
constexpr int SCRIPT_EVENT_CONVERSATION_ENDED = 15;
constexpr int SCRIPT_EVENT_SCRIPT_PAUSE_ENDED = 18;
// The orders that turn a conversation's units to one another and release them at its end.
constexpr int32_t COMMAND_CONVERSATION_TURN = 37;
constexpr int32_t COMMAND_CONVERSATION_RELEASE = 38;
constexpr int PLAYER_CONVERSATION_PARTICIPANTS = 4;

// Sets (value 1) or clears the pause flags of script objects as the flags say; nNumber names the script
// object of flags 1 and 2 (a missing one is skipped).
void SetScriptsPaused(int32_t nValue, int32_t nNumber, int32_t nFlags);

class CPlayerInterface : public CSObject {
public:
    CPlayerInterface();
    ~CPlayerInterface() override;
    CPlayerInterface(const CPlayerInterface&) = delete;
    CPlayerInterface& operator=(const CPlayerInterface&) = delete;

    // Texts are read in the width of the archive's version. Loading takes the conversation and pause as stored and pauses no script.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    int32_t GetSlot() const { return m_nPlayer; }
    void SetSlot(int32_t nSlot) { m_nPlayer = nSlot; }

    // ---- conversation and script pause ----
    // Starting either ends a running conversation (result 0) and a running pause first.
    bool IsInConversation() const { return m_bConversation != 0; }
    bool IsInScriptPause() const { return m_bScriptPause != 0; }
    // Records the conversation, turns its living units to one another and pauses the scripts the flags
    // name (never all of them in a network game). Participants may be null.
    void BeginConversation(CStoreable* pUnit, int32_t nObject, int32_t nValue, int32_t nFlags,
                           CStoreable* const (&apParticipants)[PLAYER_CONVERSATION_PARTICIPANTS]);
    // Releases the units, resumes the scripts and raises the conversation event of the script object
    // with the result; nothing when no conversation runs.
    void EndConversation(int32_t nResult);
    void BeginScriptPause(int32_t nFlags, int32_t nObject, int32_t nValue);
    // Resumes the scripts and raises the pause event of the script object; nothing when no pause runs.
    void EndScriptPause();
    int32_t GetConversationObject() const { return m_nConversationObject; }
    int32_t GetConversationFlags() const { return m_nConversationFlags; }
    CStoreable* GetConversationUnit() const { return m_pConversationUnit.Get(); }
    CStoreable* GetParticipant(int nIndex) const { return m_apParticipants[nIndex].Get(); }
    int32_t GetPauseObject() const { return m_nPauseObject; }
    int32_t GetPauseFlags() const { return m_nPauseFlags; }
    // The interface lock bits a script sets (0x40 the command bar, 0x80 the world map; the interface reads
    // the rest), the same on every machine.
    int32_t GetLockBits() const { return m_nLockBits; }
    void SetLockBits(int32_t nBits) { m_nLockBits = nBits; }

    // ---- the quest log and the campaign locations ----
    // Records are found by key, first match. A setter for a key that is absent does nothing; only
    // SetQuestsDir, SetQuestTexts and SetLocationTexts add records, and those two never change a present
    // one. A mark taken from a level lies in it: its position is clamped to the level's squares.
    void SetQuestsDir(int32_t nKey, const CSStringW& strName);
    void SetQuestTexts(int32_t nDir, int32_t nKey, const CSStringW& strTitle, const CSStringW& strDescription,
                       const CSStringW& strMapText, int32_t nMapSign, int32_t nMiniMapSign, const CWorld* pLevel,
                       int32_t x, int32_t y, int32_t nState);
    void RemoveQuest(int32_t nKey);
    void SetQuestText(int32_t nKey, const CSStringW& strText);
    void SetQuestDescription(int32_t nKey, const CSStringW& strText);
    void SetQuestMapText(int32_t nKey, const CSStringW& strText);
    void SetQuestValue5(int32_t nKey, int32_t nValue);
    void SetQuestValue6(int32_t nKey, int32_t nValue);
    void SetQuestValue7(int32_t nKey, int32_t nValue);
    void SetQuestValue8(int32_t nKey, int32_t nValue);
    // Moves the mark inside its level; nothing when its level slot holds no level.
    void SetQuestMapPosition(int32_t nKey, int32_t x, int32_t y);
    // The mark in the level (none without one, at 0, 0).
    void SetQuestMapMark(int32_t nKey, const CWorld* pLevel, int32_t x, int32_t y);
    void SetQuestValue13(int32_t nKey, int32_t nValue);
    // The quest's state; 0 when there is no such quest.
    int32_t GetQuestValue13(int32_t nKey) const;
    void SetLocationTexts(int32_t nKey, const CSStringW& strName, int32_t nMapSign, int32_t nMiniMapSign,
                          int32_t nMinZoom, int32_t nMaxZoom, const CWorld* pLevel, int32_t x, int32_t y);
    void RemoveLocation(int32_t nKey);
    void SetLocationText(int32_t nKey, const CSStringW& strName);
    void SetLocationValue6(int32_t nKey, int32_t nValue);
    void SetLocationValue7(int32_t nKey, int32_t nValue);
    void SetLocationValue8(int32_t nKey, int32_t nValue);
    void SetLocationValue9(int32_t nKey, int32_t nValue);
    // Moves the location inside its level; to 0, 0 when its level slot holds no level.
    void SetLocationPosition(int32_t nKey, int32_t x, int32_t y);
    void SetLocationMapMark(int32_t nKey, const CWorld* pLevel, int32_t x, int32_t y);
    const CArray<CQuestsDirData>& GetQuestsDirs() const { return m_arrQuestsDirs; }
    const CArray<CQuestData>& GetQuests() const { return m_arrQuests; }
    const CArray<CCampaignLocation>& GetLocations() const { return m_arrLocations; }

    // ---- notes ----
    // The note with the key gets the text, or is added with it. Notes are not part of the stored form:
    // they last while the game runs.
    void SetNoteText(int32_t nKey, const CSStringW& strText);
    // The note's text; empty when there is no note with the key.
    CSStringW GetNoteText(int32_t nKey) const;

private:
    CQuestData* FindQuest(int32_t nKey);
    CCampaignLocation* FindLocation(int32_t nKey);

    void ReleaseConversationUnits();

    int32_t m_nPlayer = 0;
    int32_t m_nLockBits = 0;
    int32_t m_bConversation = 0;
    int32_t m_nConversationObject = 0;
    int32_t m_nConversationValue = 0;
    int32_t m_nConversationFlags = 0;
    CRef<CStoreable> m_pConversationUnit;
    CRef<CStoreable> m_apParticipants[PLAYER_CONVERSATION_PARTICIPANTS];
    int32_t m_bScriptPause = 0;
    int32_t m_nPauseObject = 0;
    int32_t m_nPauseValue = 0;
    int32_t m_nPauseFlags = 0;
    CArray<CQuestsDirData> m_arrQuestsDirs;
    CArray<CQuestData> m_arrQuests;
    CArray<CCampaignLocation> m_arrLocations;
    std::vector<SNoteEntry> m_arrNotes;
};
