#pragma once
// A flat 16 x 16 level with the demo's world objects and a few weapons for the combat tests: units
// made from params, placed by position and facing, and armed with weapons in their hands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Sound/SoundDefinitions.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

class CCombatTestWorld : public ::testing::Test {
protected:
    static constexpr int32_t BLADE_REACH = 101;
    static constexpr int32_t BLADE_DAMAGE = 30;
    static constexpr int32_t DUELIST_HIT_POINTS = 100;
    // The game rules' word of the turns a hero's combination waits for the next click, and its value here.
    static constexpr int GAME_RULES_WORD_COMBO_WAIT = 7;
    static constexpr int32_t COMBO_WAIT_TURNS = 5;
    // The game rules' word of the reach of an order without one of its own, and its value here.
    static constexpr int GAME_RULES_WORD_ORDER_REACH = 23;
    static constexpr int32_t ORDER_REACH = 250;

    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        const uint32_t nStrike = AddObjectTemplate(writer, nGroup, "BladeStrike", CLASS_ID_MISSILE, "Strike.vdf", {});
        AddObjectTemplate(writer, nGroup, "Blade", CLASS_ID_WEAPON, "Blade.vdf",
                          {{PARAMS_WORD_WEAPON_MISSILE, static_cast<int32_t>(nStrike)},
                           {PARAMS_WORD_WEAPON_REACH, BLADE_REACH}, {PARAMS_WORD_WEAPON_DAMAGE, BLADE_DAMAGE}});
        // A blade with hit effects: a spark for flesh (material 1, list word 64) and for its enchantment
        // (list word 65, indexed by the block's enchantment).
        const auto nSpark = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "BladeSpark", CLASS_ID_DYNAMIC, "Spark.prt", {}));
        AddObjectTemplate(writer, nGroup, "SparkBlade", CLASS_ID_WEAPON, "Blade.vdf",
                          {{PARAMS_WORD_WEAPON_MISSILE, static_cast<int32_t>(nStrike)},
                           {PARAMS_WORD_WEAPON_REACH, BLADE_REACH}, {PARAMS_WORD_WEAPON_DAMAGE, BLADE_DAMAGE}},
                          {{64, {0, nSpark}}, {65, {nSpark}}});
        // The duelists fight with the demo's combat animations.
        const auto nCombat = static_cast<int32_t>(AddCombatAnimationTable(writer, nGroup));
        // Turn rate 16 (word 18), strides 64, 80, 100, 60, 80, 60, 60 (words 56 to 62).
        AddObjectTemplate(writer, nGroup, "Duelist", CLASS_ID_UNIT, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, DUELIST_HIT_POINTS}, {18, 16}, {56, 64}, {57, 80}, {58, 100},
                           {59, 60}, {60, 80}, {61, 60}, {62, 60}, {UNIT_WORD_ANIMATION_PARAMS, nCombat}});
        // Missiles that carry hits: one that flies (pushing its own way) and one that flies and hits hard
        // (launch mode word 28, flags word 29).
        AddObjectTemplate(writer, nGroup, "Bolt", CLASS_ID_MISSILE, "Bolt.vdf", {{28, 1}});
        AddObjectTemplate(writer, nGroup, "HeavyBolt", CLASS_ID_MISSILE, "Bolt.vdf",
                          {{28, 1}, {29, static_cast<int32_t>(MISSILE_FLAG_STRONG_HIT)}});
        // A hero of the duelist's build: its mesh may place the blades of its weapons.
        AddObjectTemplate(writer, nGroup, "BladeHero", CLASS_ID_HERO, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, DUELIST_HIT_POINTS}, {18, 16}, {56, 64}, {57, 80}, {58, 100},
                           {59, 60}, {60, 80}, {61, 60}, {62, 60}, {UNIT_WORD_ANIMATION_PARAMS, nCombat}});
        // The same, whose body leaves the level once its death animation ends (flag 0x100 of word 14).
        AddObjectTemplate(writer, nGroup, "Ghost", CLASS_ID_UNIT, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, DUELIST_HIT_POINTS}, {14, 0x100}, {18, 16},
                           {UNIT_WORD_ANIMATION_PARAMS, nCombat}});
        AddObjectTemplate(writer, nGroup, "Club", CLASS_ID_MAGIC_CLUB, "Club.vdf",
                          {{PARAMS_WORD_CLUB_MAX_MAGIC, 50}, {PARAMS_WORD_CLUB_REGEN_TIME, 100}});
        AddObjectTemplate(writer, nGroup, "Card", CLASS_ID_MAGIC_CARD, "Card.vdf", {});
        AddItemLossTemplates(writer, nGroup);
        AddCrierTemplate(writer, nGroup);
        // The special templates: number 2 is what a missile nocked on a bow is bound to, the last the game
        // rules, of which only the turns a hero's combination waits for the next click and the reach of
        // an order are set.
        const auto nNocked = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "Nocked", CLASS_ID_DYNAMIC, "", {}));
        const int nRules = writer.AddGroup();
        CParTemplateBuilder rules = writer.AddTemplate(nRules, "GameRules");
        for (int nWord = 0; nWord <= GAME_RULES_WORD_ORDER_REACH; ++nWord)
            rules.Int(nWord == GAME_RULES_WORD_COMBO_WAIT ? COMBO_WAIT_TURNS
                      : nWord == GAME_RULES_WORD_ORDER_REACH ? ORDER_REACH
                                                             : 0);
        const int nSpecial = writer.AddGroup();
        writer.AddTemplate(nSpecial, "__SPECIAL_UPDATES_FIRST__").Int(0);
        for (int n = 1; n <= SPECIAL_UPDATE_GAME_RULES; ++n) {
            const std::string strName = "__SPECIAL_UPDATE_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "__";
            const int32_t nWord = n == 2 ? nNocked
                                  : n == SPECIAL_UPDATE_GAME_RULES ? static_cast<int32_t>(writer.TemplateId(nRules, 0))
                                                                   : 0;
            writer.AddTemplate(nSpecial, strName.c_str()).Int(nWord);
        }
        AddTestTemplates(writer, nGroup);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ReadTestLevel();
    }
    // A test's own templates, added to the world's group before the file is read.
    virtual void AddTestTemplates(CParFileWriter& /*writer*/, int /*nGroup*/) {}
    void TearDown() override
    {
        for (CGeneric* pObject : m_arrMade) {
            pObject->ReleaseEntity(0);
            pObject->Release();
        }
        m_level.UnloadLevelData();
        // The terrain the level's read built, as a game's end frees it.
        FreeLevelTerrainSlots();
        FreeParameters();
    }

    // An object of the named params; the fixture holds it to the end of the test.
    template <class T = CGeneric> T* Make(const char* szName)
    {
        CGeneric* pObject = CreateObjectFromParamsBound(GetUpdateIdByName(szName));
        EXPECT_NE(pObject, nullptr) << szName;
        if (pObject)
            m_arrMade.push_back(pObject);
        return dynamic_cast<T*>(pObject);
    }
    // A unit in the level at (x, y) facing nYaw.
    CUnit* Place(const char* szName, int32_t x, int32_t y, uint8_t nYaw)
    {
        CUnit* pUnit = Make<CUnit>(szName);
        const uint8_t anDir[3] = {nYaw, 0, 0};
        pUnit->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        return pUnit;
    }
    // A weapon of the named params in the unit's hand nSlot.
    CWeapon* Arm(CUnit* pUnit, const char* szWeapon, uint8_t nSlot = 0)
    {
        auto* pWeapon = Make<CWeapon>(szWeapon);
        pWeapon->InitFromItem(pWeapon->GetParamsId(), SEquipmentBlock(), pUnit, nSlot);
        pUnit->AddItem(pWeapon);
        return pWeapon;
    }

    // Items that blows can take: a blade that breaks into a stub, one that breaks to nothing, a buckler
    // that falls to the ground, one that stays, and a hand-1 dagger that moves over to hand 0.
    static void AddItemLossTemplates(CParFileWriter& writer, int nGroup)
    {
        const auto nStub = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "BladeStub", CLASS_ID_WEAPON, "Blade.vdf", {}));
        const auto nLying = static_cast<int32_t>(
            AddObjectTemplate(writer, nGroup, "LyingGear", CLASS_ID_EQUIPMENT_ARTEFACT, "Buckler.vdf", {}));
        const int32_t nBreakable = static_cast<int32_t>(WEAPON_FLAG_BREAKABLE);
        AddObjectTemplate(writer, nGroup, "BrittleBlade", CLASS_ID_WEAPON, "Blade.vdf",
                          {{PARAMS_WORD_WEAPON_FLAGS, nBreakable}, {PARAMS_WORD_WEAPON_BROKEN_FORM, nStub},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nLying}});
        AddObjectTemplate(writer, nGroup, "GlassBlade", CLASS_ID_WEAPON, "Blade.vdf", {{PARAMS_WORD_WEAPON_FLAGS, nBreakable}});
        AddObjectTemplate(writer, nGroup, "Buckler", CLASS_ID_EQUIPMENT, "Buckler.vdf",
                          {{PARAMS_WORD_EQUIPMENT_ITEM_KIND, static_cast<int32_t>(EQUIPMENT_KIND_OFF_HAND)},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nLying}});
        AddObjectTemplate(writer, nGroup, "StrappedBuckler", CLASS_ID_EQUIPMENT, "Buckler.vdf",
                          {{PARAMS_WORD_EQUIPMENT_ITEM_KIND, static_cast<int32_t>(EQUIPMENT_KIND_OFF_HAND)},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nLying},
                           {PARAMS_WORD_EQUIPMENT_FLAGS, static_cast<int32_t>(EQUIPMENT_FLAG_NOT_PULLED)}});
        AddObjectTemplate(writer, nGroup, "Dagger", CLASS_ID_WEAPON, "Blade.vdf",
                          {{PARAMS_WORD_EQUIPMENT_FLAGS, static_cast<int32_t>(EQUIPMENT_FLAG_TO_HAND_0)},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nLying}});
    }

    // "Crier": a unit without animations whose sound pack holds an idle sound (entry 15) and nothing else.
    static void AddCrierTemplate(CParFileWriter& writer, int nGroup)
    {
        const auto nextId = [&] {
            return static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
        };
        const int32_t nCry = nextId();
        writer.AddTemplate(nGroup, "CrySound")
            .Int(SOUND_PARAMS_KIND_PLAIN)
            .String("Cry")
            .Int(200)
            .Int(512)
            .Int(2048)
            .Int(0)
            .Int(255);
        const int32_t nPack = nextId();
        writer.AddTemplate(nGroup, "CrierSounds")
            .Int(SOUND_PARAMS_KIND_COMPOUND)
            .IntList({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nCry});
        AddObjectTemplate(writer, nGroup, "Crier", CLASS_ID_UNIT, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, DUELIST_HIT_POINTS}, {PARAMS_WORD_SOUND_PACK, nPack}});
    }

    // The demo's base templates (the game rules among them) with the world's, and the test level.
    void ReadWorldWithDemoRules()
    {
        CParFileWriter writer;
        AddDemoTemplates(writer);
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ReadTestLevel();
    }

    // A 16 x 16 level at altitude 2000 in m_level, the ground every combat test stands on.
    void ReadTestLevel()
    {
        CLevelFileBuilder builder(16, 16, 2000);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
    }

    CWorld m_level;
    std::vector<CGeneric*> m_arrMade;
};
