#pragma once
// A presentation host for tests: a flat level of a given size whose ground a test sets, a camera
// subject, screen display lines kept in memory, and a log of the overlays drawn (with the count of device
// calls made before each, so a test sees where an overlay fell in the frame).
#include "3dengineex/Entity/EntityModel.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Game/ScreenDisplayLines.h"
#include "gamecore/Session/HeroCameraInput.h"
#include "gamecore/Session/PresentationHost.h"
#include "platform/gfx/NullGfxDevice.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CTestPresentationHost final : public IPresentationHost {
public:
    CTestPresentationHost() { m_pOld = SetPresentationHost(this); }
    ~CTestPresentationHost() override { SetPresentationHost(m_pOld); }

    bool GetLevelSize(int& nWidth, int& nHeight) override
    {
        nWidth = m_nWidth;
        nHeight = m_nHeight;
        return m_bLevel;
    }
    bool GetGroundHeight(int x, int y, int, float& fHeight) override
    {
        fHeight = m_pfnGround ? m_pfnGround(x, y) : m_fGround;
        return m_bLevel && x >= 0 && y >= 0 && x < m_nWidth * 256 && y < m_nHeight * 256;
    }
    int GetNoSkyFlag() override { return 0; }
    void CollectTerrains(std::vector<c_LEVEL_TERRAIN*>& arrTerrains) override
    {
        m_arrLog.push_back("terrains");
        arrTerrains.insert(arrTerrains.end(), m_arrTerrains.begin(), m_arrTerrains.end());
    }
    bool GetCameraSubject(int arrPosition[3]) override
    {
        for (int i = 0; i < 3; ++i)
            arrPosition[i] = m_arrSubject[i];
        return m_bLevel;
    }
    bool GetDayStateSources(SDayStateSources& sources) override
    {
        sources = m_dayState;
        return m_bLevel;
    }
    int GetPresentationStep() override { return m_nStep; }
    void GetCursorPosition(int& x, int& y) override { x = y = 0; }
    bool SkipObjectRefs(CSArchive& archive, int nCount) override
    {
        for (int i = 0; i < nCount; ++i) {
            CSObject* pObject = nullptr;
            archive.ReadObjectRef(pObject);
            m_nSkippedRefs += pObject ? 0 : 1;
        }
        return archive.IsOk();
    }
    float GetSoundLength(const char* szCue) override { return std::string(szCue) == "Missing" ? -1.0f : 2.0f; }
    void PlaySound(const char* szCue, int nMode) override { m_arrLog.push_back(std::string("sound ") + szCue + " " + std::to_string(nMode)); }
    void StopUnattachedSounds() override { m_arrLog.push_back("stop sounds"); }
    void RestoreWorldMapTextures() override { m_arrLog.push_back("world map"); }
    void OpenSelectTeleportDialog(CStoreable* pTeleport) override { m_arrTeleportChoices.push_back(pTeleport); }
    void NotifyAllDialogs(int bRestored) override { m_arrLog.push_back("dialogs " + std::to_string(bRestored)); }
    // As the interface does: with markup the text joins what the line shows.
    void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, SScreenLineForm form) override
    {
        m_astrLines[nLine] = form.bMarkup ? AppendScreenText(strText, m_astrLines[nLine], form.bAccumulate) : strText;
        m_anTimes[nLine] = nTime;
        m_abFades[nLine] = form.bFade;
    }
    CSStringW GetScreenDisplayLine(int nLine, int& nTime) override
    {
        nTime = m_anTimes[nLine];
        return m_astrLines[nLine];
    }
    void DrawOverlay(EFrameOverlay eOverlay, int, int) override
    {
        m_arrLog.push_back("overlay " + std::to_string(int(eOverlay)) + " after " +
                           std::to_string(m_pDevice ? m_pDevice->GetCalls().size() : 0));
    }

    int GetConversationUnitState(CStoreable* pObject) override
    {
        const auto it = m_mapUnits.find(pObject);
        return it == m_mapUnits.end() ? 0 : it->second;
    }
    void HoldObject(CStoreable* pObject, bool bHold) override { m_mapHolds[pObject] += bHold ? 1 : -1; }
    void IssueLocalCommand(int nType, CStoreable* pTarget, int nWord1, int nWord2, int nValue) override
    {
        m_arrCommands.push_back({nType, pTarget, nWord1, nWord2, nValue});
    }
    uint32_t GetMilliseconds() override { return m_nMilliseconds; }
    bool GetLocalRide(bool& bSource, float& fHeading, int& nMoveState) override
    {
        bSource = true;
        fHeading = m_fRideHeading;
        nMoveState = m_nRideMoveState;
        return m_bRiding;
    }
    void PlayObjectSound(CStoreable*, const char* szCue, int, int) override
    {
        m_arrLog.push_back(std::string("voice ") + szCue);
    }
    void StopSound(const char* szCue) override { m_arrLog.push_back(std::string("stop ") + szCue); }
    // Speakers are logged by their address.
    void SetSpeakerLipSync(CStoreable* pSpeaker, const char* szCue) override
    {
        m_arrLog.push_back("lips " + std::to_string(reinterpret_cast<uintptr_t>(pSpeaker)) + " " +
                           (szCue ? szCue : "talking"));
    }
    void ReleaseSpeakerLipSync(CStoreable* pSpeaker) override
    {
        m_arrLog.push_back("lips released " + std::to_string(reinterpret_cast<uintptr_t>(pSpeaker)));
    }
    bool IsNearCurrentLevel(CStoreable* pObject) override { return !m_mapFar.count(pObject); }
    // Object references are stored as their addresses; reading one back takes a reference.
    void StoreObjectRef(CSArchive& archive, CStoreable* pObject) override
    {
        archive.WriteU64(uint64_t(reinterpret_cast<uintptr_t>(pObject)));
    }
    CStoreable* LoadObjectRef(CSArchive& archive) override
    {
        uint64_t nAddress = 0;
        archive.ReadU64(nAddress);
        auto* pObject = reinterpret_cast<CStoreable*>(uintptr_t(nAddress));
        if (pObject)
            ++m_mapHolds[pObject];
        return pObject;
    }
    // Cut-scene models are models without an object, with the mesh parameters a test set for the path.
    bool CreateCutsceneEntity(const char* szPath, SCutsceneEntity& made) override
    {
        made.m_pEntity = new c_ENTITY_MODEL(szPath, nullptr);
        const auto it = m_mapMeshParams.find(szPath);
        made.m_pMeshParams = it == m_mapMeshParams.end() ? nullptr : &it->second;
        return true;
    }
    bool GetSpeakerPose(CStoreable* pSpeaker, SSpeakerPose& pose) override
    {
        const auto it = m_mapPoses.find(pSpeaker);
        if (it == m_mapPoses.end())
            return false;
        pose = it->second;
        return true;
    }
    CStoreable* GetSpeakerTrackSubject() override { return m_pSpeakerSubject; }
    bool ShowsHitNumbers() override { return m_bShowHitNumbers; }
    void ShowLocalHeroHurt() override { ++m_nHurtShown; }
    bool GetHeroCameraInput(SHeroCameraInput& input) override
    {
        input = m_heroCamera;
        return m_bGameRunning;
    }
    // The pointer goes where it is put (in eighths, as the input layer keeps it).
    CStoreable* GetCursorObject() override { return m_pCursorObject; }
    void SetCursorPosition(int x, int y) override
    {
        m_heroCamera.m_nCursorX = x * 8;
        m_heroCamera.m_nCursorY = y * 8;
    }
    bool DrawInterfaceText(const CSStringW&, int nFont, float x, float y, float, float, int nSize, uint32_t,
                           int nAlpha, int arrRect[4]) override
    {
        m_arrTexts.push_back({nFont, x, y, nSize, nAlpha});
        arrRect[0] = arrRect[1] = arrRect[2] = arrRect[3] = 0;
        return true;
    }

    // The video dialog goes on top when opened; closing the top dialog runs the video's close handler.
    void OpenVideoCutsceneDialog(const char* szName, int nOption) override
    {
        m_arrLog.push_back(std::string("video ") + szName + " " + std::to_string(nOption));
        m_nTopModal = DIALOG_TYPE_VIDEO_CUTSCENE;
    }
    int GetTopModalDialogType() override { return m_nTopModal; }
    void CloseTopModalDialog() override
    {
        const int nClosed = m_nTopModal;
        m_nTopModal = 0;
        if (nClosed)
            m_arrLog.push_back("close " + std::to_string(nClosed));
        if (nClosed == DIALOG_TYPE_VIDEO_CUTSCENE)
            OnVideoCutsceneEnded();
    }
    void StopGameMusic() override { m_arrLog.push_back("stop music"); }
    bool IsPadActive() override { return m_bPadActive; }
    void RequestGameEnd() override { ++m_nGameEndRequests; }
    int ProcessGameKeyCommand(int bPressed, int nKeyCommand) override
    {
        m_arrLog.push_back("key " + std::to_string(nKeyCommand) + " " + std::to_string(bPressed));
        return 1;
    }
    void IssueCommandBarCommand(int nCommand, int bPressed) override
    {
        m_arrLog.push_back("bar " + std::to_string(nCommand) + " " + std::to_string(bPressed));
    }
    // Logged as a bar command; its two values are kept beside the log.
    void IssueInterfaceCommand(int bPressed, int32_t nValue, int32_t nType, int32_t nValue2) override
    {
        m_arrInterfaceValues.push_back({nValue, nValue2});
        IssueCommandBarCommand(nType, bPressed);
    }
    std::vector<std::pair<int32_t, int32_t>> m_arrInterfaceValues;
    bool IsCommandBarEntryAvailable(int nCommand) override { return m_mapAvailable[nCommand]; }
    void IssueHeroActionOnTarget(int bPressed) override { m_arrLog.push_back("hero " + std::to_string(bPressed)); }
    bool IsLocalHeroSlot8WeaponDrawn() override { return m_bSlot8Drawn; }
    int GetSelectedQuickSlot() override { return m_nQuickSlot; }
    void ExpireCommandBarSelection() override { m_arrLog.push_back("expire"); }

    // A command issued as the local player's.
    struct SCommand {
        int nType;
        CStoreable* pTarget;
        int nWord1, nWord2, nValue;
    };
    std::vector<SCommand> m_arrCommands;
    std::map<CStoreable*, int> m_mapUnits;
    std::map<std::string, CGameMeshParams> m_mapMeshParams;
    std::map<CStoreable*, SSpeakerPose> m_mapPoses;
    CStoreable* m_pSpeakerSubject = nullptr;
    std::map<CStoreable*, int> m_mapHolds;
    // Objects whose level is neither the current one nor a neighbour.
    std::map<CStoreable*, bool> m_mapFar;
    uint32_t m_nMilliseconds = 0;
    // The local hero's ride: its mount's heading in direction steps and the pace at the chain's root.
    bool m_bRiding = false;
    float m_fRideHeading = 0.0f;
    int m_nRideMoveState = 0;
    // A world text drawn: font, screen point, size in pixels, alpha.
    struct SText {
        int nFont;
        float x, y;
        int nSize, nAlpha;
    };
    std::vector<SText> m_arrTexts;
    bool m_bShowHitNumbers = true;
    int m_nHurtShown = 0;
    bool m_bGameRunning = true;
    SHeroCameraInput m_heroCamera;
    // What the pointer is over.
    CStoreable* m_pCursorObject = nullptr;
    bool m_bLevel = true;
    int m_nWidth = 8;
    int m_nHeight = 8;
    float m_fGround = 4096.0f;
    std::function<float(int, int)> m_pfnGround;
    int m_arrSubject[3] = {1024, 1024, 4096};
    int m_nStep = 0;
    SDayStateSources m_dayState;
    int m_nSkippedRefs = 0;
    CSStringW m_astrLines[4];
    int m_anTimes[4] = {};
    bool m_abFades[4] = {};
    // The current level's terrain first, then its neighbours'.
    std::vector<c_LEVEL_TERRAIN*> m_arrTerrains;
    std::vector<std::string> m_arrLog;
    std::vector<CStoreable*> m_arrTeleportChoices;
    CNullGfxDevice* m_pDevice = nullptr;
    int m_nTopModal = 0;
    int m_nGameEndRequests = 0;
    bool m_bPadActive = false;
    // The command bar as pad actions see it.
    std::map<int, bool> m_mapAvailable;
    bool m_bSlot8Drawn = false;
    int m_nQuickSlot = -1;

private:
    IPresentationHost* m_pOld = nullptr;
};
