/*
 * Records the player's input turn by turn into a numbered text file beside a saved game, and plays
 * such a file back from that save. InputCapture drives both once per tick: it plays the due
 * records, starts a queued replay when nothing runs, or writes the tick's records. Capture and
 * replay exclude each other and share one SCaptureState with its file, number and countdown, while
 * flags in the session tell which of them runs. Both load the save first and count down before the
 * first record. Cursor records have a second half at the end of the tick, after the world update.
 */
#include "gamecore/App/Input/InputCapture.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Debug/SessionConsoleVars.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Input/AviCapture.h"
#include "gamecore/App/Input/CaptureRecords.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Saves/SaveSlots.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/SavedGames.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/AudioCapture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int MAX_CAPTURE_NUMBER = 256;
constexpr int CAPTURE_FREE_MEGABYTES = 10;
// A queue holds at most this many numbers; the rest of a longer list is dropped.
constexpr int MAX_QUEUED_REPLAYS = 1024;
constexpr int SCAN_F11 = 0x57;
constexpr int SCAN_F12 = 0x58;
constexpr int SCAN_PAUSE = 0xC5;

// The queues are looked through in this order; QUEUE_COUNT only sizes the array.
enum EReplayQueue { QUEUE_PLAIN, QUEUE_SOUND, QUEUE_AVI, QUEUE_COUNT };

struct SCaptureState {
    std::FILE* m_pFile = nullptr;
    int m_nNumber = 0;
    // Ticks left before the first record is written or played; 0 means the capture or replay is
    // under way.
    int m_nCountdown = 0;
    // Turns the capture runs, countdown included (-1: until stopped), and the turns it has run.
    int m_nLength = -1;
    int m_nTicks = 0;
    // Lines written to the current file. The end line carries this count, and CheckCaptureFile
    // compares it with what it reads.
    int m_nRecordsInFile = 0;
    bool m_bReplaySound = false;
    bool m_bReplayAvi = false;
    bool m_bReplaySoundRunning = false;
    // A negative start lies within the countdown, before the first replayed turn; the stop is
    // counted from the end of the replay.
    int m_nSoundStartTurns = 0;
    int m_nSoundStopTurns = 0;
    // Ticks since the replay's first turn, and since the replay ended (for the sound's stop).
    int m_nTurnsReplayed = 0;
    int m_nTurnsSinceReplay = 0;
    // The record read ahead, waiting for its turn. It must be filled before the first ReplayTick.
    SCaptureRecord m_next;
    // Filled by the records of the current tick and applied by ApplyEndOfTickCursor.
    SPendingCursor m_pending;
    CSArray<int> m_arrQueues[QUEUE_COUNT];
    // These two totals run on over all captures and replays and are not reset between them; the
    // written ones include the end lines.
    int m_nRecordsWritten = 0;
    int m_nRecordsApplied = 0;
};

SCaptureState& CaptureState()
{
    static SCaptureState s_state;
    return s_state;
}

void Show(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void Show(const char* szFormat, ...)
{
    char szText[512];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    GetConsole().Print("%s\n", szText);
}

void ShowTranslated(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    char szText[512];
    WideToUtf8(szText, sizeof(szText), strText.GetText());
    // Passed as an argument and not as the format, so a percent sign in a translation is printed
    // as it stands.
    Show("%s", szText);
}

// Number 7 with "txt" gives CaptureInput_007.txt. The name is written to the caller's buffer,
// which must live as long as the result is used.
const char* CaptureFileName(int nNumber, const char* szExtension, char (&szOut)[64])
{
    std::snprintf(szOut, sizeof(szOut), "CaptureInput_%03d.%s", nNumber, szExtension);
    return szOut;
}

std::FILE* OpenCaptureFile(int nNumber, const char* szExtension, const char* szMode)
{
    char szName[64];
    char szPath[1024];
    return std::fopen(UserFolderPath(CaptureFileName(nNumber, szExtension, szName), szPath, sizeof(szPath)), szMode);
}

// Only the text file makes a number taken; a save or sound file left alone under that number does
// not.
bool CaptureFileExists(int nNumber)
{
    char szName[64];
    char szPath[1024];
    struct stat info;
    return stat(UserFolderPath(CaptureFileName(nNumber, "txt", szName), szPath, sizeof(szPath)), &info) == 0;
}

// Tries 0 to 255. With all of them taken it gives 256 untested, and opening that file for writing
// replaces what it held.
int FirstFreeCaptureNumber()
{
    for (int nNumber = 0; nNumber < MAX_CAPTURE_NUMBER; ++nNumber)
        if (!CaptureFileExists(nNumber))
            return nNumber;
    return MAX_CAPTURE_NUMBER;
}

// The file must be open and the line zero-terminated, since the write goes by the length but the
// count goes by line feeds. A formatter that wrote two lines adds 2, matching the reader, which
// counts lines.
void WriteRecord(int nLength, const char* szLine)
{
    SCaptureState& s = CaptureState();
    std::fwrite(szLine, 1, size_t(nLength), s.m_pFile);
    // Each formatter writes whole lines; a few write two.
    for (const char* p = szLine; (p = std::strchr(p, '\n')) != nullptr; ++p) {
        ++s.m_nRecordsInFile;
        ++s.m_nRecordsWritten;
    }
}

// Calls the formatter with the given arguments followed by a buffer and its size:
// Record(FormatPadRecord, nTurn) becomes FormatPadRecord(nTurn, szLine, MAX_CAPTURE_LINE). The
// formatter must return the length it wrote.
template <typename FORMAT, typename... ARGS>
void Record(FORMAT pfnFormat, ARGS... args)
{
    char szLine[MAX_CAPTURE_LINE];
    WriteRecord(pfnFormat(args..., szLine, int(sizeof(szLine))), szLine);
}

bool IsRecording()
{
    return GetSession().m_bInputCapture && CaptureState().m_nCountdown == 0;
}

void CloseCaptureFile()
{
    SCaptureState& s = CaptureState();
    if (s.m_pFile)
        std::fclose(s.m_pFile);
    s.m_pFile = nullptr;
}

// A line of the file without its line feed; false at the end of the file or for a line that is cut
// off or too long.
bool ReadCaptureLine(std::FILE* pFile, char (&szLine)[MAX_CAPTURE_LINE], bool& bWhole)
{
    if (!std::fgets(szLine, sizeof(szLine), pFile))
        return false;
    const size_t nLength = std::strlen(szLine);
    // The line feed is the proof of a whole line. A line without one still returns true with
    // bWhole false, and CheckCaptureFile refuses the file for it.
    bWhole = nLength > 0 && szLine[nLength - 1] == '\n';
    if (bWhole)
        szLine[nLength - 1] = 0;
    return true;
}

// Both readers pass over lines that do not start with a number, and these are not counted. Every
// line a formatter writes must therefore start with its turn, or the count in the end line would
// not match.
bool BeginsWithTurn(const char* szLine)
{
    int nTurn = 0;
    return std::sscanf(szLine, "%d", &nTurn) == 1;
}

// Reads the whole file once: every record must be readable, the turns must not go back and the file
// must close with the end line of a stopped capture, counting the records before it. Null when the file
// can be played, else what is wrong, with its line in nLine.
const char* CheckCaptureFile(std::FILE* pFile, int& nLine)
{
    char szLine[MAX_CAPTURE_LINE];
    bool bWhole = false;
    int nRecords = 0;
    // The lowest value lets the first record have any turn.
    int nLastTurn = INT32_MIN;
    bool bEnded = false;
    for (nLine = 1; ReadCaptureLine(pFile, szLine, bWhole); ++nLine) {
        if (!bWhole)
            return "a line is cut off or too long";
        if (!BeginsWithTurn(szLine))
            continue;
        if (bEnded)
            return "records follow the end";
        const SCaptureRecord record = ParseCaptureRecord(szLine);
        if (record.m_eKind == CAPTURE_RECORD_NONE)
            return "a record is damaged";
        // Equal turns are fine, as one turn usually has several records. ReplayTick looks at one
        // record at a time, so one out of order would be held back by those before it.
        if (record.m_nTurn < nLastTurn)
            return "the turns go back";
        nLastTurn = record.m_nTurn;
        if (record.m_eKind == CAPTURE_RECORD_END) {
            // The end line does not count itself: after 3 records it must hold 3.
            if (record.m_arrValues[0] != nRecords)
                return "records are missing";
            bEnded = true;
        }
        ++nRecords;
    }
    return bEnded ? nullptr : "the capture has no end (cut off, or never stopped)";
}

// The next record into m_next; false at the end of the records.
bool ReadNextRecord()
{
    SCaptureState& s = CaptureState();
    char szLine[MAX_CAPTURE_LINE];
    bool bWhole = false;
    // Whole lines are not tested again, because CheckCaptureFile has already been through the
    // file. The end line also lands in m_next, but the false answer tells the caller not to apply
    // it.
    while (ReadCaptureLine(s.m_pFile, szLine, bWhole)) {
        if (!BeginsWithTurn(szLine))
            continue;
        s.m_next = ParseCaptureRecord(szLine);
        return s.m_next.m_eKind != CAPTURE_RECORD_END;
    }
    return false;
}

// Leaves m_bReplaySoundRunning as it is: the sound may run on after the last record, and
// StopReplaySoundWhenDue ends it by the turn count set to 0 here.
void FinishReplay()
{
    SCaptureState& s = CaptureState();
    SSession& session = GetSession();
    if (s.m_bReplayAvi && IsAviCaptureRunning())
        StopAviCapture();
    session.m_bInputReplay = 0;
    s.m_bReplaySound = false;
    s.m_bReplayAvi = false;
    s.m_nCountdown = 0;
    s.m_nLength = -1;
    CloseCaptureFile();
    CMouseKbd::s_nInputFlags &= ~INPUT_FLAG_REPLAY;
    session.m_bTickInput = 0;
    session.m_bPlayback = 0;
    Show("Replaying capture number %d finished", s.m_nNumber);
    s.m_nNumber = 0;
    s.m_nTurnsSinceReplay = 0;
}

void ApplyRecord(const SCaptureRecord& record)
{
    SCaptureState& s = CaptureState();
    ++s.m_nRecordsApplied;
    if (record.m_eKind != CAPTURE_RECORD_MESSAGE) {
        ApplyCaptureRecord(record, s.m_pending);
        return;
    }
    DispatchCaptureMessage(record);
}

// ReplayTick asks before it moves the countdown or the turn count. A negative start is compared
// with "at most", so one that reaches back further than the whole countdown begins on the first
// tick: -10 is due at any countdown of 9 or less.
bool IsReplaySoundDue()
{
    const SCaptureState& s = CaptureState();
    if (s.m_nSoundStartTurns < 0)
        return s.m_nCountdown <= -s.m_nSoundStartTurns - 1;
    if (s.m_nCountdown > 1)
        return false;
    // On the tick whose countdown runs out the replay's first turn is played.
    return (s.m_nCountdown == 1 ? 0 : s.m_nTurnsReplayed) == s.m_nSoundStartTurns;
}

void StartReplaySound()
{
    SCaptureState& s = CaptureState();
    char szName[64];
    // When the sound cannot start, the replay goes on without it.
    if (StartAudioCapture(CaptureFileName(s.m_nNumber, "wav", szName)))
        s.m_bReplaySoundRunning = true;
    else
        Show("Error starting sound capture (not enabled or bad SampleRate/BitsPerSample/Channels)");
}

void StartReplayAvi()
{
    const SCaptureState& s = CaptureState();
    if (!s.m_bReplayAvi)
        return;
    char szName[64];
    char szPath[1024];
    StartAviCaptureNamed(-1, UserFolderPath(CaptureFileName(s.m_nNumber, "avi", szName), szPath, sizeof(szPath)));
}

void ReplayTick()
{
    SCaptureState& s = CaptureState();
    if (s.m_bReplaySound && !s.m_bReplaySoundRunning && IsReplaySoundDue())
        StartReplaySound();
    if (s.m_nCountdown > 0) {
        if (--s.m_nCountdown > 0)
            return;
        // The video starts on the tick that plays the first records, so the countdown is not
        // filmed.
        StartReplayAvi();
    } else {
        ++s.m_nTurnsReplayed;
    }
    // Clears what the last tick's records left, so that ApplyEndOfTickCursor does not apply an old
    // cursor in a tick without cursor records.
    s.m_pending = SPendingCursor();
    // Plays all records whose turn has come: at turn 105, with 104, 105, 105 and 106 waiting, the
    // first three are applied and 106 stays in m_next.
    while (GetSession().m_nGameTurn >= s.m_next.m_nTurn) {
        ApplyRecord(s.m_next);
        if (!ReadNextRecord()) {
            // The file is closed by this call, so the loop must be left at once.
            FinishReplay();
            return;
        }
    }
}

void RecordInputTick()
{
    SCaptureState& s = CaptureState();
    // The length includes the countdown. For 50 turns and a countdown of C ticks, ticks C to C +
    // 49 write records and tick C + 50 stops before writing, which makes exactly 50 recorded
    // turns.
    if (s.m_nLength >= 0 && ++s.m_nTicks >= s.m_nLength) {
        StopInputCapture();
        return;
    }
    if (s.m_nCountdown > 0) {
        if (--s.m_nCountdown > 0)
            return;
        Show(".... start");
        // Gives the player back the input that StartInputCapture took away for the countdown.
        InterfaceSwitches().m_bInterfaceInput = 1;
    }
    const int nTurn = GetSession().m_nGameTurn;
    Record(FormatMouseRecord, nTurn);
    if (CMouseKbd::IsPadActive())
        Record(FormatPadRecord, nTurn);
    Record(FormatCameraRecords, nTurn);
}

void StartQueuedReplays()
{
    SCaptureState& s = CaptureState();
    for (int nQueue = 0; nQueue < QUEUE_COUNT; ++nQueue) {
        CSArray<int>& queue = s.m_arrQueues[nQueue];
        if (queue.GetSize() == 0)
            continue;
        const int nNumber = queue[0];
        // Taken out before the start, so a number whose file is refused is not tried again on the
        // next tick.
        queue.RemoveAt(0);
        StartReplay(nNumber, nQueue == QUEUE_SOUND, nQueue == QUEUE_AVI);
    }
}

void StopReplaySoundWhenDue()
{
    SCaptureState& s = CaptureState();
    if (!s.m_bReplaySoundRunning || GetSession().m_bInputReplay)
        return;
    // With a stop of 30 the sound ends 30 ticks after the one that finished the replay; with 0 or
    // less it ends in that same tick.
    if (s.m_nTurnsSinceReplay >= s.m_nSoundStopTurns) {
        StopAudioCapture();
        s.m_bReplaySoundRunning = false;
    }
    ++s.m_nTurnsSinceReplay;
}

void FillQueue(EReplayQueue eQueue, const char* szNumbers)
{
    // Replaces the waiting list and does not add to it; a text without numbers empties the queue.
    CaptureState().m_arrQueues[eQueue] = ParseCaptureNumbers(szNumbers);
}

int MsToTurns(int nMs)
{
    // Multiplies first so that parts of a second count: 1500 ms at 50 turns a second are 75 turns.
    // The division cuts towards zero, and negative times stay negative.
    return GetSession().m_nGameRate * nMs / 1000;
}

// A capture whose save cannot be made or loaded again could never be replayed: its text file goes.
void AbandonCapture(const char* szReason)
{
    SCaptureState& s = CaptureState();
    CloseCaptureFile();
    char szName[64];
    char szPath[1024];
    std::remove(UserFolderPath(CaptureFileName(s.m_nNumber, "txt", szName), szPath, sizeof(szPath)));
    Show("Capture number %d not started: %s", s.m_nNumber, szReason);
    // Cleared directly and not through StopInputCapture, which would write an end line to the file
    // closed above. The interface input has not been switched off yet at this point, so there is
    // nothing to give back.
    GetSession().m_bInputCapture = 0;
    s.m_nCountdown = 0;
    s.m_nLength = -1;
    s.m_nNumber = 0;
}

} // namespace

// A running replay refuses the capture, while a running capture is ended and a new one begun. A
// negative nTurns records until stopped.
void StartInputCapture(int nTurns)
{
    SSession& session = GetSession();
    if (session.m_bInputReplay)
        return;
    StopInputCapture();
    if (!session.m_bGameRunning)
        return;
    if (!GetSavedGames().CheckFreeDiskSpace(CAPTURE_FREE_MEGABYTES)) {
        ShowTranslated("translateMessageNotEnoughDiskSpaceForSave");
        return;
    }
    SCaptureState& s = CaptureState();
    session.m_bInputCapture = 1;
    s.m_nCountdown = CAPTURE_COUNTDOWN_TURNS;
    s.m_nLength = nTurns < 0 ? -1 : nTurns + CAPTURE_COUNTDOWN_TURNS;
    s.m_nTicks = 0;
    s.m_nRecordsInFile = 0;
    s.m_nNumber = FirstFreeCaptureNumber();
    s.m_pFile = OpenCaptureFile(s.m_nNumber, "txt", "w");
    if (!s.m_pFile) {
        AbandonCapture("its text file cannot be created");
        return;
    }
    char szSave[64];
    char szDisplay[64];
    CaptureFileName(s.m_nNumber, "sav", szSave);
    std::snprintf(szDisplay, sizeof(szDisplay), "CaptureInput_%03d save", s.m_nNumber);
    // The save is loaded again at once, so the recording starts from the same loaded state that a
    // replay will start from.
    if (!GetSavedGames().SaveGame(szSave, szDisplay) || !GetSavedGames().LoadGame(szSave)) {
        AbandonCapture("the game cannot be saved and loaded");
        return;
    }
    session.m_nGameRate = GAME_RATE_DEFAULT;
    Show("Starting capture number %d in 2 sec (CaptureInput_%03d.txt, CaptureInput_%03d.sav) ...", s.m_nNumber,
         s.m_nNumber, s.m_nNumber);
    Show("... wait for start ...");
    // The player cannot act while the capture counts down.
    InterfaceSwitches().m_bInterfaceInput = 0;
    session.m_bTickInput = 1;
}

void StartInputCaptureUnlimited()
{
    StartInputCapture(-1);
}

// Does nothing without a capture, so callers need not test first.
void StopInputCapture()
{
    SSession& session = GetSession();
    if (!session.m_bInputCapture)
        return;
    SCaptureState& s = CaptureState();
    // A capture stopped during its countdown never reaches the tick that would give the input
    // back, so it is done here.
    if (s.m_nCountdown > 0)
        InterfaceSwitches().m_bInterfaceInput = 1;
    // Must come before the file is closed. The count is passed before this line raises it, so it
    // covers only the records before the end line. A capture stopped in its countdown gets an end
    // line with 0, and StartReplay then refuses it for having no records.
    Record(FormatEndRecord, session.m_nGameTurn, s.m_nRecordsInFile);
    session.m_bInputCapture = 0;
    s.m_nCountdown = 0;
    s.m_nLength = -1;
    CloseCaptureFile();
    Show("Capture number %d finished (CaptureInput_%03d.txt, CaptureInput_%03d.sav)", s.m_nNumber, s.m_nNumber,
         s.m_nNumber);
    s.m_nNumber = 0;
    session.m_bTickInput = 0;
}

// Nothing starts here: InputCapture takes the numbers one by one on ticks when neither a capture
// nor a replay runs.
void QueueReplays(const char* szNumbers)
{
    FillQueue(QUEUE_PLAIN, szNumbers);
}

void QueueReplaysWithSound(const char* szNumbers)
{
    FillQueue(QUEUE_SOUND, szNumbers);
}

void QueueReplaysWithAvi(const char* szNumbers)
{
    FillQueue(QUEUE_AVI, szNumbers);
}

// Reads numbers separated by white space up to the first thing that is not one: "3 5 x 7" gives 3
// and 5, "3,5" gives only 3. Null gives an empty list.
CSArray<int> ParseCaptureNumbers(const char* szText)
{
    CSArray<int> arrNumbers;
    const char* p = szText ? szText : "";
    while (arrNumbers.GetSize() < MAX_QUEUED_REPLAYS) {
        char* pEnd = nullptr;
        const long nValue = std::strtol(p, &pEnd, 10);
        if (pEnd == p)
            break;
        arrNumbers.Add(int(nValue));
        p = pEnd;
    }
    return arrNumbers;
}

// Ends whatever capture or replay runs, even if the new one is then refused. The old replay must
// finish before the new number and file are set, because FinishReplay closes m_pFile and reports
// m_nNumber.
bool StartReplay(int nNumber, bool bWithSound, bool bWithAvi)
{
    StopInputCapture();
    SSession& session = GetSession();
    if (session.m_bInputReplay)
        FinishReplay();
    SCaptureState& s = CaptureState();
    s.m_pFile = OpenCaptureFile(nNumber, "txt", "r");
    if (!s.m_pFile) {
        Show("Capture number %d cannot be replayed: CaptureInput_%03d.txt cannot be opened", nNumber, nNumber);
        return false;
    }
    int nLine = 0;
    // The whole file is checked before the save is loaded, so a damaged capture does not cost the
    // player the running game.
    if (const char* szFault = CheckCaptureFile(s.m_pFile, nLine)) {
        CloseCaptureFile();
        Show("Capture number %d refused: %s (CaptureInput_%03d.txt, line %d)", nNumber, szFault, nNumber, nLine);
        return false;
    }
    // The check has read to the end, so playing must start over from the first line.
    std::rewind(s.m_pFile);
    char szSave[64];
    // Fills m_next for the first ReplayTick. Without any record the save is not loaded at all.
    if (!ReadNextRecord() || !GetSavedGames().LoadGame(CaptureFileName(nNumber, "sav", szSave))) {
        CloseCaptureFile();
        Show("Capture number %d cannot be replayed: no records, or its save does not load", nNumber);
        return false;
    }
    s.m_nNumber = nNumber;
    session.m_bInputReplay = 1;
    s.m_bReplaySound = bWithSound;
    s.m_bReplayAvi = bWithAvi;
    s.m_bReplaySoundRunning = false;
    s.m_nTurnsReplayed = 0;
    if (bWithSound) {
        s.m_nSoundStartTurns = MsToTurns(s_nReplaySoundStartMs);
        s.m_nSoundStopTurns = MsToTurns(s_nReplaySoundStopMs);
        s.m_nTurnsSinceReplay = 0;
        session.m_bPlayback = 1;
    }
    CMouseKbd::s_nInputFlags |= INPUT_FLAG_REPLAY;
    s.m_nCountdown = CAPTURE_COUNTDOWN_TURNS;
    s.m_nLength = -1;
    session.m_bTickInput = 1;
    return true;
}

// True during a replay and during a capture's countdown, when the player's own messages are not to
// act; a message that is being recorded gives false and takes effect as usual.
bool RecordInputMessage(int nMessage, const void* pRecord, int nButtons)
{
    if (IsRecording())
        Record(FormatMessageRecord, GetSession().m_nGameTurn, nMessage, pRecord, nButtons);
    return GetSession().m_bInputReplay || (GetSession().m_bInputCapture && CaptureState().m_nCountdown > 0);
}

bool HandleCaptureKey(int nMessage, const void* pRecord)
{
    // Acts on the release, so a key held down and repeating triggers once. The record is read as a
    // pressed key, which the caller must pass with this message.
    if (nMessage != WM_KEYUP || !pRecord)
        return false;
    const int nScanCode = static_cast<const CMouseKbd::CPressedKey*>(pRecord)->m_nScanCode;
    // With both switches on, F11 and F12 go to the input capture, and only the pause key still
    // reaches the video.
    if (s_bKeysCaptureInput && nScanCode == SCAN_F11)
        StartInputCaptureUnlimited();
    else if (s_bKeysCaptureInput && nScanCode == SCAN_F12)
        StopInputCapture();
    else if (s_bKeysCaptureAvi && nScanCode == SCAN_F11)
        CaptureKeyStart();
    else if (s_bKeysCaptureAvi && nScanCode == SCAN_F12)
        CaptureKeyStop();
    else if (s_bKeysCaptureAvi && nScanCode == SCAN_PAUSE)
        CaptureKeyPause();
    else
        return false;
    return true;
}

int GetCaptureRecordsWritten()
{
    return CaptureState().m_nRecordsWritten;
}

int GetReplayRecordsApplied()
{
    return CaptureState().m_nRecordsApplied;
}

void EndInputCapture()
{
    StopInputCapture();
    if (GetSession().m_bInputReplay)
        FinishReplay();
    // Called without a test, so a video that no replay started is stopped as well.
    StopAviCapture();
}

// ---- the tick's hooks ----

void RecordCursorObjects()
{
    if (IsRecording())
        Record(FormatCursorObjectRecords, GetSession().m_nGameTurn);
}

void InputCapture()
{
    SSession& session = GetSession();
    if (session.m_bInputReplay) {
        ReplayTick();
    } else if (!session.m_bInputCapture) {
        StartQueuedReplays();
        // A queued replay that has just started gets its first tick in this same call.
        if (session.m_bInputReplay)
            ReplayTick();
    }
    StopReplaySoundWhenDue();
    if (session.m_bInputCapture)
        RecordInputTick();
}

// With the turn already at 101 the record is written for 100, like the others of its tick; under
// 101 a replay would apply it one tick late.
void RecordEndOfTickCursor()
{
    // The world update has already advanced the turn.
    if (IsRecording())
        Record(FormatCursorEndRecord, GetSession().m_nGameTurn - 1);
}

// Must run after InputCapture has played the tick's records and before its next call, which clears
// them.
void ApplyEndOfTickCursor()
{
    ApplyPendingCursor(CaptureState().m_pending);
}
