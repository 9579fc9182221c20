// The Player natives through a compiled unit: the player word is its live interface object, and what only
// the local player sees or does acts for the local player alone.
#include "gamecore/ZarnoC/PlayerNatives.h"

#include "NativeTestWorld.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Units/UnitStats.h"
#include "common/ArchiveBytes.h"
#include "ScriptNativeCall.h"
#include "core/gamecore/Graph/DialogLines.h"
#include "core/gamecore/Graph/PresentationTestHost.h"
#include "core/gamecore/Sound/CueRecordingSound.h"
#include "enginecore/Misc/MemAlloc.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

using namespace zctest;

namespace {
// The local player's hero alone.
class CLocalHero final : public IGamePlayers {
public:
    // Just enough slots for the local player's number to be the last valid one; the other slots
    // answer null.
    int GetSlotCount() const override { return GetScriptSession().GetLocalPlayerNumber() + 1; }
    CStoreable* GetHero(int nSlot) const override
    {
        return nSlot == GetScriptSession().GetLocalPlayerNumber() ? m_pHero : nullptr;
    }
    // Not owned. While it is null the local player has no hero, which some cases below rely on.
    CStoreable* m_pHero = nullptr;
};

// The game's players for one command-bar test: the local hero alone, over empty custom rows, both put
// back when the test ends, also when an assertion ends it early.
class CLocalRowsPlayers {
public:
    // The rows are shared by the whole process, so they are emptied on entry as well as on exit,
    // and no entry of another test can show up in the expected rows.
    CLocalRowsPlayers()
    {
        SetGamePlayers(&m_players);
        GetCustomCommandRows() = CCustomCommandRows();
    }
    ~CLocalRowsPlayers()
    {
        GetCustomCommandRows() = CCustomCommandRows();
        // The registered object is a member of this one, so it has to be withdrawn before it is
        // destroyed.
        SetGamePlayers(nullptr);
    }
    // A copy's destructor would clear the rows and withdraw the players while the first object is
    // still in use.
    CLocalRowsPlayers(const CLocalRowsPlayers&) = delete;
    CLocalRowsPlayers& operator=(const CLocalRowsPlayers&) = delete;

    CLocalHero m_players;
};

// Notes what the natives ask of the local screen, one line per request.
class CScreenRequests final : public CInGameInterface {
public:
    void SetScreenDisplayLayout(int nMode, int nSecond) override { Note("layout", nMode, nSecond); }
    void AddScreenDisplayMessage(const CSStringW& strText, bool) override { Note("message " + Narrow(strText)); }
    void SetHeroDialogNotice(int nValue) override { Note("notice", nValue); }
    void SetRenderEffectTarget(int nPercent) override { Note("render", nPercent); }
    void SetInterfaceEnabled(int bEnabled) override { Note("interface", bEnabled); }
    void OpenSaveLoadDialog(int nMode) override { Note("save dialog", nMode); }
    void OpenHeroDialog(CStoreable* pPartner, int nTab) override
    {
        // The partner is noted as the decimal value of its 32-bit word, so expected texts are
        // built with std::to_string(W(object)), and no partner reads as 0.
        Note("hero dialog", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pPartner)), nTab);
    }
    void ShowMessageBox(const CSStringW& strText, int nFlags) override { Note("box " + Narrow(strText), nFlags); }
    void SetMessageBoxResult(int nResult) override { Note("result", nResult); }
    void ShowScriptMessageBox(const CSStringW& strText, int nFlags, int nObject, int nValue) override
    {
        Note("script box " + Narrow(strText), nFlags, nObject, nValue);
    }
    // Type 1 stands for an open dialog until CloseTopModalDialog clears the flag, so a caller that
    // asks again after closing gets 0.
    int GetTopModalDialogType() const override { return m_bModalOpen ? 1 : 0; }
    void CloseTopModalDialog() override
    {
        m_bModalOpen = false;
        Note("close");
    }

    std::string m_strNoted;
    bool m_bModalOpen = false;

private:
    // Each character is cut to one byte, which is enough for the plain ASCII texts used in these
    // tests.
    static std::string Narrow(const CSStringW& str)
    {
        std::string strOut;
        for (const char16_t* p = str.GetText(); *p; ++p)
            strOut += static_cast<char>(*p);
        return strOut;
    }
    // Values follow the word with a blank before each and a semicolon ends the request:
    // Note("layout", 3, 7) adds "layout 3 7;" and Note("close") adds "close;". Requests run on in
    // one string, so their order can be checked too.
    template <class... TInts> void Note(const std::string& strWhat, TInts... nValues)
    {
        m_strNoted += strWhat;
        ((m_strNoted += " " + std::to_string(nValues)), ...);
        m_strNoted += ";";
    }
};

// Each test can choose between a local and a remote player. Both are live, so a difference in
// behaviour comes from the slot number and not from the validity of the word.
class PlayerNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        // As in the other native fixtures, a number must stand here before Native() can call it.
        return {1082, 1006, 963, 1076, 1028, 1077, 1002, 1003, 1004, 1005, 1072, 1069, 1066, 1060, 1058, 1049, 1043, 1024, 1022,
                1000, 999, 998, 997, 996, 995, 994, 993, 992, 991, 990, 989, 988, 987, 986, 985, 984, 983, 982, 981,
                980, 979, 977, 976, 975, 974, 973, 972, 971, 970, 969, 968, 967, 966, 965, 1046, 1079,
                2301, 2300, 2299, 2298, 2297, 2307, 2306, 2305, 2304, 2303, 2302, 2308, 1038, 1037, 1048, 1047, 1045, 1044,
                978, 1001, 1078, 961, 1026, 1025, 1027};
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pLocal = std::make_unique<CPlayerInterface>();
        m_pLocal->SetSlot(GetScriptSession().GetLocalPlayerNumber());
        m_pRemote = std::make_unique<CPlayerInterface>();
        // A slot different from the local one makes this player belong to another machine.
        m_pRemote->SetSlot(GetScriptSession().GetLocalPlayerNumber() + 3);
    }
    // The base calls this while it writes the parameters, before they are read. The Halberd has
    // the flag that admits a weapon to the command rows, and the StalePotion carries the effect
    // flag that keeps a potion off them.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        AddObjectTemplate(writer, nGroup, "Halberd", CLASS_ID_WEAPON, "Longsword.vdf", {{ITEM_WORD_FLAGS, 0x1}});
        AddObjectTemplate(
            writer, nGroup, "StalePotion", CLASS_ID_POTION_ARTEFACT, "Potion.vdf",
            {{ITEM_WORD_DEFAULT_BLOCK + POTION_WORD_FLAGS, static_cast<int32_t>(EFFECT_UNUSABLE_POTION)}});
    }
    uint32_t Local() const { return W(m_pLocal.get()); }
    uint32_t Remote() const { return W(m_pRemote.get()); }

    std::unique_ptr<CPlayerInterface> m_pLocal;
    std::unique_ptr<CPlayerInterface> m_pRemote;
};
}  // namespace

TEST_F(PlayerNatives, APlayerWordMustBeALivePlayer)
{
    // The slot number comes back, which shows that the word reached this player and not the local
    // one.
    EXPECT_EQ(Native(1082, {Remote()}), GetScriptSession().GetLocalPlayerNumber() + 3);
    CStoreable* const apNoParticipants[PLAYER_CONVERSATION_PARTICIPANTS] = {};
    // Only the remote player enters a conversation, so 1 for it and 0 for the local player prove
    // that native 1006 reads the player it was given.
    m_pRemote->BeginConversation(nullptr, 0, 0, 0, apNoParticipants);
    EXPECT_EQ(Native(1006, {Remote()}), 1);
    EXPECT_EQ(Native(1006, {Local()}), 0);
    EXPECT_EQ(Native(963, {Local(), 5}), 0);
    // A world script object is no player, and a player that went away is no longer one.
    EXPECT_EQ(Native(1006, {Level()}), 0);
    // The word is saved before the reset, because Remote() afterwards would give 0 and test a null
    // word instead of a stale one.
    const uint32_t nGone = Remote();
    m_pRemote.reset();
    EXPECT_EQ(Native(1082, {nGone}), 0);
}

TEST_F(PlayerNatives, OnlyTheLocalPlayerRevealsTheMap)
{
    ASSERT_FALSE(m_level.IsSquareExplored(8, 8));
    // The centre is the corner of square 8, 8 and the radius is two squares, so square 9 is
    // reached and square 13, five squares away, is not.
    Native(1028, {Remote(), Level(), 8 * 256, 8 * 256, 2 * 256});
    EXPECT_FALSE(m_level.IsSquareExplored(8, 8)) << "another player's machine shows nothing";
    Native(1028, {Local(), Level(), 8 * 256, 8 * 256, 2 * 256});
    EXPECT_TRUE(m_level.IsSquareExplored(8, 8));
    EXPECT_TRUE(m_level.IsSquareExplored(9, 8));
    EXPECT_FALSE(m_level.IsSquareExplored(13, 8));
}

TEST_F(PlayerNatives, TheFadeStateNeedsAPlayerAndALevelScript)
{
    // 40 for a valid pair differs from the 0 given when either word is missing, so a script can
    // tell the two apart.
    EXPECT_EQ(Native(1076, {Local(), Level()}), 40) << "the screen is not faded out";
    EXPECT_EQ(Native(1076, {Local(), 0}), 0);
    EXPECT_EQ(Native(1076, {0, Level()}), 0);
}

TEST_F(PlayerNatives, ACutsceneTrackThatDoesNotLoadBeginsNoScriptPause)
{
    // The player, the level script and the name are all present here, so the file that does not
    // load is the one reason for the refusal.
    Native(1077, {Local(), 7, 1, 0x10, Level(), ArenaText("Missing.trk")});
    EXPECT_FALSE(m_pLocal->IsInScriptPause());
    EXPECT_FALSE(IsCutsceneTrackRunning());
    // Without a level script or a track name nothing happens either.
    Native(1077, {Local(), 7, 1, 0x10, 0, ArenaText("Missing.trk")});
    // Each of the two calls leaves out one word: first the level script, now the track name.
    Native(1077, {Local(), 7, 1, 0x10, Level(), 0});
    EXPECT_FALSE(m_pLocal->IsInScriptPause());
}

TEST_F(PlayerNatives, TheCameraPlacementIsReadOnTheLocalMachineOnly)
{
    // Script variables live in the guest arena.
    int32_t* anOut = static_cast<int32_t*>(MEM_ALLOC(5 * sizeof(int32_t)));
    // The -1 tells an untouched variable from one that was written with 0.
    std::fill(anOut, anOut + 5, -1);
    // The five out-arguments receive the focus x, y and z, then the yaw and the pitch.
    const auto Read = [&](uint32_t nPlayer) {
        Native(1002, {nPlayer, W(&anOut[0]), W(&anOut[1]), W(&anOut[2]), W(&anOut[3]), W(&anOut[4])});
    };
    Read(Local());
    EXPECT_EQ(std::vector<int32_t>(anOut, anOut + 5), std::vector<int32_t>(5, 0)) << "no camera: zeros";

    CreateGameCamera(64, 32);
    CGameCamera& camera = *GetGameCamera();
    camera.m_vFocus[0] = 3.5f;
    camera.m_vFocus[1] = 4.25f;
    camera.m_vFocus[2] = 16.0f;
    camera.m_fYaw = 3.14159265f / 2.0f;
    camera.m_fPitch = 3.14159265f / 4.0f;
    // Filled again because the read without a camera left zeros, which would hide whether the
    // remote call wrote anything.
    std::fill(anOut, anOut + 5, -1);
    Read(Remote());
    EXPECT_EQ(anOut[0], -1) << "another player's machine writes nothing";
    Read(Local());
    // Positions are scaled by 256: 3.5 gives 896, 4.25 gives 1088 and 16 gives 4096. Angles count
    // 256 to a full turn, so a quarter turn is 64 and an eighth is 32.
    EXPECT_EQ(std::vector<int32_t>(anOut, anOut + 5), (std::vector<int32_t>{896, 1088, 4096, 64, 32}));
    DeleteGameCamera();
    ThreadFree(anOut);
}

TEST_F(PlayerNatives, AScriptedCameraMoveHoldsTheShownLevelsCameraOfTheLocalMachineUntilRestored)
{
    CreateGameCamera(64, 32);
    CGameCamera& camera = *GetGameCamera();
    // Kept to show that the restore at the end brings back the yaw from before the scripted move.
    const float fYaw = camera.m_fYaw;
    // To square (4, 5), a quarter turn, the pitch and the distance kept, held until restored.
    const auto Move = [&](uint32_t nPlayer, int32_t x) { Native(1005, {nPlayer, Level(), uint32_t(x), 5 * 256, uint32_t(-1), 64, uint32_t(-1), uint32_t(-1)}); };
    // Everything about this call is valid except that no current level has been set, so it must
    // leave the camera free.
    Move(Local(), 4 * 256);
    EXPECT_EQ(camera.m_nHoldTicks, 0) << "the level is not the one shown";
    SetCurrentLevel(&m_level);
    Move(Remote(), 4 * 256);
    // 16 * 256 is 4096, the first x beyond the level's 4095.
    Move(Local(), 16 * 256);
    EXPECT_EQ(camera.m_nHoldTicks, 0) << "another machine, or a place outside the level";
    Move(Local(), 4 * 256);
    // The greatest tick count serves as a hold without an end; native 1003 is what releases it.
    EXPECT_EQ(camera.m_nHoldTicks, INT32_MAX);
    // The 64 passed as yaw is a quarter of the 256 steps of a full turn.
    EXPECT_NEAR(camera.m_fYaw, 3.14159265f / 2.0f, 1e-4f);

    // A restore for another player must not release the hold on this machine.
    Native(1003, {Remote()});
    EXPECT_EQ(camera.m_nHoldTicks, INT32_MAX);
    Native(1003, {Local()});
    EXPECT_EQ(camera.m_nHoldTicks, 0);
    EXPECT_NEAR(camera.m_fYaw, fYaw, 1e-4f) << "the camera is back where it was";

    // The glide form holds for its time after gliding over its ticks.
    Native(1004, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), 10, 1, 40});
    // The hold is the last argument, 40, and not the 10 ticks of the glide.
    EXPECT_EQ(camera.m_nHoldTicks, 40);
    EXPECT_TRUE(camera.m_bGliding);
    Native(1003, {Local()});
    // The level and the camera are process-wide, so both are taken back before the test ends.
    SetCurrentLevel(nullptr);
    DeleteGameCamera();
}

TEST_F(PlayerNatives, ScreenTextsGoToTheirLinesOnTheLocalMachineOnly)
{
    CTestPresentationHost host;
    // A row names the native, whether it takes a wide text, its arguments after the text, the
    // screen line it writes and the time that line gets. 1072 passes no time and the line gets -1.
    const struct {
        int nIndex;
        bool bWide;
        std::vector<uint32_t> arrAfterText;
        int nLine, nTime;
        // What the line shows after a second text and after the first again: a plain one takes its place, a
        // marked one joins it, and with the markup mode a text shown before moves to the end once.
        const char16_t* szAfterSecond;
        const char16_t* szAfterThird;
    } CASES[] = {
        // The notice natives write the notice, below a speaker's title.
        {1072, false, {}, 0, -1, u"Run", u"Beware"},
        {1069, true, {50}, 0, 50, u"Run", u"Beware"},
        {1058, false, {30, 0, 0}, 2, 30, u"Run", u"Beware"},
        {1060, false, {30, 1}, 2, 30, u"Beware\nRun", u"Beware\nRun\nBeware"},
        {1049, true, {20, 1, 2}, 3, 20, u"Beware\nRun", u"Run\nBeware"},
        {1066, false, {20, 1, 1}, 0, 20, u"Beware\nRun", u"Run\nBeware"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.nIndex);
        // Puts the player and the text in front of the row's own arguments, so one table can drive
        // natives with different argument counts.
        const auto Show = [&](uint32_t nPlayer, uint32_t nText) {
            std::vector<uint32_t> arrArgs = {nPlayer, nText};
            arrArgs.insert(arrArgs.end(), c.arrAfterText.begin(), c.arrAfterText.end());
            Native(c.nIndex, arrArgs);
        };
        // The encoding has to match the native: narrow text read as char16_t, or the reverse,
        // would give other characters.
        const uint32_t nText = c.bWide ? ArenaText(u"Beware") : ArenaText("Beware");
        // The refused calls come first, while the line is still empty, so anything they wrote
        // would show.
        Show(Remote(), nText);
        EXPECT_TRUE(host.m_astrLines[c.nLine].IsEmpty()) << "another player's machine shows nothing";
        Show(Local(), 0);
        EXPECT_TRUE(host.m_astrLines[c.nLine].IsEmpty()) << "a null text shows nothing";
        Show(Local(), nText);
        EXPECT_TRUE(host.m_astrLines[c.nLine] == u"Beware");
        EXPECT_EQ(host.m_anTimes[c.nLine], c.nTime);
        EXPECT_TRUE(host.m_abFades[c.nLine]) << "a script's lines fade";
        // With a plain row "Run" replaces "Beware"; with a marked row the line becomes "Beware"
        // and "Run" on two rows.
        Show(Local(), c.bWide ? ArenaText(u"Run") : ArenaText("Run"));
        EXPECT_TRUE(host.m_astrLines[c.nLine] == c.szAfterSecond);
        // Repeating the first text separates the modes: native 1060 appends "Beware" a second
        // time, while the rows with the markup mode take out the earlier one and leave "Run" above
        // "Beware".
        Show(Local(), nText);
        EXPECT_TRUE(host.m_astrLines[c.nLine] == c.szAfterThird);
        host.m_astrLines[c.nLine] = CSStringW();
    }
}

TEST_F(PlayerNatives, ASoundAtAPointIsHeardOnTheLocalMachineWhereItsLevelIsShown)
{
    CCueRecordingSound sound;
    IGameSound* pPrevious = SetGameSound(&sound);
    CWorld* pPreviousLevel = GetCurrentLevel();
    int bInWater = 0;
    // The audible cases use the same point and the same values 1 and 2, so their records differ in
    // the cue part alone.
    const std::string strPlace = " at 700,900," + std::to_string(m_level.GetSurfaceHeight(700, 900, bInWater)) + " 1-2";
    const uint32_t nCue = ArenaText("Horn");
    // Native 1038 plays with the default 2 and 1037 with its own last argument, 6. Each silent row
    // spoils one thing: the player, the shown level, the cue, the level word, a y of 4096 just
    // outside the level, or an object of the wrong kind in the level's or the player's place.
    const struct {
        int nIndex;
        std::vector<uint32_t> arrArgs;
        CWorld* pShown;
        const char* szPlayed;
    } CASES[] = {
        {1038, {Local(), nCue, Level(), 700, 900, 1, 2}, &m_level, "Horn/2"},
        {1037, {Local(), nCue, Level(), 700, 900, 1, 2, 6}, &m_level, "Horn/6"},
        {1038, {Remote(), nCue, Level(), 700, 900, 1, 2}, &m_level, nullptr},
        {1038, {Local(), nCue, Level(), 700, 900, 1, 2}, nullptr, nullptr},
        {1038, {Local(), 0, Level(), 700, 900, 1, 2}, &m_level, nullptr},
        {1038, {Local(), nCue, 0, 700, 900, 1, 2}, &m_level, nullptr},
        {1037, {Local(), nCue, Level(), 700, 16 * 256, 1, 2, 6}, &m_level, nullptr},
        {1038, {Local(), nCue, Local(), 700, 900, 1, 2}, &m_level, nullptr},
        {1038, {Level(), nCue, Level(), 700, 900, 1, 2}, &m_level, nullptr},
    };
    for (const auto& c : CASES) {
        // The case number is the distance of the row from the start of the table, so the loop has
        // to take rows by reference.
        SCOPED_TRACE(testing::Message() << c.nIndex << " case " << (&c - CASES));
        sound.m_arrPlayed.clear();
        SetCurrentLevel(c.pShown);
        Native(c.nIndex, c.arrArgs);
        // A null text expects an empty record, not just a different sound.
        EXPECT_EQ(sound.m_arrPlayed,
                  c.szPlayed ? std::vector<std::string>{c.szPlayed + strPlace} : std::vector<std::string>{});
    }
    // The recorder and the shown level are undone by hand because both are process-wide and the
    // recorder is a local object.
    SetCurrentLevel(pPreviousLevel);
    SetGameSound(pPrevious);
}

TEST_F(PlayerNatives, ScreenRequestsReachTheLocalInterfaceOnly)
{
    CScreenRequests ui;
    IUserInterface* pPrevious = SetUserInterface(&ui);
    const uint32_t nNarrow = ArenaText("Hail"), nWide = ArenaText(u"Hail");
    // Some arguments arrive changed: 1045 uses its one value for both parts of the layout, 961
    // answers 1 instead of opening a box when the text is null or empty, and a nonzero fourth
    // argument to 1026 or 1025 adds 4096 to the flags, so 3 becomes 4099. A null text still opens
    // the script box, with an empty text, hence the two blanks.
    const struct {
        int nIndex;
        std::vector<uint32_t> arrAfterPlayer;
        const char* szNoted;
    } CASES[] = {
        {1048, {nNarrow}, "message Hail;"},
        {1047, {nWide}, "message Hail;"},
        {1047, {0}, ""},
        {1045, {3}, "layout 3 3;"},
        {1044, {3, 7}, "layout 3 7;"},
        {978, {1}, "notice 1;"},
        {1001, {40}, "render 40;"},
        {1046, {0}, "interface 0;"},
        {1046, {1}, "interface 1;"},
        {1078, {}, "save dialog 1;"},
        {961, {nWide}, "box Hail 4096;"},
        {961, {0}, "result 1;"},
        {961, {ArenaText(u"")}, "result 1;"},
        {1026, {nNarrow, 3, 0, 7, 9}, "script box Hail 3 7 9;"},
        {1025, {nWide, 3, 1, 7, 9}, "script box Hail 4099 7 9;"},
        {1026, {0, 3, 1, 7, 9}, "script box  4099 7 9;"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << "native " << c.nIndex << " case " << (&c - CASES));
        // Each request is tried with four words: another player, null, an object that is no player
        // and the local player. The first three must leave the record empty.
        for (const uint32_t nPlayer : {Remote(), uint32_t{0}, Level(), Local()}) {
            ui.m_strNoted.clear();
            // The table holds the arguments after the player, which is put in front here.
            std::vector<uint32_t> arrArgs = {nPlayer};
            arrArgs.insert(arrArgs.end(), c.arrAfterPlayer.begin(), c.arrAfterPlayer.end());
            Native(c.nIndex, arrArgs);
            EXPECT_EQ(ui.m_strNoted, nPlayer == Local() ? c.szNoted : "") << "player word " << nPlayer;
        }
    }
    SetUserInterface(pPrevious);
}

TEST_F(PlayerNatives, WithoutAHeroTheHeroDialogOpensWithAPartnerItMayShow)
{
    CScreenRequests ui;
    IUserInterface* pPrevious = SetUserInterface(&ui);
    // With a hero the dialog could take another path, so the test first makes sure that the local
    // player has none.
    ASSERT_EQ(GetScriptSession().GetPlayerHero(GetScriptSession().GetLocalPlayerNumber()), 0u);
    CUnit* pLiving = Place<CUnit>("Knight", 1500, 1500);
    CUnit* pDead = Place<CUnit>("Knight", 2000, 1500);
    // Clearing the alive flag is all that sets this unit apart from the living one of the same
    // template.
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    CStoreable* pCrate = Place("Crate", 2500, 1500);
    const std::string strDead = std::to_string(W(pDead));
    // The dead unit is handed on as partner. A living unit or a crate opens the dialog without
    // one, just as a null object does, but a word of the wrong kind of object or a player that is
    // not local opens nothing.
    const struct {
        uint32_t nPlayer, nObject;
        std::string strNoted;
    } CASES[] = {
        {Local(), 0, "hero dialog 0 3;"},
        {Local(), W(pDead), "hero dialog " + strDead + " 3;"},
        {Local(), W(pLiving), "hero dialog 0 3;"},
        {Local(), W(pCrate), "hero dialog 0 3;"},
        {Local(), Level(), ""},
        {Remote(), W(pDead), ""},
        {0, 0, ""},
    };
    for (const auto& c : CASES) {
        ui.m_strNoted.clear();
        // The 3 is passed through as the dialog's tab, the second number in the record.
        Native(1027, {c.nPlayer, 3, c.nObject});
        EXPECT_EQ(ui.m_strNoted, c.strNoted) << "case " << (&c - CASES);
    }
    SetUserInterface(pPrevious);
}

TEST_F(PlayerNatives, TheSaveDialogTakesThePlaceOfAnOpenModalDialogAndTheWorldTakesInputAgain)
{
    CScreenRequests ui;
    IUserInterface* pPrevious = SetUserInterface(&ui);
    for (const uint32_t nPlayer : {Remote(), Local()}) {
        ui.m_strNoted.clear();
        ui.m_bModalOpen = true;
        // Input is switched off and a dialog marked open before each pass, so the remote pass
        // shows that neither is touched and the local pass that both are changed.
        InterfaceSwitches().m_bWorldInput = 0;
        Native(1078, {nPlayer});
        const bool bLocal = nPlayer == Local();
        // The order in the record matters: the open dialog is closed before the save dialog
        // appears.
        EXPECT_EQ(ui.m_strNoted, bLocal ? "close;save dialog 1;" : "");
        EXPECT_EQ(InterfaceSwitches().m_bWorldInput, bLocal ? 1 : 0);
    }
    // The switch is shared by later tests, so it is set back even when a check above has failed.
    InterfaceSwitches().m_bWorldInput = 1;
    SetUserInterface(pPrevious);
}

TEST_F(PlayerNatives, APlayersMapSignIsAddedOnItsOwnMachineOnly)
{
    EXPECT_EQ(Native(1043, {Remote(), Level(), 5 * 256, 6 * 256, 2, 0}), -1);
    // The local player is valid here; it is the missing level word that refuses the sign.
    EXPECT_EQ(Native(1043, {Local(), 0, 5 * 256, 6 * 256, 2, 0}), -1);
    EXPECT_EQ(m_level.GetMapSigns().GetSize(), 0);
    // An accepted sign answers with a number of 0 or more, so -1 cannot be mistaken for one.
    EXPECT_GE(Native(1043, {Local(), Level(), 5 * 256, 6 * 256, 2, 0}), 0);
    EXPECT_EQ(m_level.GetMapSigns().GetSize(), 1);
}

TEST_F(PlayerNatives, AConversationNeedsUnitsAndAKnownDialogAndPlaysOnTheLocalMachine)
{
    CTestPresentationHost host;
    CreateGameCamera(64, 32);
    // Tables left by an earlier test are dropped, so the dialog found below comes from the file
    // written here.
    CTranslator::FreeTables();
    CLanguageFileWriter writer;
    writer.AddDialog("Greeting", Lines({Line(2, "translateHello", "", {}, 0)}));
    std::filesystem::create_directories(m_dir.Path() / "data/Language");
    ASSERT_TRUE(writer.WriteFile(Host("data/Language/English.lan")));
    Mount(Vfs("data"));
    ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    const CStoreable* pKnight = Place("Knight", 1000, 1000);
    const CStoreable* pChest = Place("Chest", 1200, 1000);
    // The host is told about the knight as a living unit. The chest is left out, and it is the
    // participant the natives have to refuse.
    host.m_mapUnits[const_cast<CStoreable*>(pKnight)] = CONVERSATION_UNIT | CONVERSATION_ALIVE;
    const uint32_t nGreeting = ArenaText("Greeting");

    // Each row breaks one condition and keeps the other valid, so a refusal can be traced to its
    // cause.
    struct {
        const char* szCase;
        uint32_t nKey, nFirst;
    } const REFUSED[] = {
        {"a passive first participant", nGreeting, W(pChest)},
        {"no first participant", nGreeting, 0},
        {"an unknown dialog", ArenaText("Farewell"), W(pKnight)},
        {"no dialog key", 0, W(pKnight)},
    };
    for (const auto& c : REFUSED) {
        Native(1024, {Local(), 7, 1, c.nKey, 2, c.nFirst});
        EXPECT_FALSE(m_pLocal->IsInConversation()) << c.szCase;
    }
    // The knight in first place would be accepted alone, so the chest in second place is what
    // refuses the conversation. Native 1022 takes two participants where 1024 takes one.
    Native(1022, {Local(), 7, 1, nGreeting, 2, W(pKnight), W(pChest)});
    EXPECT_FALSE(m_pLocal->IsInConversation()) << "a passive second participant";

    // Another player's conversation is its state on every machine, shown only on its own.
    Native(1024, {Remote(), 7, 1, nGreeting, 2, W(pKnight)});
    // The player's own state and the conversation shown on the screen are kept apart: the remote
    // player is now in one while the screen runs none.
    EXPECT_TRUE(m_pRemote->IsInConversation());
    EXPECT_FALSE(IsConversationRunning());
    // Counted after the remote conversation, so orders it may have caused do not enter the
    // comparison.
    const int64_t nOrders = GetExecutedOrderCount();
    Native(1024, {Local(), 7, 1, nGreeting, 2, W(pKnight)});
    EXPECT_TRUE(m_pLocal->IsInConversation());
    EXPECT_TRUE(IsConversationRunning());
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 1) << "the leading unit turns (order 37)";
    // Ending the conversation issues one more order, so the difference from the count above grows
    // from 1 to 2.
    m_pLocal->EndConversation(0);
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 2) << "and is released (order 38)";
    // The shown conversation, the language tables and the camera are process-wide and are cleared
    // for the next test.
    ResetConversation();
    CTranslator::FreeTables();
    DeleteGameCamera();
}

TEST_F(PlayerNatives, AReplayOfCapturedInputKeepsItsOwnCameraAgainstScriptedHolds)
{
    CreateGameCamera(64, 32);
    SetCurrentLevel(&m_level);
    const CGameCamera& camera = *GetGameCamera();
    // While this flag is set, both the direct move and the gliding one must be ignored, even
    // though the player, the level and the place are valid.
    GetSession().m_bInputReplay = 1;
    Native(1005, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), uint32_t(-1)});
    Native(1004, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), 10, 1, 40});
    EXPECT_EQ(camera.m_nHoldTicks, 0);
    EXPECT_FALSE(camera.m_bGliding);
    GetSession().m_bInputReplay = 0;
    // The same call as the first one, now with the flag cleared, shows that the replay alone had
    // blocked it.
    Native(1005, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), uint32_t(-1)});
    EXPECT_EQ(camera.m_nHoldTicks, INT32_MAX) << "after the replay scripts move the camera again";
    // Releases the endless hold before the camera is deleted.
    Native(1003, {Local()});
    SetCurrentLevel(nullptr);
    DeleteGameCamera();
}

namespace {
// Cuts each character to one byte so that a wide text can be compared with a plain literal; the
// texts here are ASCII.
std::string Narrow(const CSStringW& str)
{
    return std::string(str.GetText(), str.GetText() + str.GetLength());
}
}  // namespace

TEST_F(PlayerNatives, AQuestIsAddedOnceAndThenChangedByKeyOnEveryMachine)
{
    // Another player's machine keeps the same records: quests are game state.
    const uint32_t P = Remote();
    // The largest coordinate inside the level, 4095, to which a mark too far out is brought back.
    const int32_t nLast = 16 * 256 - 1;
    // Quest 10 goes into folder 4 with three wide texts. Its mark asks for x 70000 and y -5, which
    // become 4095 and 0.
    Native(997,
           {P, 4, 10, ArenaText(u"Find"), ArenaText(u"the well"), ArenaText(u"here"), 5, 6, Level(), 70000, U(-5), 1});
    // Key 10 is taken, so this call changes nothing, neither the title nor the folder.
    Native(998, {P, 9, 10, ArenaText("Other"), 0, 0, 1, 1, 0, 0, 0, 0});
    // This form mixes a wide description with a narrow map text. Without a level word the position
    // 300, 300 is dropped as well, and the mark reads level -1 and x 0.
    Native(994, {P, 4, 11, 0, ArenaText(u"wide"), ArenaText("narrow"), U(-1), U(-1), 0, 300, 300, 1});
    ASSERT_EQ(m_pRemote->GetQuests().GetSize(), 2);
    // The reference points into the array, and the setters below are checked through it. It holds
    // until native 993 removes the quest, since nothing is added or removed in between.
    const CQuestData& quest = m_pRemote->GetQuests()[0];
    EXPECT_EQ(Narrow(quest.m_strTitle), "Find") << "a present key keeps its quest";
    EXPECT_EQ(Narrow(quest.m_strDescription), "the well");
    EXPECT_EQ(quest.m_nDir, 4);
    EXPECT_EQ(quest.m_nMapSign, 5);
    EXPECT_EQ(quest.m_nMiniMapSign, 6);
    // This form of the native has no zoom arguments, and -1 stands for bounds that were not given.
    EXPECT_EQ(quest.m_nMinZoom, -1);
    EXPECT_EQ(quest.m_nMaxZoom, -1);
    EXPECT_EQ(quest.m_mark.m_nLevel, m_level.GetLevelNumber());
    EXPECT_EQ(quest.m_mark.m_nX, nLast) << "clamped into the level";
    EXPECT_EQ(quest.m_mark.m_nY, 0);
    const CQuestData& unmarked = m_pRemote->GetQuests()[1];
    EXPECT_EQ(unmarked.m_strTitle.GetLength(), 0) << "a null text is the empty text";
    EXPECT_EQ(Narrow(unmarked.m_strDescription), "wide");
    EXPECT_EQ(Narrow(unmarked.m_strMapText), "narrow");
    EXPECT_EQ(unmarked.m_mark.m_nLevel, -1) << "no level object: no mark";
    EXPECT_EQ(unmarked.m_mark.m_nX, 0);

    Native(992, {P, 10, ArenaText("Found")});
    Native(989, {P, 10, ArenaText(u"dry")});
    Native(988, {P, 10, ArenaText("there")});
    // Each setter is paired with the field it must change. The values differ, so a setter that
    // wrote into a neighbouring field would fail its own check or a later one.
    const struct {
        int nNative;
        int32_t nValue;
        int32_t CQuestData::*pField;
    } VALUES[] = {{986, 7, &CQuestData::m_nMapSign},
                  {985, 8, &CQuestData::m_nMiniMapSign},
                  {984, 20, &CQuestData::m_nMinZoom},
                  {983, 90, &CQuestData::m_nMaxZoom},
                  {980, 2, &CQuestData::m_nState}};
    for (const auto& v : VALUES) {
        Native(v.nNative, {P, 10, U(v.nValue)});
        EXPECT_EQ(m_pRemote->GetQuests()[0].*v.pField, v.nValue) << "native " << v.nNative;
    }
    EXPECT_EQ(Narrow(quest.m_strTitle), "Found");
    EXPECT_EQ(Narrow(quest.m_strDescription), "dry");
    EXPECT_EQ(Narrow(quest.m_strMapText), "there");
    // Reads back the state that native 980 stored in the loop above.
    EXPECT_EQ(Native(979, {P, 10}), 2);
    EXPECT_EQ(Native(979, {P, 12}), 0) << "no such quest";
    // Key 12 does not exist; the text setter and the number setter must both pass over it without
    // making a record.
    Native(992, {P, 12, ArenaText("Nobody")});
    Native(986, {P, 12, 1});
    EXPECT_EQ(m_pRemote->GetQuests().GetSize(), 2) << "setters never add a quest";

    Native(993, {P, 10});
    ASSERT_EQ(m_pRemote->GetQuests().GetSize(), 1);
    // Key 11 now stands at index 0, so an index or reference kept from before the removal names
    // another quest.
    EXPECT_EQ(m_pRemote->GetQuests()[0].m_nKey, 11) << "the quests behind move up";
    Native(1000, {P, 4, ArenaText("Main")});
    Native(999, {P, 4, ArenaText(u"Chief")});
    // A folder is created even with a null text, so folders 4 and 5 make two although native 1000
    // and 999 were called three times.
    Native(1000, {P, 5, 0});
    ASSERT_EQ(m_pRemote->GetQuestsDirs().GetSize(), 2) << "a folder's text adds the folder once";
    EXPECT_EQ(Narrow(m_pRemote->GetQuestsDirs()[0].m_strName), "Chief");
}

TEST_F(PlayerNatives, MarksMoveOnlyInsideALevelThatExists)
{
    const uint32_t P = Local();
    Native(997, {P, 0, 1, 0, 0, 0, 0, 0, Level(), 100, 200, 1});
    // Location 7 gets its name, two signs, the zoom bounds 3 and 4, and a mark in the test level
    // at 100, 200.
    Native(976, {P, 7, ArenaText("Mill"), 1, 2, 3, 4, Level(), 100, 200});
    // The level word is 0 here, so location 8 starts without a mark.
    Native(975, {P, 8, ArenaText(u"Ford"), 1, 2, 0, 100, 200});
    ASSERT_EQ(m_pLocal->GetLocations().GetSize(), 2);
    // The reference to element 0 is read until native 973 removes location 7; after that the
    // element is another location.
    const CCampaignLocation& mill = m_pLocal->GetLocations()[0];
    EXPECT_EQ(Narrow(mill.m_strName), "Mill");
    EXPECT_EQ(mill.m_nMinZoom, 3);
    EXPECT_EQ(mill.m_nMaxZoom, 4);
    EXPECT_EQ(m_pLocal->GetLocations()[1].m_nMinZoom, -1) << "the short form has no zoom bounds";

    // The test level stands in no slot of the game's levels yet: a quest keeps its position, a location
    // goes to 0, 0.
    Native(982, {P, 1, 300, 400});
    Native(966, {P, 7, 300, 400});
    EXPECT_EQ(m_pLocal->GetQuests()[0].m_mark.m_nX, 100);
    EXPECT_EQ(mill.m_mark.m_nX, 0);
    EXPECT_EQ(mill.m_mark.m_nY, 0);

    CArray<CWorld*>& arrLevels = GetGameLevels();
    const int nSlot = m_level.GetLevelNumber();
    ASSERT_GE(nSlot, 0);
    // Putting the level in must not replace an entry, and cutting the array back to this size
    // afterwards must drop nothing but the test's own.
    ASSERT_GE(nSlot, arrLevels.GetSize()) << "the slot is free";
    arrLevels.SetAtGrow(nSlot, &m_level);
    // With the level in the list the position is clamped: -7 becomes 0 and 400000 becomes 4095.
    Native(982, {P, 1, U(-7), 400000});
    Native(966, {P, 7, 300, 400});
    // The level is taken out before the checks, so a failing one cannot leave a pointer to this
    // fixture's member in the process-wide list.
    arrLevels.SetSize(nSlot);
    EXPECT_EQ(m_pLocal->GetQuests()[0].m_mark.m_nX, 0);
    EXPECT_EQ(m_pLocal->GetQuests()[0].m_mark.m_nY, 16 * 256 - 1);
    EXPECT_EQ(mill.m_mark.m_nX, 300);
    EXPECT_EQ(mill.m_mark.m_nY, 400);

    Native(981, {P, 1, 0, 5, 5});
    EXPECT_EQ(m_pLocal->GetQuests()[0].m_mark.m_nLevel, -1) << "no level object takes the mark off";
    // Location 8 had no level until now; this native sets the level and the position together.
    Native(965, {P, 8, Level(), 50, 60});
    EXPECT_EQ(m_pLocal->GetLocations()[1].m_mark.m_nLevel, m_level.GetLevelNumber());
    EXPECT_EQ(m_pLocal->GetLocations()[1].m_mark.m_nY, 60);

    // The four number setters of a location, each with its field and a value of its own, in the
    // manner of the quest table above.
    const struct {
        int nNative;
        int32_t nValue;
        int32_t CCampaignLocation::*pField;
    } VALUES[] = {{970, 11, &CCampaignLocation::m_nMapSign},
                  {969, 12, &CCampaignLocation::m_nMiniMapSign},
                  {968, 13, &CCampaignLocation::m_nMinZoom},
                  {967, 14, &CCampaignLocation::m_nMaxZoom}};
    for (const auto& v : VALUES) {
        Native(v.nNative, {P, 7, U(v.nValue)});
        EXPECT_EQ(mill.*v.pField, v.nValue) << "native " << v.nNative;
    }
    Native(972, {P, 7, ArenaText("Old mill")});
    EXPECT_EQ(Narrow(mill.m_strName), "Old mill");
    Native(971, {P, 8, ArenaText(u"Deep ford")});
    // Location 7 stood first, so the renamed location 8 moves into its place.
    Native(973, {P, 7});
    ASSERT_EQ(m_pLocal->GetLocations().GetSize(), 1);
    EXPECT_EQ(Narrow(m_pLocal->GetLocations()[0].m_strName), "Deep ford");
}

TEST_F(PlayerNatives, TheLockBitsAreKeptForEveryPlayer)
{
    // The two players get different bits, so a value written to the wrong one would show in the
    // checks.
    Native(1079, {Remote(), 0xC0});
    Native(1079, {Local(), 0x40});
    EXPECT_EQ(m_pRemote->GetLockBits(), 0xC0) << "game state, kept for every player";
    EXPECT_EQ(m_pLocal->GetLockBits(), 0x40);
    // The local player's bits are read again to show that 0x80 was not stored in the local player
    // by mistake.
    Native(1079, {Level(), 0x80});
    EXPECT_EQ(m_pLocal->GetLockBits(), 0x40) << "a world script object is no player";
}

TEST_F(PlayerNatives, TheLocalHerosMovementStatisticsAreReadOnTheLocalMachine)
{
    // The order matches that of the expected values further down, which are compared by the same
    // index.
    const int STATISTICS[] = {2301, 2300, 2299, 2298, 2297, 2307};
    for (int nNative : STATISTICS)
        EXPECT_EQ(Native(nNative, {Local()}), 0) << nNative << ": no hero character";

    // The natives read the hero character of the process-wide manager, so creating one is enough
    // to give them figures to report.
    CPhysicsCharacterManager::GetInstance().CreateCharacter(0, PHYSICAL_KIND_HERO, {0, 0, 0, 0}, 0, 0, 0, 0);
    CPhysicsCharacterHero* pHero = CPhysicsCharacterManager::GetInstance().GetHero();
    ASSERT_NE(pHero, nullptr);
    // Walked, swum, ridden, the highest fall, jumps, events.
    pHero->m_statistics = {12.9f, -3.7f, 4e12f, 99.5f, 7, 4};
    // Fractions are cut toward zero, 12.9 to 12 and -3.7 to -3, and 4e12, which is too large for
    // 32 bits, becomes INT32_MAX. The last two are counts and pass unchanged.
    const int32_t anExpected[] = {12, -3, INT32_MAX, 99, 7, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Native(STATISTICS[i], {Local()}), anExpected[i]) << STATISTICS[i];
        // The hero character exists by now, so the 0 comes from the player not being the local
        // one.
        EXPECT_EQ(Native(STATISTICS[i], {Remote()}), 0) << STATISTICS[i] << ": another player's machine";
    }
    // Without this the character would still be there for a later test that expects none.
    CPhysicsCharacterManager::DeleteInstance();
}

TEST_F(PlayerNatives, TheQuestLogOutlivesASave)
{
    const uint32_t P = Local();
    // The records are chosen to cover what a save must carry: empty texts, negative numbers, a
    // quest with a mark and one without, changed zoom bounds, a folder, a location and the lock
    // bits.
    Native(1000, {P, 1, ArenaText("translateMain")});
    Native(997, {P, 1, 10, ArenaText(u"Well"), 0, ArenaText(u"here"), 5, U(-1), Level(), 700, 800, 1});
    Native(998, {P, 1, 11, ArenaText("Mill"), ArenaText("grind"), 0, 6, 3, 0, 0, 0, 0});
    Native(983, {P, 11, 90});
    Native(976, {P, 20, ArenaText("Ford"), 1, 2, 3, 4, Level(), 50, 60});
    Native(1079, {P, 0x80});
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { m_pLocal->Store(archive); });
    // A fresh interface object, so what it holds after loading can only have come from the
    // archive.
    CPlayerInterface loaded;
    bytes.Read([&](CSArchive& archive) {
        // The version must be set before Load, because the archive is told here which layout the
        // bytes have.
        archive.SetVersion(PLAYER_INTERFACE_VERSION_WIDE_TEXTS);
        loaded.Load(archive);
        EXPECT_TRUE(archive.IsOk());
    });

    EXPECT_EQ(loaded.GetLockBits(), 0x80);
    ASSERT_EQ(loaded.GetQuestsDirs().GetSize(), 1);
    EXPECT_EQ(Narrow(loaded.GetQuestsDirs()[0].m_strName), "translateMain");
    ASSERT_EQ(loaded.GetQuests().GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        // The saved player serves as the expected value field by field, which covers the defaults
        // without listing them again.
        const CQuestData& a = m_pLocal->GetQuests()[i];
        const CQuestData& b = loaded.GetQuests()[i];
        EXPECT_EQ(b.m_nDir, a.m_nDir);
        EXPECT_EQ(b.m_nKey, a.m_nKey);
        EXPECT_EQ(Narrow(b.m_strTitle), Narrow(a.m_strTitle));
        EXPECT_EQ(Narrow(b.m_strDescription), Narrow(a.m_strDescription));
        EXPECT_EQ(Narrow(b.m_strMapText), Narrow(a.m_strMapText));
        EXPECT_EQ(b.m_nMapSign, a.m_nMapSign);
        EXPECT_EQ(b.m_nMiniMapSign, a.m_nMiniMapSign);
        EXPECT_EQ(b.m_nMinZoom, a.m_nMinZoom);
        EXPECT_EQ(b.m_nMaxZoom, a.m_nMaxZoom);
        EXPECT_EQ(b.m_mark.m_nLevel, a.m_mark.m_nLevel);
        EXPECT_EQ(b.m_mark.m_nX, a.m_mark.m_nX);
        EXPECT_EQ(b.m_mark.m_nY, a.m_mark.m_nY);
        EXPECT_EQ(b.m_nState, a.m_nState);
    }
    // Fixed values are checked as well, since the comparison above would also pass if both sides
    // were wrong in the same way.
    EXPECT_EQ(loaded.GetQuests()[1].m_nMaxZoom, 90);
    EXPECT_EQ(loaded.GetQuests()[0].m_mark.m_nX, 700);
    ASSERT_EQ(loaded.GetLocations().GetSize(), 1);
    const CCampaignLocation& ford = loaded.GetLocations()[0];
    EXPECT_EQ(Narrow(ford.m_strName), "Ford");
    EXPECT_EQ(ford.m_mark.m_nY, 60);
    EXPECT_EQ(ford.m_nMiniMapSign, 2);
    EXPECT_EQ(ford.m_nMaxZoom, 4);
}

// A named item of the local hero's inventory goes into a slot of a row: a potion and a weapon by their
// entries, a trap by its template; an item the rows do not hold (a weapon whose template flag word lacks
// the row bit, a potion flagged as not drinkable), one the hero lacks, a name the parameters do not know,
// another player's machine and a row outside the rows change nothing.
TEST_F(PlayerNatives, TheCommandBarRowsTakeTheLocalHerosInventoryItems)
{
    // Destroyed at the end of the test body, so the hero is no longer registered when TearDown
    // releases it.
    CLocalRowsPlayers players;
    CCustomCommandRows& rows = GetCustomCommandRows();
    auto* pHero = Make<CHero>("Hero");
    ASSERT_NE(pHero, nullptr);
    players.m_players.m_pHero = pHero;
    CInventoryItems& arrInventory = pHero->GetHeroItems().m_aInventory;
    const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
    arrInventory.resize(6);
    // The arguments 11 to 16 are the entry ids of the six items. They differ from the array
    // positions, so the checks can tell which of the two an entry in the rows uses.
    arrInventory[0].SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), -1, nullptr, 11, 0, 0);
    arrInventory[1].SetFromTemplate(GetUpdateIdByName("Mandrake"), CSStringW(), -1, nullptr, 12, 1, 0);
    arrInventory[2].SetEquipment(GetUpdateIdByName("Longsword"), block, 13, 2, 0);
    arrInventory[3].SetFromTemplate(GetUpdateIdByName("SpikeTrap"), CSStringW(), -1, nullptr, 14, 3, 0);
    arrInventory[4].SetEquipment(GetUpdateIdByName("Halberd"), block, 15, 4, 0);
    arrInventory[5].SetFromTemplate(GetUpdateIdByName("StalePotion"), CSStringW(), -1, nullptr, 16, 5, 0);

    // The last field is the list of types expected in row 1 after the case. The cases build on one
    // another, so their order matters. 68 is the type of the potion and the weapon, 65 that of the
    // trap and 0 an empty slot.
    const struct {
        bool bLocal;
        int32_t nRow, nSlot;
        const char* szItem;
        std::vector<int32_t> arrRow1;
    } CASES[] = {
        {true, 1, 0, "HealingPotion", {68}},
        {true, 1, 1, "Mandrake", {68}},
        {true, 1, 2, "Halberd", {68, 0, 68}},
        {true, 1, 1, "HealingPotion", {0, 68, 68}},
        {true, 1, 3, "SpikeTrap", {0, 68, 68, 65}},
        {true, 1, 0, "Shield", {0, 68, 68, 65}},
        {true, 1, 0, "Longsword", {0, 68, 68, 65}},   // its template flag word keeps it off the rows
        {true, 1, 0, "StalePotion", {0, 68, 68, 65}}, // a potion that cannot be drunk
        {true, 1, 0, "NoSuchItem", {0, 68, 68, 65}},
        {true, 1, 0, nullptr, {0, 68, 68, 65}},
        {true, 5, 0, "HealingPotion", {0, 68, 68, 65}},
        {false, 1, 0, "Halberd", {0, 68, 68, 65}},
    };
    for (const auto& c : CASES) {
        // One native serves all cases; a null name is passed as the word 0.
        Native(2302, {c.bLocal ? Local() : Remote(), U(c.nRow), U(c.nSlot), c.szItem ? ArenaText(c.szItem) : 0});
        std::vector<int32_t> arrTypes;
        // Row 1 is read after each case, also when the case names row 5, so a wrong row number
        // cannot have changed it unnoticed.
        for (const SCommandRowEntry& entry : rows.GetRow(1))
            arrTypes.push_back(entry.m_nType);
        EXPECT_EQ(arrTypes, c.arrRow1) << (c.szItem ? c.szItem : "null") << " row " << c.nRow;
    }
    EXPECT_EQ(rows.GetRow(1)[2].m_nIndex, 15) << "the weapon by its entry id";
    // The potion was first put into slot 0 and then into slot 1. It left slot 0 empty, since an
    // item takes one slot of the row, and it is found here in its new place.
    EXPECT_EQ(rows.GetRow(1)[1].m_item.m_nTemplateId, GetUpdateIdByName("HealingPotion"));
}

// The weapon the hero holds goes into a row as it is held: the entry id the hand keeps for it and the
// block it carries there, even though the inventory no longer has it; a held weapon of another template
// leaves the inventory's item to be taken.
TEST_F(PlayerNatives, TheCommandBarRowsTakeTheWeaponInTheLocalHerosHand)
{
    CLocalRowsPlayers players;
    CCustomCommandRows& rows = GetCustomCommandRows();
    auto* pHero = Make<CHero>("Hero");
    ASSERT_NE(pHero, nullptr);
    players.m_players.m_pHero = pHero;
    CHeroItems& items = pHero->GetHeroItems();
    uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
    // An arbitrary mark in the block, used to recognise the held weapon's own data in the row
    // entry.
    block[40] = 7;
    items.PutEquipmentIntoSlot(GetUpdateIdByName("Halberd"), block, 0, false);
    // The hand's entry id is set by the test, so the 15 checked below can be traced to the hand.
    items.m_aEquipped[0].m_nEntryId = 15;
    ASSERT_NE(items.GetWeaponByKey(0, false), nullptr);
    // With the inventory empty, the hand is the one place left from which the native can take the
    // Halberd.
    items.m_aInventory.clear();

    Native(2302, {Local(), 1, 2, ArenaText("Halberd")});
    // Filling slot 2 of an empty row makes the row three entries long.
    ASSERT_EQ(rows.GetRow(1).size(), 3u);
    const SCommandRowEntry& entry = rows.GetRow(1)[2];
    EXPECT_EQ(entry.m_nType, 68);
    EXPECT_EQ(entry.m_nIndex, 15) << "the entry id the hand keeps";
    EXPECT_EQ(entry.m_item.m_nTemplateId, GetUpdateIdByName("Halberd"));
    ASSERT_NE(entry.m_item.GetEquipmentBlock(), nullptr);
    EXPECT_EQ(entry.m_item.GetEquipmentBlock()[40], 7) << "the held weapon's block";

    // This puts the Longsword into the same hand slot, so the Halberd is now carried and no longer
    // held.
    items.PutEquipmentIntoSlot(GetUpdateIdByName("Longsword"), block, 0, false);
    items.m_aInventory.resize(1);
    // The new entry id 21 differs from the hand's 15, which shows that the row took the
    // inventory's Halberd.
    items.m_aInventory[0].SetEquipment(GetUpdateIdByName("Halberd"), block, 21, 1, 0);
    Native(2302, {Local(), 1, 0, ArenaText("Halberd")});
    EXPECT_EQ(rows.GetRow(1)[0].m_nIndex, 21) << "a held Longsword leaves the carried Halberd to the row";
}

TEST_F(PlayerNatives, TheCommandBarRowsTakeCommandsLinksAndSpellsOfTheLocalPlayer)
{
    CTestPresentationHost host;
    CLocalRowsPlayers players;
    CCustomCommandRows& rows = GetCustomCommandRows();
    CUnit* pHero = Place<CUnit>("Knight", 1000, 1000);
    ASSERT_NE(pHero, nullptr);
    // Three magic slots, of which slot 1 alone gets a card; the spell cases below need both a
    // filled slot and an empty one.
    pHero->GetMagicSlots().resize(3);
    CInventoryItem card;
    card.m_nTemplateId = GetUpdateIdByName("Coin");
    pHero->GetMagicSlots()[1].m_arrCards.push_back(card);

    // The rows are cumulative, as in the item test. 2305 enters commands, 2304 links and 2303
    // spells. Values out of range are brought to the nearest end: command -100 gives 48 and 50
    // gives 64, link -3 gives 220, and spell 9 falls to the last magic slot, 2. Refused cases
    // repeat the previous contents.
    const struct {
        int nNative;
        bool bLocal, bHero;
        int32_t nRow, nSlot, nValue;
        std::vector<int32_t> arrRow1, arrRow2;
    } CASES[] = {
        {2305, true, false, 1, 3, 30, {0, 0, 0, 56}, {}},
        {2305, true, false, 1, 5, 30, {0, 0, 0, 0, 0, 56}, {}}, // the same command leaves slot 3
        {2305, true, false, 1, 0, 50, {64, 0, 0, 0, 0, 56}, {}}, // past the commands: the last before the item
        {2305, true, false, 1, 1, -100, {64, 48, 0, 0, 0, 56}, {}},
        {2304, true, false, 1, 2, 15, {64, 48, 229, 0, 0, 56}, {}},
        {2304, true, false, 1, 0, -3, {220, 48, 229, 0, 0, 56}, {}},
        {2305, true, false, 5, 0, 30, {220, 48, 229, 0, 0, 56}, {}},  // no row 5
        {2305, true, false, -1, 0, 30, {220, 48, 229, 0, 0, 56}, {}}, // nor row -1
        {2305, true, false, 2, -1, 30, {220, 48, 229, 0, 0, 56}, {}}, // nor slot -1
        {2305, false, false, 2, 0, 30, {220, 48, 229, 0, 0, 56}, {}}, // another player's machine
        {2303, true, false, 2, 1, 1, {220, 48, 229, 0, 0, 56}, {}},   // no hero
        {2303, true, true, 2, 1, 9, {220, 48, 229, 0, 0, 56}, {}},    // slot 2 has no card
        {2303, true, true, 2, 1, 1, {220, 48, 229, 0, 0, 56}, {0, 115}},
        {2303, true, true, 2, 0, 1, {220, 48, 229, 0, 0, 56}, {115, 0}}, // one slot per spell
    };
    for (const auto& c : CASES) {
        // The hero is switched for each case, so the spell refused without one is accepted later
        // with the same arguments.
        players.m_players.m_pHero = c.bHero ? pHero : nullptr;
        Native(c.nNative, {c.bLocal ? Local() : Remote(), U(c.nRow), U(c.nSlot), U(c.nValue)});
        // Both rows are read every time, so an entry that landed in the wrong row would be
        // noticed.
        for (const auto& [nRow, arrExpected] : {std::pair{1, c.arrRow1}, std::pair{2, c.arrRow2}}) {
            std::vector<int32_t> arrTypes;
            for (const SCommandRowEntry& entry : rows.GetRow(nRow))
                arrTypes.push_back(entry.m_nType);
            EXPECT_EQ(arrTypes, arrExpected) << c.nNative << " row " << nRow << " value " << c.nValue;
        }
    }
    // A spell entry keeps the number of its magic slot, 1, and not its position in the row, 0.
    EXPECT_EQ(rows.GetRow(2)[0].m_nIndex, 1);
    EXPECT_EQ(rows.GetRow(2)[0].m_item.m_nTemplateId, card.m_nTemplateId) << "the slot's card";

    EXPECT_EQ(Native(2306, {Local()}), 0);
    // The pad's state comes from the test host; native 2306 reports it for the local player alone.
    host.m_bPadActive = true;
    EXPECT_EQ(Native(2306, {Local()}), 1);
    EXPECT_EQ(Native(2306, {Remote()}), 0);
    // The call names row 1, but while the pad is active the entry goes to the pad's row, and slot
    // 0 of row 1 keeps its link 220.
    Native(2305, {Local(), 1, 0, 30});
    ASSERT_EQ(rows.GetRow(CCustomCommandRows::PAD_ROW).size(), 1u) << "the pad's row while a pad is in use";
    EXPECT_EQ(rows.GetRow(CCustomCommandRows::PAD_ROW)[0].m_nType, 56);
    EXPECT_EQ(rows.GetRow(1)[0].m_nType, 220);

    Native(2308, {Local(), 6});
    // Another player's choice comes second, so a selected slot of 9 would betray that it had been
    // taken over.
    Native(2308, {Remote(), 9});
    EXPECT_EQ(rows.GetSelectedSlot(), 6);
}
