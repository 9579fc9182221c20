#pragma once
// Hero templates for the character customisation, built with the parameter file writer: a skipped group,
// a unit that is no hero, and the heroes Duelist (player against player, male), Knight (campaign and
// role-playing, male, two bodies, animations) and Ranger (role-playing, female), with the looks LookA
// (three hair models, four colours) and LookB (no hair, two colours) and their scaler files; and the
// dialog template of the customisation with every row, four sliders and the preview placeholder.
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Online/SelectCharacterDialog.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/DialogTemplateWriter.h"
#include "tools/lib/ParWriter.h"

#include <string>
#include <vector>

constexpr int RPG_PRICE = 100;
constexpr uint32_t FLAGS_KNIGHT = HERO_KIND_CAMPAIGN | HERO_KIND_NETWORK_RPG | 1;
constexpr uint32_t FLAGS_DUELIST = HERO_KIND_NETWORK_PVP | 1;
constexpr uint32_t FLAGS_RANGER = HERO_KIND_NETWORK_RPG | 2;

struct CHeroFixture {
    static void AddHero(CParFileWriter& par, int nGroup, const char* szName, uint32_t nClass, uint32_t nFlags,
                        const std::vector<int32_t>& arrBodies, int32_t nAnimations)
    {
        CParTemplateBuilder block = par.AddTemplate(nGroup, szName);
        std::vector<int32_t> arrSkills(HERO_SKILLS, 0);
        for (int nSkill : {0, 1, 2, 3, 4, 9, 12, 20, 30, 39})
            arrSkills[size_t(nSkill)] = 1;
        for (int nWord = 0; nWord <= UNIT_WORD_LOOKS; ++nWord) {
            switch (nWord) {
            case PARAMS_WORD_CLASS_ID: block.Int(int32_t(nClass)); break;
            case UNIT_WORD_ANIMATION_PARAMS: block.Int(nAnimations); break;
            case UNIT_WORD_CREATURE_FLAGS: block.Int(int32_t(nFlags)); break;
            case HERO_WORD_ATTRIBUTE_POINTS: block.Int(5); break;
            case HERO_WORD_SKILL_POINTS: block.Int(3); break;
            case HERO_WORD_BASE_ATTRIBUTES: block.IntArray({11, 12, 13, 14}); break;
            case HERO_WORD_BASE_SKILLS: block.IntArray(arrSkills); break;
            case UNIT_WORD_LOOKS: block.IntArray(arrBodies); break;
            default: block.Int(0); break;
            }
        }
    }
    // A look with that many hair models and colours of each kind, and the two scaler files.
    static void AddLook(CParFileWriter& par, int nGroup, const char* szName, int nHair, int nColours)
    {
        CParTemplateBuilder block = par.AddTemplate(nGroup, szName);
        block.Int(0);
        for (int nPart = 0; nPart < LOOK_PART_COUNT; ++nPart) {
            std::vector<CSStringA> arrModels;
            for (int i = 0; i < (nPart == 1 ? nHair : 1); ++i)
                arrModels.push_back(CSStringA("Hair.vdf"));
            block.StringArray(arrModels);
        }
        block.String("").String("").String("Scalers\\Head.txt").String("Scalers\\Body.txt");
        for (int nList = 0; nList < LOOK_COLOUR_LIST_COUNT; ++nList)
            block.IntArray(std::vector<int32_t>(size_t(nColours), -1));
    }
    // The parameter file of the heroes, read into the session; false when it does not read.
    bool Load()
    {
        CParFileWriter par;
        AddDemoTemplates(par, {{GAME_RULES_WORD_RPG_CHARACTER_PRICE, RPG_PRICE}});
        const int nSkipped = par.AddGroup(0, 1);
        const int nHeroes = par.AddGroup();
        const int nLooks = par.AddGroup();
        m_nLookA = par.TemplateId(nLooks, 0);
        m_nLookB = par.TemplateId(nLooks, 1);
        const uint32_t nAnimations = par.TemplateId(nLooks, 2);
        AddHero(par, nSkipped, "Hidden", CLASS_ID_HERO, FLAGS_KNIGHT, {}, 0);
        AddHero(par, nHeroes, "Wolf", CLASS_ID_UNIT, FLAGS_KNIGHT, {}, 0);
        m_nDuelist = par.TemplateId(nHeroes, 1);
        AddHero(par, nHeroes, "Duelist", CLASS_ID_HERO, FLAGS_DUELIST, {int32_t(m_nLookA)}, 0);
        m_nKnight = par.TemplateId(nHeroes, 2);
        AddHero(par, nHeroes, "Knight", CLASS_ID_HERO, FLAGS_KNIGHT, {int32_t(m_nLookA), int32_t(m_nLookB)},
                int32_t(nAnimations));
        m_nRanger = par.TemplateId(nHeroes, 3);
        AddHero(par, nHeroes, "Ranger", CLASS_ID_HERO, FLAGS_RANGER, {int32_t(m_nLookB)}, 0);
        AddLook(par, nLooks, "LookA", 3, 4);
        AddLook(par, nLooks, "LookB", 0, 2);
        // The idle animation runs over frames 10 to 12, the second one over 40 to 41.
        CParTemplateBuilder table = par.AddTemplate(nLooks, "Animations");
        table.Int(0);
        for (int nAnimation = 0; nAnimation <= PREVIEW_SECOND_ANIMATION; ++nAnimation)
            table.IntArray(nAnimation == PREVIEW_IDLE_ANIMATION     ? std::vector<int32_t>{0, 10, 12}
                           : nAnimation == PREVIEW_SECOND_ANIMATION ? std::vector<int32_t>{0, 40, 41}
                                                                    : std::vector<int32_t>{});
        return ReadParBytes(ParContent(par)) == 1;
    }
    static void WriteTemplate(CDialogTemplateWriter& writer, const std::string& strName, int nId, bool bCharacter)
    {
        writer.Define(strName, nId);
        writer.BeginDialog(strName, 0, 0, 1024, 768, "WS_VISIBLE");
        int y = 10;
        // The campaign's first row is the difficulty, at the top.
        std::vector<int> arrRows;
        if (!bCharacter)
            arrRows.push_back(ROW_DIFFICULTY);
        for (int nRow = bCharacter ? ROW_RACE : ROW_BODY; nRow < ROW_DIFFICULTY; ++nRow)
            arrRows.push_back(nRow);
        for (int nRow : arrRows) {
            const SCustomizeRow& row = CUSTOMIZE_ROW_IDS[nRow];
            Control(writer, "LTEXT", row.nValue, 100, y);
            Control(writer, "PUSHBUTTON", row.nPrevious, 10, y);
            Control(writer, "PUSHBUTTON", row.nNext, 200, y);
            y += 30;
        }
        for (int d = 0; d < 4; ++d) {
            const std::string strId = "IDC_" + std::to_string(ID_CUSTOMIZE_FIRST_SLIDER + d);
            writer.Define(strId, ID_CUSTOMIZE_FIRST_SLIDER + d);
            writer.GenericControl("", strId, "msctls_trackbar32", "WS_VISIBLE", 100, y, 80, 20);
            Control(writer, "LTEXT", ID_CUSTOMIZE_FIRST_SLIDER_LABEL + d, 10, y);
            y += 30;
        }
        for (int nControl : {ID_CUSTOMIZE_ACCEPT, ID_MENU_BACK, ID_CUSTOMIZE_PREVIEW})
            Control(writer, "PUSHBUTTON", nControl, 600, y += 30);
        if (bCharacter)
            Control(writer, "LTEXT", ID_CUSTOMIZE_DESCRIPTION, 600, 10);
        writer.EndDialog();
    }
    static void Control(CDialogTemplateWriter& writer, const char* szKind, int nId, int x, int y)
    {
        const std::string strId = "IDC_" + std::to_string(nId);
        writer.Define(strId, nId);
        writer.Control(szKind, true, "", strId, x, y, 80, 20, "WS_VISIBLE");
    }

    uint32_t m_nLookA = 0, m_nLookB = 0, m_nKnight = 0, m_nDuelist = 0, m_nRanger = 0;
};
