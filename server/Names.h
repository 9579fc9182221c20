#pragma once
// Names the service accepts for accounts, guilds, games and chat channels. They show in lists,
// whispers and rich text, so they are printable, hold no quotes, markup or escapes, start with none of
// the prefixes that whisper senders lose ("#", "$", "^") and have no blanks at either end.
#include <cstddef>
#include <string_view>

constexpr size_t kMaxUserName = 19; // the login dialog's limit
constexpr size_t kMaxListName = 49;

bool IsPlainName(std::string_view name, size_t nMaxLength);
