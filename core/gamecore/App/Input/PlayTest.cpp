#include "gamecore/App/Input/PlayTest.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/App/Game/WorldMarkers.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Startup/CommandLine.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/AsyncTexLoader.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/ImpactBursts.h"
#include "gamecore/Graph/RendererDemoScene.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "platform/window/AppWindow.h"
#include "platform/window/VirtualPad.h"

#include <SDL2/SDL.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

enum EStepState { STEP_WAITING, STEP_DONE, STEP_FAILED };

// One command line and how far it has come.
struct SPlayStep {
    std::string m_strLine;
    std::vector<std::string> m_arrWords;
    int m_nPhase = 0;
    int m_nFrames = 0;
    // What the command remembered when it started (a turn, hit points, a position, the object it watches).
    int m_nStartValue = 0;
    CSPoint3D m_ptStart;
    CRef<CStoreable> m_pObject;
    // What the command saw when it started, for a wait until it changes.
    std::string m_strStartState;
    // The answer printed when the command is done, or why it failed.
    std::string m_strAnswer;
};

using PlayCommandFn = EStepState (*)(SPlayStep& step);

struct SPlayTestState {
    bool m_bRunning = false;
    bool m_bFailed = false;
    std::vector<SPlayStep> m_arrSteps;
    size_t m_nCurrent = 0;
};

SPlayTestState& PlayTest()
{
    static SPlayTestState s_state;
    return s_state;
}

EStepState Fail(SPlayStep& step, const std::string& strReason)
{
    step.m_strAnswer = strReason;
    return STEP_FAILED;
}

EStepState Done(SPlayStep& step, const std::string& strAnswer)
{
    step.m_strAnswer = strAnswer;
    return STEP_DONE;
}

bool ReadInt(const std::string& strWord, int& nValue)
{
    char* pEnd = nullptr;
    const long nRead = std::strtol(strWord.c_str(), &pEnd, 10);
    if (strWord.empty() || *pEnd)
        return false;
    nValue = int(nRead);
    return true;
}

// The words after the command's name (and its first nSkip arguments), joined by blanks.
std::string RestOfLine(const SPlayStep& step, size_t nSkip)
{
    std::string strRest;
    for (size_t i = 1 + nSkip; i < step.m_arrWords.size(); ++i)
        strRest += (strRest.empty() ? "" : " ") + step.m_arrWords[i];
    return strRest;
}

// ---- what the player sees and what the world holds ----

// The class name of an interface item, as the code names it ("CGameMenuDialog").
std::string ClassName(const CInterfaceItem& item)
{
    int nStatus = 0;
    std::unique_ptr<char, void (*)(void*)> pName(abi::__cxa_demangle(typeid(item).name(), nullptr, nullptr, &nStatus),
                                                 std::free);
    return nStatus == 0 && pName ? pName.get() : typeid(item).name();
}

// The created screens of the interface root, bottom first, by class name.
std::vector<std::string> OpenScreens()
{
    std::vector<std::string> arrNames;
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = 0; i < arrStack.GetSize(); ++i) {
        if (arrStack[i] && arrStack[i]->IsCreated())
            arrNames.push_back(ClassName(*arrStack[i].Get()));
    }
    return arrNames;
}

bool IsScreenOpen(const std::string& strName)
{
    for (const std::string& strOpen : OpenScreens()) {
        if (strOpen == strName)
            return true;
    }
    return false;
}

// The text as UTF-8.
std::string Utf8(const CSStringW& strText)
{
    std::string strOut(size_t(strText.GetLength()) * 3 + 1, '\0');
    strOut.resize(size_t(WideToUtf8(strOut.data(), int(strOut.size()), strText.GetText(), strText.GetLength())));
    return strOut;
}

// The control of that id and kind on the topmost open screen that has one, with that screen; null for none.
template <typename TControl>
TControl* FindTopControl(int nId, CSDialog*& pScreen)
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        pScreen = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (auto* pControl = pScreen && pScreen->IsCreated() ? dynamic_cast<TControl*>(pScreen->GetDlgItem(nId)) : nullptr)
            return pControl;
    }
    return nullptr;
}

// The look state an item is drawn in: its own state where its template has a look for it, else the
// template's plain look (0).
int DrawnLook(CInterfaceItem& item)
{
    const int nState = item.GetLookState();
    const CItemTemplate* pTemplate = item.GetTemplate();
    return nState > 0 && pTemplate && pTemplate->HasState(uint16_t(nState)) ? nState : 0;
}

// The control with that id on the topmost open screen that has one, as the player sees it: its screen,
// whether it is greyed (disabled), whether it is ticked, its middle (pixels), the picture an item cell
// shows, its tool-tip, the opacity of a rich text while it fades, and its text.
std::string DescribeControl(int nId)
{
    CSDialog* pScreen = nullptr;
    CSDialogItem* pControl = FindTopControl<CSDialogItem>(nId, pScreen);
    if (!pControl)
        return std::string();
    const uint32_t nState = pControl->GetStateWord();
    std::string strText = "control " + std::to_string(nId) + " on " + ClassName(*pScreen) +
                          ((nState & CTRL_DISABLED) ? " greyed" : "") + " ticked " +
                          std::to_string((nState & CTRL_CHECKED) ? 1 : 0);
    const SInterfaceRect& rect = pControl->GetRect();
    strText += " at " + std::to_string((rect.left + rect.right) / 2) + " " + std::to_string((rect.top + rect.bottom) / 2);
    if (const auto* pCell = dynamic_cast<const CInventoryItemButton*>(pControl); pCell && pCell->GetPicture())
        strText += " picture \"" + std::string(pCell->GetPicture()->m_strName.GetText()) + "\"";
    if (CInterfaceItem* pTip = pControl->GetToolTip())
        strText += " tip \"" + Utf8(pTip->GetText()) + "\"";
    if (const auto* pCombo = dynamic_cast<const CSComboBox*>(pControl); pCombo && pCombo->GetOpenDropList())
        strText += " list open";
    if (const auto* pRich = dynamic_cast<const CStaticEx*>(pControl); pRich && pRich->GetAlpha() < 255)
        strText += " opacity " + std::to_string(pRich->GetAlpha());
    return strText + " text \"" + Utf8(pControl->GetControlText()) + "\"";
}

// The look the control with that id on the topmost open screen that has one is drawn in, and a bar's
// thumb's: "look ID on CLASS state S [thumb T]" (1: disabled).
std::string DescribeLook(int nId)
{
    CSDialog* pScreen = nullptr;
    CSDialogItem* pControl = FindTopControl<CSDialogItem>(nId, pScreen);
    if (!pControl)
        return std::string();
    std::string strText = "look " + std::to_string(nId) + " on " + ClassName(*pScreen) + " state " +
                          std::to_string(DrawnLook(*pControl));
    if (const auto* pBar = dynamic_cast<const CSBarBase*>(pControl); pBar && pBar->GetThumb())
        strText += " thumb " + std::to_string(DrawnLook(*pBar->GetThumb()));
    return strText;
}

// The list with that id on the topmost open screen that has one: its screen, its chosen line (-1: none)
// and its lines' texts.
std::string DescribeList(int nId)
{
    CSDialog* pScreen = nullptr;
    const CSListBox* pList = FindTopControl<CSListBox>(nId, pScreen);
    if (!pList)
        return std::string();
    std::string strText = "list " + std::to_string(nId) + " on " + ClassName(*pScreen) + " chosen " +
                          std::to_string(pList->GetCurSel()) + " lines";
    for (int i = 0; i < pList->GetCount(); ++i)
        strText += " \"" + Utf8(pList->GetLineText(i)) + "\"";
    return strText;
}

// A text as one answer's word: each answer is one line.
std::string OneLine(std::string strText)
{
    std::replace_if(strText.begin(), strText.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return " \"" + strText + "\"";
}

// The text of every shown control of a screen and the lines of its lists, in the screen's order (controls
// without text left out).
std::string ShownTexts(CSDialog& screen)
{
    std::string strText;
    for (int nChild = 0; CInterfaceItem* pChild = screen.GetChild(nChild); ++nChild) {
        auto* pControl = dynamic_cast<CSDialogItem*>(pChild);
        if (!pControl || !pControl->IsVisible())
            continue;
        if (!pControl->GetControlText().IsEmpty())
            strText += OneLine(Utf8(pControl->GetControlText()));
        if (const auto* pList = dynamic_cast<const CSListBox*>(pControl))
            for (int nLine = 0; nLine < pList->GetCount(); ++nLine)
                strText += OneLine(Utf8(pList->GetLineText(nLine)));
    }
    return strText;
}

// What the player reads on the topmost open screen that shows any text: a layer without words over a
// screen (the hero screen's drag layer, which carries only a dragged item's picture) hides none of it.
// The topmost screen alone when none shows a text.
std::string DescribeScreenTexts()
{
    const auto& arrStack = InterfaceRoot().arrStack;
    std::string strTopmost;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pScreen = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (!pScreen || !pScreen->IsCreated())
            continue;
        const std::string strTexts = ShownTexts(*pScreen);
        if (!strTexts.empty())
            return "texts on " + ClassName(*pScreen) + strTexts;
        if (strTopmost.empty())
            strTopmost = "texts on " + ClassName(*pScreen);
    }
    return strTopmost;
}

std::string JoinedScreens()
{
    std::string strList;
    for (const std::string& strName : OpenScreens())
        strList += (strList.empty() ? "" : " ") + strName;
    return strList.empty() ? "none" : strList;
}

// What a dead object's distance counts more than a living one's, in world units.
constexpr double DEAD_OBJECT_DISTANCE = 1e9;

// The prefix of a name that asks for a dead object of that name only ("dead:Raider": a raider's body).
constexpr std::string_view DEAD_PREFIX = "dead:";

// The object of the current level with the params entry of that name nearest the local hero (nearest
// the level's corner without a hero), a living one before a dead one, or only a dead one for a name
// with the dead prefix; null for none.
CStoreable* FindNamedObject(const std::string& strName)
{
    const bool bDeadOnly = strName.rfind(DEAD_PREFIX, 0) == 0;
    const std::string strParams = bDeadOnly ? strName.substr(DEAD_PREFIX.size()) : strName;
    uint32_t nId = 0;
    CWorld* pLevel = GetCurrentLevel();
    if (!pLevel || !FindUpdateIdByName(strParams.c_str(), nId))
        return nullptr;
    const CHero* pHero = GetLocalHero();
    const CSPoint3D from = pHero ? pHero->GetPosition() : CSPoint3D();
    CStoreable* pBest = nullptr;
    double fBest = 0.0;
    for (int y = 0; y < pLevel->GetCellCountY(); ++y) {
        for (int x = 0; x < pLevel->GetCellCountX(); ++x) {
            const CObjectsList* pCell = pLevel->GetCell(x, y);
            for (CStoreable* p = pCell ? pCell->GetFirst() : nullptr; p; p = p->GetNext()) {
                const CSPoint3D& at = p->GetPosition();
                // A living one before a dead one: a body keeps its name.
                const double fDistance = std::hypot(double(at.x - from.x), double(at.y - from.y)) +
                                         (p->HasFlag(OBJECT_FLAG_ALIVE) ? 0.0 : DEAD_OBJECT_DISTANCE);
                if (p->GetParamsId() == nId && p != pHero && !(bDeadOnly && p->HasFlag(OBJECT_FLAG_ALIVE)) &&
                    (!pBest || fDistance < fBest)) {
                    pBest = p;
                    fBest = fDistance;
                }
            }
        }
    }
    return pBest;
}

// The object a step names: "aim" is what a blow, shot or spell would strike now (the cursor's first
// target), any other name the nearest object of the level with that params name.
CStoreable* FindStepObject(const std::string& strName)
{
    return strName == "aim" ? GetUserInterface().GetCursorTargets().m_pAimTarget : FindNamedObject(strName);
}

// The params name of an object, "nothing" for none.
std::string ObjectName(const CStoreable* pObject)
{
    return pObject && pObject->GetParams() ? pObject->GetParams()->GetName().GetText() : "nothing";
}

std::string DescribeObject(const CStoreable& object)
{
    const CSPoint3D& at = object.GetPosition();
    std::ostringstream text;
    text << "at " << at.x << " " << at.y << " " << at.z << " hit points " << object.GetHitPoints() << "/"
         << object.GetMaxHitPoints();
    if (IsUnitObject(&object)) {
        const CUnitBase& unit = static_cast<const CUnitBase&>(object);
        const CCommand* pOrder = unit.GetCurrentOrder();
        text << " order " << (pOrder ? pOrder->GetType() : 0) << " action " << int(unit.GetActionState());
    }
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT)) {
        const CUnit& unit = static_cast<const CUnit&>(object);
        const bool bDrawn = (unit.GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0;
        text << " magic points " << unit.GetMagicPoints() << "/" << unit.GetMaxMagicPoints()
             << (bDrawn ? " weapon drawn" : " weapon away");
    }
    return text.str();
}

bool SamePoint(const CSPoint3D& a, const CSPoint3D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// True when the hero has no order that makes it act (walking, fighting, using).
bool IsHeroIdle(const CHero& hero)
{
    const CCommand* pOrder = hero.GetCurrentOrder();
    if (!pOrder)
        return true;
    const int nType = pOrder->GetType();
    return nType < 0 || nType >= COMMAND_TYPE_COUNT || !GetCommandTypeRecord(nType).m_bActiveOrder;
}

// The items in the slots that hold one (a dropped entry keeps its place with template 0).
template <typename TItems>
int CountHeldItems(const TItems& items)
{
    int nCount = 0;
    for (const CInventoryItem& item : items)
        nCount += item.IsDropped() ? 0 : 1;
    return nCount;
}

// The names of the equipment the hero wears, slot by slot (its entries of m_aEquipped only keep where a
// worn item goes back to in the grid).
std::vector<std::string> WornEquipment(const CHero& hero)
{
    std::vector<std::string> arrNames;
    for (int nSlot = 0; nSlot < HERO_EQUIPMENT_SLOTS; ++nSlot) {
        const CEquipment* pWorn = hero.GetHeroItems().GetEquipmentByKey(nSlot, true);
        if (pWorn && pWorn->GetParams())
            arrNames.push_back(pWorn->GetParams()->GetName().GetText());
    }
    return arrNames;
}

// The items' count (the slots that hold one) followed by their template names.
template <typename TItems>
std::string CountAndNames(const TItems& items)
{
    std::string strNames;
    for (const CInventoryItem& item : items) {
        const CUpdateInfo* pTemplate = item.IsDropped() ? nullptr : GetUpdateInfo(item.m_nTemplateId);
        if (pTemplate)
            strNames += std::string(" ") + pTemplate->GetName().GetText();
    }
    return std::to_string(CountHeldItems(items)) + strNames;
}

// The spell cards in the hero's magic slots, slot by slot.
std::vector<CInventoryItem> SlotCards(CHero& hero)
{
    std::vector<CInventoryItem> arrCards;
    for (const CMagicSlot& slot : hero.GetMagicSlots())
        arrCards.insert(arrCards.end(), slot.m_arrCards.begin(), slot.m_arrCards.end());
    return arrCards;
}

// What the hero owns as the hero screen shows it: its gold, the entries it carries, the items it wears,
// the spell cards in its magic slots and the items in its alchemy pot, with the names of what it wears,
// of its cards and of what the pot holds.
std::string DescribeHeroItems(CHero& hero)
{
    const CHeroItems& items = hero.GetHeroItems();
    const std::vector<std::string> arrWorn = WornEquipment(hero);
    std::string strText = "items gold " + std::to_string(items.m_nMoney) + " carried " +
                          std::to_string(CountHeldItems(items.m_aInventory)) + " equipped " +
                          std::to_string(arrWorn.size());
    for (const std::string& strWorn : arrWorn)
        strText += " " + strWorn;
    return strText + " magic " + CountAndNames(SlotCards(hero)) + " pot " + CountAndNames(items.m_aAlchemyPot);
}

// ---- input into the window system's queue ----

// The window system names the window an input event went to; the game's input follows that window (to
// put the pointer back in it, as mouse look does).
void StampGameWindow(SDL_Event& event)
{
    const CAppWindow* pWindow = GetMainWindow();
    const Uint32 nWindow = pWindow && pWindow->GetSdlWindow() ? SDL_GetWindowID(pWindow->GetSdlWindow()) : 0;
    switch (event.type) {
    case SDL_MOUSEMOTION: event.motion.windowID = nWindow; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: event.button.windowID = nWindow; break;
    case SDL_MOUSEWHEEL: event.wheel.windowID = nWindow; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: event.key.windowID = nWindow; break;
    case SDL_TEXTINPUT: event.text.windowID = nWindow; break;
    default: break;
    }
}

void PushEvent(SDL_Event& event)
{
    StampGameWindow(event);
    if (SDL_PushEvent(&event) < 0)
        std::fprintf(stderr, "Quellmoor: the play test cannot queue an input event: %s\n", SDL_GetError());
}

// The pointer position the game holds (pixels).
int PointerX() { return CMouseKbd::s_nCursorX / 8; }
int PointerY() { return CMouseKbd::s_nCursorY / 8; }

// A mouse motion towards the pixel: the game moves its pointer by the relative movement, scaled by the
// mouse sensitivity, so the movement is the distance divided by that scale (a rounding left over is
// moved by the next motion).
void PushMotionTo(int nX, int nY)
{
    const float fScale = std::max(CMouseKbd::s_fMouseSensitivity * CMouseKbd::s_fScreenScale, 0.01f);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = nX;
    event.motion.y = nY;
    event.motion.xrel = int(std::lround(float(nX * 8 - CMouseKbd::s_nCursorX) / fScale));
    event.motion.yrel = int(std::lround(float(nY * 8 - CMouseKbd::s_nCursorY) / fScale));
    if (event.motion.xrel == 0 && nX != PointerX())
        event.motion.xrel = nX > PointerX() ? 1 : -1;
    if (event.motion.yrel == 0 && nY != PointerY())
        event.motion.yrel = nY > PointerY() ? 1 : -1;
    PushEvent(event);
}

void PushButton(int nButton, bool bDown)
{
    SDL_Event event{};
    event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = uint8_t(nButton);
    event.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = PointerX();
    event.button.y = PointerY();
    PushEvent(event);
}

void PushKey(SDL_Scancode nScanCode, bool bDown)
{
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = nScanCode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(nScanCode);
    PushEvent(event);
}

void PushText(const std::string& strText)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    strText.copy(event.text.text, sizeof(event.text.text) - 1);
    PushEvent(event);
}

// The button a word names ("left" when absent); 0 for an unknown word.
int ReadButton(const SPlayStep& step, size_t nIndex)
{
    if (step.m_arrWords.size() <= nIndex || step.m_arrWords[nIndex] == "left")
        return SDL_BUTTON_LEFT;
    if (step.m_arrWords[nIndex] == "right")
        return SDL_BUTTON_RIGHT;
    return step.m_arrWords[nIndex] == "middle" ? SDL_BUTTON_MIDDLE : 0;
}

// Where a command points: "x y" (pixels), or the name of an object of the level, whose middle the
// camera shows there. nNext is the index of the word after the point.
bool ReadPoint(const SPlayStep& step, size_t nIndex, int& nX, int& nY, size_t& nNext, std::string& strReason)
{
    // No point, or only a button: where the pointer is.
    if (step.m_arrWords.size() <= nIndex || ReadButton(step, nIndex) != 0) {
        nX = PointerX();
        nY = PointerY();
        nNext = nIndex;
        return true;
    }
    if (step.m_arrWords.size() > nIndex + 1 && ReadInt(step.m_arrWords[nIndex], nX) &&
        ReadInt(step.m_arrWords[nIndex + 1], nY)) {
        nNext = nIndex + 2;
        return true;
    }
    const CStoreable* pObject = FindNamedObject(step.m_arrWords[nIndex]);
    if (!pObject) {
        strReason = "no object " + step.m_arrWords[nIndex] + " is in the level";
        return false;
    }
    CSPoint3D middle;
    pObject->GetEffectPosition(middle);
    if (!GetWorldPointOnScreen(middle, nX, nY)) {
        strReason = step.m_arrWords[nIndex] + " is not on the screen";
        return false;
    }
    nNext = nIndex + 1;
    return true;
}

// Whether the game's pointer is on the pixel along one axis, or as near its middle as the mouse can bring
// it: one step of the mouse moves the pointer by the sensitivity's scale, more than a pixel on a wide
// screen, so some pixels lie between two steps and the pointer would hop over them for ever.
bool PointerReached(int nPixel, int nCursor)
{
    const float fStep = std::max(CMouseKbd::s_fMouseSensitivity * CMouseKbd::s_fScreenScale, 0.01f);
    return nCursor / 8 == nPixel || std::fabs(float(nPixel * 8 + 4 - nCursor)) * 2.0f <= fStep;
}

// Moves the pointer to the point; STEP_DONE once the game's pointer is there.
EStepState MovePointer(int nX, int nY)
{
    nX = std::clamp(nX, 0, std::max(CMouseKbd::s_nScreenWidth - 1, 0));
    nY = std::clamp(nY, 0, std::max(CMouseKbd::s_nScreenHeight - 1, 0));
    if (PointerReached(nX, CMouseKbd::s_nCursorX) && PointerReached(nY, CMouseKbd::s_nCursorY))
        return STEP_DONE;
    PushMotionTo(nX, nY);
    return STEP_WAITING;
}

// ---- commands ----

EStepState MoveCommand(SPlayStep& step)
{
    int nX = 0, nY = 0;
    size_t nNext = 0;
    std::string strReason;
    if (!ReadPoint(step, 1, nX, nY, nNext, strReason))
        return Fail(step, strReason);
    if (MovePointer(nX, nY) == STEP_WAITING)
        return STEP_WAITING;
    return Done(step, "the pointer is at " + std::to_string(PointerX()) + " " + std::to_string(PointerY()));
}

// press, release and click: the pointer first, then the button; each change waits for the game's
// button state.
EStepState ButtonCommand(SPlayStep& step, bool bPress, bool bRelease)
{
    int nX = 0, nY = 0;
    size_t nNext = 0;
    std::string strReason;
    // The point is read once: a clicked unit may walk off its place meanwhile.
    if (step.m_nPhase == 0) {
        if (!ReadPoint(step, 1, nX, nY, nNext, strReason))
            return Fail(step, strReason);
        step.m_ptStart = CSPoint3D{nX, nY, 0};
        step.m_nStartValue = ReadButton(step, nNext);
        if (!step.m_nStartValue)
            return Fail(step, "unknown button " + step.m_arrWords[nNext]);
        step.m_nPhase = 1;
    }
    const int nButton = step.m_nStartValue;
    const uint32_t nMask = CMouseKbd::GetButtonMask(nButton == SDL_BUTTON_LEFT ? 0 : nButton == SDL_BUTTON_RIGHT ? 1 : 2);
    switch (step.m_nPhase) {
    case 1:
        if (MovePointer(step.m_ptStart.x, step.m_ptStart.y) == STEP_WAITING)
            return STEP_WAITING;
        step.m_nPhase = bPress ? 2 : 4;
        return ButtonCommand(step, bPress, bRelease);
    case 2:
        PushButton(nButton, true);
        step.m_nPhase = 3;
        return STEP_WAITING;
    case 3:
        if (!(CMouseKbd::s_nButtons & nMask))
            return STEP_WAITING;
        if (!bRelease)
            return Done(step, "the button is down");
        step.m_nPhase = 4;
        return STEP_WAITING;
    case 4:
        PushButton(nButton, false);
        step.m_nPhase = 5;
        return STEP_WAITING;
    default:
        if (CMouseKbd::s_nButtons & nMask)
            return STEP_WAITING;
        return Done(step, bPress ? "clicked" : "the button is up");
    }
}

// strike <name>: clicks the left button where the pointer is, once a stroke, as a player strikes again
// and again, until the object of that name nearest when the command started has fewer hit points.
EStepState StrikeCommand(SPlayStep& step)
{
    // Frames from one click to the next: a swing's length, so that no click is lost in the one before.
    constexpr int STROKE_FRAMES = 12;
    const std::string strName = RestOfLine(step, 0);
    if (step.m_nPhase == 0) {
        step.m_pObject.Share(FindStepObject(strName));
        if (!step.m_pObject.Get())
            return Fail(step, "no object " + strName + " is in the level");
        step.m_nStartValue = step.m_pObject->GetHitPoints();
    }
    const CStoreable& object = *step.m_pObject;
    if (object.GetHitPoints() < step.m_nStartValue) {
        if (CMouseKbd::s_nButtons & CMouseKbd::GetButtonMask(0))
            PushButton(SDL_BUTTON_LEFT, false);
        return Done(step, ObjectName(&object) + " " + DescribeObject(object));
    }
    const int nStroke = step.m_nPhase++ % STROKE_FRAMES;
    if (nStroke == 0 || nStroke == 1)
        PushButton(SDL_BUTTON_LEFT, nStroke == 0);
    return STEP_WAITING;
}

EStepState PressCommand(SPlayStep& step) { return ButtonCommand(step, true, false); }
EStepState ReleaseCommand(SPlayStep& step) { return ButtonCommand(step, false, true); }
EStepState ClickCommand(SPlayStep& step) { return ButtonCommand(step, true, true); }

// drag x1 y1 x2 y2: pressed at the first point, moved to the second in a few frames, released there.
EStepState DragCommand(SPlayStep& step)
{
    constexpr int MOVES = 8;
    int arrPoint[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (step.m_arrWords.size() < 5 || !ReadInt(step.m_arrWords[size_t(i + 1)], arrPoint[i]))
            return Fail(step, "drag takes x1 y1 x2 y2");
    }
    if (step.m_nPhase == 0) {
        if (MovePointer(arrPoint[0], arrPoint[1]) == STEP_WAITING)
            return STEP_WAITING;
        PushButton(SDL_BUTTON_LEFT, true);
        step.m_nPhase = 1;
        return STEP_WAITING;
    }
    if (step.m_nPhase <= MOVES) {
        const int nX = arrPoint[0] + (arrPoint[2] - arrPoint[0]) * step.m_nPhase / MOVES;
        const int nY = arrPoint[1] + (arrPoint[3] - arrPoint[1]) * step.m_nPhase / MOVES;
        if (MovePointer(nX, nY) == STEP_DONE)
            ++step.m_nPhase;
        return STEP_WAITING;
    }
    if (step.m_nPhase == MOVES + 1) {
        PushButton(SDL_BUTTON_LEFT, false);
        ++step.m_nPhase;
        return STEP_WAITING;
    }
    if (CMouseKbd::s_nButtons & INPUT_MASK_LBUTTON)
        return STEP_WAITING;
    return Done(step, "dropped");
}

// look <name>: moves the mouse as a player turns the camera (mouse look keeps the pointer in the middle
// of the screen) until the pointer is over the nearest object with that name.
EStepState LookCommand(SPlayStep& step)
{
    // Pixels of mouse movement a frame while the object is behind the camera or off the screen.
    constexpr int SEARCH_TURN = 24;
    const std::string strName = RestOfLine(step, 0);
    const CStoreable* pObject = FindNamedObject(strName);
    // An object may be out of its level's squares for a frame while it moves between them (a body falling).
    if (!pObject)
        return step.m_nPhase++ == 0 ? STEP_WAITING : Fail(step, "no object " + strName + " is in the level");
    // Pixels from the pointer at which an object the hero stands in front of counts as pointed at.
    constexpr int BEHIND_HERO_PIXELS = 4;
    if (GetHoveredObject() == pObject)
        return Done(step, "the pointer is over " + strName);
    CSPoint3D middle;
    pObject->GetEffectPosition(middle);
    int nX = 0, nY = 0;
    const bool bOnScreen = GetWorldPointOnScreen(middle, nX, nY);
    // Mouse look keeps the hero under the pointer, so what lies straight beyond the hero is hidden by it.
    if (bOnScreen && GetHoveredObject() == GetLocalHero() && std::abs(nX - PointerX()) <= BEHIND_HERO_PIXELS &&
        std::abs(nY - PointerY()) <= BEHIND_HERO_PIXELS)
        return Done(step, "the pointer is on " + strName + " behind the hero");
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    if (bOnScreen) {
        // Half the way a frame: the camera turns by the movement, the object comes towards the pointer.
        event.motion.xrel = (nX - PointerX()) / 2;
        event.motion.yrel = (nY - PointerY()) / 2;
    } else {
        event.motion.xrel = SEARCH_TURN;
    }
    // A system cursor takes the place the motion ends at.
    event.motion.x = PointerX() + event.motion.xrel;
    event.motion.y = PointerY() + event.motion.yrel;
    if (event.motion.xrel || event.motion.yrel)
        PushEvent(event);
    return STEP_WAITING;
}

EStepState WheelCommand(SPlayStep& step)
{
    int nNotches = 0;
    if (step.m_arrWords.size() != 2 || !ReadInt(step.m_arrWords[1], nNotches) || nNotches == 0)
        return Fail(step, "wheel takes a number of notches");
    if (step.m_nPhase == 0) {
        step.m_nStartValue = CMouseKbd::s_nWheel;
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = nNotches;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        PushEvent(event);
        step.m_nPhase = 1;
        return STEP_WAITING;
    }
    return CMouseKbd::s_nWheel == step.m_nStartValue ? STEP_WAITING : Done(step, "turned");
}

// nudge <dx> <dy>: the mouse moves that many pixels from where the window system holds its pointer, as
// a hand moves a mouse; mouse look puts that pointer back in the middle of the screen every frame, so the
// camera turns by the movement alone.
EStepState NudgeCommand(SPlayStep& step)
{
    int dx = 0, dy = 0;
    if (step.m_arrWords.size() != 3 || !ReadInt(step.m_arrWords[1], dx) || !ReadInt(step.m_arrWords[2], dy))
        return Fail(step, "nudge takes the pixels across and down");
    if (step.m_nPhase == 0) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x + dx;
        event.motion.y = y + dy;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        PushEvent(event);
        step.m_nPhase = 1;
        return STEP_WAITING;
    }
    return Done(step, "moved");
}

// key <name>: pressed in one frame, released in the next; keydown and keyup do one half; tap presses
// and releases it within one frame, as a quick finger does on a slow machine. Names are the window
// system's ("Escape", "Return", "W", "F1", "Page Up").
EStepState KeyCommand(SPlayStep& step)
{
    const std::string strName = RestOfLine(step, 0);
    const SDL_Scancode nScanCode = SDL_GetScancodeFromName(strName.c_str());
    if (nScanCode == SDL_SCANCODE_UNKNOWN)
        return Fail(step, "unknown key \"" + strName + "\"");
    const std::string& strCommand = step.m_arrWords[0];
    const bool bDown = strCommand != "keyup";
    const bool bUp = strCommand != "keydown";
    if (step.m_nPhase == 0) {
        PushKey(nScanCode, bDown);
        if (strCommand == "tap")
            PushKey(nScanCode, false);
        step.m_nPhase = bDown && bUp && strCommand != "tap" ? 1 : 2;
        return STEP_WAITING;
    }
    if (step.m_nPhase == 1) {
        PushKey(nScanCode, false);
        step.m_nPhase = 2;
        return STEP_WAITING;
    }
    return Done(step, bUp ? "released" : "held");
}

// pad plug, pad unplug: a pad plugged in or pulled out, answered once the game uses it or has let it go;
// pad press NAME, pad release NAME, pad NAME (pressed in one frame, released in the next): a button or
// trigger of it by the window system's name ("a", "start", "dpup", "lefttrigger"), answered once the
// game's pad state shows it held or all let go.
EStepState PadCommand(SPlayStep& step)
{
    static CVirtualPad s_pad;
    const std::string strWhat = step.m_arrWords.size() > 1 ? step.m_arrWords[1] : std::string();
    const SPadState& state = CMouseKbd::s_PadState;
    const bool bHeld = state.m_nButtons || state.m_nLeftTrigger || state.m_nRightTrigger;
    if (strWhat == "plug" || strWhat == "unplug") {
        const bool bPlug = strWhat == "plug";
        std::string strError;
        if (step.m_nPhase++ == 0 && bPlug && !s_pad.Plug(strError))
            return Fail(step, "no pad could be plugged in (pads switched on?): " + strError);
        if (step.m_nPhase == 1 && !bPlug)
            s_pad.Unplug();
        return CMouseKbd::IsPadActive() == bPlug ? Done(step, bPlug ? "the game uses the pad" : "no pad in use")
                                                 : STEP_WAITING;
    }
    const std::string strName = step.m_arrWords.size() > 2 ? step.m_arrWords[2] : strWhat;
    const bool bDown = strWhat != "release", bUp = strWhat != "press";
    if (step.m_nPhase == 0) {
        if (!s_pad.Set(strName, bDown))
            return Fail(step, s_pad.IsPlugged() ? "unknown pad button \"" + strName + "\"" : "no pad plugged in");
        step.m_nPhase = bDown ? 1 : 2;
        return STEP_WAITING;
    }
    if (step.m_nPhase == 1 && bHeld && bUp) {
        s_pad.Set(strName, false);
        step.m_nPhase = 2;
    }
    if (step.m_nPhase == 1)
        return bHeld ? Done(step, "held") : STEP_WAITING;
    return bHeld ? STEP_WAITING : Done(step, "released");
}

// type <text>: each character as a keyboard gives it, its key pressed, its text and its key released,
// one character a frame.
EStepState TypeCommand(SPlayStep& step)
{
    const std::string strText = step.m_strLine.size() > 5 ? step.m_strLine.substr(5) : std::string();
    if (size_t(step.m_nPhase) >= strText.size())
        return Done(step, "typed");
    const char c = strText[size_t(step.m_nPhase)];
    // A letter beyond ASCII is several bytes of UTF-8 and comes as text alone, as a keyboard layout's
    // dead keys or an input method give it.
    const auto nLead = uint8_t(c);
    const size_t nBytes = nLead >= 0xF0 ? 4 : nLead >= 0xE0 ? 3 : nLead >= 0xC0 ? 2 : 1;
    const char szKey[2] = {c, 0};
    const SDL_Scancode nScanCode = c == ' ' ? SDL_SCANCODE_SPACE
                                   : nBytes == 1 ? SDL_GetScancodeFromName(szKey)
                                                 : SDL_SCANCODE_UNKNOWN;
    if (nScanCode != SDL_SCANCODE_UNKNOWN)
        PushKey(nScanCode, true);
    PushText(strText.substr(size_t(step.m_nPhase), nBytes));
    if (nScanCode != SDL_SCANCODE_UNKNOWN)
        PushKey(nScanCode, false);
    step.m_nPhase += int(nBytes);
    return STEP_WAITING;
}

// The markers the last frame drew over an object: " marked N" for each.
std::string MarksOver(const CStoreable* pObject)
{
    std::string strMarks;
    for (const int nNumber : MarkersDrawnOver(pObject))
        strMarks += " marked " + std::to_string(nNumber);
    return strMarks;
}

// Where the pointer is, its cursor, the ground under it, the object it is over and the two cursor targets
// (what a blow would strike, with the kind of blow, shot or spell, and what a click would use).
std::string DescribePointer()
{
    std::ostringstream text;
    text << "pointer at " << PointerX() << " " << PointerY() << " cursor " << InterfaceSwitches().m_nCursorValue;
    if (const CGameCamera* pCamera = GetGameCamera())
        text << " ground " << pCamera->m_vCursorPoint[0] << " " << pCamera->m_vCursorPoint[1];
    const SCursorTargets& targets = GetUserInterface().GetCursorTargets();
    text << " over " << ObjectName(GetHoveredObject()) << " aim " << ObjectName(targets.m_pAimTarget)
         << MarksOver(targets.m_pAimTarget);
    if (targets.m_pAimTarget)
        text << " kind " << targets.m_nAimKind;
    text << " target " << ObjectName(targets.m_pPointerTarget)
         << MarksOver(targets.m_pPointerTarget) << (IsPointerOnInterface() ? " on the interface" : "");
    return text.str();
}

// The last frame drawn, read back once a pixel step asks for it (reading every frame would slow the run).
struct SFramePicture {
    bool bWanted = false;
    int nFrame = 0;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint32_t> arrPixels;
};

SFramePicture& FramePicture()
{
    static SFramePicture s_picture;
    return s_picture;
}

void ReadDrawnFrame()
{
    SFramePicture& picture = FramePicture();
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!picture.bWanted || !pDevice)
        return;
    picture.bWanted = false;
    picture.nWidth = GetScreenWidth();
    picture.nHeight = GetScreenHeight();
    picture.arrPixels.assign(size_t(std::max(picture.nWidth, 0)) * size_t(std::max(picture.nHeight, 0)), 0);
    if (picture.arrPixels.empty() || !pDevice->CaptureScreen(picture.nHeight - 1, picture.nWidth - 1, picture.arrPixels.data()))
        picture.arrPixels.clear();
    ++picture.nFrame;
}

// The colour of a pixel of a frame drawn since the step asked (its first phase asks, a later one answers):
// "pixel X Y colour R G B"; empty while the frame is awaited, or when the picture cannot be read (no
// render device, the null one) or the pixel lies outside it (bUnreadable set then).
std::string DescribePixel(SPlayStep& step, int x, int y, bool& bUnreadable)
{
    SFramePicture& picture = FramePicture();
    bUnreadable = false;
    if (step.m_nPhase == 0) {
        SetFrameDrawnListener(ReadDrawnFrame);
        picture.bWanted = true;
        step.m_nStartValue = picture.nFrame;
        step.m_nPhase = 1;
        return std::string();
    }
    if (picture.nFrame == step.m_nStartValue)
        return std::string();
    // A wait whose pattern does not match yet asks for the next frame.
    step.m_nPhase = 0;
    if (picture.arrPixels.empty() || x < 0 || y < 0 || x >= picture.nWidth || y >= picture.nHeight) {
        bUnreadable = true;
        return std::string();
    }
    const uint32_t nPixel = picture.arrPixels[size_t(y) * size_t(picture.nWidth) + size_t(x)];
    return "pixel " + std::to_string(x) + " " + std::to_string(y) + " colour " + std::to_string((nPixel >> 16) & 0xFF) +
           " " + std::to_string((nPixel >> 8) & 0xFF) + " " + std::to_string(nPixel & 0xFF);
}

// The camera's yaw, pitch and distance.
std::string DescribeCameraPose()
{
    const SHeroCamera& camera = GetHeroCamera();
    std::ostringstream text;
    // Thousandths of a radian and of a camera unit.
    text << "camera yaw " << std::lround(camera.m_fYaw * 1000.0) << " pitch " << std::lround(camera.m_fPitch * 1000.0)
         << " distance " << std::lround(camera.m_fDistance * 1000.0);
    return text.str();
}

// The pose and the elevation the camera gives an aimed shot or spell.
std::string DescribeCamera()
{
    return DescribeCameraPose() + " aim " + std::to_string(GetCameraAimElevation());
}

// The screen display's line about what the player points at.
std::string DescribeHud()
{
    const SHudTarget target = GetUserInterface().GetHudTarget();
    std::string strText = "hud says \"" + Utf8(target.m_strInfo) + "\"";
    // The target's bars, when the HUD shows them: its points of their maximum.
    if (target.m_nObject)
        strText += " target bars " + std::to_string(target.m_anValues[0]) + "/" + std::to_string(target.m_anValues[2]);
    return strText;
}

// What `print object NAME` answers: the object's name and state; empty while there is no such object.
std::string DescribeNamedObject(const std::string& strName)
{
    const CStoreable* pObject = FindStepObject(strName);
    return pObject ? ObjectName(pObject) + " " + DescribeObject(*pObject) : std::string();
}

// The screen display laid over the world, when there is one (shown or not).
CScreenDisplayDialog* FindScreenDisplay()
{
    for (const CRef<CInterfaceItem>& pEntry : InterfaceRoot().arrStack)
        if (auto* pDisplay = dynamic_cast<CScreenDisplayDialog*>(pEntry.Get()); pDisplay && pDisplay->IsCreated())
            return pDisplay;
    return nullptr;
}

// The screen display's message lines the player reads, top (oldest) first: those shown on the screen.
std::string DescribeMessages()
{
    std::string strText = "messages";
    const SInterfaceRect rcScreen = GetInterfaceScreenRect();
    CScreenDisplayDialog* pDisplay = FindScreenDisplay();
    if (pDisplay && pDisplay->IsVisible())
        for (CInterfaceItem* pLine : pDisplay->GetMessageItems()) {
            const SInterfaceRect& rc = pLine->GetRect();
            if (pLine->IsVisible() && rc.top >= rcScreen.top && rc.bottom <= rcScreen.bottom)
                strText += OneLine(Utf8(static_cast<CSDialogItem*>(pLine)->GetControlText()));
        }
    return strText;
}

// The status texts the player reads along the top of the screen display (the pause text first, which
// its own layer shows over the screens even where they hide the display).
std::string DescribeStatus()
{
    std::string strText = "status";
    CScreenDisplayDialog* pDisplay = FindScreenDisplay();
    for (int nIndex = 0; pDisplay && nIndex < SCREEN_STATUS_ITEMS; ++nIndex) {
        auto* pItem = dynamic_cast<CSDialogItem*>(pDisplay->GetStatusItem(nIndex));
        auto* pOwner = pItem ? pItem->GetParent() : nullptr;
        if (pItem && pItem->IsVisible() && pOwner && pOwner->IsVisible() && !pItem->GetControlText().IsEmpty())
            strText += OneLine(Utf8(pItem->GetControlText()));
    }
    return strText;
}

// The bursts that show where missiles struck (played outside the world), their live particles, how many
// started since the program did, and where the newest plays.
std::string DescribeBursts()
{
    std::string strText = "bursts " + std::to_string(GetImpactBurstCount()) + " particles " +
                          std::to_string(GetImpactBurstParticleCount()) + " started " +
                          std::to_string(GetImpactBurstsStarted());
    int32_t anAt[3] = {};
    if (GetNewestImpactBurstPosition(anAt))
        strText += " at " + std::to_string(anAt[0]) + " " + std::to_string(anAt[1]) + " " + std::to_string(anAt[2]);
    return strText;
}

// What `print WHAT` answers for the states a wait can watch (hero, items, pointer, hud, texts, messages,
// status, bursts); empty while there is no hero (no screen) to describe.
std::string WatchedState(const std::string& strWhat, CHero* pHero)
{
    if (strWhat == "bursts")
        return DescribeBursts();
    if (strWhat == "pointer")
        return DescribePointer();
    if (strWhat == "texts")
        return DescribeScreenTexts();
    if (strWhat == "hud")
        return DescribeHud();
    if (strWhat == "messages")
        return DescribeMessages();
    if (strWhat == "status")
        return DescribeStatus();
    if (!pHero)
        return std::string();
    return strWhat == "items" ? DescribeHeroItems(*pHero) : "hero " + DescribeObject(*pHero);
}

// The players of the running game.
int CountPlayers()
{
    const SSession& session = GetSession();
    int nPlayers = 0;
    for (int nSlot = 0; nSlot < session.m_arrPlayers.GetSize(); ++nSlot)
        nPlayers += session.GetPlayer(nSlot) != nullptr;
    return nPlayers;
}

// wait screen <class>, wait closed <class>, wait turn +<n>, wait game, wait network, wait idle, wait moved,
// wait turned, wait near <object>, wait hurt <object>, wait items|hero|pointer|hud|texts|messages|status
// <pattern>, wait pixel <x> <y> <pattern>, wait control <id> <pattern>, wait object <name> <pattern>.
EStepState WaitCommand(SPlayStep& step)
{
    const std::string strWhat = step.m_arrWords.size() > 1 ? step.m_arrWords[1] : std::string();
    const std::string strArgument = RestOfLine(step, 1);
    CHero* pHero = GetLocalHero();
    if (strWhat == "screen" || strWhat == "closed") {
        if (IsScreenOpen(strArgument) != (strWhat == "screen"))
            return STEP_WAITING;
        return Done(step, "screens " + JoinedScreens());
    }
    if (strWhat == "turn") {
        int nTurns = 0;
        if (strArgument.size() < 2 || strArgument[0] != '+' || !ReadInt(strArgument.substr(1), nTurns))
            return Fail(step, "wait turn takes +<turns>");
        if (step.m_nPhase++ == 0)
            step.m_nStartValue = GetSession().m_nGameTurn;
        if (GetSession().m_nGameTurn < step.m_nStartValue + nTurns)
            return STEP_WAITING;
        return Done(step, "turn " + std::to_string(GetSession().m_nGameTurn));
    }
    if (strWhat == "game") {
        if (!GetSession().m_bGameRunning || !pHero || IsVideoCutsceneRunning())
            return STEP_WAITING;
        return Done(step, "the game runs at turn " + std::to_string(GetSession().m_nGameTurn));
    }
    if (strWhat == "network") {
        // A copy started for a network game plays the campaign alone while it waits for its players, and
        // that game already answers "wait game": this waits for the game the players share, once the
        // player's input reaches the world (an opening flight or a conversation drops the keys). The
        // other players come in their own time, so the frames played alone meanwhile do not count
        // against the step: the lobby's own wait ends a copy whose game never begins.
        if (IsAwaitingNetworkGame()) {
            step.m_nFrames = 0;
            return STEP_WAITING;
        }
        if (!GetSession().m_bNetworkGame || !GetSession().m_bGameRunning || !pHero || IsVideoCutsceneRunning() ||
            !InterfaceSwitches().m_bWorldInput)
            return STEP_WAITING;
        return Done(step, "the network game runs with " + std::to_string(CountPlayers()) + " players at turn " +
                              std::to_string(GetSession().m_nGameTurn));
    }
    if (strWhat == "idle" || strWhat == "moved") {
        if (!pHero)
            return STEP_WAITING;
        if (step.m_nPhase++ == 0)
            step.m_ptStart = pHero->GetPosition();
        const bool bHolds = strWhat == "idle" ? IsHeroIdle(*pHero) : !SamePoint(pHero->GetPosition(), step.m_ptStart);
        return bHolds ? Done(step, "hero " + DescribeObject(*pHero)) : STEP_WAITING;
    }
    if (strWhat == "turned") {
        const std::string strPose = DescribeCameraPose();
        if (step.m_nPhase++ == 0)
            step.m_strStartState = strPose;
        return strPose != step.m_strStartState ? Done(step, DescribeCamera()) : STEP_WAITING;
    }
    if (strWhat == "near") {
        // Nearer than this, in world units, is within a blow's reach.
        constexpr double NEAR_DISTANCE = 160.0;
        const CStoreable* pObject = FindNamedObject(strArgument);
        // An object may be out of its level's squares for a frame while it moves between them.
        if (!pObject)
            return step.m_nPhase == 0 ? Fail(step, "no object " + strArgument + " is in the level") : STEP_WAITING;
        step.m_nPhase = 1;
        if (!pHero)
            return STEP_WAITING;
        const CSPoint3D& a = pHero->GetPosition();
        const CSPoint3D& b = pObject->GetPosition();
        if (std::hypot(double(a.x - b.x), double(a.y - b.y)) >= NEAR_DISTANCE)
            return STEP_WAITING;
        return Done(step, "hero " + DescribeObject(*pHero));
    }
    int x = 0, y = 0, nControl = 0;
    const bool bPixel = strWhat == "pixel";
    if (bPixel && (step.m_arrWords.size() < 5 || !ReadInt(step.m_arrWords[2], x) || !ReadInt(step.m_arrWords[3], y)))
        return Fail(step, "wait pixel takes X Y and a pattern");
    const bool bControl = strWhat == "control";
    if (bControl && (step.m_arrWords.size() < 4 || !ReadInt(step.m_arrWords[2], nControl)))
        return Fail(step, "wait control takes ID and a pattern");
    const bool bObject = strWhat == "object";
    if (bObject && step.m_arrWords.size() < 4)
        return Fail(step, "wait object takes NAME and a pattern");
    if (bPixel || bControl || bObject || strWhat == "items" || strWhat == "hero" || strWhat == "pointer" ||
        strWhat == "hud" || strWhat == "texts" || strWhat == "messages" || strWhat == "status" ||
        strWhat == "bursts") {
        const std::string strPattern = bPixel ? RestOfLine(step, 3) : bControl || bObject ? RestOfLine(step, 2) : strArgument;
        bool bUnreadable = false;
        const std::string strState = bPixel     ? DescribePixel(step, x, y, bUnreadable)
                                     : bControl ? DescribeControl(nControl)
                                     : bObject  ? DescribeNamedObject(step.m_arrWords[2])
                                                : WatchedState(strWhat, pHero);
        if (bUnreadable)
            return Fail(step, "the picture cannot be read there");
        if (strState.empty())
            return STEP_WAITING;
        std::regex pattern;
        try {
            pattern = std::regex(strPattern);
        } catch (const std::regex_error&) {
            return Fail(step, "wait " + strWhat + " takes a pattern");
        }
        return std::regex_match(strState, pattern) ? Done(step, strState) : STEP_WAITING;
    }
    if (strWhat == "hurt") {
        // The object found when the wait starts is the one watched, whatever comes nearer meanwhile.
        if (step.m_nPhase++ == 0) {
            step.m_pObject.Share(FindStepObject(strArgument));
            if (!step.m_pObject.Get())
                return Fail(step, "no object " + strArgument + " is in the level");
            step.m_nStartValue = step.m_pObject->GetHitPoints();
        }
        const CStoreable& object = *step.m_pObject;
        if (object.GetHitPoints() >= step.m_nStartValue)
            return STEP_WAITING;
        return Done(step, ObjectName(&object) + " " + DescribeObject(object));
    }
    return Fail(step, "unknown wait \"" + strWhat + "\"");
}

// print hero, print items, print object <name>, print screens, print control <id>, print list <id>,
// print look <id>, print texts, print messages, print status, print camera, print day, print showcase,
// print hud, print pointer, print pixel <x> <y>.
EStepState PrintCommand(SPlayStep& step)
{
    const std::string strWhat = step.m_arrWords.size() > 1 ? step.m_arrWords[1] : std::string();
    if (strWhat == "hero") {
        const CHero* pHero = GetLocalHero();
        return pHero ? Done(step, "hero " + DescribeObject(*pHero)) : Fail(step, "no hero");
    }
    if (strWhat == "items") {
        CHero* pHero = GetLocalHero();
        return pHero ? Done(step, DescribeHeroItems(*pHero)) : Fail(step, "no hero");
    }
    if (strWhat == "object") {
        const std::string strName = RestOfLine(step, 1);
        const std::string strObject = DescribeNamedObject(strName);
        return strObject.empty() ? Fail(step, "no object " + strName) : Done(step, strObject);
    }
    if (strWhat == "screens")
        return Done(step, "screens " + JoinedScreens() + "; modal " +
                              std::to_string(GetUserInterface().GetTopModalDialogType()));
    if (strWhat == "control" || strWhat == "list" || strWhat == "look") {
        int nId = 0;
        if (step.m_arrWords.size() != 3 || !ReadInt(step.m_arrWords[2], nId))
            return Fail(step, "print " + strWhat + " takes a control id");
        const std::string strControl = strWhat == "control" ? DescribeControl(nId)
                                       : strWhat == "list"  ? DescribeList(nId)
                                                            : DescribeLook(nId);
        return strControl.empty() ? Fail(step, "no open screen has " + strWhat + " " + step.m_arrWords[2])
                                  : Done(step, strControl);
    }
    if (strWhat == "texts") {
        const std::string strTexts = DescribeScreenTexts();
        return strTexts.empty() ? Fail(step, "no screen is open") : Done(step, strTexts);
    }
    if (strWhat == "hud")
        return Done(step, DescribeHud());
    if (strWhat == "messages")
        return Done(step, DescribeMessages());
    if (strWhat == "status")
        return Done(step, DescribeStatus());
    if (strWhat == "bursts")
        return Done(step, DescribeBursts());
    if (strWhat == "pixel") {
        int x = 0, y = 0;
        if (step.m_arrWords.size() != 4 || !ReadInt(step.m_arrWords[2], x) || !ReadInt(step.m_arrWords[3], y))
            return Fail(step, "print pixel takes X Y");
        bool bUnreadable = false;
        const std::string strPixel = DescribePixel(step, x, y, bUnreadable);
        if (bUnreadable)
            return Fail(step, "the picture cannot be read there");
        return strPixel.empty() ? STEP_WAITING : Done(step, strPixel);
    }
    if (strWhat == "showcase")
        return Done(step, IsRendererDemoSceneBuilt() ? "the renderer's showcase is drawn" : "no showcase");
    if (strWhat == "camera")
        return Done(step, DescribeCamera());
    if (strWhat == "day")
        return Done(step, "day at " + std::to_string(GetTimeOfDay()) + " of 256, " +
                              std::to_string(GetWorldEnvironment().m_nDayLength / TICKS_PER_DAY_MINUTE) + " minutes long");
    if (strWhat == "pointer")
        return Done(step, DescribePointer());
    return Fail(step, "unknown print \"" + strWhat + "\"");
}

// While a console command of the play test runs, the console's answer goes to the play test's output
// instead of the screen.
bool s_bCapturingConsole = false;
std::string s_strConsoleAnswer;

void PlayTestConsoleOutput(const char16_t* szText)
{
    if (!s_bCapturingConsole) {
        GetUserInterface().ShowConsoleText(szText);
        return;
    }
    s_strConsoleAnswer += Utf8(CSStringW(szText));
}

// "{hero square}" in a console line becomes the local hero's terrain square, "x y"; "{hero square +X +Y}"
// the square that many squares away.
std::string WithHeroSquare(std::string strLine)
{
    const size_t nAt = strLine.find("{hero square");
    const size_t nEnd = strLine.find('}', nAt);
    const CHero* pHero = GetLocalHero();
    if (nAt == std::string::npos || nEnd == std::string::npos || !pHero)
        return strLine;
    std::istringstream offset(strLine.substr(nAt + 12, nEnd - nAt - 12));
    int nX = 0, nY = 0;
    offset >> nX >> nY;
    const CSPoint3D& at = pHero->GetPosition();
    return strLine.replace(nAt, nEnd + 1 - nAt, std::to_string((at.x >> 8) + nX) + " " + std::to_string((at.y >> 8) + nY));
}

EStepState ConsoleCommand(SPlayStep& step)
{
    const std::string strLine = WithHeroSquare(RestOfLine(step, 0));
    s_strConsoleAnswer.clear();
    s_bCapturingConsole = true;
    const int nResult = GetConsole().Execute(strLine.c_str(), false, true);
    s_bCapturingConsole = false;
    std::string strAnswer;
    for (char c : s_strConsoleAnswer)
        strAnswer += c == '\n' || c == '\r' ? ' ' : c;
    while (!strAnswer.empty() && strAnswer.back() == ' ')
        strAnswer.pop_back();
    if (!nResult)
        return Fail(step, "the console refused it: " + strAnswer);
    return Done(step, strAnswer.empty() ? "done" : strAnswer);
}

EStepState QuitCommand(SPlayStep& step)
{
    GetSession().m_nQuitCode = QUIT_CODE;
    return Done(step, "quitting");
}

struct SPlayCommand {
    const char* m_szName;
    PlayCommandFn m_pfnRun;
};

const SPlayCommand PLAY_COMMANDS[] = {
    {"move", MoveCommand},       {"press", PressCommand},     {"release", ReleaseCommand},
    {"click", ClickCommand},     {"drag", DragCommand},       {"wheel", WheelCommand},
    {"look", LookCommand},       {"strike", StrikeCommand},   {"nudge", NudgeCommand},
    {"key", KeyCommand},         {"keydown", KeyCommand},     {"keyup", KeyCommand},       {"tap", KeyCommand},
    {"pad", PadCommand},         {"type", TypeCommand},       {"wait", WaitCommand},       {"print", PrintCommand},
    {"console", ConsoleCommand}, {"quit", QuitCommand},
};

PlayCommandFn FindCommand(const std::string& strName)
{
    for (const SPlayCommand& command : PLAY_COMMANDS) {
        if (strName == command.m_szName)
            return command.m_pfnRun;
    }
    return nullptr;
}

void PrintAnswer(size_t nStep, const SPlayStep& step, EStepState eState)
{
    std::printf("Quellmoor: play step %zu %s%s: %s\n", nStep + 1, step.m_strLine.c_str(),
                eState == STEP_FAILED ? " failed" : "", step.m_strAnswer.c_str());
    std::fflush(stdout);
}

// Runs the current step's next part; true when the next step may start in the same frame.
bool RunCurrentStep(SPlayTestState& test)
{
    SPlayStep& step = test.m_arrSteps[test.m_nCurrent];
    const PlayCommandFn pfnRun = FindCommand(step.m_arrWords[0]);
    EStepState eState = pfnRun ? pfnRun(step) : Fail(step, "unknown command");
    if (eState == STEP_WAITING && ++step.m_nFrames > PLAY_STEP_FRAME_LIMIT)
        eState = Fail(step, "still waiting after " + std::to_string(PLAY_STEP_FRAME_LIMIT) +
                                " frames; screens " + JoinedScreens());
    if (eState == STEP_WAITING)
        return false;
    PrintAnswer(test.m_nCurrent, step, eState);
    ++test.m_nCurrent;
    if (eState == STEP_FAILED) {
        test.m_bRunning = false;
        test.m_bFailed = true;
        GetSession().m_nQuitCode = QUIT_CODE;
        return false;
    }
    return true;
}

} // namespace

bool IsPlayTestRun(const char* szCommandLine)
{
    return HasOption(szCommandLine, "-playtest");
}

bool StartPlayTest(const char* szCommandLine)
{
    SPlayTestState& test = PlayTest();
    test = SPlayTestState();
    const std::string strPath = GetOptionValue(szCommandLine, "-playtest").GetText();
    std::ifstream file(strPath, std::ios::binary);
    if (strPath.empty() || !file) {
        std::fprintf(stderr, "Quellmoor: the play test \"%s\" cannot be read.\n", strPath.c_str());
        return false;
    }
    std::string strLine;
    while (std::getline(file, strLine)) {
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        SPlayStep step;
        std::istringstream words(strLine);
        for (std::string strWord; words >> strWord;)
            step.m_arrWords.push_back(strWord);
        if (step.m_arrWords.empty() || step.m_arrWords[0].rfind("//", 0) == 0)
            continue;
        step.m_strLine = strLine;
        test.m_arrSteps.push_back(step);
    }
    test.m_bRunning = true;
    GetConsole().SetOutputHook(PlayTestConsoleOutput);
    std::printf("Quellmoor: playing the %zu steps of %s.\n", test.m_arrSteps.size(), strPath.c_str());
    std::fflush(stdout);
    return true;
}

void SeedPlayTestGame()
{
    // The game's generator is seeded from the clock at start-up and drawn from by the frames of the
    // screens before a game, so that each run plays out differently: the units' look-ahead turns, fights
    // and chances come from it. A play test plays the same game every time, as the demo does with its
    // fixed seed, whatever frames came before.
    if (PlayTest().m_bRunning)
        SeedSessionWords(PLAY_TEST_RANDOM_SEED);
}

namespace {

bool ReadsPixels(const SPlayStep& step)
{
    return step.m_arrWords.size() >= 2 && (step.m_arrWords[0] == "print" || step.m_arrWords[0] == "wait") &&
           step.m_arrWords[1] == "pixel";
}

} // namespace

bool HasPlayTestFailed()
{
    return PlayTest().m_bFailed;
}

bool IsPlayTestLookingAtFrames()
{
    const SPlayTestState& test = PlayTest();
    if (!test.m_bRunning)
        return false;
    // The step before a pixel step draws whole frames too: a frame's occlusion counts come from the one
    // before it, so the frame a pixel step reads is the one a run that drew everything would show.
    for (size_t i = test.m_nCurrent; i < test.m_arrSteps.size() && i <= test.m_nCurrent + 1; ++i)
        if (ReadsPixels(test.m_arrSteps[i]))
            return true;
    return FramePicture().bWanted;
}

void TickPlayTest()
{
    SPlayTestState& test = PlayTest();
    while (test.m_bRunning && test.m_nCurrent < test.m_arrSteps.size() && RunCurrentStep(test)) {
    }
    if (test.m_bRunning && test.m_nCurrent >= test.m_arrSteps.size()) {
        test.m_bRunning = false;
        GetSession().m_nQuitCode = QUIT_CODE;
    }
}
