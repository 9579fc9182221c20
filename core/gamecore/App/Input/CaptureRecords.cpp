/*
 * Turns the input state of a turn into text lines and back, so that a recorded session can be
 * replayed. The Format functions read the mouse, keyboard, pad, camera and cursor targets and
 * print one or two lines, each led by the turn number. ParseCaptureRecord recognises a line by its
 * keyword and fills a SCaptureRecord, which ApplyCaptureRecord writes back into the same global
 * input state. Two kinds take another way: messages go through DispatchCaptureMessage, and the
 * cursor at the end of a turn waits in an SPendingCursor until ApplyPendingCursor. The order of
 * values in each format string, its sscanf twin and the Apply function must stay in step.
 */
#include "gamecore/App/Input/CaptureRecords.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "platform/clock/HostClock.h"
#include "platform/window/InputDevices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int KEY_COUNT = 256;
constexpr float STICK_SCALE = 1.0f / 32767.0f;
constexpr float TRIGGER_SCALE = 1.0f / 255.0f;

// The press-position groups in record order: left, middle, right button.
struct SPressGroup {
    uint32_t m_nMask;
    int m_nButton;
};
// The middle button is second in the record but has index 2 in the button arrays, and the right
// one is third with index 1. Code that walks the record's groups has to take the button index from
// here, not from the loop.
constexpr SPressGroup PRESS_GROUPS[3] = {{INPUT_MASK_LBUTTON, 0}, {INPUT_MASK_MBUTTON, 2}, {INPUT_MASK_RBUTTON, 1}};

// Turns the result of snprintf, the length the full text would have had, into the length that is
// really in the buffer: 300 wanted in a buffer of 100 gives 99. A failure counts as 0 characters.
// The size must be at least 1.
int Clip(int nWritten, int nSize)
{
    return nWritten < 0 ? 0 : (nWritten >= nSize ? nSize - 1 : nWritten);
}

bool IsFlagText(const char* szText, int nLength)
{
    return int(std::strlen(szText)) == nLength && std::strspn(szText, "01") == size_t(nLength);
}

// A replayed pointer position (1/8 pixels) is where the pointer is: where the program follows the
// system's cursor, that cursor goes there too, or the next frame's reading of it would take the pointer
// back (and with it what the screens see under the pointer: a tool-tip, the hovered item).
void PlacePointer(int32_t nX8, int32_t nY8)
{
    // The position is stored in eighths of a pixel while the system cursor takes whole pixels: 805
    // becomes pixel 100.
    CMouseKbd::s_nCursorX = nX8;
    CMouseKbd::s_nCursorY = nY8;
    if (CMouseKbd::s_bSystemCursor)
        GetInputDevices().SetSystemCursor(nX8 / 8, nY8 / 8);
}

void ApplyMouse(const SCaptureRecord& record)
{
    // Values 0 and 1 are the pointer, 2 the wheel and 3 the button mask. Three groups of flag, x
    // and y follow from index 4, so the middle button's group is 7, 8 and 9.
    const int32_t* v = record.m_arrValues;
    PlacePointer(v[0], v[1]);
    CMouseKbd::s_nWheel = v[2];
    CMouseKbd::s_nButtons = uint32_t(v[3]);
    for (int i = 0; i < 3; ++i) {
        // The mouse's own state agrees with the replayed buttons, or the next frame would take a held
        // button for a release (and end the drag it holds).
        GetInputDevices().SetImmediateMouseButton(PRESS_GROUPS[i].m_nButton, (v[3] & PRESS_GROUPS[i].m_nMask) != 0);
        CMouseKbd::SPressPos& pos = CMouseKbd::s_arrPressPos[PRESS_GROUPS[i].m_nButton];
        // A flag other than 1 means that no separate press position was recorded, and the
        // pointer's own position is used.
        const bool bRecorded = v[4 + 3 * i] == 1;
        pos.m_nX = bRecorded ? v[5 + 3 * i] : v[0];
        pos.m_nY = bRecorded ? v[6 + 3 * i] : v[1];
    }
    for (int nKey = 0; nKey < KEY_COUNT; ++nKey) {
        // Only the top bit, which means the key is down, is replayed; the lower seven bits keep
        // what they held.
        if (record.m_szText[nKey] == '1')
            CMouseKbd::s_arrKeys[nKey] |= 0x80;
        else
            CMouseKbd::s_arrKeys[nKey] &= 0x7F;
    }
}

void ApplyPad(const SCaptureRecord& record)
{
    if (!CMouseKbd::IsPadActive())
        return;
    const float* f = record.m_arrFloats;
    SPadState& pad = CMouseKbd::s_PadState;
    // The inverse of the scales used by FormatPadRecord: sticks run from about -1 to 1 and
    // triggers from 0 to 1 in the record.
    pad.m_nThumbLX = int16_t(f[0] * 32767);
    pad.m_nThumbLY = int16_t(f[1] * 32767);
    pad.m_nThumbRX = int16_t(f[2] * 32767);
    pad.m_nThumbRY = int16_t(f[3] * 32767);
    pad.m_nLeftTrigger = uint8_t(f[4] * 255);
    pad.m_nRightTrigger = uint8_t(f[5] * 255);
    const uint32_t nNow = GetHostClock().ReadTickCount();
    for (int i = 0; i < PAD_VIRTUAL_BUTTONS; ++i) {
        if (record.m_szText[i] == '1') {
            // The repeat time is cleared only when the button goes down. Clearing it on each
            // replayed turn would restart the repeat of a button that is being held.
            if (!CMouseKbd::s_arrPadTime[i])
                CMouseKbd::s_arrPadRepeatTime[i] = 0;
            CMouseKbd::s_arrPadTime[i] = nNow;
        } else {
            // A time of 0 is what marks a button as released; FormatPadRecord tests the same
            // value.
            CMouseKbd::s_arrPadTime[i] = 0;
            CMouseKbd::s_arrPadRepeatTime[i] = 0;
        }
    }
}

// The recorded placement and field of view (the focus height follows the ground); the camera input's
// two values have nothing to go to.
void ApplyCamera(const SCaptureRecord& record)
{
    if (!GetGameCamera())
        return;
    const float* f = record.m_arrFloats;
    SetCameraFov(f[6]);
    // f[2], the recorded focus height, is passed over; f[3] to f[5] are the distance, yaw and
    // pitch.
    PlaceGameCamera(f[0], f[1], f[3], f[4], f[5], 0, 0);
}

} // namespace

int FormatMouseRecord(int nTurn, char* szOut, int nSize)
{
    const bool bPad = CMouseKbd::IsPadActive();
    const int nX = CMouseKbd::s_nCursorX;
    const int nY = CMouseKbd::s_nCursorY;
    // While the pad is active the mouse buttons and all keys are recorded as up, though the
    // pointer and the wheel are still written.
    const uint32_t nButtons = bPad ? 0 : CMouseKbd::s_nButtons;
    int arrPress[9] = {};
    for (int i = 0; i < 3; ++i) {
        const CMouseKbd::SPressPos& pos = CMouseKbd::s_arrPressPos[PRESS_GROUPS[i].m_nButton];
        // A press position is written only for a held button that was pressed somewhere other than
        // the pointer's present place. In all other cases the group stays 0 0 0, which ApplyMouse
        // reads as a press at the pointer.
        if ((nButtons & PRESS_GROUPS[i].m_nMask) && (pos.m_nX != nX || pos.m_nY != nY)) {
            arrPress[3 * i] = 1;
            arrPress[3 * i + 1] = pos.m_nX;
            arrPress[3 * i + 2] = pos.m_nY;
        }
    }
    char szKeys[KEY_COUNT + 1];
    for (int nKey = 0; nKey < KEY_COUNT; ++nKey)
        szKeys[nKey] = !bPad && (CMouseKbd::s_arrKeys[nKey] & 0x80) ? '1' : '0';
    szKeys[KEY_COUNT] = 0;
    // The flags come last and hold exactly one character per key, which the parser checks to
    // detect a cut line.
    return Clip(std::snprintf(szOut, size_t(nSize), "%d: mouse = %d %d %d %d %d %d %d %d %d %d %d %d %d %s\n", nTurn,
                              nX, nY, CMouseKbd::s_nWheel, int(nButtons), arrPress[0], arrPress[1], arrPress[2],
                              arrPress[3], arrPress[4], arrPress[5], arrPress[6], arrPress[7], arrPress[8], szKeys),
                nSize);
}

int FormatPadRecord(int nTurn, char* szOut, int nSize)
{
    const SPadState& pad = CMouseKbd::s_PadState;
    char szButtons[PAD_VIRTUAL_BUTTONS + 1];
    // A button counts as held when its time is not 0, whatever the time is.
    for (int i = 0; i < PAD_VIRTUAL_BUTTONS; ++i)
        szButtons[i] = CMouseKbd::s_arrPadTime[i] ? '1' : '0';
    szButtons[PAD_VIRTUAL_BUTTONS] = 0;
    return Clip(std::snprintf(szOut, size_t(nSize), "%d: xpad = %f %f %f %f %f %f %s\n", nTurn,
                              double(pad.m_nThumbLX * STICK_SCALE), double(pad.m_nThumbLY * STICK_SCALE),
                              double(pad.m_nThumbRX * STICK_SCALE), double(pad.m_nThumbRY * STICK_SCALE),
                              double(pad.m_nLeftTrigger * TRIGGER_SCALE), double(pad.m_nRightTrigger * TRIGGER_SCALE),
                              szButtons),
                nSize);
}

// The camera's focus (three coordinates), distance, yaw and pitch and its field of view, then the camera
// input's float and integer, which this game keeps none of (0); zeros without a game camera. Then the
// target point in world units.
int FormatCameraRecords(int nTurn, char* szOut, int nSize)
{
    // Kept as doubles filled with zeros, so both lines are written in full even without a camera
    // and the parser finds every value.
    double afPlace[7] = {};
    int anTarget[2] = {};
    if (const CGameCamera* pCamera = GetGameCamera()) {
        const float afValues[7] = {pCamera->m_vFocus[0], pCamera->m_vFocus[1], pCamera->m_vFocus[2], pCamera->m_fDistance,
                                   pCamera->m_fYaw,      pCamera->m_fPitch,    pCamera->m_fFov};
        std::copy(std::begin(afValues), std::end(afValues), afPlace);
        anTarget[0] = pCamera->m_vCursorPoint[0];
        anTarget[1] = pCamera->m_vCursorPoint[1];
    }
    // One call writes two lines, the camera and its target point, both with the same turn number.
    return Clip(std::snprintf(szOut, size_t(nSize), "%d: cam = %f %f %f %f %f %f %f %f %d\n%d: wmouse = %d %d\n",
                              nTurn, afPlace[0], afPlace[1], afPlace[2], afPlace[3], afPlace[4], afPlace[5], afPlace[6],
                              0.0, 0, nTurn, anTarget[0], anTarget[1]),
                nSize);
}

namespace {

// One cursor object's line: its params entry's name and its position, or "null".
int FormatCursorObject(int nTurn, const char* szKind, const CStoreable* pObject, char* szOut, int nSize)
{
    const CUpdateInfo* pParams = pObject ? pObject->GetParams() : nullptr;
    // An object without a params entry has no name to be found by later, so it is recorded like no
    // object at all.
    if (!pParams)
        return Clip(std::snprintf(szOut, size_t(nSize), "%d: %s = null\n", nTurn, szKind), nSize);
    const CSPoint3D& p = pObject->GetPosition();
    return Clip(std::snprintf(szOut, size_t(nSize), "%d: %s = %s %d %d %d\n", nTurn, szKind, pParams->GetName().GetText(),
                              p.x, p.y, p.z),
                nSize);
}

// A recorded cursor object as the interface's pointer target (atobj) or aim target (acobj).
void ApplyCursorObject(const SCaptureRecord& record)
{
    const int32_t* v = record.m_arrValues;
    // The word null clears the target, and so does an object that can no longer be found at its
    // recorded place.
    CStoreable* pObject =
        std::strncmp(record.m_szText, "null", 4) == 0 ? nullptr : FindRecordedObject(record.m_szText, v[0], v[1], v[2]);
    // Both targets are read, one is replaced and both are written back, so the record of one does
    // not disturb the other.
    SCursorTargets targets = GetUserInterface().GetCursorTargets();
    if (record.m_eKind == CAPTURE_RECORD_CURSOR_OBJECT)
        targets.m_pPointerTarget = pObject;
    else
        targets.m_pAimTarget = pObject;
    GetUserInterface().SetCursorTargets(targets);
}

} // namespace

// The pointer target is the object under the cursor (atobj), the aim target the second one (acobj).
int FormatCursorObjectRecords(int nTurn, char* szOut, int nSize)
{
    const SCursorTargets targets = GetUserInterface().GetCursorTargets();
    const int nFirst = FormatCursorObject(nTurn, "atobj", targets.m_pPointerTarget, szOut, nSize);
    // The second line is written over the first one's terminator. Clip keeps nFirst below nSize,
    // so at least one byte is left for it.
    return nFirst + FormatCursorObject(nTurn, "acobj", targets.m_pAimTarget, szOut + nFirst, nSize - nFirst);
}

// Finds the object that a record describes by its params name and position, in the current level.
// Only the cell that holds the point is searched, so an object that has moved across the cell's
// border is not found. Null is returned without a level, for a negative x or y, or when nothing
// matches.
CStoreable* FindRecordedObject(const char* szName, int x, int y, int z)
{
    uint32_t nId = 0;
    if (!FindUpdateIdByName(szName, nId))
        nId = 0;
    CWorld* pLevel = GetCurrentLevel();
    // Cells are 1024 units wide: x = 5300 lies in column 5, which covers 5120 to 6143. Negative
    // coordinates are refused before the shift.
    const CObjectsList* pCell = pLevel && x >= 0 && y >= 0 ? pLevel->GetCell(x >> 10, y >> 10) : nullptr;
    if (!pCell)
        return nullptr;
    // The exact position is tried over the whole cell first, so that a similar object standing
    // close by and earlier in the list is not taken instead.
    for (CStoreable* p = pCell->GetFirst(); p; p = p->GetNext()) {
        const CSPoint3D& at = p->GetPosition();
        if (p->GetParamsId() == nId && at.x == x && at.y == y && at.z == z)
            return p;
    }
    // The second pass allows for a small drift between recording and replay, up to a distance of
    // 16 units. It takes the first such object in the list, not the nearest.
    for (CStoreable* p = pCell->GetFirst(); p; p = p->GetNext()) {
        const CSPoint3D& at = p->GetPosition();
        if (p->GetParamsId() == nId && ApproxDistance3(std::abs(at.x - x), std::abs(at.y - y), std::abs(at.z - z)) <= 16)
            return p;
    }
    return nullptr;
}

int FormatCursorEndRecord(int nTurn, char* szOut, int nSize)
{
    return Clip(std::snprintf(szOut, size_t(nSize), "%d: mouse2 = %d %d %d\n", nTurn, CMouseKbd::s_nCursorX,
                              CMouseKbd::s_nCursorY, CMouseKbd::s_nWheel),
                nSize);
}

int FormatMessageRecord(int nTurn, int nMessage, const void* pRecord, int nButtons, char* szOut, int nSize)
{
    int32_t arrWords[2] = {};
    // Copies the first eight bytes, so a record that is not null must hold at least two 32-bit
    // words. Without a record both words are written as 0.
    if (pRecord)
        std::memcpy(arrWords, pRecord, sizeof(arrWords));
    return Clip(std::snprintf(szOut, size_t(nSize), "%d: msg = %d %d %d %d\n", nTurn, nMessage, arrWords[0],
                              arrWords[1], nButtons),
                nSize);
}

int FormatEndRecord(int nTurn, int nRecords, char* szOut, int nSize)
{
    return Clip(std::snprintf(szOut, size_t(nSize), "%d: end = %d\n", nTurn, nRecords), nSize);
}

// Tries each format in turn and accepts the first whose number of values is right; the counts
// include the turn number but not %n. A failed try may leave some values behind, which matter only
// if the kind says so. For mouse and pad lines the text must end right after the flags, so the
// caller has to strip the newline that the Format functions write.
SCaptureRecord ParseCaptureRecord(const char* szLine)
{
    SCaptureRecord r;
    int32_t* v = r.m_arrValues;
    float* f = r.m_arrFloats;
    int nTurn = 0;
    // Where the flag texts end: a longer text than the record holds is damaged.
    int nEnd = 0;
    if (std::sscanf(szLine, "%d: mouse = %d %d %d %d %d %d %d %d %d %d %d %d %d %256s%n", &nTurn, &v[0], &v[1], &v[2],
                    &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], r.m_szText, &nEnd) == 15) {
        // A line with the right number of values but a short, overlong or foreign flag text is
        // damaged and gets no kind, so that replay skips it instead of pressing wrong keys.
        r.m_eKind = IsFlagText(r.m_szText, KEY_COUNT) && !szLine[nEnd] ? CAPTURE_RECORD_MOUSE : CAPTURE_RECORD_NONE;
    } else if (std::sscanf(szLine, "%d: xpad = %f %f %f %f %f %f %24s%n", &nTurn, &f[0], &f[1], &f[2], &f[3], &f[4],
                           &f[5], r.m_szText, &nEnd) == 8) {
        // The width of 24 in the format and PAD_VIRTUAL_BUTTONS have to agree, or no pad line
        // would pass the length test.
        r.m_eKind = IsFlagText(r.m_szText, PAD_VIRTUAL_BUTTONS) && !szLine[nEnd] ? CAPTURE_RECORD_PAD : CAPTURE_RECORD_NONE;
    } else if (std::sscanf(szLine, "%d: mouse2 = %d %d %d", &nTurn, &v[0], &v[1], &v[2]) == 4) {
        r.m_eKind = CAPTURE_RECORD_CURSOR_END;
    } else if (std::sscanf(szLine, "%d: cam = %f %f %f %f %f %f %f %f %d", &nTurn, &f[0], &f[1], &f[2], &f[3], &f[4],
                           &f[5], &f[6], &f[7], &v[0]) == 10) {
        r.m_eKind = CAPTURE_RECORD_CAMERA;
    } else if (std::sscanf(szLine, "%d: wmouse = %d %d", &nTurn, &v[0], &v[1]) == 3) {
        // Two values are enough for the object lines below, because a null object is written
        // without coordinates.
        r.m_eKind = CAPTURE_RECORD_CAMERA_TARGET;
    } else if (std::sscanf(szLine, "%d: atobj = %256s %d %d %d", &nTurn, r.m_szText, &v[0], &v[1], &v[2]) >= 2) {
        r.m_eKind = CAPTURE_RECORD_CURSOR_OBJECT;
    } else if (std::sscanf(szLine, "%d: acobj = %256s %d %d %d", &nTurn, r.m_szText, &v[0], &v[1], &v[2]) >= 2) {
        r.m_eKind = CAPTURE_RECORD_CURSOR_OBJECT2;
    } else if (std::sscanf(szLine, "%d: msg = %d %d %d %d", &nTurn, &v[0], &v[1], &v[2], &v[3]) == 5) {
        r.m_eKind = CAPTURE_RECORD_MESSAGE;
    } else if (std::sscanf(szLine, "%d: end = %d", &nTurn, &v[0]) == 2) {
        r.m_eKind = CAPTURE_RECORD_END;
    }
    r.m_nTurn = nTurn;
    return r;
}

void ApplyCaptureRecord(const SCaptureRecord& record, SPendingCursor& pending)
{
    switch (record.m_eKind) {
    case CAPTURE_RECORD_MOUSE:
        ApplyMouse(record);
        break;
    case CAPTURE_RECORD_PAD:
        ApplyPad(record);
        break;
    case CAPTURE_RECORD_CURSOR_END:
        // Only remembered here, not applied: the caller decides when the turn's closing position
        // takes effect by calling ApplyPendingCursor.
        pending = {record.m_arrValues[0], record.m_arrValues[1], record.m_arrValues[2]};
        break;
    case CAPTURE_RECORD_CAMERA:
        ApplyCamera(record);
        break;
    case CAPTURE_RECORD_CAMERA_TARGET:
        if (GetGameCamera()) {
            // The record holds only x and y of the ground point; the third coordinate is passed as
            // 0.
            const int arrPoint[3] = {record.m_arrValues[0], record.m_arrValues[1], 0};
            SetCursorGroundPoint(arrPoint);
        }
        break;
    case CAPTURE_RECORD_CURSOR_OBJECT:
    case CAPTURE_RECORD_CURSOR_OBJECT2:
        ApplyCursorObject(record);
        break;
    // Message and end records change nothing here; the replaying code has to handle them itself.
    default:
        break;
    }
}

void DispatchCaptureMessage(const SCaptureRecord& record)
{
    // Only the first two words are recorded; the longest record (an extra button's) has five.
    const int32_t arrData[5] = {record.m_arrValues[1], record.m_arrValues[2], 0, 0, 0};
    // Value 0 is the message number, 1 and 2 are its data words and 3 is the button state, in the
    // order FormatMessageRecord wrote them.
    DispatchInputMessage(record.m_arrValues[0], arrData, record.m_arrValues[3]);
}

void ApplyPendingCursor(SPendingCursor& pending)
{
    // The marker in m_nX alone tells that no position is waiting; the other two fields are not
    // looked at.
    if (pending.m_nX == CAPTURE_NO_CURSOR)
        return;
    PlacePointer(pending.m_nX, pending.m_nY);
    CMouseKbd::s_nWheel = pending.m_nWheel;
    // The position is dropped once used, so that a later call does not pull the pointer back to
    // it.
    pending = SPendingCursor();
}
