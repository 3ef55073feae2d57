#pragma once
// The game literals by name, for the game tests.
#include <string>

// The text of a GameLiterals constant by its name, read from the loaded game assembly; a test
// failure and "" when the table has no such name.
std::string GameLiteral(const std::string& name);
