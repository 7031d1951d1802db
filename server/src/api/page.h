// page.h: the table as an HTML page.
#pragma once

#include "store/store.h"

#include <cstdint>
#include <string>
#include <vector>

// Every text from a player is escaped; with web, the page links the web build served beside it.
std::string TablePage(const std::vector<ScoreRow>& rows, std::int64_t offset, bool web);
std::string HtmlEscape(const std::string& text);
