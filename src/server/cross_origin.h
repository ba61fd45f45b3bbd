#pragma once
// Which web pages may call the API from a browser: the origins the operator names, exactly
// (a game page served from another host than the boards). Without any, no browser page of
// another origin may read an answer, as before.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mz::server {

using Headers = std::vector<std::pair<std::string, std::string>>;

// `scheme://host[:port]` in lower case, as a browser sends it; none for anything else (a path,
// a wildcard, a user, a port out of range).
std::optional<std::string> parseOrigin(const std::string& text);

class CrossOrigin {
 public:
  CrossOrigin() = default;
  explicit CrossOrigin(std::vector<std::string> origins) : origins_(std::move(origins)) {}

  bool any() const { return !origins_.empty(); }
  bool allows(const std::string& origin) const;
  // What an API answer to a request from `origin` ("" when none was named) carries besides.
  Headers answerHeaders(const std::string& origin) const;

  struct Preflight {
    int status = 403;
    Headers headers;
    std::string reason;  // why a refused one is refused
  };
  // The browser's question before a request it may not send unasked (a JSON POST): an allowed
  // origin may GET and POST with a Content-Type, nothing else.
  Preflight preflight(const std::string& origin, const std::string& method, const std::string& headers) const;

 private:
  std::vector<std::string> origins_;
};

}  // namespace mz::server
