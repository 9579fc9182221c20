#pragma once
// The online login of the command line, for scripts and tests that start game processes against a
// server: "-login <account> -passwordfile <file>" logs in to the first server of the settings' server
// list ("ZarnoNet_ServersAddresses" under "Network") once start-up is done. The password is read from
// the first line of the file, which only its owner may read, so that it never shows on a command line.
// The account's characters arriving is the login's success (CGameOnlineSide says so on standard
// output).
//
// "-character <hero template>" goes on from there as a player would in the character and town
// selections: the account's character of that template is played (made first when the account has
// none), and with "-town <town>" the first game channel of that town of the towns script is entered.
// Each step and every other user met in the town is said on standard output, once.
//
// "-creategame <name>" then creates a lobby game of the town's first network mission as the game setup
// would, and starts it once the mission's players are in its lobby; "-entergame <name>" joins the game of
// that name once the town lists it, also while it runs.

// True when the command line asks for a login.
bool HasCommandLineLogin(const char* szCommandLine);
// Starts the command line's login; true without one. False, after saying why on standard error, when
// the password file is missing, empty or readable by others, or the character or town is unknown.
bool StartCommandLineLogin(const char* szCommandLine);
// Takes the login's next step once the service allows it; nothing without a command-line login. The
// main loop calls it once per pass.
void ContinueCommandLineLogin();
