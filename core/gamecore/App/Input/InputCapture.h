#pragma once
// Input capture and replay: a capture saves the running game, loads it again at once and then writes,
// for every game turn, the input state as text records (CaptureRecords.h) into the user folder's
// "CaptureInput_NNN.txt" beside the save "CaptureInput_NNN.sav". A replay loads that save and feeds the
// records back at the same turns while live input is shut out, so the same game unfolds again. Both
// wait 60 turns after their start before records are written or applied. A replay checks its whole file
// first: a damaged or cut-off capture is refused with a report and never played. Main thread only; the
// game tick calls the hooks of SessionState.h, the input message handler RecordInputMessage.
#include "enginecore/StdLib/Array.h"

// Turns a capture or replay waits after its start: two seconds at 30 turns per second.
constexpr int CAPTURE_COUNTDOWN_TURNS = 60;

// Starts a capture that ends by itself after nTurns turns of records (-1: until stopped).
void StartInputCapture(int nTurns);
void StartInputCaptureUnlimited();
void StopInputCapture();
// Each empties its queue and fills it with the capture numbers of szNumbers; the tick starts them
// one after another while no capture or replay runs.
void QueueReplays(const char* szNumbers);
void QueueReplaysWithSound(const char* szNumbers);
void QueueReplaysWithAvi(const char* szNumbers);
// The capture numbers read from szText ("%d" tokens until one does not start with a number).
CSArray<int> ParseCaptureNumbers(const char* szText);

// Starts replaying capture nNumber; false, after a report, when it cannot be played.
bool StartReplay(int nNumber, bool bWithSound, bool bWithAvi);
// The input message hook: records the message while a capture runs; true when the live message must
// be swallowed (a replay runs or a capture counts down).
bool RecordInputMessage(int nMessage, const void* pRecord, int nButtons);
// The capture keys on key release (F11 start, F12 stop, Pause), for input capture or, with
// Capture.KeysCaptureAvi instead, screen capture: true when one was acted on.
bool HandleCaptureKey(int nMessage, const void* pRecord);
// Record lines written by captures and applied by replays since the program started.
int GetCaptureRecordsWritten();
int GetReplayRecordsApplied();
// Stops a capture, ends a replay and stops a screen capture (at shutdown).
void EndInputCapture();
