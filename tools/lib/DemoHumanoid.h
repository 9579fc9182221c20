#pragma once
// The demo's skinned humanoid: "Models/Humanoid/Humanoid.vdf" (a cloth body and metal head and arms,
// skinned to nine bones with bind matrices and weights that blend the hip joints) and one animation tree
// per move in the same folder, every tree with the same skeleton: the names of DemoHumanoidAnimations.
// A locator "RightTool" at the right hand carries what the figure holds; a jaw bone "jaw_dawn"
// follows the lip-sync data file that is written with it.
// On the same skeleton, with bones "RightTool", "LeftTool", "WEAPON1" and "WEAPON2" for what a unit
// holds and carries: the rigid character bodies "Character/Body1.vdf" (cloth), "Body2.vdf" (mail) and
// "Raider.vdf" (a raider's red), each with bare hands and, at its farther level of detail, a face where a
// look's head stands (a look draws its head only near the camera), the whole figures of the trader
// and the mage (with heads, eyes and hats of their own), and their flat tree of every
// move at the frames the units' animation tables play, DEMO_BODY_ANIMATION.
#include <string>
#include <vector>

#include "tools/lib/DemoFigure.h"

// Whole figures for units without a look, as their templates name them (below "Models\"): the trader in a
// hat, the mage in a robe and a pointed hat.
constexpr const char* DEMO_TRADER_MODEL = "Character\\Trader.vdf";
constexpr const char* DEMO_MAGE_MODEL = "Character\\Mage.vdf";
// The body tree as an animation set names it (below "Models\").
constexpr const char* DEMO_BODY_ANIMATION = "Character\\Body.ani";
// The height that sizes the level-of-detail choice of a figure's bodies and of a look's head (file units):
// both change level at one distance, where the head's face gives way to the body's own far face.
constexpr float DEMO_FIGURE_LEVEL_SIZE = 2.8f;

// The speech of the lip-sync data file ("XACT/Win/LipSync/data.lipsync") that the figure mouths.
constexpr const char* DEMO_HUMANOID_SPEECH = "Greeting";

// Bind position of a bone ("Hips", "Head", ...) in model space; false for a bone the figure lacks.
bool GetDemoHumanoidJoint(const std::string& strBone, float arrOut[3]);

// "Idle.ani", "Walk.ani", ... in the order the demo plays them.
const std::vector<std::string>& DemoHumanoidAnimations();
// The character bodies, rigid on the tree's bones.
std::vector<SDemoFigureModel> DemoCharacterBodies();
// The bare hands of the bodies, a look's skin part.
constexpr const char* DEMO_HANDS_MODEL = "Character/Hands.vdf";
// Writes their tree below the data folder; false with the failed path in strError.
bool WriteDemoCharacterBodyTree(const std::string& strDataFolder, std::string& strError);

// The hero's shapes the customisation's "Looks" row and sliders offer: the head's and the body's. The head's
// act on the head's tree, which the hero's look names.
constexpr const char* DEMO_HERO_HEAD_TREE = "Character\\Head.ani";
constexpr const char* DEMO_HERO_HEAD_SCALERS = "Scalers\\HeroHead.txt";
constexpr const char* DEMO_HERO_BODY_SCALERS = "Scalers\\HeroBody.txt";
// Writes them below the data folder; false with the failed path in strError.
bool WriteDemoHeroScalers(const std::string& strDataFolder, std::string& strError);
// Writes the model and its animations below the data folder; false with the failed path in strError.
bool WriteDemoHumanoid(const std::string& strDataFolder, std::string& strError);
