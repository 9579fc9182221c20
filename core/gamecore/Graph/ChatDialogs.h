#pragma once
// Chat dialogs: short exchanges between world units that play in the background while the game goes on
// (no fade, no camera, no text, no choice). Their lines come from the dialogs of the language data, as
// the conversations' do; the speaker is told to talk and the others to listen (unit command 41), the
// voice plays at the speaker, and at the end the participants are let go (commands 42, then 40) and
// the player command 173 tells the starting script object. Any number run at once; a unit takes part in
// the newest chat only. Line timing runs on the system millisecond tick. Participants are world objects
// the presentation holds through the presentation host. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

class CSArchive;
class CStoreable;

constexpr int CHAT_PARTICIPANTS = 5;
// The unit command that joins a unit to a chat a script starts; the unit commands of a chat's end, and
// the player command that reports it (words 1 and 2: script object number and user value).
constexpr int COMMAND_CHAT_JOIN = 39;
constexpr int COMMAND_CHAT_RELEASE = 40;
constexpr int COMMAND_CHAT_END = 173;
// The script event command 173 raises on the script object.
constexpr int SCRIPT_EVENT_CHAT_ENDED = 16;
// How long a line without voice lasts.
constexpr uint32_t CHAT_SILENT_LINE_MS = 3000;

struct SChatParticipant {
    int32_t m_nId = -1;
    CStoreable* m_pUnit = nullptr;
};

// One running chat. Copies take their references before dropping the old ones.
struct CChatDialogInfo {
    CChatDialogInfo() = default;
    CChatDialogInfo(const CChatDialogInfo& other) { *this = other; }
    CChatDialogInfo& operator=(const CChatDialogInfo& other);
    // Drops the references held.
    ~CChatDialogInfo();

    // Seeds the draw among a line's successors.
    int32_t m_nSeed = -1;
    uint32_t m_nDisabledEvents = 0;
    // The starting level's index in the game's level table (kept and saved only).
    int32_t m_nLevelIndex = -1;
    int32_t m_nScriptObject = -1;
    int32_t m_nUserValue = -1;
    CSStringA m_strKey;
    SChatParticipant m_aParticipants[CHAT_PARTICIPANTS];
    CStoreable* m_pSpeaker = nullptr;
    int32_t m_nCurrentLine = -1;
    uint32_t m_nDuration = 0;
    // 0: unknown (after a load), so the next update moves on at once.
    uint32_t m_nStart = 0;
    // The current line's voice cue; empty when silent.
    CSStringA m_strVoice;
};

// Starts the dialog with the key for the participants (the first must be given) and takes them out of
// older chats. Ids of -1 for the first or second participant are taken from the lines' speakers. Does
// nothing for a null key or a dialog without lines.
void PlayChatDialog(int32_t nSeed, int32_t nLevelIndex, int32_t nScriptObject, int32_t nUserValue,
                    uint32_t nDisabledEvents, const char* szKey,
                    const SChatParticipant (&participants)[CHAT_PARTICIPANTS]);
// Steps every chat and removes the finished ones (order kept). Once per main-loop pass.
void UpdateChatDialogs();
// One chat's step; false when it is finished and must be removed.
bool UpdateChatDialog(CChatDialogInfo& chat);
// Lets the living participants go: command 42 to each, then command 40 to each.
void ReleaseChatParticipants(const CChatDialogInfo& chat);
void SetChatSpeaker(const CChatDialogInfo& chat, CStoreable* pSpeaker, int nBody, int nHead);

// A level goes: every chat lets go of the participants (and the speaker) for which pfnLeaves answers true.
// The chats stay and end by their own rules.
void DropChatParticipants(bool (*pfnLeaves)(CStoreable* pUnit, const void* pContext), const void* pContext);

// Command 173 arrives from every peer that played the chat: true (once for each chat started with this
// script object and value) when such a chat was started and not yet answered, so a forged or repeated
// end raises nothing.
bool TakeChatEnd(int32_t nScriptObject, int32_t nUserValue);

// The stream form inside the interface state: count and step, then per chat its fields with the units
// as object references. Loading replaces the array; false (reported) when the data is damaged, with the
// chats read so far kept.
void StoreChatDialogs(CSArchive& archive);
bool LoadChatDialogs(CSArchive& archive);
// Drops every chat without commands (game start and end).
void ResetChatDialogs();
const CSArray<CChatDialogInfo>& GetChatDialogs();
