#pragma once
// The player's characters for network and online play: up to five gameplay snapshots, the account's
// shared items, attributes and money, and the character being played. The table travels to and from
// the online service as one block (a version word, then the table), is edited by the character
// screens and captured from the playing hero. A block read back is cleaned of everything whose template
// the parameter data no longer know. Main thread only.
#include <cstdint>
#include <vector>

#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"

class CSArchive;

constexpr int MAX_CHARACTERS = 5;
// The block's version word: tag bytes 0x50 0x47, kind 0, version 1.
constexpr uint32_t CHARACTER_BLOCK_VERSION = 0x01004750;

struct SCharacterTable {
    SCharacterTable() { m_mapAttributes.InitHashTable(17); }

    // Stored form: the characters, next id, shared items, next shared entry, attributes, money and the
    // current id. Loading cleans the table (see above).
    void Store(CSArchive& archive);
    bool Load(CSArchive& archive);

    // Appends a level-1 character made from the creation parameters (template, look, points); 0 when the
    // table is full or the template is no hero. The first character of an account without money brings
    // the template's.
    int AddCharacter(const SCharacterCreationParams& params);
    // 0 when no character has the id.
    int RemoveCharacter(int32_t nCharacterId);
    // The character with the id, or null.
    CHeroGameplayData* FindCharacter(int32_t nCharacterId);
    // The current character as a record (snapshot, attributes, money); 0 and a default record when none.
    int GetCurrentRecord(SHeroCharacterRecord& record) const;
    // Money plus count x value of every item the characters and the account hold; best: the greatest
    // equipment quality met.
    void GetTotalValue(int64_t& nTotal, int32_t& nBest) const;

    int32_t m_bPending = 0;
    std::vector<CHeroGameplayData> m_aCharacters;
    int32_t m_nNextCharacterId = 1;
    CInventoryItems m_aSharedItems;
    int32_t m_nNextSharedEntryId = 1;
    CCharacterAttributeMap m_mapAttributes;
    int32_t m_nMoney = 0;
    int32_t m_nCurrentCharacterId = -1;

private:
    void Sanitise();
};

SCharacterTable& GetCharacterTable();
// 0 when no character has the id; otherwise it becomes the current one.
int SelectCharacterRecord(SCharacterTable& table, int32_t nCharacterId);
// Writes the block; empty on failure.
std::vector<uint8_t> WriteCharacterBlock(SCharacterTable& table);
// Sends the block to the online service: 0 when it is not connected or the send failed (the pending
// flag then stays set); 1 and the pending flag cleared when sent.
int SendCharacterTable();
// Resets the table and reads it from the block (none: the defaults); the pending flag ends as 0. False
// when the block is damaged (reported): the table then holds its defaults.
bool LoadCharacterTableFromBlock(const uint8_t* pData, int nSize);

// One character record as a player brings it into a network game: the version word, the gameplay
// snapshot, the attributes, money and tally, then the configuration's two words and the guild name.
// Empty when the record cannot be written.
std::vector<uint8_t> WriteCharacterRecordBlock(SHeroCharacterRecord& record);
// The record of such a block, its items of templates these data do not know removed; false (the record
// then empty) for a damaged block.
bool ReadCharacterRecordBlock(const uint8_t* pData, int nSize, SHeroCharacterRecord& record);
