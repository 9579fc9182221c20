// quellmoor_demodata: writes the binary files of the demo data set into a data folder: the parameter
// file "Parameters/Quellmoor.par", the mesh parameters "Parameters/MeshParams.dat", the English
// language file "Language/English.lan", two adjoining levels "Levels/West.lnd" and "Levels/East.lnd",
// the sound banks in "XACT/Win/", the film "Videos/Intro.avi" with its subtitles, the camera tracks
// "CameraTracks/Flyover.trk" and the conversation camera's "CameraTracks/Speaker.trk", the levels' terrain collision "Levels/physic/*.phx", the models in "Models/" with their textures in "textures/", and the
// terrain textures "textures/Terrain/*.dds", and the particle effects in "Particles/".
//   quellmoor_demodata datafolder
#include "physiclib/Wraper/TerrainSoupFile.h"
#include "tools/lib/CameraTrackWriter.h"
#include "tools/lib/DemoHumanoid.h"
#include "tools/lib/DemoItemPictures.h"
#include "tools/lib/DemoLevelMaps.h"
#include "tools/lib/DemoRagDoll.h"
#include "tools/lib/DemoModels.h"
#include "tools/lib/DemoParticles.h"
#include "tools/lib/DemoSoundBanks.h"
#include "tools/lib/DemoTerrain.h"
#include "tools/lib/DemoTexts.h"
#include "tools/lib/DemoVideo.h"
#include "tools/lib/HeroScreenTexts.h"
#include "tools/lib/LanguageFileWriter.h"
#include "tools/lib/DemoInterface.h"
#include "tools/lib/InterfaceFontWriter.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/MeshParamsWriter.h"
#include "tools/lib/ParWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Fixed, so every build of the demo set carries the same parameter-file record and network peers
// built apart still agree on the game data.
constexpr SGuid DEMO_PAR_GUID = {0x5145444Du, 0x4D4Fu, 0x5041u, {0x52, 0x41, 0x4D, 0x53, 0x00, 0x00, 0x00, 0x01}};

// The console's messages carry their own line ends where the console adds none ("%s" is wide text).
constexpr SDemoText DEMO_TEXTS[] = {
    {"translateMainWndTitle", u"Quellmoor"},
    {"translateSingleDialogTextFormat", u"%s"},
    {"translateMultiDialogTextFormat", u"%s"},
    {"translateErrorInitializeD3D2", u"The graphics device could not be started."},
    {"translateErrorInitializeProcessorSSE", u"This processor lacks the SSE instructions the game needs."},
    {"translateConsoleUnknownCommand", u"Unknown command"},
    {"translateConsoleBadFile", u"Cannot read the console script %s\n"},
    {"translateConsoleReadFile", u"Ran %s\n"},
    {"translateConsoleNotEnoughArg", u"Not enough arguments"},
    {"translateConsoleBadArg", u"Bad argument"},
    {"translateConsoleValNotInRange", u"Value not in range"},
    {"translateCutsceneWestmarch", u"Westmarch, at the first light."},
    {"translateCutscenePatrol", u"Two knights keep the patrol."},
    {"translateDemoGreeting1", u"Well met, traveller. The road east is watched."},
    {"translateDemoGreeting2", u"Who keeps the watch?"},
    {"translateDemoGreeting3", u"Two knights of the march. Go carefully."},
    {"translateFighter", u"Fighter"},
    {"translateWanderer", u"Wanderer"},
    {"translateSwordswoman", u"Swordswoman"},
    {"translateHeroTypeSuffixPVP", u"(fighter)"},
    {"translateTownQuellmoor", u"Quellmoor"},
    {"translateButtonCreateNewCharacter", u"Create"},
    {"translateCharacterMale", u"Man"},
    {"translateCharacterFemale", u"Woman"},
    {"translateCharacterMaleElf", u"Elf"},
    {"translateCharacterFemaleElf", u"Elf woman"},
    // What the arrows of a looks row step through (the row's label names the row).
    {"translateCharacterMesh", u"Build"},
    {"translateCharacterHair", u"Style"},
    {"translateCharacterHairColor", u"Shade"},
    {"translateCharacterSkinColor", u"Tone"},
    {"translateCharacterEyesColor", u"Colour"},
    // The values of the hero's looks, by row and index: its hair styles and colours, skins and eyes.
    {"translateCharacterHair0", u"Short"},
    {"translateCharacterHair1", u"Crest"},
    {"translateCharacterHair2", u"Long"},
    {"translateCharacterHairColor0", u"Brown"},
    {"translateCharacterHairColor1", u"Black"},
    {"translateCharacterHairColor2", u"Fair"},
    {"translateCharacterHairColor3", u"Red"},
    // The woman's own: the swordswoman's hair styles and shades.
    {"translateCharacterHairFemale0", u"Long"},
    {"translateCharacterHairFemale1", u"Top-knot"},
    {"translateCharacterHairFemale2", u"Braid"},
    {"translateCharacterHairColorFemale0", u"Black"},
    {"translateCharacterHairColorFemale1", u"Auburn"},
    {"translateCharacterHairColorFemale2", u"Fair"},
    {"translateCharacterSkinColor0", u"Fair"},
    {"translateCharacterSkinColor1", u"Tanned"},
    {"translateCharacterSkinColor2", u"Brown"},
    {"translateCharacterSkinColor3", u"Dark"},
    {"translateCharacterEyesColor0", u"Blue"},
    {"translateCharacterEyesColor1", u"Green"},
    {"translateCharacterEyesColor2", u"Brown"},
    {"translateCharacterEyesColor3", u"Grey"},
    {"translateZNGameChannelNameFormat", u"%s (%d/%d)"},
    {"translateZNGameChannelNameUnavailableFormat", u"%s (closed)"},
    {"translateZNUser_sSendMessage_s", u"%s: %s"},
    {"translateZNChatChannelFormat", u"%s"},
    {"translateMenuZNSetupGame", u"Set up a game"},
    {"translateMenuZNStartGame", u"Start the game"},
    {"translateSkirmishEasy", u"Easy"},
    {"translateSkirmishHard", u"Hard"},
    {"translateCharacterDifficultyLevelEasy", u"Easy"},
    {"translateCharacterDifficultyLevelMedium", u"Medium"},
    {"translateCharacterDifficultyLevelHard", u"Hard"},
    {"translateDialogButtonOK", u"OK"},
    {"translateDialogButtonCancel", u"Cancel"},
    {"translateDialogButtonYes", u"Yes"},
    {"translateDialogButtonNo", u"No"},
    {"translateExitQuestion", u"Leave Quellmoor?"},
    {"translateMenuEndGameQuestionSinglePlayer", u"End this game and go back to the main screen?"},
};

// A short conversation: the knight (speaker 2) greets the hero (speaker 1), the hero asks, the knight
// answers; the answer raises event bit 1.
struct SDemoLine {
    int32_t m_nSpeaker;
    const char* m_szTextKey;
    int m_nNext;
    uint32_t m_nEvents;
};
constexpr SDemoLine DEMO_GREETING[] = {
    {2, "translateDemoGreeting1", 1, 0},
    {1, "translateDemoGreeting2", 2, 0},
    {2, "translateDemoGreeting3", -1, 1},
};

CTranslator::CDialogLines DemoGreeting()
{
    CTranslator::CDialogLines arrLines;
    for (const SDemoLine& demo : DEMO_GREETING) {
        CTranslator::SDialogText line;
        line.m_nSpeaker = demo.m_nSpeaker;
        line.m_strTextKey = demo.m_szTextKey;
        if (demo.m_nNext >= 0)
            line.m_arrNextLines.Add(demo.m_nNext);
        line.m_nEndEvents = demo.m_nEvents;
        arrLines.Add(line);
    }
    return arrLines;
}

bool WriteLanguageFile(const std::string& strPath)
{
    CLanguageFileWriter writer;
    AddDemoTexts(writer, DEMO_TEXTS);
    AddFrontEndTexts(writer);
    AddOptionsTexts(writer);
    AddGameTexts(writer);
    AddHeroScreenTexts(writer);
    AddOnlineTexts(writer);
    AddNetworkSessionTexts(writer);
    writer.AddDialog("DemoGreeting", DemoGreeting());
    return writer.WriteFile(strPath);
}

SStoreableLine DemoObject(const char* szName, int x, int y, int nYaw = 0)
{
    SStoreableLine line;
    line.m_strName = szName;
    line.m_nX = x;
    line.m_nY = y;
    line.m_nZ = 4096;
    line.m_nYaw = nYaw;
    return line;
}

// The level's ground as the physics meets it: its 64-unit samples with the border samples beyond the
// right and bottom edges (square levels only).
SPhxGround LevelGround(CLevelFileBuilder& builder)
{
    const SLevelTerrainBlock& terrain = builder.Terrain();
    const int nSamples = 4 * builder.Header().m_nWidth;
    SPhxGround ground;
    ground.nLevelSize = builder.Header().m_nWidth * PHX_SQUARE_UNITS;
    ground.nSpacing = 64;
    ground.nSamples = nSamples + 1;
    ground.arrHeights.resize(size_t(ground.nSamples) * size_t(ground.nSamples));
    for (int y = 0; y <= nSamples; ++y)
        for (int x = 0; x <= nSamples; ++x) {
            unsigned nHeight;
            if (y == nSamples)
                nHeight = terrain.GetBottomAltitude(x);
            else if (x == nSamples)
                nHeight = y < terrain.arrAltitudesRight.GetCount() ? terrain.arrAltitudesRight[y] : 4096u;
            else
                nHeight = terrain.arrAltitudes.At(x, y) & 0x7FFFu;
            ground.arrHeights[size_t(y) * size_t(ground.nSamples) + size_t(x)] = float(nHeight);
        }
    return ground;
}

bool WriteLevelCollision(const std::filesystem::path& folder, const char* szLevel, CLevelFileBuilder& builder)
{
    const std::vector<uint8_t> arrFile = BuildPhxFile(LevelGround(builder));
    std::ofstream file(folder / "Levels" / "physic" / (std::string(szLevel) + ".phx"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()));
    return !arrFile.empty() && file.good();
}

// Two 8 x 8 levels side by side (west's east neighbour is east and back), each with a start marker and
// objects of several classes; the west level also has three patrol markers that the campaign's units walk
// between, a wall across the way from the first to the second that they route around, and a house; and
// each level's map picture.
bool WriteDemoLevels(const std::filesystem::path& folder)
{
    CLevelFileBuilder west(8, 8), east(8, 8);
    west.Header().m_strDisplayName = u"Westmarch";
    east.Header().m_strDisplayName = u"Eastmarch";
    west.Neighbour(3, "Levels\\East.lnd").Marker("Start", 0, 1024, 1024, 4096, 64);
    west.Marker("Patrol", 0, 400, 1600, 0).Marker("Patrol", 1, 1700, 1700, 0).Marker("Patrol", 2, 1500, 500, 0);
    east.Neighbour(2, "Levels\\West.lnd").Marker("Start", 0, 512, 1024, 4096, 192);
    SculptDemoTerrain(west, 8, 8, 0, 0, false);
    SculptDemoTerrain(east, 8, 8, 32, 0, true);
    // A pond east of the wall, its surface 2 units up: the hollows of the hills fill with water.
    west.WaterPool(5, 5, 7, 7, 4110);
    west.Wall(32, 40, 34, 61);
    west.Object(DemoObject("Signpost", 1100, 900, 32)).Object(DemoObject("Herb", 700, 1500));
    west.Object(DemoObject("Campfire", 1150, 1050));
    west.Object(DemoObject("Knight(2)#Sword(1,1)", 1600, 1200, 64)).Object(DemoObject("Chest#NULL,Coin(5)", 300, 300));
    // A house of two rooms north of the archer's range with the chest in its north room; its door, in the
    // south wall, is numbered object 1 of its kind, which the level's "Door" marker names.
    SStoreableLine door = DemoObject("Door", 380, 720);
    door.m_nGroupIndex = 1;
    west.Object(DemoObject("House", 380, 560)).Object(DemoObject("House", 380, 208)).Object(door);
    west.Marker("Door", 1, 380, 720, 0).Marker("Visitor", 0, 380, 950, 0);
    SStoreableLine boulder = DemoObject("Boulder", 1800, 400);
    boulder.m_nStoneValue1 = 2;
    boulder.m_nStoneValue2 = 3;
    east.Object(DemoObject("Tree", 600, 600)).Object(DemoObject("Tree", 900, 1700)).Object(boulder);
    east.Object(DemoObject("Signpost", 256, 1024, 192)).Object(DemoObject("Crate", 1200, 1200));
    std::error_code error;
    std::filesystem::create_directories(folder / "Levels" / "physic", error);
    // The maps show the two houses' roofs (the house model's walls stand 192 by 160 units out from its middle).
    const std::vector<SDemoMapRoof> arrWestRoofs = {{380, 560, 192, 160}, {380, 208, 192, 160}};
    std::string strError;
    return west.WriteFile((folder / "Levels" / "West.lnd").string().c_str(), 6) &&
           east.WriteFile((folder / "Levels" / "East.lnd").string().c_str(), 6) &&
           WriteLevelCollision(folder, "West", west) && WriteLevelCollision(folder, "East", east) &&
           WriteDemoLevelMap(folder / "Levels" / "MipMaps" / "West@0.dds", west, arrWestRoofs, strError) &&
           WriteDemoLevelMap(folder / "Levels" / "MipMaps" / "East@0.dds", east, {}, strError) &&
           // The online town choice shows the town, whose game is the first level, on its map.
           WriteDemoLevelMap(folder / "textures" / "Interface" / "Maps" / "Quellmoor.dds", west, arrWestRoofs, strError);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quellmoor_demodata datafolder\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder / "Parameters", error);
    std::filesystem::create_directories(folder / "Language", error);

    const std::string strPar = (folder / "Parameters" / "Quellmoor.par").string();
    if (!WriteDemoParFile(strPar.c_str(), DEMO_PAR_GUID)) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write %s\n", strPar.c_str());
        return 1;
    }
    const std::string strLanguage = (folder / "Language" / "English.lan").string();
    if (!WriteLanguageFile(strLanguage)) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write %s\n", strLanguage.c_str());
        return 1;
    }
    const std::string strMeshParams = (folder / "Parameters" / "MeshParams.dat").string();
    if (!WriteDemoMeshParamsFile(strMeshParams.c_str())) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write %s\n", strMeshParams.c_str());
        return 1;
    }
    if (!WriteDemoLevels(folder)) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write the demo levels\n");
        return 1;
    }
    std::filesystem::create_directories(folder / "CameraTracks", error);
    const std::string strTrack = (folder / "CameraTracks" / "Flyover.trk").string();
    const std::string strSpeakerTrack = (folder / "CameraTracks" / DEMO_SPEAKER_TRACK).string();
    if (!WriteCameraTrackHostFile(strTrack.c_str(), MakeDemoCameraTrack()) ||
        !WriteCameraTrackHostFile(strSpeakerTrack.c_str(), MakeDemoSpeakerTrack())) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write the camera tracks in %s\n", strTrack.c_str());
        return 1;
    }
    std::string strError;
    if (!WriteDemoSoundBanks(folder.string().c_str(), strError) || !WriteDemoVideo(folder.string().c_str(), strError) ||
        !WriteDemoModels(folder.string(), strError) || !WriteDemoHumanoid(folder.string(), strError) ||
        !WriteDemoRagDoll(folder.string(), strError) ||
        !WriteDemoTerrainTextures(folder.string(), strError) || !WriteDemoSkyTextures(folder.string(), strError) ||
        !WriteDemoSpriteTextures(folder.string(), strError) ||
        !WriteDemoItemPictures(folder.string(), strError) ||
        !WriteDemoEdgeMaskSource(folder.string(), strError) || !WriteDemoParticles(folder.string(), strError) ||
        !WriteDemoDistantLand(folder.string(), strError) || !WriteDemoInterfaceFonts(folder.string(), strError) ||
        !WriteDemoInterface(folder.string(), strError)) {
        std::fprintf(stderr, "quellmoor_demodata: cannot write %s\n", strError.c_str());
        return 1;
    }
    return 0;
}
