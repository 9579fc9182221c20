#pragma once
// The hero screen's controls on the dialog toolkit: the screen's dialog templates written by the tools,
// a host dialog built from the hero dialog's template, a local hero in player slot 0 and a recording
// player-order path, so that a test sees every command a control issues.
#include "../Controls/ToolkitFixture.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Hero/ItemsControl.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/HeroScreenTemplates.h"

#include <map>
#include <memory>
#include <vector>

struct SIssuedCommand {
    int32_t nType = 0;
    std::map<int, int32_t> params; // the parameters that are not 0, parameter 0 left out
    CStoreable* pTarget = nullptr;
};

class CRecordingOrderPath final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        SIssuedCommand issued{pCommand->GetType(), {}, pCommand->GetTarget()};
        for (int i = 1; i < COMMAND_PARAM_COUNT; ++i) {
            if (pCommand->GetParam(i) != 0)
                issued.params[i] = pCommand->GetParam(i);
        }
        m_arrIssued.push_back(issued);
    }
    std::vector<SIssuedCommand> m_arrIssued;
};

// Slot 0 holds the hero (or nothing once a test takes it away).
class COneHeroPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

class CHeroScreenTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        CDialogTemplateWriter writer;
        AddHeroScreenTemplates(writer);
        LoadTemplates(writer);
        m_pHero.Attach(new CHero());
        m_players.m_pHero = m_pHero.Get();
        SetGamePlayers(&m_players);
        GetSession().m_nLocalPlayer = 0;
        GetSession().m_nGameTurn = 0;
        m_pPreviousPath = SetPlayerOrderPath(&m_path);
        m_pDialog.Attach(new CRecordingDialog);
        ASSERT_TRUE(CreateDialogFromResource(*m_pDialog, 15629, nullptr, 0, nullptr));
        ASSERT_TRUE(m_pDialog->OpenDialog(nullptr, 1, 0, 0));
        m_pControls = std::make_unique<CItemsControlArray>(m_pDialog.Get());
    }
    void TearDown() override
    {
        m_pControls.reset();
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        SetPlayerOrderPath(m_pPreviousPath);
        GetSession().m_nLocalPlayer = -1;
        GetSession().m_nGameTurn = 0;
        SetGamePlayers(nullptr);
        m_pHero.Release();
        CToolkitTest::TearDown();
    }
    // Takes the control and attaches it to the host dialog.
    template <class T> T* AddControl(T* pControl)
    {
        m_pControls->Add(pControl);
        return pControl;
    }
    CSDialogItem* Item(int nId) const { return dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId)); }
    // One world update, then the dialog timer that refreshes the controls.
    void WorldUpdate()
    {
        ++GetSession().m_nGameTurn;
        m_pControls->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    }

    CRef<CHero> m_pHero;
    COneHeroPlayers m_players;
    CRecordingOrderPath m_path;
    IPlayerOrderPath* m_pPreviousPath = nullptr;
    CRef<CRecordingDialog> m_pDialog;
    std::unique_ptr<CItemsControlArray> m_pControls;
};
