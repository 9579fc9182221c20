#pragma once
// The key commands of the chat over a running game: the input line, the chat window and, in a town of
// the online service, the game setup.

constexpr int KEY_ACTION_CHAT_INPUT = 231;

// Runs a chat key command (the input line, unless it is open already; the chat window toggled; the
// game setup); false for any other command.
bool ProcessChatKeyCommand(int nKeyCommand);
