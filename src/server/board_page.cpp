/*
 * Builds a board's complete HTML page as one string and keeps no state. Codes, dates and player
 * names pass through escaped() on their way into the markup, while numbers come from
 * std::to_string or clock(). A new piece of text in the page needs the same treatment.
 */
#include "server/board_page.h"

#include <cstdio>

namespace mz::server {
namespace {

// Goes byte by byte, which leaves UTF-8 names whole: the bytes of a multi-byte character are all
// above the ASCII range and match no case. The result is a new string, so the & of an entity is
// not escaped again.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The level clock as the game shows it: m:ss.t from steps of 0.02 s.
std::string clock(long steps) {
  // Five steps make a tenth of a second, and the remainder is dropped. 3712 steps give 742 tenths:
  // 742 / 600 = 1 minute, 74 % 60 = 14 seconds, 2 tenths, shown as 1:14.2.
  const long tenths = steps / 5;
  char out[32];
  std::snprintf(out, sizeof out, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return out;
}

}  // namespace

std::string boardPage(int level, const std::string& code, const std::string& date, const Board& board) {
  const std::string title =
      date.empty() ? "Level " + std::to_string(level) + ", maze " + code
                   : "The maze of " + date + ": level " + std::to_string(level) + ", maze " + code;
  std::string html =
      "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>mazeroll: " +
      escaped(title) +
      "</title>"
      "<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 "
      "1em;background:#15171c;color:#eee}"
      "table{border-collapse:collapse;width:100%}td,th{padding:.3em .6em;text-align:left;border-bottom:1px "
      "solid #333}"
      "td.n{text-align:right;font-variant-numeric:tabular-nums}a{color:#8cf}</style></head><body>\n"
      "<h1>" +
      escaped(title) + "</h1>\n";
  html += "<p>" + std::to_string(board.count) + (board.count == 1 ? " player" : " players") +
          ". Every run was played again by the server before it was ranked.</p>\n";
  if (board.top.empty()) {
    html += "<p id=\"empty\">No runs yet.</p>\n";
  } else {
    html +=
        "<table "
        "id=\"board\"><thead><tr><th>Rank</th><th>Name</th><th>Time</th><th>Frames</th></tr></"
        "thead><tbody>\n";
    // The rank shown is the entry's own, not its position in the loop.
    for (const BoardEntry& e : board.top)
      html += "<tr><td class=\"n\">" + std::to_string(e.rank) + "</td><td>" + escaped(e.name) +
              "</td><td class=\"n\">" + clock(e.steps) + "</td><td class=\"n\">" + std::to_string(e.frames) +
              "</td></tr>\n";
    html += "</tbody></table>\n";
  }
  html += "<p><a href=\"/\">Today's maze</a> · <a href=\"/board/" + std::to_string(level) + "/" +
          escaped(code) + "\">This maze's own board</a></p>\n</body></html>\n";
  return html;
}

}  // namespace mz::server
