#pragma once
// The hero screen's controls on the dialog toolkit: the screen's dialog templates written by the tools,
// an items-controls dialog built from the hero dialog's template, the demo's item templates with a grid
// of 6 visible columns and 3 rows, a local hero in player slot 0 and a recording player-order path, so
// that a test sees every command a control issues.
#include "../Controls/ToolkitFixture.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Inventory/HeroItemJoins.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/Settings.h"
#include "tools/lib/HeroScreenTemplates.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <vector>

// A card template's word with its place in the magic book (column, row).
constexpr int MAGIC_CARD_WORD_BOOK_PLACE = PARAMS_WORD_SPELL_SCHOOL + 28;

// The equipment slots the tests dress the hero in.
constexpr int SWORD_SLOT = 0;
constexpr int HELMET_SLOT = 1;

// The hero wears the equipment item in the slot as the game has it: the slot's object, and the slot's
// record with the item's entry id.
inline void Wear(CHeroItems& items, int nSlot, const CInventoryItem& item)
{
    items.PutEquipmentIntoSlot(item.m_nTemplateId, item.GetEquipmentBlock(), nSlot, false);
    items.m_aEquipped[nSlot].m_nEntryId = item.m_nEntryId;
}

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

// Join rules of the test: which (source, target) template pairs, entries into positions and position
// pairs join.
class CTestJoins final : public IHeroItemJoins {
public:
    bool CanJoinItems(const CInventoryItem& source, const CInventoryItem& target) override
    {
        return m_setItems.count({source.m_nEntryId, target.m_nEntryId}) != 0;
    }
    bool CanJoinEntryIntoPosition(int32_t nEntryId, int nPosition, uint32_t& nTargetTemplate) override
    {
        nTargetTemplate = m_nPositionTemplate;
        return m_setEntryPositions.count({nEntryId, nPosition}) != 0;
    }
    bool CanJoinPositions(int nTarget, int nSource) override { return m_setPositions.count({nSource, nTarget}) != 0; }

    std::set<std::pair<int32_t, int32_t>> m_setItems;          // source entry id, target entry id
    std::set<std::pair<int32_t, int>> m_setEntryPositions;     // entry id, item position
    std::set<std::pair<int, int>> m_setPositions;              // source position, target position
    uint32_t m_nPositionTemplate = 0;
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
        CParFileWriter par;
        AddDemoTemplates(par, {{77, 6}, {78, 3}});
        const int nGroup = AddDemoWorldTemplates(par);
        AddObjectTemplate(par, nGroup, "Blade", CLASS_ID_WEAPON, "Sword.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 1}, {EQUIPMENT_WORD_USE_MASK, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}});
        // A ring that fits either of two slots (the pad asks which).
        AddObjectTemplate(par, nGroup, "Ring", CLASS_ID_WEAPON, "Sword.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, (1 << 7) | (1 << 8)}, {EQUIPMENT_WORD_USE_MASK, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 1}}});
        // A hero class that may use the blade (a test binds the hero to it to put the blade on).
        AddObjectTemplate(par, nGroup, "Squire", CLASS_ID_HERO, "Hero.vdf", {{HERO_WORD_USE_BITS, 1}});
        AddObjectTemplate(par, nGroup, "FireCard", CLASS_ID_MAGIC_CARD, "Sword.vdf", {},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 1}}});
        // A spell card of every school at the book's first place, for a hero of the blade's use bits (FireCard
        // is a booster): the hero's cards and the screen's read its kind from two words.
        AddObjectTemplate(par, nGroup, "SparkCard", CLASS_ID_MAGIC_CARD, "Sword.vdf",
                          {{CARD_WORD_SPELL_KIND, 1}, {PARAMS_WORD_SPELL_KIND, 1}, {PARAMS_WORD_SPELL_SCHOOL, -1},
                           {EQUIPMENT_WORD_USE_MASK, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 1}}, {MAGIC_CARD_WORD_BOOK_PLACE, {0, 0}}});
        // Another spell of the kind, at the book's second place.
        AddObjectTemplate(par, nGroup, "GlowCard", CLASS_ID_MAGIC_CARD, "Sword.vdf",
                          {{CARD_WORD_SPELL_KIND, 1}, {PARAMS_WORD_SPELL_KIND, 1}, {PARAMS_WORD_SPELL_SCHOOL, -1},
                           {EQUIPMENT_WORD_USE_MASK, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 1}}, {MAGIC_CARD_WORD_BOOK_PLACE, {1, 0}}});
        // The gold pouch is the game's gold.
        par.Groups()[1].m_arrTemplates[SPECIAL_UPDATE_GOLD].SetScalarParam(0, EarlierTemplateId(par, nGroup, "GoldPouch"));
        ASSERT_EQ(ReadParBytes(ParContent(par)), 1);
        m_pHero.Attach(new CHero());
        m_players.m_pHero = m_pHero.Get();
        SetGamePlayers(&m_players);
        GetSession().m_nLocalPlayer = 0;
        GetSession().m_nWorldStepCounter = 0;
        m_pPreviousPath = SetPlayerOrderPath(&m_path);
        m_pPreviousJoins = SetHeroItemJoins(&m_joins);
        m_pDialog.Attach(new CItemsControlsDialog);
        ASSERT_TRUE(CreateDialogFromResource(*m_pDialog, 15629, nullptr, 0, nullptr));
        ASSERT_TRUE(m_pDialog->OpenDialog(AcceptCreate, 1, 0, 0));
        m_pControls = &m_pDialog->GetControls();
        // The player is asked before two items join.
        m_nSavedAutoJoin = GetCurrentSettings().m_nAutoJoinEquipment;
        GetCurrentSettings().m_nAutoJoinEquipment = 0;
    }
    void TearDown() override
    {
        GetCurrentSettings().m_nAutoJoinEquipment = m_nSavedAutoJoin;
        RemoveControls();
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        SetPlayerOrderPath(m_pPreviousPath);
        SetHeroItemJoins(m_pPreviousJoins);
        // Whatever a test set of the session (a running game, the local player, the turn).
        GetSession() = SSession();
        SetGamePlayers(nullptr);
        m_pHero.Release();
        FreeParameters();
        CToolkitTest::TearDown();
    }
    // Closes every control and takes its items out of the dialog, as closing the screen does.
    void RemoveControls()
    {
        while (m_pControls->GetCount() > 0)
            m_pControls->RemoveAt(m_pControls->GetCount() - 1);
    }
    // Takes the control and attaches it to the host dialog.
    template <class T> T* AddControl(T* pControl)
    {
        m_pControls->Add(pControl);
        return pControl;
    }
    // Items the hero carries: a stack of potions (one grid square) and equipment of its template's size.
    static CInventoryItem Potions(int32_t nEntryId, int x, int y, int nCount)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {1, 1, 1, 20};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), 1, arrBlock.data(), nEntryId,
                             static_cast<int16_t>(x), static_cast<int16_t>(y));
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }
    static CInventoryItem Equipment(const char* szTemplate, int32_t nEntryId, int x = 0, int y = 0)
    {
        const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        CInventoryItem item;
        item.SetEquipment(GetUpdateIdByName(szTemplate), block, nEntryId, static_cast<int16_t>(x), static_cast<int16_t>(y));
        return item;
    }
    // The one command issued since the last call (a failure when there is not exactly one).
    SIssuedCommand TakeIssued()
    {
        EXPECT_EQ(m_path.m_arrIssued.size(), 1u);
        const SIssuedCommand issued = m_path.m_arrIssued.empty() ? SIssuedCommand{} : m_path.m_arrIssued.back();
        m_path.m_arrIssued.clear();
        return issued;
    }
    CSDialogItem* Item(int nId) const { return dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId)); }
    // One world update, then the dialog timer that refreshes the controls.
    void WorldUpdate()
    {
        ++GetSession().m_nWorldStepCounter;
        m_pControls->DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    }

    CRef<CHero> m_pHero;
    COneHeroPlayers m_players;
    CRecordingOrderPath m_path;
    IPlayerOrderPath* m_pPreviousPath = nullptr;
    CTestJoins m_joins;
    IHeroItemJoins* m_pPreviousJoins = nullptr;
    static int AcceptCreate(CSDialog*, int nMessage, int, int) { return nMessage == DMSG_CREATE ? 1 : 0; }

    CRef<CItemsControlsDialog> m_pDialog;
    CItemsControlArray* m_pControls = nullptr;
    int32_t m_nSavedAutoJoin = 0;
};
