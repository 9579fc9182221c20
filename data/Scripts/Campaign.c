/* The demo campaign: a unit written in C, built into Scripts\Campaign.zco by the zco tool. It makes the
   world of two adjoining levels, sets up the day cycle and the wind when the game starts, loads the rules
   script, puts two knights on the west level's patrol markers and orders them to walk between them,
   lets an archer shoot an arrow at a target dummy every second until it falls,
   stages a duel of a swordsman and an axeman and one of two archers (the hero loots the fallen), walks the player's hero (made by the game from the
   account's character) toward the duel, sets a row of passive objects that a walker passes, lets a
   mage throw a spell at a second dummy and summon a knight, wave and revive the fallen duellist, lets a
   rider get onto a horse, ride east, steer back west and get off, lets the hero buy from a trader, empty a chest,
   brew a potion from a formula found there and sell back (and be thanked with gold), surveys the archer's
   range through the unit natives (coins become herbs, distances, kinds, parties, properties), opens a
   house's door for a visitor after a second, camps two raiders that set on a hero who comes near,
   counts seconds in an attribute with a timer, turns rain and snow in turn, plays the opening film
   with its subtitles, gives the hero a quest to reach the duel ground, tells the player when the hero
   falls and then offers the saved games (or the end of the game), and reports what it sees through the
   script text output ("-ZarnoCdbg"). */
#include "ScriptApi.h"

/* The units the later ticks act on live in the instance data and go through saved games as references,
   so that after a load they name the loaded units. */
struct Data {
    int state;
    int flags;
    int ticks;
    GameObject rider, mage, duellists[2], walker, archers[2];
    GameObject raiders[2];
    GameObject dummy;
};
const int zc_instance_size = sizeof(struct Data);

static ScriptObject Self(void)
{
    return (ScriptObject)rootobject_GetCampaignScriptObject();
}

static void Report(const char* szWhat, int nValue)
{
    rootobject_Print(szWhat);
    rootobject_PrintInt(nValue);
    rootobject_Print("\n");
}

int ZC_STDCALL zc_command_0(struct Data* self)
{
    self->ticks = 0;
    return 0;
}

/* Saved games: the instance's data, written and read back in one order. */
int ZC_STDCALL zc_command_2(struct Data* self)
{
    rootobject_SerializeInt(&self->state);
    rootobject_SerializeInt(&self->flags);
    rootobject_SerializeInt(&self->ticks);
    GameObject_SerializeReference(&self->rider);
    GameObject_SerializeReference(&self->mage);
    GameObject_SerializeReference(&self->duellists[0]);
    GameObject_SerializeReference(&self->duellists[1]);
    GameObject_SerializeReference(&self->walker);
    GameObject_SerializeReference(&self->archers[0]);
    GameObject_SerializeReference(&self->archers[1]);
    GameObject_SerializeReference(&self->raiders[0]);
    GameObject_SerializeReference(&self->raiders[1]);
    GameObject_SerializeReference(&self->dummy);
    return 0;
}

/* The minutes a day lasts in a game a player started from the menus. */
#define PLAYER_DAY_MINUTES 20
/* The game was started from the menus: a player, not the script, plays the hero. */
#define FLAG_PLAYERS_GAME 2

/* The game starts: the two levels, the day, morning, a light wind from the east, and two timers (every
   second, every three seconds). A game started from the menus names its difficulty and gets a day a
   player can play in; the scripted demo names none and keeps a one-minute day, so that its short run
   sees the morning move on. */
int ZC_STDCALL zc_command_22(struct Data* self, int nValue, const char* szName)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    const int bPlayersGame = szName && szName[0];
    (void)nValue;
    if (bPlayersGame)
        self->flags |= FLAG_PLAYERS_GAME;
    CampaignScriptObject_LoadLevel(campaign, "Levels\\West.lnd", "Scripts\\Levels\\West.zco", 0);
    CampaignScriptObject_LoadLevel(campaign, "Levels\\East.lnd", "Scripts\\Levels\\West.zco", 1);
    CampaignScriptObject_LoadRulesScript(campaign, "Scripts\\RPGCompute\\RPGCompute.zco");
    CampaignScriptObject_SetDayCycle(campaign, bPlayersGame ? PLAYER_DAY_MINUTES : 1, 64, 192);
    CampaignScriptObject_SetTimeOfDay(campaign, 64);
    CampaignScriptObject_SetWind(campaign, 30, 64);
    ScriptObject_SetTimer(Self(), 0, 30);
    ScriptObject_SetTimer(Self(), 1, 90);
    rootobject_Print("Campaign: started\n");
    return 0;
}

/* A knight at patrol marker `from`, ordered to walk to the other markers in turn, `legs` times. */
static void Patrol(WorldScriptObject west, int from, int legs)
{
    int x = 0, y = 0, leg;
    GameObject knight;
    WorldScriptObject_N940(west, "Patrol", from, &x, &y);
    knight = WorldScriptObject_N918(west, "Knight", x, y, 0, 0);
    if (!knight)
        return;
    GameObject_Order167(knight);
    for (leg = 1; leg <= legs; ++leg) {
        WorldScriptObject_N940(west, "Patrol", (from + leg) % 3, &x, &y);
        GameObject_Order6(knight, x, y, 0);
    }
    Report("Campaign: knight on patrol from marker ", from);
}

/* The archer's range on the west level: the archer stands west of a target dummy and looks east. */
#define ARCHER_X 500
#define DUMMY_X 1000
#define RANGE_Y 800
#define GROUND_Z 4096
#define EAST 64
#define WEST 192
#define SURVEY_Y 1500

/* Two units draw their weapons and attack each other; 0 when either is missing. */
static int Fight(GameObject a, GameObject b)
{
    if (!a || !b)
        return 0;
    GameObject_N1169(a, 1);
    GameObject_N1169(b, 1);
    GameObject_N1196(a, b, 0);
    GameObject_N1196(b, a, 0);
    return 1;
}

/* A swordsman and an axeman face each other, draw their weapons and attack each other, on ground south of
   where the hero's march ends: the camera that follows the hero from behind then looks past the duel's
   winner and fallen, not through them. */
static void Duel(struct Data* self, WorldScriptObject west)
{
    GameObject* duellists = self->duellists;
    duellists[0] = WorldScriptObject_N918(west, "Swordsman", 700, 480, 0, 64);
    duellists[1] = WorldScriptObject_N918(west, "Axeman", 850, 480, 0, 192);
    /* Each duellist carries the loot its template lists, for whoever finds its body. */
    Report("Campaign: duellists' loot ", GameObject_FillAllLoot(duellists[0]) + GameObject_FillAllLoot(duellists[1]));
    if (Fight(duellists[0], duellists[1]))
        rootobject_Print("Campaign: duel staged\n");
}

/* Two archers on the south-west meadow face each other, draw their bows and shoot at each other. */
#define ARCHERY_Y 1850
static void Archery(struct Data* self, WorldScriptObject west)
{
    GameObject* archers = self->archers;
    archers[0] = WorldScriptObject_N918(west, "Archer", 150, ARCHERY_Y, 0, EAST);
    archers[1] = WorldScriptObject_N918(west, "Archer", 900, ARCHERY_Y, 0, 192);
    if (!Fight(archers[0], archers[1]))
        return;
    rootobject_Print("Campaign: archery duel staged\n");
    /* Each archer carries the loot its template lists, for whoever finds its body. */
    Report("Campaign: archers' loot ", GameObject_FillAllLoot(archers[0]) + GameObject_FillAllLoot(archers[1]));
}

/* The hero opens the bodies of the fighters that fell, is handed their loot and takes it all. */
static void Loot(struct Data* self)
{
    GameObject player = CampaignScriptObject_GetPlayerHero(rootobject_GetCampaignScriptObject(), 0);
    GameObject fighters[4];
    int i;
    if (!player)
        return;
    fighters[0] = self->duellists[0];
    fighters[1] = self->duellists[1];
    fighters[2] = self->archers[0];
    fighters[3] = self->archers[1];
    for (i = 0; i < 4; ++i) {
        if (!fighters[i] || GameObject_N1373(fighters[i]) || !Hero_OpenStorage((Hero)player, fighters[i], 0))
            continue;
        Hero_TakeAllFromObject((Hero)player, fighters[i]);
        rootobject_Print("Campaign: the hero loots a fallen fighter\n");
    }
}

/* The raiders on the east edge of the west level, one south-east and one east of the trader: each waits
   with its loot and sets on a player's hero that comes within its sight (the trader, his chest and the
   other raider lie out of it, so a hero meets them one at a time unless he draws both); the nearest such
   hero is its prey. They strike, show their hits, fall and can be looted like every fighter. */
#define RAIDER_COUNT 2
/* They come once the hero's march is over, so the march and the first scenes play as before. */
#define RAIDERS_TICK 200
#define RAID_SIGHT 400
static const int RAIDER_X[RAIDER_COUNT] = {1850, 1950};
static const int RAIDER_Y[RAIDER_COUNT] = {500, 1000};

static void RaiderCamp(struct Data* self, WorldScriptObject west)
{
    int i;
    for (i = 0; i < RAIDER_COUNT; ++i) {
        self->raiders[i] = WorldScriptObject_N918(west, "Raider", RAIDER_X[i], RAIDER_Y[i], 0, WEST);
        if (self->raiders[i])
            GameObject_FillAllLoot(self->raiders[i]);
    }
    rootobject_Print("Campaign: the raiders camp\n");
}

static GameObject Prey(GameObject raider)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    GameObject prey = 0, hero;
    int nearest = RAID_SIGHT, i, distance;
    for (i = 0; i < 8; ++i) {
        hero = CampaignScriptObject_GetPlayerHero(campaign, i);
        if (!hero || !GameObject_N1373(hero))
            continue;
        distance = GameObject_N1382(raider, hero);
        if (distance < nearest) {
            nearest = distance;
            prey = hero;
        }
    }
    return prey;
}

/* A raider that is not fighting yet draws its weapon and attacks its prey. */
static void Hunt(struct Data* self)
{
    GameObject raider, prey;
    int i;
    for (i = 0; i < RAIDER_COUNT; ++i) {
        raider = self->raiders[i];
        if (!raider || !GameObject_N1373(raider) || GameObject_N1192(raider))
            continue;
        prey = Prey(raider);
        if (!prey)
            continue;
        GameObject_N1169(raider, 1);
        GameObject_N1196(raider, prey, 0);
    }
}

/* A network game starts without the heroes of the players: every copy makes each player's hero, from the
   character that player brought, in a row from the start marker of the west level. */
#define START_X 1024
#define START_Y 1024
#define START_Z 4096
#define START_DIR 64
static void NetworkHeroes(WorldScriptObject west)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    int i;
    if (!CampaignScriptObject_IsNetworkHost(campaign) && !CampaignScriptObject_IsNetworkClient(campaign))
        return;
    for (i = 0; i < 8; ++i) {
        if (!CampaignScriptObject_GetPlayerHero(campaign, i))
            WorldScriptObject_N916(west, i, START_X, START_Y + 128 * i, START_Z, START_DIR);
    }
}

/* The player's hero walks from the start marker past the duel's ground. */
/* The hero's quest: reach the duel ground. It goes into a folder of the quest log, marked on the quests map
   and the round map where the hero is sent, in the west level. */
/* The march's places, marked on the quests map (its "Places") and the round map with sign 2. */
#define PLACE_SIGN 2
#define PLACE_COUNT 3
/* Unit data holds no addresses, so the names come from code. */
static const char* PlaceName(int place)
{
    return place == 0 ? "translateDemoPlaceStart" : place == 1 ? "translateDemoPlaceTrader" : "translateDemoPlaceRaiders";
}
/* World units about each place that the map shows from the start. */
#define PLACE_KNOWN_RADIUS 1280
static const int PLACE_X[PLACE_COUNT] = {1024, 1300, 1900};
static const int PLACE_Y[PLACE_COUNT] = {1024, 1000, 750};

static void GiveQuest(WorldScriptObject west)
{
    Player player = ScriptObject_GetPlayer(Self(), 0);
    int i;
    Player_N1000(player, 1, "translateDemoQuests");
    Player_N998(player, 1, 10, "translateDemoQuestDuel", "translateDemoQuestDuelText", "translateDemoQuestDuelMark",
                1, 1, west, 950, 650, 1);
    /* The hero knows the land about the march's places: the map shows it before he walks there. */
    for (i = 0; i < PLACE_COUNT; ++i) {
        Player_N977(player, i + 1, PlaceName(i), PLACE_SIGN, PLACE_SIGN, west, PLACE_X[i], PLACE_Y[i]);
        Player_N1028(player, west, PLACE_X[i], PLACE_Y[i], PLACE_KNOWN_RADIUS);
    }
}

static void HeroMarch(void)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    GameObject hero = CampaignScriptObject_GetPlayerHero(campaign, 0);
    /* The other copies of a network game do not follow a walking hero yet: there the heroes stay. */
    if (!hero || CampaignScriptObject_IsNetworkHost(campaign) || CampaignScriptObject_IsNetworkClient(campaign))
        return;
    GameObject_Order6(hero, 1100, 800, 0);
    GameObject_Order6(hero, 950, 650, 0);
    rootobject_Print("Campaign: the hero marches\n");
}

/* The trader east of the hero's start: three potions and a spell card in stock, and a chest beside it with a pouch of gold,
   three mandrakes and the formula of a mandrake brew. The hero buys a potion (its entry 1), takes
   everything from the chest (the mandrakes become entry 2, the formula entry 5), learns the formula (its
   first, id 1), fills the pot from it, brews a potion and takes it out, sells the last mandrake, and picks
   up a potion lying beside it. */
/* The party of the hero and the folk of the march who are no foes of his. */
#define PEACE_PARTY 2

static void Trade(struct Data* self, WorldScriptObject west)
{
    GameObject player = CampaignScriptObject_GetPlayerHero(rootobject_GetCampaignScriptObject(), 0);
    Hero hero = (Hero)player;
    GameObject trader = WorldScriptObject_N918(west, "Trader", 1300, 1000, 0, 192);
    GameObject chest = WorldScriptObject_N918(west, "Chest", 1250, 1100, 0, 0);
    GameObject potion;
    int i;
    if (!player || !trader || !chest)
        return;
    /* The trader and the hero keep the peace: one party makes them friends, so that a blow, shot or spell
       the player aims at the trader is refused and the cursor marks him as no foe. */
    GameObject_N1285(trader, PEACE_PARTY, 1);
    GameObject_N1285(player, PEACE_PARTY, 1);
    for (i = 0; i < 3; ++i)
        GameObject_AddStockItem(trader, "HealingPotion");
    GameObject_AddStockItem(trader, "SparkBolt");
    GameObject_AddContainerItem(chest, "GoldPouch");
    for (i = 0; i < 3; ++i)
        GameObject_AddContainerItem(chest, "Mandrake");
    GameObject_AddContainerItem(chest, "MandrakeBrew");
    Hero_OpenStorage(hero, trader, 0);
    Hero_TakeItemFromObject(hero, trader, 1, -1, 0, 0, 0);
    Hero_TakeAllFromObject(hero, chest);
    Hero_UseEntry(hero, 5, -1, 0, 0, 0);
    Hero_FillPotFromFormula(hero, 1);
    Hero_CookPotion(hero);
    Hero_ReturnPotItem(hero, 5, -1, -1, 0);
    Hero_StoreInObject(hero, trader, 0, 2, 0, 0, 0);
    /* A potion lies beside the hero: it picks it up onto the bought one. */
    potion = WorldScriptObject_N918(west, "HealingPotion", GameObject_N1390(player) + 100, GameObject_N1389(player), 0, 0);
    if (potion && Hero_CanPickUp(hero, potion) && Hero_IsInPickUpReach(hero, potion)) {
        Hero_PickUp(hero, potion);
        rootobject_Print("Campaign: the hero picks up a potion\n");
    }
    /* The hero's own spells: a bolt and a summon in its first two magic slots, cast from the magic page. */
    GameObject_N1511(player, "SparkBolt", 0);
    GameObject_N1511(player, "SummonKnight", 1);
    /* The trader's thanks: fifty gold, a deal counted, a note of the trade. */
    GameObject_N1420(player, GameObject_N1421(player) + 50);
    GameObject_N1413(player, 0, 1);
    GameObject_N1495(player, "Trades", 1);
    /* A player's hero finds gear of his own choosing among the goods: an axe that strikes harder than his
       longsword but reaches less far, and a shield. The scripted demo's hero keeps to his longsword. */
    if (self->flags & FLAG_PLAYERS_GAME) {
        GameObject_AddStockItem(trader, "Axe");
        GameObject_AddStockItem(trader, "Shield");
    }
    rootobject_Print("Campaign: the hero trades and brews\n");
}

/* The passive objects' row on the west level: a walker passes a chest (it opens it), an armed trap
   (it springs and holds the walker, which is sent on again later), a door the campaign opens and a
   gateway that carries it to the east level. */
#define ROW_Y 250
#define GATE_SIGN 3
static void PassiveRow(struct Data* self, WorldScriptObject west, WorldScriptObject east)
{
    GameObject door = WorldScriptObject_N918(west, "Door", 1650, ROW_Y, 0, 64);
    GameObject trap = WorldScriptObject_N918(west, "SpikeTrap", 1450, ROW_Y, 0, 0);
    GameObject gateway = WorldScriptObject_N918(west, "Gateway", 1800, ROW_Y, 0, 0);
    GameObject walker;
    WorldScriptObject_N918(west, "LootChest", 1300, ROW_Y, 0, 0);
    WorldScriptObject_N918(west, "Lamp", 1200, ROW_Y - 100, 0, 0);
    if (!door || !trap || !gateway)
        return;
    /* The gateway stands on the quests map's "Gates" with sign 3, at every zoom. */
    GameObject_N1481(gateway, GATE_SIGN, -1, 0, 0, "Eastmarch", -1, -1);
    GameObject_N1546(door, 1, 1);
    GameObject_N1551(trap);
    GameObject_N1484(gateway, east, 300, 1500, 0, 64);
    walker = WorldScriptObject_N918(west, "Knight", 1150, ROW_Y, 0, EAST);
    self->walker = walker;
    if (walker)
        GameObject_Order6(walker, 1800, ROW_Y, 0);
    rootobject_Print("Campaign: passive row set\n");
}

/* The house of two rooms on the west level: the campaign opens its door, which the level's "Door" marker
   names, and a visitor walks from the "Visitor" marker through it into the house. */
static void Visit(WorldScriptObject west)
{
    GameObject door = WorldScriptObject_N929(west, "Door", 1);
    GameObject visitor;
    int x = 0, y = 0;
    if (!door || !WorldScriptObject_N940(west, "Visitor", 0, &x, &y))
        return;
    GameObject_N1546(door, 1, 1);
    visitor = WorldScriptObject_N918(west, "Knight", x, y, 0, 128);
    if (visitor)
        GameObject_Order6(visitor, x, y - 390, 0);
    rootobject_Print("Campaign: a visitor walks into the house\n");
}

/* A mage with two spells in its slots throws a bolt at a second dummy east of it; once that cast is over
   it summons a knight (a cast ordered during another would cut the first one short). */
#define FLAG_SUMMONED 1
static void Conjure(struct Data* self, WorldScriptObject west)
{
    GameObject mage = WorldScriptObject_N918(west, "Mage", 150, 1100, 0, EAST);
    self->mage = mage;
    GameObject target = WorldScriptObject_N918(west, "Dummy", 450, 1100, 0, 192);
    if (!mage || !target)
        return;
    GameObject_N1511(mage, "SparkBolt", 0);
    GameObject_N1511(mage, "SummonKnight", 1);
    GameObject_N1154(mage, target, 0, 0, 0, EAST, 0);
    rootobject_Print("Campaign: the mage casts\n");
}

static void SummonAfterBolt(struct Data* self)
{
    if ((self->flags & FLAG_SUMMONED) || !self->mage || GameObject_N1153(self->mage))
        return;
    self->flags |= FLAG_SUMMONED;
    GameObject_N1155(self->mage, 1);
    Report("Campaign: the mage summons at tick ", self->ticks);
}

/* A look at the archer's range through the unit and world natives: three coins south of it become herbs,
   the herbs are searched for, and the archer measures the dummy, tells its kind, joins two parties and
   notes its post in a property. */
static void Survey(WorldScriptObject west, GameObject archer, GameObject dummy)
{
    int nValue = 0, i;
    if (!archer || !dummy)
        return;
    for (i = 0; i < 3; ++i)
        WorldScriptObject_N918(west, "Coin", ARCHER_X + 100 * i, SURVEY_Y, 0, 0);
    Report("Survey: coins turned to herbs ", WorldScriptObject_N895(west, ARCHER_X + 100, SURVEY_Y, 300, "Coin", "Herb"));
    if (WorldScriptObject_N899(west, ARCHER_X + 100, SURVEY_Y, 300, "Herb") > 0)
        Report("Survey: first herb at x ", GameObject_N1390(WorldScriptObject_N897(west, 0)));
    Report("Survey: herbs found ", WorldScriptObject_N898(west));
    WorldScriptObject_N896(west);
    Report("Survey: archer to dummy ", GameObject_N1382(archer, dummy));
    Report("Survey: direction to the dummy ", GameObject_N1379(archer, dummy));
    Report("Survey: the dummy faces the archer by ", GameObject_N1374(archer, dummy));
    Report("Survey: the dummy is a unit ", GameObject_N1365(dummy));
    rootobject_Print("Survey: the archer is a ");
    rootobject_Print(GameObject_N1371(archer));
    rootobject_Print("\n");
    GameObject_N1286(archer, 3);
    GameObject_N1285(archer, 1, 1);
    Report("Survey: the archer's parties ", IntArray_GetSize(GameObject_N1283(archer)));
    Report("Survey: the archer shares a party with the dummy ", GameObject_N2286(archer, dummy));
    GameObject_N1506(archer, "Post", 1);
    if (GameObject_N1499(archer, "Post", &nValue))
        Report("Survey: the archer's post ", nValue);
    Report("Survey: the level is wide ", GameObject_N1328(archer));
    Report("Survey: the archer stands near the border ", GameObject_N1323(archer, 600));
}

/* A rider beside a horse in the west level's south: it gets on. */
#define RIDE_Y 1450
static void Ride(struct Data* self, WorldScriptObject west)
{
    GameObject horse = WorldScriptObject_N918(west, "Horse", 550, RIDE_Y, 0, 192);
    self->rider = WorldScriptObject_N918(west, "Knight", 400, RIDE_Y, 0, EAST);
    if (!horse || !self->rider)
        return;
    GameObject_N1110(self->rider, horse);
    Report("Campaign: the rider mounts ", GameObject_N1109(self->rider));
}

/* Later ticks: the rider rides east (40), steers the horse back west (70), reins in (78) and gets off
   (90); the walker the trap held walks on (45); the mage waves twice (50); the hero loots the fallen
   fighters (85); the mage revives the fallen duellist (95); the rider and the mage are looked at again
   after the load (120). */
static void Later(struct Data* self, int tick)
{
    GameObject rider = self->rider, mage = self->mage, walker = self->walker;
    int i;
    SummonAfterBolt(self);
    if (tick == 40 && GameObject_N1156(rider)) {
        GameObject_Order6(rider, 950, RIDE_Y, 0);
        rootobject_Print("Campaign: the rider rides east\n");
    } else if (tick == 45 && walker) {
        GameObject_Order6(walker, 1800, ROW_Y, 0);
        Report("Campaign: the walker, let go by the trap, walks on from x ", GameObject_N1390(walker));
    } else if (tick == 50) {
        GameObject_N1097(mage, 0, 2, 0);
        Report("Campaign: the mage gestures ", GameObject_N1093(mage));
    } else if (tick == 70 && GameObject_N1156(rider)) {
        GameObject_N1318(rider, WEST);
        Report("Campaign: the rider turns the horse west at x ", GameObject_N1390(rider));
    } else if (tick == 78 && GameObject_N1156(rider)) {
        GameObject_N1316(rider);
        Report("Campaign: the rider reins in at x ", GameObject_N1390(rider));
    } else if (tick == 90 && GameObject_N1156(rider)) {
        GameObject_N1108(rider);
        Report("Campaign: the rider gets off ", GameObject_N1107(rider));
    } else if (tick == 85) {
        Loot(self);
    } else if (tick == 95) {
        for (i = 0; i < 2; ++i)
            GameObject_N1147(mage, self->duellists[i]);
        rootobject_Print("Campaign: the mage revives the fallen\n");
    } else if (tick == 120) {
        /* After the load at turn 100 the words name the loaded units. */
        Report("Campaign: after the load the rider lives ", GameObject_N1373(rider));
        Report("Campaign: after the load the mage stands at x ", GameObject_N1390(mage));
    }
}

/* Eight coarse levels of the same hills around the two levels, named as the west level's distant land
   (squares from its first square): they are drawn beyond the loaded ground, read in the background. */
static void DistantLand(WorldScriptObject west)
{
    WorldScriptObject_N948(west, "Distant\\Far0.lnd", -16, -16);
    WorldScriptObject_N948(west, "Distant\\Far1.lnd", 0, -16);
    WorldScriptObject_N948(west, "Distant\\Far2.lnd", 16, -16);
    WorldScriptObject_N948(west, "Distant\\Far3.lnd", -16, 0);
    WorldScriptObject_N948(west, "Distant\\Far4.lnd", 16, 0);
    WorldScriptObject_N948(west, "Distant\\Far5.lnd", 0, 8);
    WorldScriptObject_N948(west, "Distant\\Far6.lnd", -16, 16);
    WorldScriptObject_N948(west, "Distant\\Far7.lnd", 16, 16);
}

/* The first tick, once the levels and the player stand: two knights on patrol, an archer and a target dummy,
   a duel, and a mage. The opening film waits for the third tick: the world is not drawn while a film covers
   it, and the first frames stream the figures in. */
int ZC_STDCALL zc_state_0(struct Data* self)
{
    if (self->ticks++ == 0) {
        WorldScriptObject west = CampaignScriptObject_GetLevelScriptObject(rootobject_GetCampaignScriptObject(), 0);
        NetworkHeroes(west);
        DistantLand(west);
        Patrol(west, 0, 6);
        Patrol(west, 1, 6);
        GameObject archer = WorldScriptObject_N918(west, "Knight", ARCHER_X, RANGE_Y, 0, EAST);
        GameObject dummy = WorldScriptObject_N918(west, "Dummy", DUMMY_X, RANGE_Y, 0, 192);
        self->dummy = dummy;
        Duel(self, west);
        Archery(self, west);
        PassiveRow(self, west, CampaignScriptObject_GetLevelScriptObject(rootobject_GetCampaignScriptObject(), 1));
        Conjure(self, west);
        Survey(west, archer, dummy);
        Ride(self, west);
    } else if (self->ticks == 3) {
        Player_N1073(ScriptObject_GetPlayer(Self(), 0), "Videos\\Intro.avi", 0, 0);
        Trade(self, CampaignScriptObject_GetLevelScriptObject(rootobject_GetCampaignScriptObject(), 0));
        GiveQuest(CampaignScriptObject_GetLevelScriptObject(rootobject_GetCampaignScriptObject(), 0));
        HeroMarch();
    } else {
        Later(self, self->ticks);
        if (self->ticks == RAIDERS_TICK)
            RaiderCamp(self, CampaignScriptObject_GetLevelScriptObject(rootobject_GetCampaignScriptObject(), 0));
        Hunt(self);
    }
    return 0;
}

/* The archer looses an arrow at the dummy from its bow, a step ahead of it at chest height, while the
   dummy stands: an arrow that no dummy stops flies on across the march, into a hero on his way east. */
static void Shoot(struct Data* self)
{
    WorldScriptObject west;
    if (!self->dummy || !GameObject_N1373(self->dummy))
        return;
    west = CampaignScriptObject_GetLevelScriptObject(rootobject_GetCampaignScriptObject(), 0);
    if (WorldScriptObject_N918(west, "Arrow", ARCHER_X + 60, RANGE_Y, GROUND_Z + 100, EAST))
        rootobject_Print("Campaign: the archer shoots\n");
}

/* Every second: one more second in the attribute, and rain and snow in turn; after the first second the
   house's door opens for its visitor. */
int ZC_STDCALL zc_event_0(struct Data* self)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    int nSeconds = 0;
    ScriptObject_GetAttributeInt(Self(), "Seconds", &nSeconds);
    ++nSeconds;
    ScriptObject_SetAttributeInt(Self(), "Seconds", nSeconds);
    if (nSeconds % 2)
        CampaignScriptObject_SetRain(campaign, 40);
    else
        CampaignScriptObject_SetSnow(campaign, 20);
    Shoot(self);
    if (nSeconds == 1)
        Visit(CampaignScriptObject_GetLevelScriptObject(campaign, 0));
    Report("Campaign: seconds ", nSeconds);
    Report("Campaign: ticks run ", self->ticks);
    return 0;
}

int ZC_STDCALL zc_event_1(struct Data* self)
{
    (void)self;
    Report("Campaign: time of day ", CampaignScriptObject_GetTimeOfDay(rootobject_GetCampaignScriptObject()));
    return 0;
}

/* The hero's fall: the player reads that the hero has fallen at once, and once the fall has been seen
   the saved games are offered, with the end of the game beside them. Only a game of one player does so:
   in a network game the others play on. */
#define FALLEN_TIMER 2
#define FALLEN_DELAY 90
#define FALLEN_NOTICE_TICKS 150

static GameObject SinglePlayerHero(void)
{
    CampaignScriptObject campaign = rootobject_GetCampaignScriptObject();
    if (CampaignScriptObject_IsNetworkHost(campaign) || CampaignScriptObject_IsNetworkClient(campaign))
        return 0;
    return CampaignScriptObject_GetPlayerHero(campaign, 0);
}

/* World event 21: a unit left its level or died (then it is no longer alive). */
int ZC_STDCALL zc_event_21(struct Data* self, GameObject unit, GameObject killer, int value)
{
    zc_stringW_var notice;
    (void)self;
    (void)killer;
    (void)value;
    if (!unit || unit != SinglePlayerHero() || GameObject_N1373(unit))
        return 0;
    stringW_Construct(&notice, 0);
    stringW_SetTranslation(&notice, "translateDemoHeroFallen");
    /* On the second line: a notice would stay hidden under the text shown at the end of the world. */
    Player_N1061(ScriptObject_GetPlayer(Self(), 0), stringW_Value(&notice, 0), FALLEN_NOTICE_TICKS);
    stringW_Destroy(&notice);
    ScriptObject_SetTimer(Self(), FALLEN_TIMER, FALLEN_DELAY);
    ScriptObject_SetTimerCountdown(Self(), FALLEN_TIMER, FALLEN_DELAY);
    rootobject_Print("Campaign: the hero has fallen\n");
    return 0;
}

/* Fires once: a hero revived in the meantime plays on. */
int ZC_STDCALL zc_event_2(struct Data* self)
{
    GameObject hero = SinglePlayerHero();
    (void)self;
    ScriptObject_SetTimer(Self(), FALLEN_TIMER, 0);
    if (hero && !GameObject_N1373(hero))
        Player_N1078(ScriptObject_GetPlayer(Self(), 0));
    return 0;
}
