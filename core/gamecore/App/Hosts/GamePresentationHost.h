#pragma once
// The presentation's door into the game (PresentationHost.h), over the game's levels, its sound, the
// interface's screen display and the shell's input and debug text. Installed by start-up.
#include "gamecore/Session/PresentationHost.h"

class CCommand;
class CPlayer;

class CGamePresentationHost final : public IPresentationHost {
public:
    bool GetLevelSize(int& nWidth, int& nHeight) override;
    bool GetGroundHeight(int x, int y, int bUseSurface, float& fHeight) override;
    void RestoreWorldMapTextures() override;
    void NotifyAllDialogs(int bRestored) override;
    int GetNoSkyFlag() override { return 0; }
    void CollectTerrains(std::vector<c_LEVEL_TERRAIN*>& arrTerrains) override;
    bool GetCameraSubject(int arrPosition[3]) override;
    bool GetDayStateSources(SDayStateSources& sources) override;
    void AddObjectEntities() override;
    bool CreateCutsceneEntity(const char* szPath, SCutsceneEntity& made) override;
    bool GetSpeakerPose(CStoreable* pSpeaker, SSpeakerPose& pose) override;
    CStoreable* GetSpeakerTrackSubject() override;
    bool GetHeroCameraInput(SHeroCameraInput& input) override;
    void SetCursorPosition(int x, int y) override;
    void RefreshLocalHeroTransform() override;
    bool GetLocalRide(bool& bSource, float& fHeading, int& nMoveState) override;
    int GetPresentationStep() override;
    void GetCursorPosition(int& x, int& y) override;
    CStoreable* GetCursorObject() override;
    bool SkipObjectRefs(CSArchive& archive, int nCount) override;

    float GetSoundLength(const char* szCue) override;
    void PlaySound(const char* szCue, int nMode) override;
    void StopUnattachedSounds() override;

    void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, SScreenLineForm form) override;
    CSStringW GetScreenDisplayLine(int nLine, int& nTime) override;
    void ShowDialogLines(const CSArray<CSStringW>& arrLines, int bChoice, int32_t* pDuration, int bVoiced) override;
    void UpdateDialogLines(int nElapsed) override;
    void ClearDialogLines() override;
    int MoveChoiceHighlight(int bFirst, int bForward) override;
    int GetPointedChoice() override;
    void DrawOverlay(EFrameOverlay eOverlay, int x, int y) override;
    int GetConversationUnitState(CStoreable* pObject) override;
    void HoldObject(CStoreable* pObject, bool bHold) override;
    void IssueLocalCommand(int nType, CStoreable* pTarget, int nWord1, int nWord2, int nValue) override;
    int ProcessGameKeyCommand(int bPressed, int nKeyCommand) override;
    void IssueCommandBarCommand(int nCommand, int bPressed) override;
    void IssueInterfaceCommand(int bPressed, int32_t nValue, int32_t nType, int32_t nValue2) override;
    bool IsCommandBarEntryAvailable(int nCommand) override;
    void IssueHeroActionOnTarget(int bPressed) override;
    void IssueContextAction() override;
    bool IsLocalHeroSlot8WeaponDrawn() override;
    uint32_t GetMilliseconds() override;
    void StopLocalHeroRemark() override;
    void ShowLocalHeroHurt() override;
    bool GetLocalHeroProgress(int& nLevel, bool& bUnspentPoints) override;
    void PlayObjectSound(CStoreable* pObject, const char* szCue, int nNear, int nFar) override;
    void StopSound(const char* szCue) override;
    void SetSpeakerLipSync(CStoreable* pSpeaker, const char* szCue) override;
    void ReleaseSpeakerLipSync(CStoreable* pSpeaker) override;
    bool IsNearCurrentLevel(CStoreable* pObject) override;
    void StoreObjectRef(CSArchive& archive, CStoreable* pObject) override;
    CStoreable* LoadObjectRef(CSArchive& archive) override;
    bool ShowsHitNumbers() override;
    bool IsPadActive() override;
    void OpenVideoCutsceneDialog(const char* szName, int nOption) override;
    int GetTopModalDialogType() override;
    void CloseTopModalDialog() override;
    void StopGameMusic() override;
    void RequestGameEnd() override;
    void OpenSelectTeleportDialog(CStoreable* pTeleport) override;
    void OpenInventoryForObject(CStoreable* pStorage) override;
    bool DrawInterfaceText(const CSStringW& strText, int nFont, float x, float y, float fDepth, float fW, int nSize,
                           uint32_t nShadowColour, int nAlpha, int arrRect[4]) override;

private:
    // Through the order path when one is installed, else straight onto the player's queue.
    static void IssueToLocalPlayer(CPlayer& local, CCommand& command);
    // A spell cast at a target from the command bar: the key's press raises the spell of the magic slot
    // (the hero holds it ready), its release casts it at the unit aimed at within the spell's reach, or
    // ahead along the camera's heading without one. Nothing while the game is paused.
    void IssueTargetedCast(CPlayer& local, int bPressed, int32_t nSlot);
    void InteractWithObject(CStoreable* pTarget);
};

// The world objects a frame drawn now would show through scene entities of their own. Counted from the
// world, so it holds every turn whichever turns the frames happened to fall on.
int CountObjectEntitiesToDraw();
// The most units one frame showed as character meshes.
int GetShownCharacterCount();
