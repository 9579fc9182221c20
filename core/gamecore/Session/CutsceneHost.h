#pragma once
// The game as cut-scenes, conversations and films reach it: their sounds, models and lip-sync, the
// conversation's lines and choices, the units that speak and the commands a scene gives in the local
// player's name, the world-object references a scene stores, and the modal film dialog. The shell
// implements this over the world, the sound and the interface and installs it at start-up (one object
// for every part of PresentationHost.h); null before start-up and after shutdown. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

#include <cstdint>

class CSArchive;
class CStoreable;
class CGameMeshParams;
class c_ENTITY;

// A cut-scene's model or particle effect, made by the world's rules for model names: the entity (the
// caller owns it) and the model's mesh parameters (null when it has none).
struct SCutsceneEntity {
    c_ENTITY* m_pEntity = nullptr;
    const CGameMeshParams* m_pMeshParams = nullptr;
};

// Where a unit stands for a camera track played around it: its position (world units), mesh height and
// direction bytes, and for a hero its head's height (world units) when its mesh gives one.
struct SSpeakerPose {
    int m_arrPosition[3] = {};
    int m_nMeshHeight = 0;
    uint8_t m_arrDirection[3] = {};
    int m_bMounted = 0;
    int m_bHasHead = 0;
    int m_nHeadZ = 0;
};

// What a conversation participant is (bits; 0 for none).
enum EConversationUnit {
    CONVERSATION_UNIT = 1,
    CONVERSATION_HERO = 2,
    CONVERSATION_ALIVE = 4,
    CONVERSATION_LOCAL_HERO = 8,
};

class ICutsceneHost {
public:
    virtual ~ICutsceneHost() = default;

    // Length in seconds of a cue; negative when the bank has no such cue.
    virtual float GetSoundLength(const char* szCue) = 0;
    // Plays a cue without an emitter (nMode 1 an opening sound, 2 an ordinary one).
    virtual void PlaySound(const char* szCue, int nMode) = 0;
    // Stops every playing sound that has no emitter object.
    virtual void StopUnattachedSounds() = 0;
    // Makes the scene entity of a model path now (a missing model stands in as the default mesh); false
    // when none could be made.
    virtual bool CreateCutsceneEntity(const char* /*szPath*/, SCutsceneEntity&) { return false; }
    // The conversation's lines on the screen display (see IUserInterface::ShowDialogLines).
    virtual void ShowDialogLines(const CSArray<CSStringW>& /*arrLines*/, int /*bChoice*/, int32_t* /*pDuration*/,
                                 int /*bVoiced*/) {}
    virtual void UpdateDialogLines(int /*nElapsed*/) {}
    virtual void ClearDialogLines() {}
    virtual int MoveChoiceHighlight(int /*bFirst*/, int /*bForward*/) { return 0; }
    virtual int GetPointedChoice() { return -1; }
    // A unit's pose for a camera track played around it; false for anything that is not a unit.
    virtual bool GetSpeakerPose(CStoreable*, SSpeakerPose&) { return false; }
    // The unit a console speaker track is played at: the local player's controlled object; null when
    // there is none.
    virtual CStoreable* GetSpeakerTrackSubject() { return nullptr; }
    // EConversationUnit bits of an object.
    virtual int GetConversationUnitState(CStoreable*) { return 0; }
    // Takes (bHold) or drops one reference on an object.
    virtual void HoldObject(CStoreable*, bool /*bHold*/) {}
    // Issues a command as the local player's: to a unit with words 1 and 2, or without a target as a
    // player command with nValue as its value word.
    virtual void IssueLocalCommand(int /*nType*/, CStoreable* /*pTarget*/, int /*nWord1*/, int /*nWord2*/,
                                   int /*nValue*/) {}
    // Plays a cue at an object (positional, between the two distances).
    virtual void PlayObjectSound(CStoreable*, const char* /*szCue*/, int /*nNear*/, int /*nFar*/) {}
    // Stops every playing instance of a cue.
    virtual void StopSound(const char* /*szCue*/) {}
    // A speaking unit's lips follow the lip-sync record of a voice cue (null: the generic talking record),
    // until it is released.
    virtual void SetSpeakerLipSync(CStoreable* /*pSpeaker*/, const char* /*szCue*/) {}
    virtual void ReleaseSpeakerLipSync(CStoreable* /*pSpeaker*/) {}
    // Stops the local hero's remark (a cut-scene takes the screen).
    virtual void StopLocalHeroRemark() {}
    // Whether an object's level is the current level or one of its neighbours.
    virtual bool IsNearCurrentLevel(CStoreable*) { return true; }
    // Writes a world-object reference into a game archive (null: none).
    virtual void StoreObjectRef(CSArchive&, CStoreable*) {}
    // Reads a world-object reference of a game archive; the caller gets one reference of the object.
    // Null for none, for anything that is not a world object, and when the archive failed.
    virtual CStoreable* LoadObjectRef(CSArchive&) { return nullptr; }
    // Opens the interface's modal video dialog for a film (the option is the dialog's own).
    virtual void OpenVideoCutsceneDialog(const char* /*szName*/, int /*nOption*/) {}
    // The type of the interface's top modal dialog; 0 when there is none.
    virtual int GetTopModalDialogType() { return 0; }
    // Closes the top modal dialog (nothing when there is none); its close handler runs.
    virtual void CloseTopModalDialog() {}
    virtual void StopGameMusic() {}
    // Sets the interface's pending request to end the game.
    virtual void RequestGameEnd() {}
};

ICutsceneHost* GetCutsceneHost();
// Installs pHost (null: none); returns the one installed before.
ICutsceneHost* SetCutsceneHost(ICutsceneHost* pHost);

// Through the installed host, nothing (or 0) for a null object or without a host:
// the EConversationUnit bits of an object;
int GetPresentedUnitState(CStoreable* pObject);
// whether it is a unit and alive;
bool IsLivingPresentedUnit(CStoreable* pObject);
// takes (bHold) or drops one reference on it;
void HoldPresentedObject(CStoreable* pObject, bool bHold);
// and lets a held slot take another object (the new reference is taken before the old one goes).
void ReplaceHeldObject(CStoreable*& pSlot, CStoreable* pObject);
