/*
 * Replaces the game behind the quest screens with objects that a test fills and reads directly.
 * CQuestsScreenTest installs a fake game and an order recorder in SetUp, gives the fake its own
 * player, and puts the previous ones back in TearDown. Screens ask the fake for levels, signs,
 * teleports and the player, and their commands end up in the recorder. A test opens the dialog
 * with OpenHost before it adds controls. The screens' saved states outlast a dialog, so they are
 * cleared before and after each test.
 */
#pragma once
// The quest screens' tests: a game of hand-made map levels, teleports and a player whose quests sit in
// an opened level file, an order path that records what the screens issue, and a dialog hosting the
// controls on the null device's toolkit.
#include "../Controls/ControlsFixture.h"
#include "core/gamecore/Gameplay/World/OpenedLevel.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"

#include <map>
#include <memory>
#include <vector>

class CFakeQuestsGame final : public IQuestsGame {
public:
    std::vector<SQuestsMapLevel> GetMapLevels() override { return m_arrLevels; }
    int GetPictureStepCount(int) override { return m_nSteps; }
    bool GetPictureName(int nSlot, int nStep, CSStringA& strName) override
    {
        auto it = m_mapPictures.find(nSlot);
        if (it == m_mapPictures.end())
            return false;
        strName = it->second.c_str();
        // Only steps of pictures that exist are recorded; the name is the same for every step.
        m_arrPictureSteps.push_back(nStep);
        return true;
    }
    // The first m_nSeenColumns columns count as explored, in every level alike; with the default 4
    // that is the left half of an 8 x 8 level.
    bool IsSquareExplored(int, int x, int y) override { return x < m_nSeenColumns && y >= 0; }
    // A slot without an entry gets an empty list, so tests fill in only the slots they need.
    std::vector<SQuestsMapSign> GetMapSigns(int nSlot) override { return m_mapSigns[nSlot]; }
    std::vector<SQuestsMapTeleport> GetTeleports(int nSlot) override { return m_mapTeleports[nSlot]; }
    bool GetTeleportFacts(const CStoreable* pObject, STeleportFacts& facts) override
    {
        auto it = m_mapFacts.find(pObject);
        if (it == m_mapFacts.end())
            return false;
        facts = it->second;
        return true;
    }
    bool GetLocalViewPosition(int& nSlot, int& x, int& y) override
    {
        nSlot = m_nHeroSlot;
        x = m_nHeroX;
        y = m_nHeroY;
        // A negative slot means that there is no view position; the outputs are written all the
        // same.
        return m_nHeroSlot >= 0;
    }
    bool GetCameraGroundPosition(int&, int&, int&) override { return false; }
    uint8_t GetHeroMarkDirection() override { return m_nHeroDirection; }
    bool IsLocalHeroActive() override { return m_bHeroActive; }
    CPlayerInterface* GetLocalPlayerInterface() override { return m_pPlayer; }
    bool RequestPause() override
    {
        // Refused requests count as well.
        ++m_nPauseRequests;
        return m_nPauseAnswer;
    }
    void ResumeGame() override { ++m_nResumes; }

    // Two levels of 8 x 8 squares (2048 world units) side by side on layer 0, slots 0 and 1.
    void AddTwoLevels()
    {
        // A square is 2048 / 8 = 256 world units, so the hero's default place 1024, 1024 lies at
        // the corner of square 4, 4, the first column not explored.
        m_arrLevels.push_back({0, 0, 0, 2048, 2048, 0, 8, 8, 0});
        m_arrLevels.push_back({1, 1, 0, 2048, 2048, 0, 8, 8, 0});
    }
    // A teleport of the level with the facts and a list record.
    CStoreable* AddTeleport(int nSlot, int x, int y, uint32_t nFlagWord, int nKind, int nSign = 3)
    {
        // The list keeps a reference to the object, because the facts and the teleport record hold
        // only its plain pointer.
        m_arrObjects.emplace_back(new CStoreable);
        CStoreable* pObject = m_arrObjects.back().Get();
        STeleportFacts facts;
        facts.bTeleport = true;
        facts.bPresent = true;
        facts.nFlagWord = nFlagWord;
        facts.nKind = nKind;
        facts.nLevelSlot = nSlot;
        facts.x = x;
        facts.y = y;
        // Facts and list record are kept apart, so a test can change m_mapFacts for an object that
        // stays listed.
        m_mapFacts[pObject] = facts;
        m_mapTeleports[nSlot].push_back({pObject, nSign, -1, -1, CSStringW::FromAnsi("Gate")});
        return pObject;
    }

    std::vector<SQuestsMapLevel> m_arrLevels;
    std::map<int, std::string> m_mapPictures;
    std::vector<int> m_arrPictureSteps;
    int m_nSteps = 0;
    int m_nSeenColumns = 4;
    std::map<int, std::vector<SQuestsMapSign>> m_mapSigns;
    std::map<int, std::vector<SQuestsMapTeleport>> m_mapTeleports;
    std::map<const CStoreable*, STeleportFacts> m_mapFacts;
    std::vector<CRef<CStoreable>> m_arrObjects;
    int m_nHeroSlot = 0, m_nHeroX = 1024, m_nHeroY = 1024;
    bool m_bHeroActive = true;
    uint8_t m_nHeroDirection = 0;
    CPlayerInterface* m_pPlayer = nullptr;
    int m_nPauseAnswer = 1;
    int m_nPauseRequests = 0;
    int m_nResumes = 0;
};

class CRecordedOrders final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        // The same index in both lists belongs to the same command.
        m_arrTypes.push_back(pCommand->GetType());
        m_arrTargets.push_back(pCommand->GetTarget());
    }
    std::vector<int32_t> m_arrTypes;
    std::vector<CStoreable*> m_arrTargets;
};

class CQuestsScreenTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        // Each setter returns what was installed before, which TearDown needs.
        m_pPreviousGame = SetQuestsGame(&m_game);
        m_pPreviousPath = SetPlayerOrderPath(&m_orders);
        m_pLevel = Opened("Quests.lnd", 8, 8);
        m_game.m_pPlayer = &m_player;
        QuestsMapSavedState() = SQuestsMapSavedState();
        QuestsLogSavedState() = SQuestsLogSavedState();
    }
    void TearDown() override
    {
        // The dialog goes first, while the fake game and the recorder are still installed. Closing
        // a page also writes its saved state, so the states can be cleared only afterwards. A test
        // that opened no dialog has a null reference here.
        if (m_pDialog)
            m_pDialog->DestroyWindow();
        m_pDialog.Release();
        SetPlayerOrderPath(m_pPreviousPath);
        SetQuestsGame(m_pPreviousGame);
        QuestsMapSavedState() = SQuestsMapSavedState();
        QuestsLogSavedState() = SQuestsLogSavedState();
        CControlsTest::TearDown();
    }

    static int AcceptCreate(CSDialog*, int nMessage, int, int) { return nMessage == DMSG_CREATE ? 1 : 0; }

    // A dialog of 400 x 400 pixels at the origin holding the controls.
    CItemsControlsDialog& OpenHost(CItemsControlsDialog* pDialog = nullptr)
    {
        m_pDialog = CRef<CItemsControlsDialog>(pDialog ? pDialog : new CItemsControlsDialog);
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // reference does not allow.
        EXPECT_TRUE(m_pDialog->Create({0, 0, 400, 400}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        EXPECT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
        return *m_pDialog;
    }
    template <class TControl> TControl& AddControl(TControl* pControl)
    {
        // OpenHost must have run before this, as the dialog is used unchecked. The result keeps
        // the control's own type, so a test can call its methods directly.
        m_pDialog->GetControls().Add(pControl);
        return *pControl;
    }
    // A quest of folder nDir in the opened level (slot 0).
    void AddQuest(int nDir, int nKey, const char* szTitle, int x, int y, int nState, int nSign = 2)
    {
        // The level is passed as the quest's object, so that x and y count as its mark. The folder
        // gets no name here; a test that wants one calls SetQuestsDir.
        m_player.SetQuestTexts(nDir, nKey, CSStringW::FromAnsi(szTitle), CSStringW::FromAnsi("About it"),
                               CSStringW::FromAnsi("On the map"), nSign, 0, m_pLevel.get(), x, y, nState);
    }

    CFakeQuestsGame m_game;
    CRecordedOrders m_orders;
    CPlayerInterface m_player;
    std::unique_ptr<CWorld> m_pLevel;
    CRef<CItemsControlsDialog> m_pDialog;
    IQuestsGame* m_pPreviousGame = nullptr;
    IPlayerOrderPath* m_pPreviousPath = nullptr;
};
