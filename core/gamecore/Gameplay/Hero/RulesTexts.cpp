/*
 * Runs the script commands that produce texts and hands the caller copies. A wrapper checks that
 * it has what the call needs, empties the command's lasting strings, passes their addresses
 * through CallRules and copies the results out. Number outputs travel through short-lived heap
 * words that are read back before they are deleted. The strings are shared by all calls of one
 * command, so a result must be copied before that command runs again.
 */
#include "gamecore/Gameplay/Hero/RulesTexts.h"

#include <algorithm>
#include <span>

#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

constexpr int RULES_TOOLTIP = 71;
constexpr int RULES_PARAM_POINTS = 72;
constexpr int RULES_STATISTIC_LINE = 73;
constexpr int RULES_STATISTIC_PAIR = 74;
constexpr int RULES_STATISTIC_TEXT = 75;
constexpr int RULES_REPUTATION = 76;
constexpr int RULES_HUD_TEXTS = 77;
constexpr int RULES_HUD_VALUES = 78;
constexpr int RULES_STATISTIC_TEXTS = 79;
constexpr int RULES_PARAM_POINTS_TEXTS = 81;
constexpr int TEXTS_PER_COMMAND = 4;
constexpr int ATTRIBUTE_COUNT = 4;

// The bridge's texts of a command: arena strings (the global allocator serves the arena), made once.
std::span<CSStringW, TEXTS_PER_COMMAND> CommandTexts(int nCommand)
{
    // Commands 71 to 81 make 11 sets of 4, so 44 strings; command 73 gets (73 - 71) * 4 = 8, the
    // strings 8 to 11. The offset is not checked, so nCommand must lie in that range.
    constexpr int nCommands = RULES_PARAM_POINTS_TEXTS - RULES_TOOLTIP + 1;
    // Never deleted, so the addresses given to the script stay the same for the whole run.
    static CSStringW* s_pTexts = new CSStringW[nCommands * TEXTS_PER_COMMAND];
    return std::span<CSStringW, TEXTS_PER_COMMAND>(s_pTexts + (nCommand - RULES_TOOLTIP) * TEXTS_PER_COMMAND,
                                                   TEXTS_PER_COMMAND);
}

// The command's texts emptied for the script to write, or an empty span when the command cannot run.
std::span<CSStringW, TEXTS_PER_COMMAND> BeginTexts(int nCommand)
{
    std::span<CSStringW, TEXTS_PER_COMMAND> texts = CommandTexts(nCommand);
    // Without this, a script that leaves a text unwritten would bring back the one from the
    // previous call.
    for (CSStringW& strText : texts)
        strText = CSStringW();
    return texts;
}

// The caller's copy of a text the script wrote, without one trailing line feed.
CSStringW Taken(const CSStringW& strText)
{
    CSStringW strCopy = strText;
    // The empty test keeps the index from becoming -1. Only one line feed goes: a text ending in
    // two keeps the first.
    if (!strCopy.IsEmpty() && strCopy[strCopy.GetLength() - 1] == u'\n')
        strCopy.DropRight(1);
    return strCopy;
}

bool CanCall(const void* pObject, int nCommand)
{
    return pObject && HasRulesCommand(nCommand);
}

} // namespace

CSStringW RulesCommand71Text(const std::array<uint32_t, 9>& v)
{
    if (!HasRulesCommand(RULES_TOOLTIP))
        return CSStringW();
    auto texts = BeginTexts(RULES_TOOLTIP);
    // The nine values go in their order, and the text's address is the tenth word.
    CallRules(RULES_TOOLTIP, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], RulesWord(&texts[0])});
    return Taken(texts[0]);
}

CSStringW RulesCommand73(const void* pObject, int32_t nValue)
{
    if (!CanCall(pObject, RULES_STATISTIC_LINE))
        return CSStringW();
    auto texts = BeginTexts(RULES_STATISTIC_LINE);
    CallRules(RULES_STATISTIC_LINE, {RulesWord(pObject), RulesWord(nValue), RulesWord(&texts[0])});
    return Taken(texts[0]);
}

void RulesCommand74(const void* pObject, CSStringW& strFirst, CSStringW& strSecond)
{
    // Emptied before the check, so that the early return does not leave the caller's old texts in
    // place.
    strFirst = strSecond = CSStringW();
    if (!CanCall(pObject, RULES_STATISTIC_PAIR))
        return;
    auto texts = BeginTexts(RULES_STATISTIC_PAIR);
    CallRules(RULES_STATISTIC_PAIR, {RulesWord(pObject), RulesWord(&texts[0]), RulesWord(&texts[1])});
    strFirst = Taken(texts[0]);
    strSecond = Taken(texts[1]);
}

CSStringW RulesCommand76(const void* pObject)
{
    if (!CanCall(pObject, RULES_REPUTATION))
        return CSStringW();
    auto texts = BeginTexts(RULES_REPUTATION);
    CallRules(RULES_REPUTATION, {RulesWord(pObject), RulesWord(&texts[0])});
    return Taken(texts[0]);
}

SRulesHudTarget RulesCommand77Text(uint32_t nHero, uint32_t nTarget, uint32_t nParams, uint32_t nName)
{
    SRulesHudTarget target;
    if (!HasRulesCommand(RULES_HUD_TEXTS))
        return target;
    auto texts = BeginTexts(RULES_HUD_TEXTS);
    // The object word and the three values go through arena words the script can write.
    int32_t* pOut = new int32_t[4]{};
    CallRules(RULES_HUD_TEXTS, {nHero, nTarget, nParams, nName, RulesWord(&pOut[0]), RulesWord(&pOut[1]),
                                RulesWord(&pOut[2]), RulesWord(&pOut[3]), RulesWord(&texts[0])});
    target.m_strInfo = Taken(texts[0]);
    target.m_nObject = pOut[0];
    // Word 0 is the object; words 1 to 3 become the values 0 to 2.
    std::copy(pOut + 1, pOut + 4, target.m_anValues.begin());
    delete[] pOut;
    return target;
}

void RulesCommand78(const void* pObject, const void* pUnit, int32_t nValue, int32_t& nFirst, int32_t& nSecond)
{
    if (!CanCall(pObject, RULES_HUD_VALUES) || !pUnit)
        return;
    // The outs go through arena words the script can write.
    int32_t* pOut = new int32_t[2]{nFirst, nSecond};
    CallRules(RULES_HUD_VALUES, {RulesWord(pObject), RulesWord(pUnit), RulesWord(nValue), RulesWord(&pOut[0]),
                                 RulesWord(&pOut[1])});
    nFirst = pOut[0];
    nSecond = pOut[1];
    delete[] pOut;
}

void RulesCommand79Or75(const void* pObject, int32_t nStatistic, int32_t& nFirst, int32_t& nSecond,
                        CSStringW& strFirst, CSStringW& strSecond)
{
    strFirst = strSecond = CSStringW();
    // Only the instance is required here, not a command, since one of two commands is chosen
    // below.
    if (!pObject || !GetRulesInstance())
        return;
    // Command 79 is preferred because it writes both texts. Command 75 takes the same words
    // without the last address, so the two argument lists must stay different.
    const bool bBoth = HasRulesCommand(RULES_STATISTIC_TEXTS);
    const int nCommand = bBoth ? RULES_STATISTIC_TEXTS : RULES_STATISTIC_TEXT;
    auto texts = BeginTexts(nCommand);
    int32_t* pOut = new int32_t[2]{nFirst, nSecond};
    if (bBoth)
        CallRules(nCommand, {RulesWord(pObject), RulesWord(nStatistic), RulesWord(&pOut[0]), RulesWord(&pOut[1]),
                             RulesWord(&texts[0]), RulesWord(&texts[1])});
    else
        CallRules(nCommand, {RulesWord(pObject), RulesWord(nStatistic), RulesWord(&pOut[0]), RulesWord(&pOut[1]),
                             RulesWord(&texts[0])});
    nFirst = pOut[0];
    nSecond = pOut[1];
    delete[] pOut;
    strFirst = Taken(texts[0]);
    // texts[1] was not offered to command 75, so the second text is set empty outright.
    strSecond = bBoth ? Taken(texts[1]) : CSStringW();
}

void RulesParamPointsText(int32_t nIndex, const CUnit* pUnit, CSStringW& strFirst, CSStringW& strSecond)
{
    // On this return the caller's strings keep what they held; nothing has been assigned yet.
    if (!pUnit || !GetRulesInstance())
        return;
    if (HasRulesCommand(RULES_PARAM_POINTS_TEXTS)) {
        auto texts = BeginTexts(RULES_PARAM_POINTS_TEXTS);
        CallRules(RULES_PARAM_POINTS_TEXTS,
                  {RulesWord(pUnit), RulesWord(nIndex), RulesWord(&texts[0]), RulesWord(&texts[1])});
        strFirst = Taken(texts[0]);
        strSecond = Taken(texts[1]);
        return;
    }
    auto texts = BeginTexts(RULES_PARAM_POINTS);
    CallRules(RULES_PARAM_POINTS, {RulesWord(pUnit), RulesWord(nIndex), RulesWord(&texts[0])});
    // Guards the array read below: index 3 reads the last attribute, while 4 or -1 gives 0 points.
    const bool bAttribute = nIndex >= 0 && nIndex < ATTRIBUTE_COUNT;
    const int32_t nPoints = bAttribute ? pUnit->GetStats().m_anAttributes[nIndex] : 0;
    strFirst = Taken(TranslateFormat("translateParamPointsFormat", SFormatArg::Int32(nPoints)));
    // The single text of command 72 goes into the second place, as the first is formatted here
    // from the unit's own statistics.
    strSecond = Taken(texts[0]);
}
