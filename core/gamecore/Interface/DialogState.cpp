/*
 * Defines the dialog system's shared pause flag, which starts as zero.
 */
#include "gamecore/Interface/DialogState.h"

int s_bDialogPausesGame = 0;
