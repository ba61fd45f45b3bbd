#pragma once
// The HTTP side of the board server: routes onto the board service, limits on size and time.

#include <string>

#include "server/board_service.h"
#include "server/cross_origin.h"

namespace mz::server {

struct HttpSettings {
  std::string listen = "127.0.0.1";
  int port = 8080;
  int threads = 32;         // connections served at once
  CrossOrigin crossOrigin;  // pages of other origins that may call the API
};

// Serves until SIGINT or SIGTERM; returns the exit code.
int serveHttp(BoardService& service, const HttpSettings& settings);

}  // namespace mz::server
