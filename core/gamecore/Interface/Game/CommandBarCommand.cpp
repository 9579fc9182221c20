/*
 * Turns the two values of a command bar slot into command parameters, chosen by the parameter kind
 * in the type's table record. The caller sets the command's type beforehand, because that type
 * selects the record.
 */
#include "gamecore/Interface/Game/CommandBarCommand.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"

namespace {

// Argument kinds the interface fills: no value, one value, the template, both, an inventory entry.
constexpr int32_t KIND_NO_VALUE = 1;
constexpr int32_t KIND_VALUE = 2;
constexpr int32_t KIND_TEMPLATE = 3;
constexpr int32_t KIND_VALUE_AND_TEMPLATE = 4;
constexpr int32_t KIND_INVENTORY_ENTRY = 13;
constexpr int32_t COMMAND_USE_ITEM = 68;

} // namespace

bool FillUntargetedInterfaceCommand(CCommand& command, int32_t nValue, int32_t nValue2)
{
    const int32_t nType = command.GetType();
    // The type is checked before it indexes the table, and both refusals come before the first
    // write, so a refused command is unchanged.
    if (!IsValidCommandType(nType))
        return false;
    const CCommandTypeRecord& record = GetCommandTypeRecord(nType);
    if (record.m_bPointerPick)
        return false;
    switch (record.m_nParamKind) {
    case KIND_NO_VALUE:
        command.SetValue(-1);
        break;
    case KIND_VALUE:
        command.SetValue(nValue);
        break;
    case KIND_TEMPLATE:
        command.SetParam(COMMAND_PARAM_PARAMS_ID, nValue2);
        break;
    case KIND_VALUE_AND_TEMPLATE:
        command.SetValue(nValue);
        command.SetParam(COMMAND_PARAM_PARAMS_ID, nValue2);
        break;
    case KIND_INVENTORY_ENTRY:
        command.SetParam(COMMAND_PARAM_X, nValue);
        command.SetParam(COMMAND_PARAM_Y, -1);
        command.SetParam(COMMAND_PARAM_Z, 0);
        command.SetParam(COMMAND_PARAM_PARAMS_ID, nValue2);
        break;
    // Other kinds still succeed, with the parameters as the caller left them.
    default:
        break;
    }
    // Follows the switch so that the mark replaces whatever value the kind may have set.
    if (nType == COMMAND_USE_ITEM)
        command.SetValue(1);
    return true;
}
