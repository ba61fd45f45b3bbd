/*
 * Maps HTTP routes onto BoardService and its answers back onto HTTP. Each GET and POST route runs
 * inside the guarded wrapper, which adds the cross-origin headers, calls the service and turns
 * exceptions into JSON refusals. Handlers run on the pool's threads at the same time and share the
 * one service. serveHttp blocks its caller until a signal sets stopFlag and a watcher thread stops
 * the listener.
 */
#include "server/http_server.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

namespace mz::server {
namespace {

// Little is permitted inside a signal handler, so it only sets this flag, and an ordinary thread
// polls it and makes the call to stop.
volatile std::sig_atomic_t stopFlag = 0;
void onStop(int) { stopFlag = 1; }

Query queryOf(const httplib::Request& req) {
  Query q;
  for (const auto& [k, v] : req.params) q.emplace(k, v);  // the first of a repeated key
  return q;
}

void send(httplib::Response& res, const Answer& a) {
  res.status = a.status;
  res.set_content(a.body, a.type.c_str());
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Content-Type-Options", "nosniff");
}

void add(httplib::Response& res, const Headers& headers) {
  for (const auto& [name, value] : headers) res.set_header(name.c_str(), value);
}

}  // namespace

int serveHttp(BoardService& service, const HttpSettings& settings) {
  httplib::Server http;
  const int threads = settings.threads;
  // httplib takes ownership of the pool returned here. A kept-alive connection holds its thread
  // while it is open, so idle ones count against the number of threads too.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.set_payload_max_length(3u << 20);  // a 1 MB replay, escaped in JSON
  http.set_read_timeout(10, 0);
  http.set_write_timeout(10, 0);
  http.set_keep_alive_timeout(5);
  http.set_tcp_nodelay(true);  // small answers go out at once, not after the peer's ack
  const CrossOrigin& crossOrigin = settings.crossOrigin;
  // The cross-origin headers go on before the handler runs, so an allowed page can read the 503
  // and 500 answers as well. StorageError must be caught first, since it is also a std::exception.
  // The exception's text goes to stderr only; the client gets a fixed reason.
  auto guarded = [&crossOrigin](auto handler) {
    return [handler, &crossOrigin](const httplib::Request& req, httplib::Response& res) {
      if (req.path.starts_with("/api/")) add(res, crossOrigin.answerHeaders(req.get_header_value("Origin")));
      try {
        send(res, handler(req));
      } catch (const StorageError& e) {
        std::fprintf(stderr, "mazeroll-server: %s\n", e.what());
        send(res, {503, R"({"status":"refused","reason":"the boards are not available; try again later"})"});
      } catch (const std::exception& e) {
        std::fprintf(stderr, "mazeroll-server: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
        send(res, {500, R"({"status":"refused","reason":"the server failed to answer"})"});
      }
    };
  };
  http.Post("/api/submit",
            guarded([&](const httplib::Request& r) { return service.submit(r.body, r.remote_addr); }));
  http.Post("/api/name",
            guarded([&](const httplib::Request& r) { return service.rename(r.body, r.remote_addr); }));
  http.Post("/api/delete",
            guarded([&](const httplib::Request& r) { return service.remove(r.body, r.remote_addr); }));
  http.Get("/api/submission",
           guarded([&](const httplib::Request& r) { return service.submission(queryOf(r), r.remote_addr); }));
  http.Get("/api/board",
           guarded([&](const httplib::Request& r) { return service.board(queryOf(r), r.remote_addr); }));
  http.Get("/api/daily",
           guarded([&](const httplib::Request& r) { return service.daily(queryOf(r), r.remote_addr); }));
  http.Get("/api/replay",
           guarded([&](const httplib::Request& r) { return service.replay(queryOf(r), r.remote_addr); }));
  // Not wrapped in guarded, because preflight supplies the cross-origin headers itself and a
  // second set would repeat them. A 204 carries no body, so only a refusal goes through send.
  http.Options(R"(/api/.*)", [&crossOrigin](const httplib::Request& req, httplib::Response& res) {
    const auto p = crossOrigin.preflight(req.get_header_value("Origin"),
                                         req.get_header_value("Access-Control-Request-Method"),
                                         req.get_header_value("Access-Control-Request-Headers"));
    add(res, p.headers);
    if (p.status == 204) {
      res.status = 204;
      return;
    }
    send(res, {p.status, nlohmann::json{{"status", "refused"}, {"reason", p.reason}}.dump()});
  });
  http.Get(R"(/|/daily/[^/]+|/board/[^/]+/[^/]+)",
           guarded([&](const httplib::Request& r) { return service.page(r.path, r.remote_addr); }));
  // Binding comes before the watcher starts, so this early return leaves no thread to join.
  if (!http.bind_to_port(settings.listen, settings.port)) {
    std::fprintf(stderr, "mazeroll-server: cannot listen on %s port %d\n", settings.listen.c_str(),
                 settings.port);
    return 3;
  }
  std::signal(SIGINT, onStop);
  std::signal(SIGTERM, onStop);
  std::thread watcher([&] {
    while (!stopFlag) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    http.stop();
  });
  std::printf("mazeroll-server: listening on http://%s:%d/\n", settings.listen.c_str(), settings.port);
  std::fflush(stdout);
  http.listen_after_bind();
  // Listening can also end without a signal; setting the flag here lets the watcher leave its
  // loop, or join would wait forever.
  stopFlag = 1;
  watcher.join();
  return 0;
}

}  // namespace mz::server
