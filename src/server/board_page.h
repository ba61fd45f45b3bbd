#pragma once
// A board as a web page: plain HTML, no script, readable in any browser.

#include <string>

#include "server/storage.h"

namespace mz::server {

// `date` is "" for a maze's own board, else the day whose maze it is.
std::string boardPage(int level, const std::string& code, const std::string& date, const Board& board);

}  // namespace mz::server
