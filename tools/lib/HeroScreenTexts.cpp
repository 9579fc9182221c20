#include "tools/lib/HeroScreenTexts.h"

#include "tools/lib/DemoTexts.h"

namespace {

constexpr SDemoText HERO_SCREEN_TEXTS[] = {
    // The dialog's tab buttons and close button.
    {"translateInventoryDialogTabSkills", u"Skills"},
    {"translateInventoryDialogTabInventory", u"Inventory"},
    {"translateInventoryDialogTabMagic", u"Magic"},
    {"translateInventoryDialogTabQuests", u"Quests"},
    {"translateInventoryDialogTabReputation", u"Reputation"},
    {"translateInventoryDialogTooltipClose", u"Close"},
    {"translateInventoryDialogClose", u"Close"},
    // Gold and weight: the gold, then weight and limit; the auto-arrange button and its tip.
    {"translateInventoryGold", u"%d gold"},
    {"translateInventoryWeightFormat", u"Weight %d / %d"},
    {"translateInventoryWeightFormatExceeded", u"Weight %d / %d, too heavy"},
    {"translateInventoryTooltipAutoArrange", u"Arrange the inventory"},
    {"translateInventoryDialogTooltipGold", u"Gold: right-click or drag it out to drop some"},
    {"translateInventoryButtonAutoArrange", u"Arrange"},
    // Parameters and skills: a parameter's value; the unspent points; the tips around the rules' texts.
    {"translateParamPointsFormat", u"%d"},
    {"translateHeroParameterName0", u"Strength"},
    {"translateHeroParameterName1", u"Dexterity"},
    {"translateHeroParameterName2", u"Vitality"},
    {"translateHeroParameterName3", u"Magic"},
    // The headings of the inventory page: what the hero wears, the cells' names, the backpack.
    {"translateHeroEquipmentLabel", u"Worn by the hero"},
    {"translateHeroEquipmentHandsLabel", u"Weapon, shield"},
    {"translateHeroEquipmentQuiverLabel", u"Quiver"},
    {"translateHeroEquipmentSparesLabel", u"Spare weapons"},
    {"translateHeroBackpackLabel", u"Backpack"},
    // The headings of the magic page's slots and of the inventory page's pot.
    {"translateHeroMagicSpellLabel", u"Spell"},
    {"translateHeroMagicBoostersLabel", u"Boosters"},
    {"translateHeroAlchemyIngredientsLabel", u"Ingredients"},
    {"translateHeroAlchemyResultLabel", u"Potion"},
    {"translateSkillsDialogParamsPoints", u"Parameter points: %d"},
    {"translateSkillsDialogSkillsPoints", u"Skill points: %d"},
    {"translateSkillsParamInfoTooltipFormat", u"%s"},
    {"translateSkillsSkillInfoTooltipFormat", u"%s"},
    // Items: a stack's count, an item's tip, the join questions (the item dropped on, then the item held).
    {"translateInventoryCountFormat", u"%d"},
    {"translateCommandInventoryItemCountFormat", u"%d"},
    {"translateInventoryItemTooltipFormat", u"%s"},
    {"translateJoinEquipmentsQuestion", u"Join %s with %s?"},
    {"translateJoinSpecialArtefactEquipmentQuestion", u"Join %s with %s? The artefact cannot be taken apart again."},
    // The magic book's schools.
    {"translateMagicSchoolName0", u"Fire"},
    {"translateMagicSchoolName1", u"Water"},
    {"translateMagicSchoolName2", u"Earth"},
    {"translateMagicSchoolName3", u"Air"},
    {"translateMagicSchoolName4", u"Spirit"},
    // Alchemy formulas: name, result, the ingredients' label and list, an ingredient (count, then name).
    {"translateAlchemyFormulaNameFormatAvailable", u"%s"},
    {"translateAlchemyFormulaNameFormatMissing", u"%s (missing ingredients)"},
    {"translateAlchemyFormulaResultInfoFormatAvailable", u"%s"},
    {"translateAlchemyFormulaResultInfoFormatMissing", u"%s"},
    {"translateAlchemyFormulaIngredientsLabelAvailable", u"Ingredients:"},
    {"translateAlchemyFormulaIngredientsLabelMissing", u"Ingredients (some missing):"},
    {"translateAlchemyFormulaIngredientsFormat", u"%s"},
    {"translateAlchemyFormulaItemMultiFormatAvailable", u"%d x %s"},
    {"translateAlchemyFormulaItemMultiFormatMissing", u"%d x %s (missing)"},
    {"translateAlchemyFormulaItemSingleFormatAvailable", u"%s"},
    {"translateAlchemyFormulaItemSingleFormatMissing", u"%s (missing)"},
    // The second party: a container's name, a horse's name with weight and limit, a shop's price.
    {"translateContainerNameFormat", u"%s"},
    {"translateHorseNameWeightFormat", u"%s: %d / %d"},
    {"translateHorseNameBlinkOverWeightFormat", u"%s: %d / %d, too heavy"},
    {"translateShopPriceFormat", u"Price: %d gold"},
    // The quests page: the log's folders, titles and descriptions, the map's tips, layer and switches.
    {"translateQuestsLogQuestsDirFormatActive", u"%s"},
    {"translateQuestsLogQuestsDirFormatNotActive", u"%s"},
    {"translateQuestsLogQuestTitleFormatActive", u"%s"},
    {"translateQuestsLogQuestTitleFormatNotActive", u"%s (done)"},
    {"translateQuestsLogQuestDescriptionFormatActive", u"%s"},
    {"translateQuestsLogQuestDescriptionFormatNotActive", u"%s"},
    {"translateQuestsMapQuestTooltipFormatActive", u"%s"},
    {"translateQuestsMapQuestTooltipFormatNotActive", u"%s (done)"},
    {"translateQuestsMapTeleportFormat", u"Teleport: %s"},
    {"translateQuestsMapLocationFormat", u"%s"},
    {"translateQuestsMapLayer0", u"Surface"},
    {"translateQuestsMapSwitchLocations", u"Places"},
    {"translateQuestsMapSwitchQuests", u"Quests"},
    {"translateQuestsMapSwitchTeleports", u"Gates"},
    // The tips of the alchemy pot's buttons and of the quest log's switch; the key names of the previous
    // and the next weapon on a weapon's shortcut cell.
    {"translateAlchemyTooltipCook", u"Brew"},
    {"translateAlchemyCantCookOneObject", u"A brew needs more than one ingredient."},
    {"translateAlchemyTooltipEditFormula", u"Fill the pot by the recipe"},
    {"translateAlchemyTooltipSaveFormula", u"Save the recipe"},
    {"translateAlchemyTooltipDeleteFormula", u"Delete the recipe"},
    {"translateQuestsLogTooltipSwitchHideSolved", u"Show or hide the solved quests"},
    {"translateHeroPrevNextWeaponShortcutsInfoFormat", u"Previous weapon: %s, next weapon: %s"},
    {"translateTradeDialogTooltipGold", u"Gold: drag it onto the table to offer some"},
    // The demo rules' tips of the four parameters and the reputation page.
    {"translateDemoParameterTip0", u"Strength: the force of your blows and what you can carry."},
    {"translateDemoParameterTip1", u"Dexterity: how surely your blows and arrows land."},
    {"translateDemoParameterTip2", u"Vitality: your hit points and how fast they come back."},
    {"translateDemoParameterTip3", u"Magic: your magic points and the strength of your spells."},
    // The demo rules' name of a brewed mixture until the player names it.
    {"translateDemoBrewedRecipe", u"House brew"},
    {"translateDemoReputation",
     u"Knights of the march: friendly\n"
     u"They keep the road between Westmarch and Eastmarch and greet you on it.\n\n"
     u"Traders of Westmarch: trusted\n"
     u"The trader buys and sells at fair prices.\n\n"
     u"The creatures of the wild: hostile\n"
     u"They attack anyone who walks the march alone."},
    // The lines of the demo rules' item tips.
    {"translateDemoItemDamage", u"Damage: %d"},
    {"translateDemoItemArmour", u"Armour: %d"},
    {"translateDemoItemWeight", u"Weight: %d"},
    {"translateDemoItemValue", u"Value: %d gold"},
    {"translateDemoItemNeedsLevel", u"Needs level %d"},
    {"translateDemoItemNeeds", u"Needs %s %d"},
    {"translateDemoItemHeals", u"Restores %d hit points"},
    // The demo campaign's quest.
    {"translateDemoQuests", u"The march"},
    {"translateDemoQuestDuel", u"The duel"},
    {"translateDemoQuestDuelText", u"Meet the knight at the duelling ground in the west."},
    {"translateDemoQuestDuelMark", u"The duelling ground"},
    // The march's places on the quests map.
    {"translateDemoPlaceStart", u"Westmarch"},
    {"translateDemoPlaceTrader", u"The trader"},
    {"translateDemoPlaceRaiders", u"The raiders' camp"},
};

} // namespace

void AddHeroScreenTexts(CLanguageFileWriter& writer)
{
    AddDemoTexts(writer, HERO_SCREEN_TEXTS);
}
