#pragma once
// One HTTP request at a time, blocking, with a time limit: enough for sending a run and
// asking for its verdict.

#include <string>

namespace mz {

struct HttpResponse {
  int status = 0;  // 0 when no answer came
  std::string body;
  std::string error;  // why no answer came
};

HttpResponse httpGet(const std::string& url, long timeoutSeconds = 20);
HttpResponse httpPostJson(const std::string& url, const std::string& body, long timeoutSeconds = 20);

}  // namespace mz
