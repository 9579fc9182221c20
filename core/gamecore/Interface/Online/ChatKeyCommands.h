#pragma once
// The key commands of the chat over a running game: the input line and the chat window.

constexpr int KEY_ACTION_CHAT_INPUT = 231;

// Runs a chat key command (the input line, unless it is open already; the chat window toggled); false
// for any other command.
bool ProcessChatKeyCommand(int nKeyCommand);
