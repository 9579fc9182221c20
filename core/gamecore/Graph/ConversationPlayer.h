#pragma once
// The conversation player: plays one dialog of the language data at a time between up to five
// participants. It chooses the lines by their successor lists, event masks and used marks, shows each
// line on the screen display and speaks its voice at the speaker, tells the participants to talk and
// listen (unit commands 41 and 42), lets the hero choose among its lines, fades the screen around a
// conversation that asks for it, and ends with the local player's command 172 carrying the events of
// the lines played. Participants are world objects the presentation holds through the presentation
// host. Line timing runs on the system millisecond tick; fades count game ticks. Main thread only.
#include "enginecore/Misc/Translator.h"

#include <cstdint>

class CSArchive;
class CStoreable;

// Dialog flags.
constexpr int DIALOG_FLAG_FADE = 0x10;
constexpr int DIALOG_FLAG_WORLD_INPUT_OFF = 0x20;
constexpr int DIALOG_FLAG_HUD_OFF = 0x40;
constexpr int DIALOG_FLAG_EARLY_END_COMMAND = 0x100;
constexpr int DIALOG_FLAG_SILENT = 0x200;
// The flags of the plain script forms.
constexpr int DIALOG_FLAGS_PLAIN = 0x71;

constexpr int CONVERSATION_PARTICIPANTS = 5;
// The screen display line that shows the conversation's text (and a video's subtitles).
constexpr int CONVERSATION_SCREEN_LINE = 3;
// Unit commands: talk or listen (words 1 and 2: body and head animation), leave the conversation; the
// player command that ends it.
constexpr int COMMAND_CONVERSATION_TALK = 41;
constexpr int COMMAND_CONVERSATION_LEAVE = 42;
constexpr int COMMAND_CONVERSATION_END = 172;
// Animation codes of a choosing hero and of a listener.
constexpr int CONVERSATION_CHOOSING_ANIMATION = 18;
constexpr int CONVERSATION_LISTENING_ANIMATION = 19;
// Pad buttons a conversation takes.
constexpr int CONVERSATION_PAD_STICK_UP = 0;
constexpr int CONVERSATION_PAD_STICK_DOWN = 1;
constexpr int CONVERSATION_PAD_CHOOSE = 10;
constexpr int CONVERSATION_PAD_ADVANCE = 11;
constexpr int CONVERSATION_PAD_UP = 16;
constexpr int CONVERSATION_PAD_DOWN = 17;
// Duration of a line that waits to be skipped.
constexpr int32_t CONVERSATION_UNTIMED = 0x3FFFFFFF;

struct SConversationParticipant {
    int32_t m_nId = 0;
    CStoreable* m_pUnit = nullptr;
};

// What the conversation has done since start-up (the run summary).
struct SConversationStats {
    int m_nStarted = 0;
    int m_nLinesPlayed = 0;
};

// Starts the dialog with the key szName; pUnits[0] must be given. Ids of -1 for the first or second
// participant are taken from the lines' speakers.
void PlayDialog(const char* szName, int nFlags, uint32_t nDisabledEvents, int r, int g, int b,
                const SConversationParticipant (&participants)[CONVERSATION_PARTICIPANTS]);
// Ends line nLine (-1: starts the conversation; a number past the lines: ends it at once) and goes on.
void AdvanceConversation(int nLine, int bWithCamera);
// Builds and starts the next line after nLine (the first playable one for a negative nLine); false when
// nothing can be played.
bool CreateNextDialog(int nLine, int bWithCamera);
// The player took the nChoice-th of the shown choices.
void EndOfDialog(int nChoice);
// Ends the current line at once when it is the only candidate and no choice is pending.
bool SkipConversationLine();
// A pad button during a conversation: advance, choose the answer under the pointer (or skip), move the
// choice highlight. True when the conversation took it.
bool HandleConversationPadInput(int nKind);
void TickConversation();
void UpdateConversation();
// Stops everything and empties the state.
void ResetConversation();

// The running conversation in a saved game: its lines, the lines that may follow and whether the hero
// chooses among them, the dialog's flags and fade colour, the participants, the speaker and the camera's
// subject, the events so far, the used lines and the fade sequence. The voice and the line's timing are
// not kept. Loading replaces the conversation (without a word to the participants); false (reported)
// when the data is damaged, and then no conversation runs.
void StoreConversation(CSArchive& archive);
bool LoadConversation(CSArchive& archive);
// After a loaded game's screen display exists: the loaded conversation goes on where it was saved. Its
// current line is shown and spoken again from its start (or the hero's choices are offered again), its
// speaker talks and the others listen, and what the dialog's flags switch off is off again.
void ResumeConversation();
// True while the screen is, or is about to be, covered by the conversation's fade.
bool IsScreenCovered();
// Whether line reference nRef may not be played (a negative reference with bMarkUsed marks its line).
bool IsDialogLineBlocked(int nRef, bool bMarkUsed);
void SetConversationSpeaker(CStoreable* pSpeaker, int nBody, int nHead);
void ReleaseConversationParticipants();
// A participant of the running conversation is one the test picks (with its context).
bool HasConversationParticipant(bool (*pfnPicks)(const CStoreable* pUnit, const void* pContext), const void* pContext);

// The running dialog's lines (empty when none runs); the translator copies a selected dialog into it.
CTranslator::CDialogLines& GetConversationLines();
bool IsConversationRunning();
// The current candidates (the current line first once one is chosen), and whether the hero chooses.
const CSArray<int>& GetConversationCandidates();
bool IsConversationChoosing();
CStoreable* GetConversationSpeaker();
// False for a participant other than the speaker that stands nearer to the camera than the speaker while
// the conversation camera shows the speaker: it would stand in the shot. True for everything else.
bool IsShownInConversation(CStoreable* pObject);
uint32_t GetConversationEndEvents();
const SConversationStats& GetConversationStats();

// The conversation camera: a track of the speaker's group (special template 4, or 5 for a mounted
// speaker) among the line's cameras, played around the speaker; the running track goes on when the same
// speaker keeps its place and track. False when no track could be played (the old one is stopped when
// bStopOld asks).
bool PlayTrack(int nLine, const CStoreable* pPreviousSpeaker, CStoreable* pSpeaker, int bStopOld);
// The start of a fading conversation shows the first line's speaker, its track held until the fade ends.
void FocusFirstSpeaker();
// Plays a camera track (without cut-scene) around a unit as the conversation camera does: from the unit's
// position raised by its mesh height and, for a hero, by where its head sits, facing its direction. False
// when the speaker is not a unit, or the track cannot be read or carries no cut-scene flag (it then plays
// unmoved).
bool PlayTrackAtSpeaker(CStoreable* pSpeaker, const char* szTrack);
// The console's speaker view: a track around the local hero with world input, HUD, cursor and markers
// off; nothing without a hero.
void PlaySpeakerTrackCommand(const char* szTrack);
// Ends the speaker view: the track stops and the interface comes back.
void StopConversationView();
