#pragma once
// The in-game interface's state as a save game carries it: its switches, the command bar's custom rows
// and selection, the screen display's lines, the input steps' remembered orders, the cursor targets, the
// quest screens' places, a pending script question, and values of the presentation that the interface
// keeps in the same record. The stream form is fixed field by field; the interface only writes back what
// other parts own. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Interface/Game/CommandInput.h"
#include "gamecore/Interface/Game/ScreenDisplayLines.h"

class CSArchive;
class CCustomCommandRows;

// Versions of the save (kind 1) from which the stream holds a field. The game writes five custom rows
// from version 1.26 (older streams hold eight), the objects its open dialogs hold from 1.3, and, since
// the interface state has been saved here, the question's object and the words scripts set. The object
// has a field of its own: the word that tells whether a question was open keeps its meaning, so older
// streams read as they were written.
constexpr uint32_t INTERFACE_VERSION_FIVE_ROWS = (26u << 24) | (1u << 16);
constexpr uint32_t INTERFACE_VERSION_DIALOG_OBJECTS = (3u << 24) | (1u << 16);
constexpr uint32_t INTERFACE_VERSION_QUESTION_OBJECT = (0x27u << 24) | (1u << 16);
// Custom rows of streams before 1.26.
constexpr int INTERFACE_OLD_ROW_COUNT = 8;
constexpr int32_t INTERFACE_DEFAULT_MAP_SCALE = 32;

// A question a script asked the player; the answer goes back to the asking script object (by its
// number, 0 for none) as an order.
struct SScriptQuestion {
    int32_t m_nObject = 0;
    int32_t m_nValue = 0;
    int32_t m_nAnswer = -1;
    CSStringW m_strText;
    int32_t m_nFlags = 0;
    int32_t m_nStyle = 0;
    // Read back: a question was open (its object, when the save kept it, is in m_nObject).
    int32_t m_bPending = 0;
};

// What the presentation keeps in the interface's record; written back unchanged.
struct SCarriedPresentation {
    int32_t m_anOverweight[2] = {};
    CSStringA m_strCameraTrack;
    int32_t m_anCutscene[5] = {};
    int32_t m_bVideoCutscene = 0;
    float m_afCamera[4] = {};
    double m_adCameraAngles[5] = {};
    int32_t m_bCameraFlag = 0;
};

struct SGameInterfaceState {
    // Player control as a save keeps it: the world-input switch's value when the game was stored.
    int32_t m_bPlayerControl = 1;
    int32_t m_bInterfaceEnabled = 1;
    int32_t m_bCursorShown = 1;
    int32_t m_nSelectedRow = 0;
    int32_t m_nHeroDialogPage = 0;
    CScreenDisplayLines m_lines;
    int32_t m_nMapScale = INTERFACE_DEFAULT_MAP_SCALE;
    // The input steps with the orders they last sent.
    CCommandInput m_input;
    // The cursor targets and the HUD's view of them.
    int32_t m_nHudTargetObject = 0;
    CRef<CStoreable> m_pFirstTarget;
    int32_t m_nFirstKind = -1, m_nFirstCursor = -1;
    CRef<CStoreable> m_pSecondTarget;
    int32_t m_nSecondOrder = -1, m_nSecondValue = 0, m_nSecondCursor = -1;
    int32_t m_anHudValues[3] = {};
    // The quest screens' and the alchemy list's places.
    int32_t m_anQuestMap[6] = {};
    float m_fQuestMapZoom = 0.0f;
    int32_t m_bHideSolved = 0;
    std::vector<int32_t> m_arrOpenEntries;
    int32_t m_anScrolls[3] = {};
    SScriptQuestion m_question;
    // The screen effect's target and level, percent.
    float m_fEffectTarget = 0.0f;
    float m_fEffectLevel = 0.0f;
    SCarriedPresentation m_carried;
    // The objects the open item screens held when the state was stored (a chest, a body, a teleport):
    // stored with the state, so that a save keeps an object only such a screen held; read back, they
    // stay held here until the next store.
    std::vector<CRef<CStoreable>> m_arrDialogObjects;
    // Words the local player's scripts set.
    int32_t m_nConversationLayout = 0;
    int32_t m_nSecondLayout = 0;
    int32_t m_nHeroDialogNotice = 0;
    int32_t m_nMessageBoxResult = 0;
};

// Writes the record (the archive's version decides nothing on writing: everything is written).
bool StoreGameInterfaceState(CSArchive& archive, const SGameInterfaceState& state, const CCustomCommandRows& rows);
// Reads a record of the archive's version into a reset state. bFresh (a peer that joins) keeps the
// running game's part but gives the player a fresh interface. False when the data is damaged (reported;
// the fields read so far stay, the rest keep their reset values).
bool LoadGameInterfaceState(CSArchive& archive, SGameInterfaceState& state, CCustomCommandRows& rows, bool bFresh);
