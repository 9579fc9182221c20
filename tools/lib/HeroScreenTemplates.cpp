#include "tools/lib/HeroScreenTemplates.h"

#include "tools/lib/DialogTemplateWriter.h"

#include <string>

namespace {

// A symbol per item id: the template reader resolves names only.
std::string Id(CDialogTemplateWriter& writer, int nId)
{
    const std::string strName = "IDC_HERO_SCREEN_" + std::to_string(nId);
    writer.Define(strName, nId);
    return strName;
}

void Text(CDialogTemplateWriter& writer, int nId, int x, int y, int w, int h)
{
    writer.Control("LTEXT", true, "", Id(writer, nId), x, y, w, h);
}

void Button(CDialogTemplateWriter& writer, int nId, int x, int y, int w, int h, const std::string& strCaption = "")
{
    writer.Control("PUSHBUTTON", true, strCaption, Id(writer, nId), x, y, w, h);
}

void Begin(CDialogTemplateWriter& writer, int nDialogId, int w, int h, const char* szStyle = "WS_POPUP")
{
    const std::string strName = "IDD_HERO_SCREEN_" + std::to_string(nDialogId);
    writer.Define(strName, nDialogId);
    writer.BeginDialog(strName, 0, 0, w, h, szStyle);
}

void HeroDialog(CDialogTemplateWriter& writer)
{
    Begin(writer, 15629, 1024, 768, "WS_POPUP | WS_VISIBLE");
    // The tab buttons say their page (the translator looks the captions up); the close button says so.
    const int anTabs[] = {1051, 1054, 1052, 1172, 1175};
    const char* const aszTabCaptions[] = {"translateInventoryDialogTabSkills", "translateInventoryDialogTabInventory",
                                          "translateInventoryDialogTabMagic", "translateInventoryDialogTabQuests",
                                          "translateInventoryDialogTabReputation"};
    for (int i = 0; i < 5; ++i)
        Button(writer, anTabs[i], 40 + 125 * i, 20, 120, 24, aszTabCaptions[i]);
    Button(writer, 1417, 920, 20, 80, 24, "translateInventoryDialogClose");
    // The right-hand pages: a container, body, horse or shop; the alchemy pot; the quest log.
    for (int nArea : {1180, 1184, 1183})
        Text(writer, nArea, 660, 60, 340, 600);
    // The areas the controls' templates are placed at.
    Text(writer, 1169, 40, 60, 300, 300);  // statistics
    Text(writer, 1173, 360, 60, 620, 660); // parameters and skills
    Text(writer, 1166, 40, 60, 400, 250);  // equipment
    Text(writer, 1167, 40, 330, 600, 260); // inventory
    Text(writer, 1177, 40, 60, 600, 600);  // reputation
    Text(writer, 1174, 40, 60, 560, 640);  // quests map
    Text(writer, 1168, 40, 600, 600, 40);  // gold and weight
    Text(writer, 1170, 40, 60, 300, 400);  // magic slots
    Text(writer, 1171, 360, 60, 600, 300); // magic book
    Text(writer, 1176, 360, 90, 560, 28);  // the book's school tabs
    writer.EndDialog();
}

void StatisticsTemplate(CDialogTemplateWriter& writer)
{
    Begin(writer, 15632, 300, 300);
    Text(writer, 1481, 0, 0, 300, 20);
    Text(writer, 1482, 0, 22, 300, 20);
    for (int n = 0; n < 10; ++n) {
        Text(writer, 2940 + n, 0, 50 + 24 * n, 20, 20);
        Text(writer, 2920 + n, 24, 50 + 24 * n, 270, 20);
    }
    writer.EndDialog();
}

void SkillsTemplate(CDialogTemplateWriter& writer, int nDialogId)
{
    Begin(writer, nDialogId, 620, 660);
    for (int p = 0; p < 4; ++p) {
        Button(writer, 2020 + p, 0, 24 * p, 20, 20);
        Text(writer, 2240 + p, 24, 24 * p, 200, 20);
    }
    Text(writer, 1153, 240, 0, 200, 20);
    Text(writer, 1152, 240, 24, 200, 20);
    for (int s = 0; s < 40; ++s) {
        const int x = 150 * (s / 10), y = 120 + 50 * (s % 10);
        Button(writer, 2040 + s, x, y, 40, 40);
        Text(writer, 2700 + s, x + 44, y, 100, 40);
    }
    writer.EndDialog();
}

void EquipmentTemplate(CDialogTemplateWriter& writer)
{
    Begin(writer, 15628, 400, 250);
    for (int i = 0; i < 15; ++i)
        Button(writer, 2100 + i, 50 * (i % 8), 60 * (i / 8), 46, 56);
    writer.EndDialog();
}

void InventoryTemplate(CDialogTemplateWriter& writer)
{
    Begin(writer, 15630, 600, 260);
    Text(writer, 1473, 40, 0, 520, 260);
    Button(writer, 1474, 0, 0, 10, 10);
    Text(writer, 1477, 0, 0, 10, 10);
    Button(writer, 1534, 0, 100, 30, 40, "<");
    Button(writer, 1535, 570, 100, 30, 40, ">");
    writer.EndDialog();
}

void ReputationTemplate(CDialogTemplateWriter& writer)
{
    Begin(writer, 15638, 600, 600);
    Text(writer, 1387, 0, 0, 560, 600);
    Button(writer, 1333, 570, 0, 30, 30, "^");
    Button(writer, 1334, 570, 570, 30, 30, "v");
    writer.EndDialog();
}

// The gold and weight strip: the gold's picture and text, the weight and the auto-arrange button.
void MoneyWeightTemplate(CDialogTemplateWriter& writer)
{
    Begin(writer, 15631, 600, 40);
    Text(writer, 1479, 0, 0, 40, 40);
    Text(writer, 1480, 46, 10, 150, 20);
    Text(writer, 1155, 210, 10, 250, 20);
    Button(writer, 1193, 470, 5, 130, 30, "translateInventoryButtonAutoArrange");
    writer.EndDialog();
}

// The quests map: the map with the layer row and the three switches of its marks below.
void QuestsMapTemplate(CDialogTemplateWriter& writer)
{
    Begin(writer, 15583, 560, 640);
    Text(writer, 1533, 0, 0, 560, 560);
    Button(writer, 1501, 0, 570, 36, 30, "^");
    Text(writer, 1185, 46, 575, 200, 20);
    Button(writer, 1502, 256, 570, 36, 30, "v");
    const char* const aszSwitches[] = {"translateQuestsMapSwitchLocations", "translateQuestsMapSwitchQuests",
                                       "translateQuestsMapSwitchTeleports"};
    for (int i = 0; i < 3; ++i)
        Button(writer, 1310 + i, 310 + 84 * i, 570, 80, 30, aszSwitches[i]);
    writer.EndDialog();
}

} // namespace

void AddHeroScreenTemplates(CDialogTemplateWriter& writer)
{
    HeroDialog(writer);
    StatisticsTemplate(writer);
    SkillsTemplate(writer, 15635);
    SkillsTemplate(writer, 15707);
    EquipmentTemplate(writer);
    InventoryTemplate(writer);
    ReputationTemplate(writer);
    QuestsMapTemplate(writer);
    MoneyWeightTemplate(writer);
}
