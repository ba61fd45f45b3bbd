/*
 * Decides which web pages of other origins may use the API from a browser. parseOrigin puts an
 * operator's text into the form browsers send, and CrossOrigin compares such strings exactly,
 * without lowering case again. answerHeaders serves ordinary answers; preflight builds on it and
 * tests origin, method and headers in turn, stopping at the first that fails.
 */
#include "server/cross_origin.h"

#include <algorithm>
#include <cctype>

namespace mz::server {
namespace {

constexpr const char* kMaxAge = "600";  // how long a browser may keep a preflight's answer

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool hostText(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  return std::all_of(host.begin(), host.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; }) &&
         host.front() != '.' && host.back() != '.' && host.front() != '-';
}

}  // namespace

// Lowers the whole text, then only checks it, so a text that passes comes back entire, port
// included. A path, a user or a wildcard is refused because neither hostText nor the port test
// admits a slash, @ or *.
std::optional<std::string> parseOrigin(const std::string& text) {
  const std::string origin = lower(text);
  const size_t colon = origin.find("://");
  if (colon == std::string::npos) return std::nullopt;
  const std::string scheme = origin.substr(0, colon);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string host = origin.substr(colon + 3);
  const size_t portAt = host.rfind(':');
  if (portAt != std::string::npos) {
    const std::string port = host.substr(portAt + 1);
    // The length test comes before stoi, so the number fits an int: 70000 is converted and
    // refused, 700000 is refused unconverted.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit) ||
        std::stoi(port) < 1 || std::stoi(port) > 65535)
      return std::nullopt;
    host.resize(portAt);
  }
  if (!hostText(host)) return std::nullopt;
  return origin;
}

bool CrossOrigin::allows(const std::string& origin) const {
  return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

Headers CrossOrigin::answerHeaders(const std::string& origin) const {
  Headers out;
  if (!any()) return out;
  // Sent even when the origin is not allowed, or a shared cache could give one page's answer to
  // another.
  out.emplace_back("Vary", "Origin");  // the answer differs by the asking page
  if (allows(origin)) out.emplace_back("Access-Control-Allow-Origin", origin);
  return out;
}

CrossOrigin::Preflight CrossOrigin::preflight(const std::string& origin, const std::string& method,
                                              const std::string& headers) const {
  Preflight p;
  p.headers = answerHeaders("");  // a refused question is told nothing it could use
  if (!allows(origin)) {
    p.reason = origin.empty() ? "a preflight names its origin" : "this origin may not call the boards";
    return p;
  }
  if (method != "GET" && method != "POST") {
    p.reason = "only GET and POST are served";
    return p;
  }
  size_t at = 0;
  // With <=, an empty list makes one pass and is accepted. In "Content-Type, X-Key" the comma is
  // at 12, the first name passes, and the rest from 13 becomes x-key and is refused.
  while (at <= headers.size()) {
    const size_t comma = std::min(headers.find(',', at), headers.size());
    const std::string name = lower(trimmed(headers.substr(at, comma - at)));
    if (!name.empty() && name != "content-type") {
      p.reason = "only the Content-Type header is accepted";
      return p;
    }
    at = comma + 1;
  }
  p.status = 204;
  p.headers = answerHeaders(origin);
  p.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST");
  p.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
  p.headers.emplace_back("Access-Control-Max-Age", kMaxAge);
  return p;
}

}  // namespace mz::server
