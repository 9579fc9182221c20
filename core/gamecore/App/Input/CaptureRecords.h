#pragma once
// The text records of an input capture, one line each, beginning with the game turn they belong to:
// the mouse and keyboard state ("mouse"), the game pad ("xpad"), the game camera ("cam"), its target
// point ("wmouse"), the two cursor objects ("atobj", "acobj"), the cursor at the end of a turn
// ("mouse2"), one input message ("msg") and the closing line of a finished capture ("end", with the
// number of records before it). Formatting reads the input state of CMouseKbd, applying writes it.
#include <cstdint>

class CStoreable;

// Lines are at most this long, line feed included.
constexpr int MAX_CAPTURE_LINE = 8192;
// Cursor values meaning "nothing waits".
constexpr int32_t CAPTURE_NO_CURSOR = int32_t(0x80000000u);

enum ECaptureRecord {
    CAPTURE_RECORD_NONE,
    CAPTURE_RECORD_MOUSE,
    CAPTURE_RECORD_PAD,
    CAPTURE_RECORD_CURSOR_END,
    CAPTURE_RECORD_CAMERA,
    CAPTURE_RECORD_CAMERA_TARGET,
    CAPTURE_RECORD_CURSOR_OBJECT,
    CAPTURE_RECORD_CURSOR_OBJECT2,
    CAPTURE_RECORD_MESSAGE,
    CAPTURE_RECORD_END,
};

// One record line read back.
struct SCaptureRecord {
    ECaptureRecord m_eKind = CAPTURE_RECORD_NONE;
    int m_nTurn = 0;
    int32_t m_arrValues[13] = {};
    float m_arrFloats[8] = {};
    // Keys (256 characters), pad buttons (24) or an object's name.
    char m_szText[257] = {};
};

// The cursor, wheel and button values a turn leaves for the end of the turn.
struct SPendingCursor {
    int32_t m_nX = CAPTURE_NO_CURSOR;
    int32_t m_nY = CAPTURE_NO_CURSOR;
    int32_t m_nWheel = CAPTURE_NO_CURSOR;
};

// Each writes one line with its line feed into szOut; the number of characters written.
int FormatMouseRecord(int nTurn, char* szOut, int nSize);
int FormatPadRecord(int nTurn, char* szOut, int nSize);
int FormatCameraRecords(int nTurn, char* szOut, int nSize);
int FormatCursorObjectRecords(int nTurn, char* szOut, int nSize);
int FormatCursorEndRecord(int nTurn, char* szOut, int nSize);
int FormatMessageRecord(int nTurn, int nMessage, const void* pRecord, int nButtons, char* szOut, int nSize);
int FormatEndRecord(int nTurn, int nRecords, char* szOut, int nSize);

// The object of the current level's cell at (x, y) with the params entry of that name (id 0 for an unknown
// name): the one standing exactly there, else the first within 16 units; null for none.
CStoreable* FindRecordedObject(const char* szName, int x, int y, int z);

// Reads a line (without its line feed) in the first format all of whose fields it holds; the kind is
// CAPTURE_RECORD_NONE for a line that matches no format. Key and button texts must be complete.
SCaptureRecord ParseCaptureRecord(const char* szLine);
// Applies a record to the input state; end-of-turn cursors go to pending. Message records are the
// caller's (they are dispatched as live messages are).
void ApplyCaptureRecord(const SCaptureRecord& record, SPendingCursor& pending);
// Moves the cursor and wheel to an end-of-turn cursor that waits, and empties it.
void ApplyPendingCursor(SPendingCursor& pending);
// Sends a message record's input message as a live one would be sent (DispatchInputMessage).
void DispatchCaptureMessage(const SCaptureRecord& record);
