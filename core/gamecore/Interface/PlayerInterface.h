#pragma once
// A player's quest folders, quests and campaign locations, with the conversation and script pause the
// player is in. The campaign scripts fill the three lists on every machine alike; the quest screens read
// them. It is the player that scripts hold: it stands in the live-object set while it exists.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/StringW.h"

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

class CPlayerInterface : public CSObject {
public:
    CPlayerInterface();
    ~CPlayerInterface() override;
    CPlayerInterface(const CPlayerInterface&) = delete;
    CPlayerInterface& operator=(const CPlayerInterface&) = delete;

    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    int32_t GetSlot() const { return m_nSlot; }
    void SetSlot(int32_t nSlot) { m_nSlot = nSlot; }

    bool IsInConversation() const { return m_bConversation != 0; }
    bool IsInScriptPause() const { return m_bScriptPause != 0; }
    void BeginConversation() { m_bConversation = 1; }
    void BeginScriptPause() { m_bScriptPause = 1; }
    // Ends the conversation with the answer given (0: broken off).
    void EndConversation(int32_t nAnswer);
    void EndScriptPause() { m_bScriptPause = 0; }
    int32_t GetLastAnswer() const { return m_nLastAnswer; }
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

    int32_t m_nSlot = 0;
    int32_t m_bConversation = 0;
    int32_t m_bScriptPause = 0;
    int32_t m_nLastAnswer = 0;
    int32_t m_nLockBits = 0;
    CArray<CQuestsDirData> m_arrQuestsDirs;
    CArray<CQuestData> m_arrQuests;
    CArray<CCampaignLocation> m_arrLocations;
    std::vector<SNoteEntry> m_arrNotes;
};
