#pragma once
// The description of a network game: its players by slot (empty, local or remote, with name and
// character), its guilds, the campaign file, the text handed to the campaign's start and one extra
// word. The multiplayer layer assembles it and hands it to StartNetworkGame; the session keeps a copy,
// and save games and the state sent to a joining peer carry it in its stored form.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"

class CSStream;

// Player slot states.
constexpr int32_t PLAYER_STATE_EMPTY = 0;
constexpr int32_t PLAYER_STATE_LOCAL = 1;
constexpr int32_t PLAYER_STATE_REMOTE = 2;

struct CNetworkGuildInfo {
    CSStringW m_strName;
    int32_t m_nValue = 0;

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

class CNetworkGameConfig {
public:
    struct SPlayerInfo {
        int32_t m_nState = PLAYER_STATE_EMPTY;
        CSStringW m_strName;
        SHeroCharacterRecord m_hero;

        bool Read(CSStream& stream);
        bool Write(CSStream& stream) const;
    };

    // Stored form: players, guilds (each an array: count, grow-by, entries), campaign file, start
    // argument, extra word. False when the stream is damaged (the configuration is then emptied).
    bool Load(CSStream& stream);
    bool Store(CSStream& stream) const;

    // Copies players, texts and the extra word; the guild list stays as it was (the session keeps the
    // running game's guilds apart).
    void CopyWithoutGuilds(const CNetworkGameConfig& source);
    // Empties players and texts (the guild list is kept), as the copy of an empty configuration does.
    void ClearWithoutGuilds();
    // Appends a player entry; returns its index.
    int AddPlayer(int32_t nState, const CSStringW& strName);

    CSArray<SPlayerInfo> m_arrPlayers;
    CSArray<CNetworkGuildInfo> m_arrGuilds;
    CSStringA m_strCampaignFile;
    CSStringA m_strStartArgument;
    int32_t m_nExtra = 0;
};

// Index of a guild name in a guild list (exact comparison), -1 when absent.
int FindGuild(const CSArray<CNetworkGuildInfo>& arrGuilds, const CSStringW& strName);
