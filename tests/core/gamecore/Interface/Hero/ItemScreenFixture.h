#pragma once
// Item-screen tests: the demo's templates, a large test dialog with an items-controls array and a
// recording order path; and the same with a local player whose hero is a demo hero.
#include "../Widgets/WidgetsFixture.h"
#include "RecordingOrderPath.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/Settings.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <memory>

class CLocalPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

class CItemScreenTest : public CWidgetsTest {
protected:
    void SetUp() override
    {
        CWidgetsTest::SetUp();
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_pDialog.Attach(new CRecordingDialog);
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        m_pArray = std::make_unique<CItemsControlArray>(m_pDialog.Get());
        GetSession().m_nWorldStepCounter = 0;
        // The player is asked before two items join.
        m_nSavedAutoJoin = GetCurrentSettings().m_nAutoJoinEquipment;
        GetCurrentSettings().m_nAutoJoinEquipment = 0;
    }
    void TearDown() override
    {
        GetCurrentSettings().m_nAutoJoinEquipment = m_nSavedAutoJoin;
        m_pArray.reset();
        GetSession().m_nWorldStepCounter = 0;
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        FreeParameters();
        CWidgetsTest::TearDown();
    }
    // A button of the dialog (the template cells the controls adopt).
    void AddButton(int nId, const SInterfaceRect& rect)
    {
        auto* pButton = new CSButton;
        ASSERT_TRUE(pButton->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, rect, m_pDialog.Get(), nId, nullptr));
    }
    // A static of the dialog (areas, titles and texts the controls use).
    void AddStatic(int nId, const SInterfaceRect& rect)
    {
        auto* pStatic = new CSStatic;
        ASSERT_TRUE(pStatic->Create(WS_VISIBLE | WS_POPUP, CSStringW(), rect, m_pDialog.Get(), nId, nullptr));
    }
    static CInventoryItem Item(const char* szTemplate, int32_t nEntryId, int nCount = 1)
    {
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName(szTemplate), CSStringW(), -1, nullptr, nEntryId, 0, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    CSDialogItem* DialogItem(int nId) { return dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId)); }
    // A world update reaches the controls at their next timer message.
    void WorldUpdate()
    {
        ++GetSession().m_nWorldStepCounter;
        m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    }

    CRef<CRecordingDialog> m_pDialog;
    std::unique_ptr<CItemsControlArray> m_pArray;
    CScopedRecordingPath m_path;
    int32_t m_nSavedAutoJoin = 0;
};

class CLocalHeroScreenTest : public CItemScreenTest {
protected:
    void SetUp() override
    {
        CItemScreenTest::SetUp();
        m_pHero.Attach(static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero"))));
        ASSERT_TRUE(m_pHero);
        m_players.m_pHero = m_pHero.Get();
        SetGamePlayers(&m_players);
        m_nLocalPlayer = GetSession().m_nLocalPlayer;
        GetSession().m_nLocalPlayer = 0;
    }
    void TearDown() override
    {
        GetSession().m_nLocalPlayer = m_nLocalPlayer;
        SetGamePlayers(nullptr);
        m_pArray.reset();
        m_pHero.Release();
        CItemScreenTest::TearDown();
    }

    CRef<CHero> m_pHero;
    CLocalPlayers m_players;
    int m_nLocalPlayer = -1;
};
