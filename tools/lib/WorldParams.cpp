#include "tools/lib/WorldParams.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "tools/lib/DemoHorse.h"
#include "tools/lib/DemoHumanoid.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroKinds.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/Gameplay/UnitLoot.h"
#include "gamecore/Interface/Menu/CharacterChoices.h"
#include "gamecore/Interface/Widgets/MeshButton.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Sound/SoundDefinitions.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "tools/lib/DemoRagDoll.h"
#include "tools/lib/ParWriter.h"

uint32_t AddObjectTemplate(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nClassId,
                           const char* szModel, std::initializer_list<std::pair<int, int32_t>> words,
                           std::initializer_list<std::pair<int, std::initializer_list<int32_t>>> lists,
                           const std::map<int, std::vector<CSStringA>>& stringLists)
{
    const int nIndex = writer.Groups().GetSize() > nGroup ? writer.Groups()[nGroup].m_arrTemplates.GetSize() : 0;
    const uint32_t nId = writer.TemplateId(nGroup, nIndex);
    std::map<int, int32_t> mapWords(words.begin(), words.end());
    std::map<int, std::initializer_list<int32_t>> mapLists(lists.begin(), lists.end());
    int nLast = mapWords.empty() ? 1 : std::max(1, mapWords.rbegin()->first);
    if (!mapLists.empty())
        nLast = std::max(nLast, mapLists.rbegin()->first);
    if (!stringLists.empty())
        nLast = std::max(nLast, stringLists.rbegin()->first);
    // A missile's record always carries its whole missile block: the rules script is handed the
    // block's address only when the record holds all of it.
    if (IsClassIdOf(nClassId, CLASS_ID_MISSILE))
        nLast = std::max(nLast, MISSILE_BLOCK_FIRST_WORD + MISSILE_BLOCK_WORDS - 1);
    // The rules read every piece's value word, so no equipment record ends before it.
    if (IsClassIdOf(nClassId, CLASS_ID_EQUIPMENT))
        nLast = std::max(nLast, DEMO_EQUIPMENT_WORD_VALUE);
    CParTemplateBuilder block = writer.AddTemplate(nGroup, szName);
    block.Int(static_cast<int32_t>(nClassId)).String(szModel);
    for (int nWord = 2; nWord <= nLast; ++nWord) {
        if (mapLists.count(nWord))
            block.IntArray(mapLists[nWord]);
        else if (stringLists.count(nWord))
            block.StringArray(stringLists.at(nWord));
        else
            block.Int(mapWords.count(nWord) ? mapWords[nWord] : 0);
    }
    return nId;
}

namespace {

// The hero's remark set "HeroRemarks": 20 to 60 quiet turns after a remark; kind 0 (a level gained)
// "Remarks\\Level.wav", kind 7 (hit) "Remarks\\Hit[1-3].wav" every 45 to 90 turns, kind 9 (an enemy
// killed) "Remarks\\Kill.wav" after 5 turns, and kind 18 (the laugh) "Remarks\\Laugh.wav"; the kinds
// between have no cue.
uint32_t AddHeroRemarkSet(CParFileWriter& writer, int nGroup)
{
    const int nIndex = writer.Groups()[nGroup].m_arrTemplates.GetSize();
    const uint32_t nId = writer.TemplateId(nGroup, nIndex);
    CParTemplateBuilder block = writer.AddTemplate(nGroup, "HeroRemarks");
    block.Int(20).Int(60);
    for (int nKind = 0; nKind <= 18; ++nKind) {
        const char* szText = nKind == 0 ? "Remarks\\Level.wav"
                             : nKind == 7 ? "Remarks\\Hit[1-3].wav"
                             : nKind == 9 ? "Remarks\\Kill.wav"
                             : nKind == 18 ? "Remarks\\Laugh.wav"
                                           : "";
        block.String(szText).Int(nKind == 9 ? 5 : 0).Int(nKind == 7 ? 45 : 0).Int(nKind == 7 ? 90 : 0).Int(nKind == 9 ? 50 : 0);
    }
    return nId;
}

} // namespace

SDemoSoundIds AddDemoSoundTemplates(CParFileWriter& writer, int nGroup)
{
    const auto plain = [&](const char* szName, const char* szCue, int32_t nVolume, int32_t nMax) {
        const uint32_t nId = writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize());
        writer.AddTemplate(nGroup, szName)
            .Int(SOUND_PARAMS_KIND_PLAIN)
            .String(szCue)
            .Int(nVolume)
            .Int(nMax / 4)
            .Int(nMax)
            .Int(0)
            .Int(255);
        return static_cast<int32_t>(nId);
    };
    const auto compound = [&](const char* szName, std::initializer_list<int32_t> slots) {
        const uint32_t nId = writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize());
        writer.AddTemplate(nGroup, szName).Int(SOUND_PARAMS_KIND_COMPOUND).IntList(slots);
        return nId;
    };
    const int32_t nStep = plain("StepSound", "Step", 160, 2048);
    const int32_t nPain = plain("PainSound", "Pain", 255, 6144);
    const int32_t nShout = plain("ShoutSound", "Shout", 230, 6144);
    const int32_t nImpact = plain("ImpactSound", "Impact", 220, 6144);
    SDemoSoundIds sounds;
    sounds.nUnit = compound("UnitSounds", {nStep, nStep, nStep, nStep, nStep, nStep, nStep, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           nPain, nShout});
    sounds.nMissile = compound("MissileSounds", {0, 0, 0, nImpact, nImpact});
    return sounds;
}

uint32_t AddObjectTemplate(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nClassId,
                           const char* szModel, std::initializer_list<std::pair<int, int32_t>> words)
{
    return AddObjectTemplate(writer, nGroup, szName, nClassId, szModel, words, {});
}

namespace {

// The colours a look offers: its skins (the face and hands), eyes and hair; a figure without choices
// draws one of each.
struct SLookColours {
    std::vector<uint32_t> skins = {0xFFFFFFFFu, 0xFFE0C0A0u};
    std::vector<uint32_t> eyes = {0xFFFFFFFFu};
    std::vector<uint32_t> hair = {0xFF503020u, 0xFF202020u};
};

// The shapes of a look's head and body, and the head's tree its shapes act on; a look without them keeps
// its models' proportions.
struct SLookScalers {
    const char* szHead = "";
    const char* szBody = "";
    const char* szHeadTree = "";
};

// A character look of the demo: the face, the hair pieces, the body (one of the two plain ones unless
// given), the skin texture, the trim colour, the colours and shapes it offers and the rag doll it falls as.
int32_t AddLookTemplate(CParFileWriter& writer, int nGroup, const char* szName, std::initializer_list<const char*> hair,
                        const char* szSkin, uint32_t nTrim, const char* szBody = "Character\\Body[1-2].vdf@10.0",
                        const SLookColours& colours = {}, const SLookScalers& scalers = {})
{
    const auto nId = static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
    // The bare hands stand beside the body, not on it, so they take the body's drawing scale ("@...").
    const char* szScale = std::strchr(szBody, '@');
    const std::string strHands = std::string("Character\\Hands.vdf") + (szScale ? szScale : "");
    CParTemplateBuilder block = writer.AddTemplate(nGroup, szName);
    block.Int(static_cast<int32_t>(LOOK_FLAG_LIP_SYNC))
        .StringArray({"Character\\Head.vdf"})
        .StringArray(hair)
        .StringArray({})
        .StringArray({strHands.c_str()})
        .StringArray({szBody})
        .StringArray({})
        .StringArray({})
        .StringArray({})
        .String(szSkin)
        .String(scalers.szHeadTree)
        .String(scalers.szHead)
        .String(scalers.szBody);
    block.DwordArray(colours.skins)
        .DwordArray({0xFF806040u})
        .DwordArray(colours.eyes)
        .DwordArray({0xFF404040u})
        .DwordArray(colours.hair)
        .DwordArray({nTrim});
    block.String(DEMO_RAG_DOLL_NAME).String("Humanoid").Int(100);
    return nId;
}

} // namespace

// The hero's choices, in the order the customisation names them (DemoLookNames): fair, tanned, brown
// and dark skin; blue, green, brown and grey eyes; brown, black, fair and red hair.
const SLookColours DEMO_HERO_COLOURS = {
    {0xFFFFFFFFu, 0xFFD8A878u, 0xFFA06A44u, 0xFF5E3E2Au},
    {0xFF3A78E0u, 0xFF3C9A44u, 0xFF6A4020u, 0xFF9098A0u},
    {0xFF6A4428u, 0xFF2A2624u, 0xFFF0D070u, 0xFFC04A1Cu},
};

SDemoLookIds AddDemoLookTemplates(CParFileWriter& writer, int nGroup)
{
    SDemoLookIds looks;
    looks.nSoldier = AddLookTemplate(writer, nGroup, "SoldierLook", {"Character\\Hair.vdf", "Character\\Hood.vdf"},
                                     "hs_texture_default.dds", 0xFF8090A0u);
    // The hero's hair: the customisation steps through a short, a crested and a long style.
    looks.nHero = AddLookTemplate(writer, nGroup, "HeroLook",
                                  {"Character\\Hair.vdf", "Character\\HairCrest.vdf", "Character\\HairLong.vdf"},
                                  "demo_skin.dds", 0xFFE0B030u, "Character\\Body[1-2].vdf@10.0", DEMO_HERO_COLOURS,
                                  {DEMO_HERO_HEAD_SCALERS, DEMO_HERO_BODY_SCALERS, DEMO_HERO_HEAD_TREE});
    looks.nLocators = static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
    writer.AddTemplate(nGroup, "HumanLocators").StringArray({"Hips", "HIPS", "Belt"});
    // The swordswoman's own hair styles (long, a top-knot, a braid) and shades (black, auburn, fair), in the
    // hero's skins, eyes and shapes.
    SLookColours heroine = DEMO_HERO_COLOURS;
    heroine.hair = {0xFF2A2624u, 0xFF8A3A1Cu, 0xFFF0D070u};
    looks.nHeroine = AddLookTemplate(writer, nGroup, "HeroineLook",
                                     {"Character\\HairLong.vdf", "Character\\HairKnot.vdf", "Character\\HairBraid.vdf"},
                                     "demo_skin.dds", 0xFFE0B030u, "Character\\Body[1-2].vdf@10.0", heroine,
                                     {DEMO_HERO_HEAD_SCALERS, DEMO_HERO_BODY_SCALERS, DEMO_HERO_HEAD_TREE});
    return looks;
}

uint32_t AddAnimationTable(CParFileWriter& writer, int nGroup, const char* szName,
                           std::initializer_list<std::initializer_list<int32_t>> lists)
{
    return AddAnimationTable(writer, nGroup, szName, lists, {});
}

namespace {

// The lists numbered from 0, then the later ones at their numbers.
CAnimationLists NumberLists(std::initializer_list<std::initializer_list<int32_t>> lists,
                            std::initializer_list<std::pair<int, std::initializer_list<int32_t>>> later)
{
    CAnimationLists numbered;
    int nAnim = 0;
    for (const std::initializer_list<int32_t>& list : lists)
        numbered[nAnim++] = list;
    for (const auto& [nLater, list] : later)
        numbered[nLater] = list;
    return numbered;
}

} // namespace

uint32_t AddAnimationTable(CParFileWriter& writer, int nGroup, const char* szName,
                           std::initializer_list<std::initializer_list<int32_t>> lists,
                           std::initializer_list<std::pair<int, std::initializer_list<int32_t>>> later)
{
    return AddAnimationTable(writer, nGroup, szName, NumberLists(lists, later));
}

uint32_t AddAnimationTable(CParFileWriter& writer, int nGroup, const char* szName, const CAnimationLists& lists)
{
    const int nIndex = writer.Groups().GetSize() > nGroup ? writer.Groups()[nGroup].m_arrTemplates.GetSize() : 0;
    const uint32_t nId = writer.TemplateId(nGroup, nIndex);
    CParTemplateBuilder table = writer.AddTemplate(nGroup, szName);
    const auto add = [&table](const std::vector<int32_t>& list) {
        if (list.empty())
            table.EmptyArray(PARAM_INT_ARRAY);
        else
            table.IntArray(list);
    };
    // Word 0: no animation set of files; then the value list of each animation.
    table.Int(0);
    int nNext = 0;
    for (const auto& [nAnim, list] : lists) {
        for (; nNext < nAnim; ++nNext)
            add({});
        add(list);
        ++nNext;
    }
    return nId;
}

const CAnimationLists& DemoCombatAnimations()
{
    static const CAnimationLists s_lists = {
        {0, {-2, 0, 30}},
        // Steps forward and back.
        {16, {-3, 200, 210}},
        {17, {-3, 210, 220}},
        // Thrown back by a hit.
        {20, {-2, 800, 830}},
        {21, {-2, 840, 866}},
        // Calling the own mount, with the two frames at which the call goes out.
        {79, {-3, 1100, 1130, 1108, 1120}},
        // Mounting from either side and dismounting to either side.
        {80, {-3, 1140, 1164}},
        {81, {-3, 1170, 1194}},
        {82, {-3, 1200, 1220}},
        {83, {-3, 1230, 1250}},
        {135, {-2, 1260, 1270}},
        // Gestures in their segment form: start, loop, end (a wave, and a bow without loop).
        {179, {-3, 1300, 1310, 1310, 1322, 1322, 1330}},
        {180, {-3, 1340, 1356, 1356, 1366}},
        // Sneaking: the crouched idle, crouching down and standing up.
        {31, {-2, 1850, 1870}},
        {175, {-3, 1990, 2002}},
        {176, {-3, 2010, 2022}},
        // Laying a trap standing and crouched, with the frame it goes down; held by a trap.
        {173, {-3, 1910, 1940, 1926}},
        {174, {-3, 1950, 1980, 1966}},
        {172, {-3, 1880, 1900}},
        // Opening a gate, with the frame the gate is used.
        {207, {-3, 2030, 2060, 2044}},
        // The two waits.
        {214, {-3, 1400, 1430}},
        {215, {-3, 1440, 1480}},
        // Drawing and sheathing, on foot and on a mount alike.
        {73, {-3, 300, 312, 306}},
        {76, {-3, 320, 332, -326}},
        {96, {-3, 300, 312, 306}},
        {97, {-3, 320, 332, -326}},
        // The overlays of a change on the move: a step, the switch, a step.
        {74, {-3, 2030, 2046, 2032, -2038, 2044}},
        {75, {-3, 2030, 2042, 2032, -2036, 2040}},
        {77, {-3, 2050, 2066, 2052, -2058, 2064}},
        {78, {-3, 2050, 2062, 2052, -2056, 2060}},
        // Three swings in a row: each strike lies between two pauses.
        {118, {-4, 400, 466, 404, -410, 420, -428, 440, -450, 466}},
        {119, {-4, 470, 490, 480}},
        {120, {-4, 500, 520, 508}},
        {121, {-4, 530, 552, 541}},
        {122, {-4, 560, 590, 578}},
        // The charge: a sweep without markers, every frame may strike.
        {171, {-4, 1620, 1644}},
        // Dodges.
        {128, {-2, 600, 612}},
        {129, {-2, 615, 627}},
        {130, {-2, 630, 642}},
        {141, {-2, 700, 712}},
        {142, {-2, 715, 727}},
        {143, {-2, 730, 742}},
        {144, {-2, 760, 774, 766}},
        // The shove, with the frame its push lands.
        {177, {-3, 1650, 1666, 1658}},
        // Riding: the strikes to the right and left, the thrusts, the dodge and the shot.
        {126, {-4, 1680, 1700, 1690}},
        {127, {-4, 1710, 1730, 1720}},
        {134, {-2, 1740, 1752}},
        {145, {-4, 1760, 1776, 1768}},
        {146, {-4, 1780, 1796, 1788}},
        {151, {-3, 1800, 1830, 1804, 1810, 1820}},
        // Shots level, upward and downward: the nock, the draw and the release.
        {147, {-3, 1500, 1530, 1504, 1510, 1520}},
        {149, {-3, 1540, 1570, 1544, 1550, 1560}},
        {150, {-3, 1580, 1610, 1584, 1590, 1600}},
        // Casts 1 to 3 on foot (153 + n) and riding (157 + n), with one, two and three event frames.
        {154, {-3, 900, 915, 908}},
        {155, {-3, 920, 940, 926, 934}},
        {156, {-3, 950, 974, 956, 962, 968}},
        {158, {-3, 980, 995, 988}},
        {159, {-3, 1000, 1020, 1006, 1014}},
        {160, {-3, 1030, 1054, 1036, 1042, 1048}},
    };
    return s_lists;
}

CAnimationLists WithCombatAnimations(CAnimationLists lists)
{
    // An animation the table plays already (a list of more than one value) is kept.
    for (const auto& [nAnim, list] : DemoCombatAnimations()) {
        std::vector<int32_t>& own = lists[nAnim];
        if (own.size() < 2)
            own = list;
    }
    return lists;
}

uint32_t AddDemoAnimationTable(CParFileWriter& writer, int nGroup)
{
    return AddAnimationTable(writer, nGroup, "UnitAnimations",
                             WithCombatAnimations({{0, {-2, 0, 30}},
                                                   {20, {-2, 800, 830, 818}},
                                                   {21, {-2, 840, 866, 856}},
                                                   {22, {-3, 870, 890, 884}},
                                                   {23, {-3, 900, 926, 914, 922}},
                                                   {24, {-2, 930, 950, 944}}}));
}

uint32_t AddCombatAnimationTable(CParFileWriter& writer, int nGroup)
{
    return AddAnimationTable(writer, nGroup, "CombatAnimations", DemoCombatAnimations());
}

namespace {

// What a talking unit shows: the talk body (over the idle's frames) and the listening one, the talking
// and listening faces and the idle face (frame ranges of the head), after the lists of its table; and
// the combat animations it fights with.
uint32_t AddTalkingAnimationTable(CParFileWriter& writer, int nGroup, const char* szName,
                                  std::initializer_list<std::initializer_list<int32_t>> lists)
{
    return AddAnimationTable(writer, nGroup, szName,
                             WithCombatAnimations(NumberLists(lists, {{33, {0, 30}}, {52, {30, 0}},
                                                                      {53, {0, 8, 8, 16, 16, 4}}, {72, {0, 4, 4, 0}},
                                                                      {204, {0, 20, 20, 0}}})));
}

// A walker's table: the idle, the walk and the run (a footfall on each event frame), and the rider's
// poses at rest and while its mount moves; then the talk.
uint32_t AddWalkerAnimationTable(CParFileWriter& writer, int nGroup)
{
    return AddTalkingAnimationTable(writer, nGroup, "WalkerAnimations",
                                    {{0, 30}, {}, {}, {}, {-3, 100, 124, 106, 118}, {-3, 130, 146, 134, 142}, {},
                                     {}, {}, {}, {}, {}, {300, 320}, {}, {-2, 330, 346}});
}

// A mount's table: idle and grazing, walk, trot and gallop cycles, the setting-off animation every gait
// starts from, the two gait cycles it slows down through and walking backwards; and what it does when
// fighting and hit.
uint32_t AddMountAnimationTable(CParFileWriter& writer, int nGroup)
{
    return AddAnimationTable(writer, nGroup, "MountAnimations",
                             WithCombatAnimations(NumberLists({{0, 30}, {}, {40, 70}, {}, {-3, 100, 124, 106, 118},
                                                               {130, 146, 134, 142}, {150, 162, 154, 158},
                                                               {-3, 200, 212, 206}, {250, 274}, {280, 300}, {},
                                                               {-2, 124, 100, 112}},
                                                              {})));
}

} // namespace

namespace {

// Enough names for every animation index a unit's table gives.
constexpr int ANIMATION_SET_NAMES = 256;

// An animation set: every index plays in the one tree.
int32_t AddAnimationSet(CParFileWriter& writer, int nGroup, const char* szName, const char* szTree)
{
    const auto nId = static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
    writer.AddTemplate(nGroup, szName).StringArray(std::vector<CSStringA>(ANIMATION_SET_NAMES, szTree));
    return nId;
}

CUpdateInfo& TemplateOf(CParFileWriter& writer, int32_t nId)
{
    return writer.Groups()[nId >> 16].m_arrTemplates[nId & 0xFFFF];
}

// The jointed figures' animation sets come last, so every template before keeps its id: the sets the
// humanoids' and the mount's tables name (the tables were made before them). The training dummy, a
// knight's shape of one piece, keeps its table without one.
void AddDemoFigureAnimations(CParFileWriter& writer, int nGroup, int nLookGroup)
{
    const int32_t nBodySet = AddAnimationSet(writer, nLookGroup, "BodyAnimationSet", DEMO_BODY_ANIMATION);
    for (const char* szTable : {"WalkerAnimations", "CombatAnimations"})
        TemplateOf(writer, EarlierTemplateId(writer, nLookGroup, szTable)).SetScalarParam(0, uint32_t(nBodySet));
    TemplateOf(writer, EarlierTemplateId(writer, nGroup, "HeroAnimations")).SetScalarParam(0, uint32_t(nBodySet));
    const int32_t nHorseSet = AddAnimationSet(writer, nLookGroup, "HorseAnimationSet", DEMO_HORSE_ANIMATION);
    TemplateOf(writer, EarlierTemplateId(writer, nLookGroup, "MountAnimations")).SetScalarParam(0, uint32_t(nHorseSet));
}

} // namespace

int AddDemoWorldTemplates(CParFileWriter& writer)
{
    const int nGroup = writer.AddGroup();
    const int nSoundGroup = writer.AddGroup();
    const SDemoSoundIds sounds = AddDemoSoundTemplates(writer, nSoundGroup);
    const SDemoLookIds looks = AddDemoLookTemplates(writer, nSoundGroup);
    const auto nWalkerAnimations = static_cast<int32_t>(AddWalkerAnimationTable(writer, nSoundGroup));
    const auto nMountAnimations = static_cast<int32_t>(AddMountAnimationTable(writer, nSoundGroup));
    // Trails that follow the flying arrow and bolt and fade where they strike.
    const auto nArrowTrail = static_cast<int32_t>(AddObjectTemplate(
        writer, nSoundGroup, "ArrowTrail", CLASS_ID_DYNAMIC, "Smoke.prt", {{DYNAMIC_WORD_LIFETIME, 60}}));
    const auto nBoltTrail = static_cast<int32_t>(AddObjectTemplate(
        writer, nSoundGroup, "BoltTrail", CLASS_ID_DYNAMIC, "SpellTrail.prt", {{DYNAMIC_WORD_LIFETIME, 60}}));
    // The burst lives out its second of light and the half second its last sparks take to fade.
    const auto nBoltBurst = static_cast<int32_t>(AddObjectTemplate(
        writer, nSoundGroup, "BoltBurst", CLASS_ID_DYNAMIC, "BoltBurst.prt", {{DYNAMIC_WORD_LIFETIME, 45}}));
    const auto nCombatAnimations = static_cast<int32_t>(AddCombatAnimationTable(writer, nSoundGroup));
    const auto nUnitSounds = static_cast<int32_t>(sounds.nUnit);
    // Template ids follow the order of addition, so later templates can name earlier ones.
    AddObjectTemplate(writer, nGroup, "Knight", CLASS_ID_UNIT, "Knight.vdf",
                      {{PARAMS_WORD_SOUND_PACK, nUnitSounds}, {PARAMS_WORD_MAX_HIT_POINTS, 120}, {PARAMS_WORD_UNIT_EQUIPMENT_MASK, 1},
                       {PARAMS_WORD_UNIT_WALK_SPEED, 32}, {PARAMS_WORD_UNIT_RUN_SPEED, 64},
                       {PARAMS_WORD_UNIT_SLOW_SPEED, 16}, {PARAMS_WORD_UNIT_TURN_RATE, 16},
                       {UNIT_WORD_MODEL_RECORD, looks.nLocators}, {UNIT_WORD_ANIMATION_PARAMS, nWalkerAnimations}},
                      {{UNIT_WORD_LOOKS, {looks.nSoldier}}});
    const uint32_t nSwordArtefact =
        AddObjectTemplate(writer, nGroup, "SwordArtefact", CLASS_ID_EQUIPMENT_ARTEFACT, "SwordLying.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 10}});
    // A dropped sword lies as its own model, without a body beneath it.
    const auto nSwordLook = static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
    writer.AddTemplate(nGroup, "SwordLook").String("").String("").Int(0).Int(0);
    AddObjectTemplate(writer, nGroup, "Sword", CLASS_ID_WEAPON, "Sword.vdf",
                      {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x5}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                       {PARAMS_WORD_EQUIPMENT_ARTEFACT, static_cast<int32_t>(nSwordArtefact)},
                       {ITEM_WORD_EQUIPMENT_LOOK, nSwordLook}},
                      {{ITEM_WORD_EQUIPMENT_SIZE, {1, 3}}});
    AddObjectTemplate(writer, nGroup, "Helmet", CLASS_ID_EQUIPMENT, "Helmet.vdf",
                      {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x2}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                       {DEMO_EQUIPMENT_WORD_ARMOUR, 3}, {ITEM_WORD_EQUIPMENT_WEIGHT, 2}, {DEMO_EQUIPMENT_WORD_VALUE, 20}},
                      {{ITEM_WORD_EQUIPMENT_SIZE, {2, 2}}});
    AddObjectTemplate(writer, nGroup, "Chest", CLASS_ID_CONTAINER, "Chest.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 50}});
    AddObjectTemplate(writer, nGroup, "Coin", CLASS_ID_SIMPLE_PASSIVE, "Coin.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 1}});
    AddObjectTemplate(writer, nGroup, "Tree", CLASS_ID_SIMPLE_PASSIVE, "Tree[1-3].vdf@0.8-1.2",
                      {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}});
    AddObjectTemplate(writer, nGroup, "Boulder", CLASS_ID_ROLLING_STONE, "Boulder.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 300}});
    // A straight-flying arrow of 40 units a turn (launch mode word 28, speed word 34).
    const uint32_t nArrow =
        AddObjectTemplate(writer, nGroup, "Arrow", CLASS_ID_MISSILE, "Arrow.vdf",
                          {{PARAMS_WORD_SOUND_PACK, static_cast<int32_t>(sounds.nMissile)}, {28, 1}, {34, 40}},
                          {{MISSILE_WORD_TRAILS, {nArrowTrail}}});
    // The mage's bolt: an arrow's flight that shows the spell trail and bursts in blue light on what it
    // strikes. The burst is its trail's effect on a target, not a pick from an impact list, which would take
    // a number from the world's generator at every strike.
    AddObjectTemplate(writer, nGroup, "MagicBolt", CLASS_ID_MISSILE, "SpellTrail.prt",
                      {{PARAMS_WORD_SOUND_PACK, static_cast<int32_t>(sounds.nMissile)}, {28, 1}, {34, 40}},
                      {{MISSILE_WORD_TRAILS, {nBoltTrail}}, {MISSILE_WORD_TARGET_EFFECTS, {nBoltBurst}}});
    AddObjectTemplate(writer, nGroup, "Campfire", CLASS_ID_STOREABLE, "Fire.prt", {{PARAMS_WORD_MAX_HIT_POINTS, 10}});
    const uint32_t nSpark = AddObjectTemplate(writer, nGroup, "Spark", CLASS_ID_DYNAMIC, "Spark.prt",
                                              {{PARAMS_WORD_CHAINED_ID, static_cast<int32_t>(nArrow)}});
    AddObjectTemplate(writer, nGroup, "Crate", CLASS_ID_PASSIVE, "Crate.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 30}, {PARAMS_WORD_DEATH_FOLLOWER, static_cast<int32_t>(nSpark)}});
    AddObjectTemplate(writer, nGroup, "Signpost", CLASS_ID_STOREABLE, "Signpost[1-2].vdf@1.1",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 40}});
    AddObjectTemplate(writer, nGroup, "Herb", CLASS_ID_STOREABLE, "Herb.vdf",
                      {{PARAMS_WORD_PLACEMENT_FLAGS, 0x1000}, {PARAMS_WORD_MAX_HIT_POINTS, 5}});
    // The archer's target in the demo: a knight's shape that falls with a death animation and leaves a
    // spark.
    const auto nDummyAnimations = static_cast<int32_t>(AddDemoAnimationTable(writer, nGroup));
    AddObjectTemplate(writer, nGroup, "Dummy", CLASS_ID_UNIT, "Knight.vdf",
                      {{PARAMS_WORD_SOUND_PACK, nUnitSounds}, {PARAMS_WORD_MAX_HIT_POINTS, 120},
                       {PARAMS_WORD_DEATH_FOLLOWER, static_cast<int32_t>(nSpark)},
                       {UNIT_WORD_ANIMATION_PARAMS, nDummyAnimations}});
    // A mount: its params mark it as one (the unit flag word and the movement flag word), a rider's
    // steps are longer than a walker's.
    AddObjectTemplate(writer, nGroup, "Horse", CLASS_ID_UNIT, DEMO_HORSE_MODEL,
                      {{PARAMS_WORD_UNIT_MOVE_FLAGS, static_cast<int32_t>(UNIT_PARAMS_MOUNT)}, {PARAMS_WORD_SOUND_PACK, nUnitSounds},
                       {PARAMS_WORD_MAX_HIT_POINTS, 150}, {PARAMS_WORD_UNIT_WALK_SPEED, 48}, {PARAMS_WORD_UNIT_RUN_SPEED, 96},
                       {PARAMS_WORD_UNIT_SLOW_SPEED, 24}, {PARAMS_WORD_UNIT_TURN_RATE, 12},
                       {PARAMS_WORD_UNIT_FLAGS, static_cast<int32_t>(UNIT_PARAMS_MOUNT)},
                       {UNIT_WORD_ANIMATION_PARAMS, nMountAnimations}});
    AddDemoCombatTemplates(writer, nGroup, nSoundGroup, sounds, looks, nCombatAnimations);
    AddDemoPassiveTemplates(writer, nGroup);
    AddDemoMagicTemplates(writer, nGroup, nCombatAnimations);
    AddDemoTradeTemplates(writer, nGroup, nCombatAnimations);
    // A flyer (movement flag 0x2): it takes off, flies at cruise height and lands.
    AddObjectTemplate(writer, nGroup, "Bat", CLASS_ID_UNIT, "Knight.vdf",
                      {{PARAMS_WORD_UNIT_MOVE_FLAGS, 0x2}, {PARAMS_WORD_SOUND_PACK, nUnitSounds},
                       {PARAMS_WORD_MAX_HIT_POINTS, 40}, {PARAMS_WORD_UNIT_WALK_SPEED, 48},
                       {PARAMS_WORD_UNIT_RUN_SPEED, 64}, {PARAMS_WORD_UNIT_TURN_RATE, 16},
                       {UNIT_WORD_ANIMATION_PARAMS, nCombatAnimations}});
    AddDemoNetworkHero(writer, nGroup, sounds.nUnit, looks);
    AddDemoRaiders(writer, nGroup, nSoundGroup, sounds.nUnit, looks, nCombatAnimations);
    AddDemoRolePlayingHero(writer, nGroup, sounds.nUnit, looks);
    AddDemoFigureAnimations(writer, nGroup, nSoundGroup);
    return nGroup;
}

namespace {

// Missile words: the launch mode (0 strikes at once, 1 flies) and the speed (world units a turn).
constexpr int MISSILE_WORD_LAUNCH_MODE = 28;
constexpr int MISSILE_WORD_SPEED = 34;
// Unit words: the turn rate, the seven stride lengths from word 56, the built-in weapon.
constexpr int UNIT_WORD_TURN_RATE = 18;
constexpr int UNIT_WORD_STRIDE_FIRST = 56;
constexpr int UNIT_WORD_BUILT_IN_WEAPON = 29;

void AddDuellist(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nWeapon, uint32_t nSounds,
                 const SDemoLookIds& looks, int32_t nAnimations, int32_t nHitPoints = 30)
{
    const int32_t anStrides[] = {64, 80, 100, 60, 80, 60, 60};
    AddObjectTemplate(writer, nGroup, szName, CLASS_ID_UNIT, "Knight.vdf",
                      {{PARAMS_WORD_SOUND_PACK, static_cast<int32_t>(nSounds)}, {PARAMS_WORD_MAX_HIT_POINTS, nHitPoints}, {UNIT_WORD_TURN_RATE, 16},
                       {UNIT_WORD_BUILT_IN_WEAPON, static_cast<int32_t>(nWeapon)}, {PARAMS_WORD_UNIT_EQUIPMENT_MASK, 1},
                       {UNIT_WORD_STRIDE_FIRST, anStrides[0]}, {UNIT_WORD_STRIDE_FIRST + 1, anStrides[1]},
                       {UNIT_WORD_STRIDE_FIRST + 2, anStrides[2]}, {UNIT_WORD_STRIDE_FIRST + 3, anStrides[3]},
                       {UNIT_WORD_STRIDE_FIRST + 4, anStrides[4]}, {UNIT_WORD_STRIDE_FIRST + 5, anStrides[5]},
                       {UNIT_WORD_STRIDE_FIRST + 6, anStrides[6]}, {UNIT_WORD_MODEL_RECORD, looks.nLocators},
                       {UNIT_WORD_ANIMATION_PARAMS, nAnimations}},
                      {{UNIT_WORD_LOOKS, {looks.nSoldier}}});
}

// The turns in which a demo hero's magic points fill up again (about half a minute): a spent bolt's points
// are back within a few seconds.
constexpr int32_t DEMO_HERO_MAGIC_REGEN_TURNS = 1000;

// A hero template of the demo: it walks and runs like a knight and fights like a duellist, with its
// weapon built in, its remark set and its starting money; it sees 1536 ahead and 512 around (the
// explored map uncovers four squares about it). Its kind flags say which games offer it.
void AddDemoHeroTemplate(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nKind, uint32_t nWeapon,
                         uint32_t nSounds, uint32_t nRemarks, int32_t nAnimations, const SDemoLookIds& looks,
                         const std::vector<CSStringA>& arrStartItems = {}, int32_t nLook = 0)
{
    std::map<int, std::vector<CSStringA>> stringLists;
    if (!arrStartItems.empty())
        stringLists[HERO_WORD_START_ITEMS] = arrStartItems;
    const int32_t anStrides[] = {64, 80, 100, 60, 80, 60, 60};
    AddObjectTemplate(writer, nGroup, szName, CLASS_ID_HERO, "Hero.vdf",
                      {{PARAMS_WORD_SOUND_PACK, static_cast<int32_t>(nSounds)}, {PARAMS_WORD_MAX_HIT_POINTS, 100},
                       {PARAMS_WORD_UNIT_EQUIPMENT_MASK, 1}, {PARAMS_WORD_UNIT_WALK_SPEED, 32}, {PARAMS_WORD_UNIT_RUN_SPEED, 64},
                       {PARAMS_WORD_UNIT_SLOW_SPEED, 16}, {UNIT_WORD_TURN_RATE, 16},
                       {UNIT_WORD_BUILT_IN_WEAPON, static_cast<int32_t>(nWeapon)},
                       {UNIT_WORD_STRIDE_FIRST, anStrides[0]}, {UNIT_WORD_STRIDE_FIRST + 1, anStrides[1]},
                       {UNIT_WORD_STRIDE_FIRST + 2, anStrides[2]}, {UNIT_WORD_STRIDE_FIRST + 3, anStrides[3]},
                       {UNIT_WORD_STRIDE_FIRST + 4, anStrides[4]}, {UNIT_WORD_STRIDE_FIRST + 5, anStrides[5]},
                       {UNIT_WORD_STRIDE_FIRST + 6, anStrides[6]},
                       {HERO_WORD_REMARK_SET, static_cast<int32_t>(nRemarks)}, {HERO_WORD_MONEY, 50},
                       {PARAMS_WORD_MAGIC_POINT_REGEN_TIME, DEMO_HERO_MAGIC_REGEN_TURNS},
                       {UNIT_WORD_SIGHT_RANGE, 1536}, {UNIT_WORD_CLOSE_RANGE, 512},
                       {UNIT_WORD_MODEL_RECORD, looks.nLocators}, {UNIT_WORD_ANIMATION_PARAMS, nAnimations},
                       {UNIT_WORD_CREATURE_FLAGS, static_cast<int32_t>(nKind)},
                       {MESHBUTTON_WORD_DEFAULT_VIEW, DEMO_HERO_VIEW}, {MESHBUTTON_WORD_FULL_VIEW, DEMO_HERO_VIEW},
                       {MESHBUTTON_WORD_CLOSE_VIEW, DEMO_HERO_CLOSE_UP_VIEW}},
                      {{UNIT_WORD_LOOKS, {nLook ? nLook : looks.nHero}}}, stringLists);
}

// The demo's hero, which a new single-player game offers in the character customisation.
void AddDemoHero(CParFileWriter& writer, int nGroup, uint32_t nWeapon, uint32_t nSounds, const SDemoLookIds& looks)
{
    const uint32_t nRemarks = AddHeroRemarkSet(writer, nGroup);
    // The hero moves as its player steers it and shows its talk, its faces and the fighters' combat animations.
    const auto nAnimations = static_cast<int32_t>(AddTalkingAnimationTable(writer, nGroup, "HeroAnimations", {}));
    AddDemoHeroTemplate(writer, nGroup, "Hero", HERO_KIND_CAMPAIGN, nWeapon, nSounds, nRemarks, nAnimations, looks);
}

} // namespace

// The same hero as a fighter of the online service (the first race, no price), and as a swordswoman (the
// second): the creation of a network character offers them. They come last in their group, so the
// templates before them keep their ids.
void AddDemoNetworkHero(CParFileWriter& writer, int nGroup, uint32_t nSounds, const SDemoLookIds& looks)
{
    const auto nLongsword = static_cast<uint32_t>(EarlierTemplateId(writer, nGroup, "Longsword"));
    const auto nRemarks = static_cast<uint32_t>(EarlierTemplateId(writer, nGroup, "HeroRemarks"));
    const int32_t nAnimations = EarlierTemplateId(writer, nGroup, "HeroAnimations");
    AddDemoHeroTemplate(writer, nGroup, "Fighter", HERO_KIND_NETWORK_PVP | 1, nLongsword, nSounds, nRemarks,
                        nAnimations, looks);
    // The second race, a woman, fights the same way in the same figure, with looks of her own.
    AddDemoHeroTemplate(writer, nGroup, "Swordswoman", HERO_KIND_NETWORK_PVP | 2, nLongsword, nSounds, nRemarks,
                        nAnimations, looks, {}, looks.nHeroine);
}

void AddDemoRolePlayingHero(CParFileWriter& writer, int nGroup, uint32_t nSounds, const SDemoLookIds& looks)
{
    AddDemoHeroTemplate(writer, nGroup, "Wanderer", HERO_KIND_NETWORK_RPG | 1,
                        static_cast<uint32_t>(EarlierTemplateId(writer, nGroup, "Longsword")), nSounds,
                        static_cast<uint32_t>(EarlierTemplateId(writer, nGroup, "HeroRemarks")),
                        EarlierTemplateId(writer, nGroup, "HeroAnimations"), looks, {"SwordArtefact#SparkBolt", "HealingPotion"});
}

void AddDemoRaiders(CParFileWriter& writer, int nGroup, int nLookGroup, uint32_t nSounds, const SDemoLookIds& looks,
                    int32_t nCombatAnimations)
{
    // A red body and bare hair: a raider is told from the blue and grey knights at a glance.
    SDemoLookIds raiderLooks = looks;
    raiderLooks.nSoldier = AddLookTemplate(writer, nLookGroup, "RaiderLook", {"Character\\Hair.vdf"}, "hs_texture_default.dds",
                                           0xFFC02018u, "Character\\Raider.vdf");
    // A light axe: a raider's blow costs the hero a few of its hit points, so a new player survives a
    // raider's first blows while learning to strike back, and falls to both if he stands still.
    const uint32_t nAxe = AddObjectTemplate(
        writer, nGroup, "RaiderAxe", CLASS_ID_WEAPON, "Axe.vdf",
        {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
         {PARAMS_WORD_WEAPON_MISSILE, EarlierTemplateId(writer, nGroup, "Strike")}, {PARAMS_WORD_WEAPON_REACH, 90},
         {PARAMS_WORD_WEAPON_DAMAGE, 2}, {PARAMS_WORD_WEAPON_FLAGS, static_cast<int32_t>(WEAPON_FLAG_TRAIL)}},
        {{ITEM_WORD_EQUIPMENT_SIZE, {2, 3}}});
    AddDuellist(writer, nGroup, "Raider", nAxe, nSounds, raiderLooks, nCombatAnimations, 16);
    // What a fallen raider leaves for whoever opens its body: a healing potion and a pouch of gold.
    const int32_t nRaider = EarlierTemplateId(writer, nGroup, "Raider");
    CParTemplateBuilder(&writer.Groups()[nGroup].m_arrTemplates[static_cast<int>(nRaider & 0xFFFF)])
        .IntArray({EarlierTemplateId(writer, nGroup, "HealingPotion"), EarlierTemplateId(writer, nGroup, "GoldPouch")});
}

void AddDemoCombatTemplates(CParFileWriter& writer, int nGroup, int nDroppedGroup, const SDemoSoundIds& sounds,
                            const SDemoLookIds& looks, int32_t nCombatAnimations)
{
    // What a piece becomes when the hero drops it: the piece itself lying on the ground.
    const auto dropped = [&](const char* szName, const char* szModel) {
        return static_cast<int32_t>(AddObjectTemplate(writer, nDroppedGroup, szName, CLASS_ID_EQUIPMENT_ARTEFACT,
                                                      szModel, {{PARAMS_WORD_MAX_HIT_POINTS, 10}}));
    };
    const int32_t nLongswordLying = dropped("LongswordArtefact", "Longsword.vdf");
    const int32_t nAxeLying = dropped("AxeArtefact", "Axe.vdf");
    const int32_t nShieldLying = dropped("ShieldArtefact", "Shield.vdf");
    const int32_t nBowLying = dropped("BowArtefact", "Bow.vdf");
    const int32_t nArrowsLying = dropped("ArrowsArtefact", "Quiver.vdf");
    const auto nStrike = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "Strike", CLASS_ID_MISSILE, "Strike.vdf", {}));
    const auto nShot = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "ArrowShot", CLASS_ID_MISSILE, "Arrow.vdf",
                                                              {{PARAMS_WORD_SOUND_PACK, static_cast<int32_t>(sounds.nMissile)},
                                                               {MISSILE_WORD_LAUNCH_MODE, 1},
                                                               {MISSILE_WORD_SPEED, 40},
                                                               {PARAMS_WORD_MISSILE_AMMO_KIND, 1}}));
    const uint32_t nLongsword =
        AddObjectTemplate(writer, nGroup, "Longsword", CLASS_ID_WEAPON, "Longsword.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nLongswordLying},
                           {PARAMS_WORD_WEAPON_MISSILE, nStrike}, {PARAMS_WORD_WEAPON_REACH, 110},
                           {PARAMS_WORD_WEAPON_DAMAGE, 18}, {ITEM_WORD_BACK_SLOTS, 1},
                           {ITEM_WORD_EQUIPMENT_WEIGHT, 4}, {DEMO_EQUIPMENT_WORD_VALUE, 40},
                           {PARAMS_WORD_WEAPON_FLAGS, static_cast<int32_t>(WEAPON_FLAG_TRAIL)}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 4}}});
    const uint32_t nAxe = AddObjectTemplate(writer, nGroup, "Axe", CLASS_ID_WEAPON, "Axe.vdf",
                                            {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                                             {PARAMS_WORD_EQUIPMENT_ARTEFACT, nAxeLying},
                                             {PARAMS_WORD_WEAPON_MISSILE, nStrike}, {PARAMS_WORD_WEAPON_REACH, 90},
                                             {PARAMS_WORD_WEAPON_DAMAGE, 31}, {ITEM_WORD_BACK_SLOTS, 2},
                                             {ITEM_WORD_EQUIPMENT_WEIGHT, 6}, {DEMO_EQUIPMENT_WORD_VALUE, 55},
                                             {EQUIPMENT_WORD_REQUIREMENTS, 10},
                                             {PARAMS_WORD_WEAPON_FLAGS, static_cast<int32_t>(WEAPON_FLAG_TRAIL)}},
                                            {{ITEM_WORD_EQUIPMENT_SIZE, {2, 3}}});
    AddObjectTemplate(writer, nGroup, "Shield", CLASS_ID_EQUIPMENT, "Shield.vdf",
                      {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x2}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                       {PARAMS_WORD_EQUIPMENT_ARTEFACT, nShieldLying}, {DEMO_EQUIPMENT_WORD_ARMOUR, 6},
                       {ITEM_WORD_EQUIPMENT_WEIGHT, 5}, {DEMO_EQUIPMENT_WORD_VALUE, 30}},
                      {{ITEM_WORD_EQUIPMENT_SIZE, {2, 2}}});
    AddObjectTemplate(writer, nGroup, "Bow", CLASS_ID_WEAPON, "Bow.vdf",
                      {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                       {PARAMS_WORD_EQUIPMENT_ARTEFACT, nBowLying}, {PARAMS_WORD_WEAPON_AMMO_BITS, 1}, {PARAMS_WORD_WEAPON_MIN_SHOT, 200},
                       {PARAMS_WORD_WEAPON_MAX_SHOT, 3000}, {PARAMS_WORD_WEAPON_DAMAGE, 12},
                       {ITEM_WORD_EQUIPMENT_WEIGHT, 3}, {DEMO_EQUIPMENT_WORD_VALUE, 35}},
                      {{ITEM_WORD_EQUIPMENT_SIZE, {1, 4}}});
    AddObjectTemplate(writer, nGroup, "Arrows", CLASS_ID_EQUIPMENT, "Quiver.vdf",
                      {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x80}, {PARAMS_WORD_WEAPON_MISSILE, nShot},
                       {PARAMS_WORD_EQUIPMENT_ARTEFACT, nArrowsLying}, {ITEM_WORD_EQUIPMENT_WEIGHT, 1},
                       {DEMO_EQUIPMENT_WORD_VALUE, 5}},
                      {{ITEM_WORD_EQUIPMENT_SIZE, {1, 3}}});
    // An archer's bow fires arrows of its own, with no quiver to keep filled; a war bow: an arrow that
    // strikes an archer of the duel fells him.
    const uint32_t nLongbow =
        AddObjectTemplate(writer, nGroup, "Longbow", CLASS_ID_WEAPON, "Bow.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, nBowLying},
                           {PARAMS_WORD_WEAPON_MISSILE, nShot}, {PARAMS_WORD_WEAPON_MIN_SHOT, 200},
                           {PARAMS_WORD_WEAPON_MAX_SHOT, 3000}, {PARAMS_WORD_WEAPON_DAMAGE, 29},
                           {ITEM_WORD_EQUIPMENT_WEIGHT, 3}, {DEMO_EQUIPMENT_WORD_VALUE, 45}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 4}}});
    AddDuellist(writer, nGroup, "Swordsman", nLongsword, sounds.nUnit, looks, nCombatAnimations);
    AddDuellist(writer, nGroup, "Axeman", nAxe, sounds.nUnit, looks, nCombatAnimations);
    AddDuellist(writer, nGroup, "Archer", nLongbow, sounds.nUnit, looks, nCombatAnimations);
    AddDemoHero(writer, nGroup, nLongsword, sounds.nUnit, looks);
}

void AddDemoPassiveTemplates(CParFileWriter& writer, int nGroup)
{
    // Doors are numbered objects of their own group, so that a marker of the name "Door" finds one.
    const auto nDoor = static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
    AddObjectTemplate(writer, nGroup, "Door", CLASS_ID_GATE, "Door.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}, {PARAMS_WORD_GROUP, nDoor},
                       {GATE_WORD_AUTO_CLOSE, 90}},
                      {{PASSIVE_WORD_STATE_FRAMES, {0, 0, 8, 4}}});
    AddObjectTemplate(writer, nGroup, "SpikeTrap", CLASS_ID_TRAP, "Trap.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PASSIVE_WORD_FLAGS, PASSIVE_TOUCHABLE},
                       {TRAP_PARAMS_WORD_BLOCK + TRAP_WORD_HOLD, 20}},
                      {{TRAP_PARAMS_WORD_FRAMES, {0, 1, 4}}});
    // The gateway sparks where a traveller leaves and where it arrives.
    const int32_t nSpark = EarlierTemplateId(writer, nGroup, "Spark");
    AddObjectTemplate(writer, nGroup, "Gateway", CLASS_ID_TELEPORT, "Teleport.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}, {PASSIVE_WORD_FLAGS, PASSIVE_TOUCHABLE},
                       {TELEPORT_WORD_DEPARTURE_EFFECT, nSpark}, {TELEPORT_WORD_POINT_ARRIVAL_EFFECT, nSpark}});
    AddObjectTemplate(writer, nGroup, "Lamp", CLASS_ID_PASSIVE, "Lamp.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 40}, {PASSIVE_WORD_NIGHT_LIGHT, 100}});
    AddObjectTemplate(writer, nGroup, "LootChest", CLASS_ID_CONTAINER, "Chest.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 50}, {PASSIVE_WORD_FLAGS, PASSIVE_TOUCHABLE}},
                      {{PASSIVE_WORD_STATE_FRAMES, {0, 0, 6}}});
    AddObjectTemplate(writer, nGroup, "House", CLASS_ID_HOUSE, "House.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}});
}

uint32_t AddSpellCardTemplate(CParFileWriter& writer, int nGroup, const char* szName, const SSpellCardWords& spell)
{
    const uint32_t nId =
        AddObjectTemplate(writer, nGroup, szName, CLASS_ID_MAGIC_CARD, spell.szModel,
                          {{PARAMS_WORD_SPELL_KIND, spell.nKind}, {PARAMS_WORD_SPELL_TARGET_MODE, spell.nTargetMode},
                           {PARAMS_WORD_SPELL_SCHOOL, spell.nSchool}, {PARAMS_WORD_SPELL_HIT_DELAY, spell.nHitDelay},
                           {PARAMS_WORD_SPELL_CAST_ANIMATION, spell.nCastAnimation}},
                          // A card takes one square where a grid holds it (a common pack, a trade offer).
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 1}}});
    CParTemplateBuilder block(&writer.Groups()[nGroup].m_arrTemplates[static_cast<int>(nId & 0xFFFF)]);
    for (const std::vector<int32_t>& list : spell.aLists)
        block.IntArray(list);
    block.String(spell.szSummon);
    if (!spell.place.empty()) {
        for (int nWord = PARAMS_WORD_SPELL_SUMMON + 1; nWord < PARAMS_WORD_SPELL_CARD_PLACE; ++nWord)
            block.Int(0);
        block.IntArray(spell.place);
    }
    return nId;
}

int32_t EarlierTemplateId(CParFileWriter& writer, int nGroup, const char* szName)
{
    const CArray<CUpdateInfo>& arrTemplates = writer.Groups()[nGroup].m_arrTemplates;
    for (int i = 0; i < arrTemplates.GetSize(); ++i) {
        if (arrTemplates[i].GetName().CompareNoCase(szName) == 0)
            return static_cast<int32_t>(writer.TemplateId(nGroup, i));
    }
    return 0;
}

void AddDemoMagicTemplates(CParFileWriter& writer, int nGroup, int32_t nCombatAnimations)
{
    SSpellCardWords bolt;
    bolt.nTargetMode = SPELL_TARGETED;
    bolt.aLists[SPELL_LIST_CAST_VISUALS] = {EarlierTemplateId(writer, nGroup, "Spark")};
    bolt.aLists[SPELL_LIST_MISSILES] = {EarlierTemplateId(writer, nGroup, "MagicBolt")};
    bolt.place = {0, 0};
    AddSpellCardTemplate(writer, nGroup, "SparkBolt", bolt);
    // The demo's caster: a knight's shape that may cast again once a cast animation has ended.
    AddObjectTemplate(writer, nGroup, "Mage", CLASS_ID_UNIT, DEMO_MAGE_MODEL,
                      {{PARAMS_WORD_MAX_HIT_POINTS, 80}, {PARAMS_WORD_UNIT_TURN_RATE, 16},
                       {UNIT_WORD_ANIMATION_PARAMS, nCombatAnimations}});
    SSpellCardWords summon;
    summon.nKind = SPELL_SUMMON;
    summon.nCastAnimation = 2;
    summon.szSummon = "Knight";
    // The summoning card is a glow: it has no picture of its own, and its picture is its effect's texture.
    summon.szModel = "SummonGlow.prt";
    summon.place = {1, 0};
    AddSpellCardTemplate(writer, nGroup, "SummonKnight", summon);
}

namespace {

// An item template's default block from its word 30: weight, width, height, stack limit, value.
constexpr int ITEM_WORD_VALUE = ITEM_WORD_WEIGHT + 4;
// Special artefacts: the kind (0 gold) and the gold amount; formulas: five ingredients and their counts.
constexpr int SPECIAL_WORD_KIND = ITEM_WORD_WEIGHT + 9;
constexpr int SPECIAL_WORD_GOLD_AMOUNT = ITEM_WORD_WEIGHT + 10;
// A potion's block is its template's default block: word 11 of it is the hit points it restores.
constexpr int POTION_WORD_HIT_POINTS = ITEM_WORD_DEFAULT_BLOCK + 11;
constexpr int FORMULA_WORD_INGREDIENTS = 39;
constexpr int FORMULA_WORD_COUNTS = 44;

} // namespace

void AddDemoTradeTemplates(CParFileWriter& writer, int nGroup, int32_t nCombatAnimations)
{
    const auto nPotion = static_cast<int32_t>(
        AddObjectTemplate(writer, nGroup, "HealingPotion", CLASS_ID_POTION_ARTEFACT, "Potion.vdf",
                          {{ITEM_WORD_WEIGHT, 1}, {ITEM_WORD_EXTENTS, 1}, {ITEM_WORD_EXTENTS + 1, 1},
                           {ITEM_WORD_EXTENTS + 2, 5}, {ITEM_WORD_VALUE, 12}, {POTION_WORD_HIT_POINTS, 25}}));
    // The body of a duellist or an archer holds a healing potion as loot: its loot list follows its last word.
    static_assert(UNIT_WORD_LOOT_ITEMS == UNIT_WORD_MODEL_RECORD + 1, "the loot list follows a duellist's last word");
    for (const char* szFighter : {"Swordsman", "Axeman", "Archer"}) {
        const int32_t nFighter = EarlierTemplateId(writer, nGroup, szFighter);
        CParTemplateBuilder(&writer.Groups()[nGroup].m_arrTemplates[static_cast<int>(nFighter & 0xFFFF)]).IntArray({nPotion});
    }
    const auto nMandrake = static_cast<int32_t>(
        AddObjectTemplate(writer, nGroup, "Mandrake", CLASS_ID_CUSTOM_ARTEFACT, "Herb.vdf",
                          {{ITEM_WORD_WEIGHT, 1}, {ITEM_WORD_EXTENTS, 1}, {ITEM_WORD_EXTENTS + 1, 1},
                           {ITEM_WORD_EXTENTS + 2, 10}, {ITEM_WORD_VALUE, 4}}));
    AddObjectTemplate(writer, nGroup, "GoldPouch", CLASS_ID_SPECIAL_ARTEFACT, "Coin.vdf",
                      {{ITEM_WORD_EXTENTS, 1}, {ITEM_WORD_EXTENTS + 1, 1}, {ITEM_WORD_EXTENTS + 2, 1},
                       {SPECIAL_WORD_KIND, 0}, {SPECIAL_WORD_GOLD_AMOUNT, 25}});
    AddObjectTemplate(writer, nGroup, "MandrakeBrew", CLASS_ID_ALCHEMY_FORMULA_ARTEFACT, "Scroll.vdf",
                      {{ITEM_WORD_EXTENTS, 1}, {ITEM_WORD_EXTENTS + 1, 1}, {ITEM_WORD_EXTENTS + 2, 1},
                       {ITEM_WORD_VALUE, 30}, {FORMULA_WORD_INGREDIENTS, nMandrake}, {FORMULA_WORD_COUNTS, 2}});
    AddObjectTemplate(writer, nGroup, "Trader", CLASS_ID_SHOP_UNIT, DEMO_TRADER_MODEL,
                      {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {PARAMS_WORD_UNIT_TURN_RATE, 16},
                       {UNIT_WORD_ANIMATION_PARAMS, nCombatAnimations}});
}
