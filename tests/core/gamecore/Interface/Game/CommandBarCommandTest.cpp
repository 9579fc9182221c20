// The command a bar slot issues: each untargeted kind of the command type table takes the slot's two
// values into its own parameters; a type completed by pointing, or outside the table, is left to the caller.
#include "gamecore/Interface/Game/CommandBarCommand.h"

#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Command.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct SCase {
    int32_t nType;
    bool bFilled;
    std::map<int, int32_t> params;  // the parameters set, the others stay 0
};

} // namespace

TEST(CommandBarCommandTest, EachUntargetedKindTakesTheSlotsValuesIntoItsParameters)
{
    const SCase aCases[] = {
        {46, true, {{COMMAND_PARAM_VALUE, 5}}},  // cast from a magic slot: the slot
        {63, true, {{COMMAND_PARAM_VALUE, -1}}},  // no value
        {68, true, {{COMMAND_PARAM_X, 5}, {COMMAND_PARAM_Y, -1}, {COMMAND_PARAM_PARAMS_ID, 900}, {COMMAND_PARAM_VALUE, 1}}},
        {48, true, {}},  // a command without values
        {47, false, {}},  // cast at a target: aimed by pointing
        {COMMAND_TYPE_COUNT, false, {}},
    };
    for (const SCase& c : aCases) {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(c.nType));
        const CCommand& command = *pCommand;
        EXPECT_EQ(FillUntargetedInterfaceCommand(*pCommand, 5, 900), c.bFilled) << c.nType;
        for (int nParam = 0; nParam < COMMAND_PARAM_COUNT; ++nParam) {
            const auto it = c.params.find(nParam);
            EXPECT_EQ(command.GetParams()[nParam], it != c.params.end() ? it->second : 0) << c.nType << " P" << nParam;
        }
    }
}
