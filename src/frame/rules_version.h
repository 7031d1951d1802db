// src/frame/rules_version.h: the version of the game's rules, written into every replay it
// records. Raise it with any change that could alter how a replay plays out (a golden trace in
// tests/replays that changes says so): a replay recorded under other rules is refused, since it
// would play a different game.
#pragma once

constexpr const char* RulesVersion = "1";
