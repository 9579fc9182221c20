#include "tools/lib/DemoInterface.h"

#include "gamecore/Interface/Game/HudPanels.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"
#include "gamecore/Interface/Hero/HeroSkillsControl.h"
#include "gamecore/Interface/Hero/HeroSkillsPage.h"
#include "gamecore/Interface/Inventory/InventoryGrid.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "tools/lib/DemoHudPictures.h"
#include "tools/lib/DemoSelectionPicture.h"
#include "tools/lib/DemoMenuDialogs.h"
#include "tools/lib/DemoSkillPictures.h"
#include "tools/lib/DialogTemplateWriter.h"
#include "tools/lib/FrontEndScreenTemplates.h"
#include "tools/lib/GameScreenTemplates.h"
#include "tools/lib/HeroPageTemplates.h"
#include "tools/lib/HeroScreenTemplates.h"
#include "tools/lib/InterfaceSetWriter.h"
#include "tools/lib/OnlineScreenTemplates.h"
#include "tools/lib/OptionsScreenTemplates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
// Piece sizes of the panel texture's halves.
constexpr int16_t EDGE = 4, CENTRE = 24;

// Value list keys (the item templates' keyed lists).
constexpr int KEY_TEXT_COLOUR = 0;
constexpr int KEY_HIGHLIGHT = 1;
constexpr int KEY_PARTS = 2;
// The round map's circle in its mask's pixels, and the ellipse its signs keep to.
constexpr int MAP_MASK_CENTRE_X = 100, MAP_MASK_CENTRE_Y = 84, MAP_MASK_RADIUS = 78, MAP_SIGN_RADIUS = 70;

// Template indexes the controls and screens take by default.
enum : uint16_t {
    T_DIALOG = 0, T_HINT = 1, T_STATIC = 2, T_BUTTON = 3, T_CHECK = 4, T_RADIO = 5, T_EDIT = 6, T_FRAME = 7,
    T_TAB_CTRL = 8, T_SELECTION = 9, T_VERTICAL_BAR = 10, T_THUMB = 11, T_CORNER = 12, T_HORIZONTAL_BAR = 13,
    T_HORIZONTAL_THUMB = 14, T_SLIDER = 15, T_PROGRESS = 17, T_PROGRESS_FILL = 18, T_TAB_NAME = 19, T_LIST_LINE = 20, T_TAB_PAGE = 21,
    T_SCREEN_TEXT = 29, T_COMBO = 32, T_HUD_TEXT = 38, T_LABELS = 39,
    T_NUMBERS = 41, T_TIP_BALLOON = 42, T_TEXT_STYLES = 50, T_HUD_DIALOG = 51, T_HEALTH_BAR = 52, T_HEALTH_BAR_BACK = 53, T_MAGIC_BAR = 54,
    T_SKILL_BUTTON = 55, T_SKILL_LEVEL = 56, T_HUD_BUTTON = 57, // 57 to 60, one for each HUD button
    T_COMBO_BUTTON = 61
};
// The hero screen's skills page (mouse and pad templates) and its skill buttons and level icons.
constexpr int SKILLS_PAGE_DIALOGS[] = {HERO_SKILLS_TEMPLATE, HERO_SKILLS_PAD_TEMPLATE};

// Look states of buttons.
constexpr int16_t STATE_DISABLED = 0x1, STATE_CHECKED = 0x8, STATE_HOVER = 0x10;
// Template flags: a fixed width or height (the centre piece's); a centre stretched to the item both ways.
constexpr uint32_t FIXED_WIDTH = 0x1, FIXED_HEIGHT = 0x2, STRETCH = 0x4 | 0x8;

STemplateLook PanelLook(int16_t nState, uint32_t nColour, std::vector<int32_t> arrValues)
{
    STemplateLook look = GridTemplateLook(nState, 0, 0, 0, EDGE, CENTRE, EDGE, EDGE, CENTRE, EDGE);
    look.nColour = nColour;
    look.arrValues = std::move(arrValues);
    return look;
}

// The panel's frame shrunk to a 16-pixel box: its edges and corners come from the panel's own edges and
// corners, its middle from the panel's dark inside or, for a ticked box, from the texture's white half,
// so that the box fills with its colour.
STemplateLook BoxLook(int16_t nState, uint32_t nColour, std::vector<int32_t> arrValues, bool bFilled = false)
{
    constexpr int16_t W = DEMO_PANEL_TEXTURE_WIDTH / 2, H = DEMO_PANEL_TEXTURE_HEIGHT, M = 2 * EDGE;
    STemplateLook look;
    look.nId = nState;
    const int16_t nMiddleX = bFilled ? int16_t(W + EDGE) : EDGE;
    // Pieces: centre, top, bottom, left, right, then the corners top-left, top-right, bottom-left, bottom-right.
    look.Piece(0, 0, nMiddleX, EDGE, int16_t(nMiddleX + M), EDGE + M);
    look.Piece(1, 0, EDGE, 0, EDGE + M, EDGE);
    look.Piece(2, 0, EDGE, H - EDGE, EDGE + M, H);
    look.Piece(3, 0, 0, EDGE, EDGE, EDGE + M);
    look.Piece(4, 0, W - EDGE, EDGE, W, EDGE + M);
    look.Piece(5, 0, 0, 0, EDGE, EDGE);
    look.Piece(6, 0, W - EDGE, 0, W, EDGE);
    look.Piece(7, 0, 0, H - EDGE, EDGE, H);
    look.Piece(8, 0, W - EDGE, H - EDGE, W, H);
    look.nColour = nColour;
    look.arrValues = std::move(arrValues);
    return look;
}

// A plain fill of the texture's white half: a centre piece without edges, so it may shrink to nothing.
STemplateLook FillLook(uint32_t nColour)
{
    STemplateLook look;
    const int16_t x = DEMO_PANEL_TEXTURE_WIDTH / 2 + EDGE;
    look.Piece(0, 0, x, EDGE, int16_t(x + CENTRE), int16_t(EDGE + CENTRE));
    look.nColour = nColour;
    return look;
}

// A whole picture of its own texture, tinted.
STemplateLook PictureLook(int16_t nState, int16_t nTexture, int16_t nWidth, int16_t nHeight, uint32_t nColour,
                          std::vector<int32_t> arrValues = {})
{
    STemplateLook look = GridTemplateLook(nState, nTexture, 0, 0, 0, nWidth, 0, 0, nHeight, 0);
    look.nColour = nColour;
    look.arrValues = std::move(arrValues);
    return look;
}

// A look with text only: font and text colour.
STemplateLook TextLook(int16_t nState, int32_t nFont, uint32_t nColour)
{
    STemplateLook look;
    look.nId = nState;
    look.arrValues = TemplateValues(nFont, -1, {{KEY_TEXT_COLOUR, {int32_t(nColour)}}});
    return look;
}

std::vector<int32_t> TextValues(int32_t nFont, uint32_t nColour,
                                std::vector<std::pair<int, std::vector<int32_t>>> arrMore = {})
{
    arrMore.insert(arrMore.begin(), {KEY_TEXT_COLOUR, {int32_t(nColour)}});
    return TemplateValues(nFont, -1, arrMore);
}

CInterfaceSetWriter DemoSet()
{
    CInterfaceSetWriter set;
    set.AddTexture("Interface\\DemoPanels.dds");
    const int nSans = set.AddFont({"Sans", 16, 400, 0, 1, 1, WHITE, 0xFF000000});
    const int nBold = set.AddFont({"SansBold", 18, 700, 0, 1, 1, WHITE, 0xFF000000});
    const int nMono = set.AddFont({"Mono", 14, 400, 0, 0, 0, WHITE, 0xFF000000});
    const int nNumbers = set.AddFont({"SansBold", 24, 700, 0, 2, 2, WHITE, 0xFF000000});

    set.AddTemplate(T_DIALOG, 0, {PanelLook(0, WHITE, TextValues(nSans, WHITE))});
    // The game screens' tool-tip balloons, one for each side of the pointer a tip opens to: without their
    // font a tip has no text to lay out, so it opens at no height and nothing shows.
    for (int nPlacement = 0; nPlacement < 4; ++nPlacement)
        set.AddTemplate(uint16_t(T_TIP_BALLOON + nPlacement), 0, {PanelLook(0, 0xF0FFFFFF, TextValues(nSans, WHITE))});
    set.AddTemplate(T_HINT, 0, {PanelLook(0, 0xE0FFFFFF, TextValues(nSans, WHITE))});
    set.AddTemplate(T_STATIC, 0, {TextLook(0, nSans, 0xFFE8E8E8)});
    // A button's looks sound the click when it is pressed and when it clicks.
    const int nClick = set.AddCue("UI_Click");
    const auto ButtonValues = [&](uint32_t nColour) {
        return TemplateValues(nBold, nClick, {{KEY_TEXT_COLOUR, {int32_t(nColour)}}});
    };
    set.AddTemplate(T_BUTTON, 0, {PanelLook(0, 0xFFB0B0B0, ButtonValues(WHITE)),
                                  PanelLook(STATE_HOVER, WHITE, ButtonValues(0xFFFFE080)),
                                  PanelLook(STATE_DISABLED, 0xFF606060, TextValues(nBold, 0xFF909090))});
    // Boxes of 16 pixels show their caption in a static beside them.
    for (const uint16_t nBox : {T_CHECK, T_RADIO})
        set.AddTemplate(nBox, FIXED_WIDTH | FIXED_HEIGHT,
                        {BoxLook(0, 0xFF707070, TextValues(nSans, WHITE, {{KEY_PARTS, {T_STATIC}}})),
                         BoxLook(STATE_CHECKED, 0xFFFFE080, TextValues(nSans, WHITE, {{KEY_PARTS, {T_STATIC}}}), true)});
    // Edits and list boxes: their bars, corner and line look, and the selection's fill.
    set.AddTemplate(T_EDIT, 0, {PanelLook(0, 0xFFD0D0D0, TextValues(nSans, WHITE, {{KEY_HIGHLIGHT, {T_SELECTION}},
                                                                                   {KEY_PARTS, {T_HORIZONTAL_BAR, T_VERTICAL_BAR, T_CORNER, T_LIST_LINE}}}))});
    // A list's line: the selected one (look state 0) lit, the others (state 1) plain text.
    STemplateLook selectedLine = FillLook(0xC06080C0);
    selectedLine.arrValues = TextValues(nSans, 0xFFFFE080);
    STemplateLook plainLine = TextLook(1, nSans, 0xFFE8E8E8);
    set.AddTemplate(T_LIST_LINE, 0, {selectedLine, plainLine});
    set.AddTemplate(T_FRAME, 0, {PanelLook(0, 0xFF909090, TextValues(nSans, 0xFFE0C080, {{KEY_PARTS, {T_STATIC}}}))});
    set.AddTemplate(T_SELECTION, 0, {FillLook(0x806080C0)});
    // Tabs: the control's frame with its row of page names (the current one lit) and pages drawn only
    // by their controls.
    set.AddTemplate(T_TAB_CTRL, 0, {PanelLook(0, 0xFF909090, TemplateValues(-1, -1, {{KEY_PARTS, {T_TAB_NAME}}}))});
    set.AddTemplate(T_TAB_NAME, FIXED_HEIGHT, {PanelLook(0, 0xFF808080, TextValues(nBold, 0xFFC0C0C0)),
                                               PanelLook(1, WHITE, TextValues(nBold, 0xFFFFE080))});
    set.AddTemplate(T_TAB_PAGE, 0, {TextLook(0, nSans, WHITE)});
    // Combo boxes: the field as an edit, its drop-down list as a list box and its arrow as a button.
    set.AddTemplate(T_COMBO, 0, {PanelLook(0, 0xFFD0D0D0, TextValues(nSans, WHITE, {{KEY_HIGHLIGHT, {T_SELECTION}},
                                                                                 {KEY_PARTS, {T_HORIZONTAL_BAR, T_VERTICAL_BAR, T_CORNER,
                                                                                              T_STATIC, T_EDIT, T_COMBO_BUTTON}}}))});
    // The arrow the drop-down opens its list with, lit under the pointer.
    const int16_t nArrow = int16_t(set.AddTexture("Interface\\ComboArrow.dds"));
    constexpr int16_t A = DEMO_COMBO_ARROW_SIDE;
    set.AddTemplate(T_COMBO_BUTTON, STRETCH, {PictureLook(0, nArrow, A, A, 0xFFC0C0C0, ButtonValues(WHITE)),
                                             PictureLook(STATE_HOVER, nArrow, A, A, WHITE, ButtonValues(WHITE)),
                                             PictureLook(STATE_DISABLED, nArrow, A, A, 0xFF606060, ButtonValues(WHITE))});
    set.AddTemplate(T_VERTICAL_BAR, 0, {PanelLook(0, 0xFF808080, TemplateValues(-1, -1, {{KEY_PARTS, {T_THUMB}}}))});
    set.AddTemplate(T_THUMB, FIXED_HEIGHT, {FillLook(0xFFC8B078)});
    set.AddTemplate(T_CORNER, 0, {PanelLook(0, 0xFF808080, {})});
    set.AddTemplate(T_HORIZONTAL_BAR, 0,
                    {PanelLook(0, 0xFF808080, TemplateValues(-1, -1, {{KEY_PARTS, {T_HORIZONTAL_THUMB}}}))});
    // A bar that cannot be moved shows a dark track and a grey thumb.
    STemplateLook disabledThumb = FillLook(0xFF686868);
    disabledThumb.nId = STATE_DISABLED;
    set.AddTemplate(T_HORIZONTAL_THUMB, FIXED_WIDTH, {FillLook(0xFFC8B078), disabledThumb});
    set.AddTemplate(T_SLIDER, 0, {PanelLook(0, 0xFF808080, TemplateValues(-1, -1, {{KEY_PARTS, {T_HORIZONTAL_THUMB}}})),
                                  PanelLook(STATE_DISABLED, 0xFF484848, TemplateValues(-1, -1, {{KEY_PARTS, {T_HORIZONTAL_THUMB}}}))});
    set.AddTemplate(T_PROGRESS, 0, {PanelLook(0, 0xFF808080, TemplateValues(-1, -1, {{KEY_PARTS, {T_PROGRESS_FILL}}}))});
    set.AddTemplate(T_PROGRESS_FILL, 0, {FillLook(0xFFC03030)});
    set.AddTemplate(T_SCREEN_TEXT, 0, {TextLook(0, nBold, WHITE)});
    set.AddTemplate(T_HUD_TEXT, 0, {TextLook(0, nSans, 0xFFFFE080)});
    set.AddTemplate(T_LABELS, 0, {TextLook(0, nSans, WHITE)});
    set.AddTemplate(T_NUMBERS, 0, {TextLook(0, nNumbers, WHITE)});
    set.AddTemplate(T_TEXT_STYLES, 0, {TextLook(0, nSans, WHITE), TextLook(1, nBold, 0xFFFFE080),
                                       TextLook(2, nMono, 0xFFC0C0C0), TextLook(3, nNumbers, 0xFFFF4040)});
    // The screen display covers the whole screen over the world, the exit slide show's pictures cover it
    // all and the round map draws its own disc: none has a panel of its own.
    set.AddTemplate(T_HUD_DIALOG, 0, {TextLook(0, nSans, WHITE)});
    // The hero's bars: each a fill that the HUD cuts to the value, with the numbers over it. The HUD cuts
    // the look's first quad, so the fill is one stretched quad, never a row of tiles.
    for (const auto& [nBar, nColour] : {std::pair{T_HEALTH_BAR, 0xFFC03030u}, {T_HEALTH_BAR_BACK, 0xFF702020u},
                                        {T_MAGIC_BAR, 0xFF3050C0u}}) {
        STemplateLook fill = FillLook(nColour);
        fill.arrValues = TextValues(nSans, WHITE);
        set.AddTemplate(uint16_t(nBar), STRETCH, {fill});
    }
    // The HUD's right column: each button its picture, lit under the pointer and when checked (a
    // blinking button blinks by its checked look).
    std::vector<CInterfaceSetWriter::SItemDefine> arrHudItems = {
        {HUD_HERO_LOWER, T_HEALTH_BAR, 0, 0}, {HUD_HERO_UPPER, T_HEALTH_BAR_BACK, 0, 0}, {HUD_HERO_MAGIC, T_MAGIC_BAR, 0, 0},
        {HUD_TARGET_LOWER, T_HEALTH_BAR, 0, 0}, {HUD_TARGET_UPPER, T_HEALTH_BAR_BACK, 0, 0}};
    for (int n = 0; n < DEMO_HUD_BUTTONS; ++n) {
        const int16_t nPicture = int16_t(set.AddTexture(DemoHudButtonPicture(n)));
        constexpr int16_t W = DEMO_HUD_BUTTON_WIDTH, H = DEMO_HUD_BUTTON_HEIGHT;
        const auto nTemplate = uint16_t(T_HUD_BUTTON + n);
        set.AddTemplate(nTemplate, STRETCH, {PictureLook(0, nPicture, W, H, 0xFFB8B8B8, ButtonValues(WHITE)),
                                            PictureLook(STATE_HOVER, nPicture, W, H, WHITE, ButtonValues(WHITE)),
                                            PictureLook(STATE_CHECKED, nPicture, W, H, 0xFFFFF0B0, ButtonValues(WHITE)),
                                            PictureLook(STATE_DISABLED, nPicture, W, H, 0xFF606060, ButtonValues(WHITE))});
        arrHudItems.push_back({HUD_RIGHT_BUTTONS[n], nTemplate, 0, 0});
    }
    std::sort(arrHudItems.begin(), arrHudItems.end(), [](const auto& a, const auto& b) { return a.nItemId < b.nItemId; });
    set.AddDialogDefines(SCREEN_DISPLAY_TEMPLATE, T_HUD_DIALOG, arrHudItems);
    set.AddDialogDefines(MAIN_MENU_SLIDE_SHOW, T_HUD_DIALOG, {});
    // The round map is its disc and its buttons: the corners of its square show the world.
    set.AddDialogDefines(MAP_DIALOG_TEMPLATE, T_HUD_DIALOG, {});
    // The skills page: each skill button shows its own picture of the numbered series and each level
    // icon the picture of its skill's level (dimmed while it cannot be raised).
    const int16_t nSkillButtons = int16_t(set.AddTexture(DEMO_SKILL_BUTTON_PICTURE));
    const int16_t nSkillLevels = int16_t(set.AddTexture(DEMO_SKILL_LEVEL_PICTURE));
    constexpr int16_t B = DEMO_SKILL_BUTTON_SIDE, LW = DEMO_SKILL_LEVEL_WIDTH, LH = DEMO_SKILL_LEVEL_HEIGHT;
    set.AddTemplate(T_SKILL_BUTTON, STRETCH, {PictureLook(0, nSkillButtons, B, B, 0xFFD0D0D0, ButtonValues(WHITE)),
                                        PictureLook(STATE_HOVER, nSkillButtons, B, B, WHITE, ButtonValues(WHITE)),
                                        PictureLook(STATE_DISABLED, nSkillButtons, B, B, 0xFF707070, ButtonValues(WHITE))});
    set.AddTemplate(T_SKILL_LEVEL, STRETCH, {PictureLook(0, nSkillLevels, LW, LH, WHITE),
                                       PictureLook(STATE_DISABLED, nSkillLevels, LW, LH, 0xFF909090)});
    std::vector<CInterfaceSetWriter::SItemDefine> arrSkillItems;
    for (int s = 0; s < HERO_SKILL_COUNT; ++s) {
        arrSkillItems.push_back({HERO_SKILL_BUTTON_ID + s, T_SKILL_BUTTON, 0, 0});
        arrSkillItems.push_back({HERO_SKILL_ICON_ID + s, T_SKILL_LEVEL, 0, 0});
    }
    std::sort(arrSkillItems.begin(), arrSkillItems.end(),
              [](const auto& a, const auto& b) { return a.nItemId < b.nItemId; });
    for (int nDialog : SKILLS_PAGE_DIALOGS)
        set.AddDialogDefines(nDialog, -1, arrSkillItems);
    // The backpack's squares in view lie in a frame: the player sees where the backpack is, and its arrows
    // visibly scroll items out of the frame and into it.
    set.AddDialogDefines(HERO_INVENTORY_TEMPLATE, -1, {{HERO_INVENTORY_GRID_ID, T_FRAME, 0, 0}});
    // The toolkit's own sounds: pad selection, list steps, a drop list opening and closing, a slider's
    // pad step and the loop while a pad button holds it moving.
    set.AddCustomData("CustomWaveXCtrlSelect", {"UI_Select"});
    set.AddCustomData("CustomWaveScrollList", {"UI_Scroll"});
    set.AddCustomData("CustomWaveOpenCloseCombo", {"UI_OpenClose"});
    set.AddCustomData("CustomWaveSetSlider", {"UI_SliderStep"});
    set.AddCustomData("CustomWaveScrollSlider", {"UI_SliderLoop"});
    // The front end's screens stand on the picture of the march in the morning.
    set.AddCustomData("BkgLinks", {"BkgMain Interface\\Bkg\\BkgFrontEnd.dds", "BkgSelectPlayer Interface\\Bkg\\BkgFrontEnd.dds",
                                   "BkgMainLoad Interface\\Bkg\\BkgFrontEnd.dds", "BkgOptions Interface\\Bkg\\BkgFrontEnd.dds",
                                   "BkgCampaignMenu Interface\\Bkg\\BkgFrontEnd.dds",
                                   "BkgCustomizeCharacter Interface\\Bkg\\BkgFrontEnd.dds"});
    set.AddCustomData("MapMaskTexture", {"Interface\\MapMask.dds"});
    set.AddCustomData("MapMaskCoordinates",
                      {std::to_string(DEMO_MAP_MASK_SIDE) + "," + std::to_string(DEMO_MAP_MASK_SIDE) + "," +
                       std::to_string(MAP_MASK_CENTRE_X) + "," + std::to_string(MAP_MASK_CENTRE_Y) + "," +
                       std::to_string(MAP_MASK_RADIUS) + "," + std::to_string(MAP_SIGN_RADIUS)});
    return set;
}

// The screen display's HUD panels (the in-game interface replaces the bars and buttons with its own items),
// the front end's screens, the hero screen's templates, the other in-game screens', the online
// service's and the options screen's.
CDialogTemplateWriter DemoDialogs()
{
    CDialogTemplateWriter dialogs;
    const std::pair<const char*, int> arrIds[] = {
        {"IDD_SCREEN_DISPLAY", SCREEN_DISPLAY_TEMPLATE},     {"IDC_HERO_FRAME", HUD_HERO_FRAME},
        {"IDC_HERO_FRAME_TOP", HUD_HERO_FRAME2},             {"IDC_HERO_LOWER_BAR", HUD_HERO_LOWER},
        {"IDC_HERO_UPPER_BAR", HUD_HERO_UPPER},              {"IDC_HERO_MAGIC_BAR", HUD_HERO_MAGIC},
        {"IDC_HUD_BUTTON_1", HUD_RIGHT_BUTTONS[0]},          {"IDC_HUD_BUTTON_2", HUD_RIGHT_BUTTONS[1]},
        {"IDC_HUD_BUTTON_3", HUD_RIGHT_BUTTONS[2]},          {"IDC_HUD_BUTTON_4", HUD_RIGHT_BUTTONS[3]},
        {"IDC_TARGET_FRAME", HUD_TARGET_FRAME},              {"IDC_TARGET_FRAME_TOP", HUD_TARGET_FRAME2},
        {"IDC_TARGET_LOWER_BAR", HUD_TARGET_LOWER},          {"IDC_TARGET_UPPER_BAR", HUD_TARGET_UPPER}};
    for (const auto& [szName, nId] : arrIds)
        dialogs.Define(szName, nId);
    // The display opens at the safe area's top-left corner, so its panels are laid out within the safe
    // area (922 x 614 of the 1024 x 768 units with the default margins), whatever the screen's size.
    dialogs.BeginDialog("IDD_SCREEN_DISPLAY", 0, 0, 1024, 768, "WS_POPUP | WS_VISIBLE");
    // The hero's bars stand in the top-left corner, below the status line; the command bar runs along the
    // bottom, or, with a pad, hangs below these bars.
    dialogs.Control("LTEXT", true, "", "IDC_HERO_FRAME", 8, 24, 220, 46);
    dialogs.Control("LTEXT", true, "", "IDC_HERO_FRAME_TOP", 8, 20, 220, 4);
    dialogs.GenericControl("", "IDC_HERO_LOWER_BAR", "msctls_progress32", "WS_VISIBLE", 16, 30, 204, 14);
    dialogs.GenericControl("", "IDC_HERO_UPPER_BAR", "msctls_progress32", "WS_VISIBLE", 16, 30, 204, 14);
    dialogs.GenericControl("", "IDC_HERO_MAGIC_BAR", "msctls_progress32", "WS_VISIBLE", 16, 50, 204, 14);
    // The bars of the unit the player points at or fights, with its hit points over them: the HUD centres
    // them across the top, below the line that names the unit (with a pad it moves them into the bottom-left
    // corner).
    dialogs.Control("LTEXT", true, "", "IDC_TARGET_FRAME", 351, 41, 220, 22);
    dialogs.Control("LTEXT", true, "", "IDC_TARGET_FRAME_TOP", 351, 37, 220, 4);
    dialogs.GenericControl("", "IDC_TARGET_LOWER_BAR", "msctls_progress32", "WS_VISIBLE", 359, 45, 204, 14);
    dialogs.GenericControl("", "IDC_TARGET_UPPER_BAR", "msctls_progress32", "WS_VISIBLE", 359, 45, 204, 14);
    // The right column of buttons stands at the top, left of the round map (200 wide, in the top-right
    // corner); the screen's messages run below it.
    for (int i = 0; i < 4; ++i)
        dialogs.Control("PUSHBUTTON", true, "", "IDC_HUD_BUTTON_" + std::to_string(i + 1), 661, 8 + 48 * i, 32, 40);
    dialogs.EndDialog();
    AddDemoMenuDialogs(dialogs);
    AddHeroScreenTemplates(dialogs);
    AddHeroPageTemplates(dialogs);
    AddGameScreenTemplates(dialogs);
    AddOnlineScreenTemplates(dialogs);
    AddOptionsScreenTemplates(dialogs);
    AddFrontEndScreenTemplates(dialogs);
    return dialogs;
}

} // namespace

uint32_t DemoPanelTexel(int x, int y)
{
    if (x >= DEMO_PANEL_TEXTURE_WIDTH / 2)
        return WHITE;
    const int nEdge = std::min(std::min(x, y), std::min(DEMO_PANEL_TEXTURE_WIDTH / 2 - 1 - x, DEMO_PANEL_TEXTURE_HEIGHT - 1 - y));
    if (nEdge == 0)
        return 0xFF202830;
    if (nEdge < 3)
        return 0xFFC8B078;
    // Opaque, so that nothing of the world or of a screen below shows through a dialog.
    return 0xFF182028;
}

uint32_t DemoComboArrowTexel(int x, int y)
{
    constexpr int S = DEMO_COMBO_ARROW_SIDE;
    if (std::min(std::min(x, y), std::min(S - 1 - x, S - 1 - y)) == 0)
        return 0xFFC8B078;
    // The arrow's rows narrow from its top edge down to its tip.
    const int nRow = y - 5, nHalf = 5 - nRow;
    return nRow >= 0 && nHalf >= 0 && std::abs(2 * x + 1 - S) <= 2 * nHalf ? 0xFFE8E8E8 : 0xFF182028;
}

uint32_t DemoMapMaskTexel(int x, int y)
{
    // A soft edge one texel wide keeps the filtered circle round.
    const double fDistance = std::hypot(x + 0.5 - MAP_MASK_CENTRE_X, y + 0.5 - MAP_MASK_CENTRE_Y);
    const double fCover = std::clamp(MAP_MASK_RADIUS + 0.5 - fDistance, 0.0, 1.0);
    return uint32_t(std::lround(fCover * 255.0)) << 24 | 0x00FFFFFFu;
}

bool WriteDemoInterface(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "Interface";
    const CInterfaceSetWriter set = DemoSet();
    if (!set.WriteFile((folder / "GameInterface.dat").string(), strError) ||
        !set.WriteFile((folder / "GameInterfaceX.dat").string(), strError))
        return false;
    if (!DemoDialogs().WriteFiles(folder.string())) {
        strError = "cannot write the dialog templates in " + folder.string();
        return false;
    }
    return WriteDemoSkillPictures(strDataFolder, strError) && WriteDemoHudPictures(strDataFolder, strError) &&
           WriteDemoSelectionPicture(strDataFolder, strError);
}
