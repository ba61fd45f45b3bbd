/*
 * Runs one blocking GET or JSON POST through libcurl, which is opened at run time and called
 * through a table of function pointers. Both public calls end in request(), which fills the table
 * on first use, sets up a fresh handle, and gathers the answer through keep(). A transfer that
 * fails leaves `status` at 0 and its reason in `error`.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>

namespace mz {
namespace {

// 4 MiB: a body of exactly 4,194,304 bytes still passes, one byte more does not.
constexpr size_t kMaxAnswer = 4u << 20;

// libcurl calls this for each piece that arrives. Returning a count other than the one offered
// makes the transfer fail, so request() reports an oversized answer as an error.
size_t keep(char* data, size_t size, size_t count, void* out) {
  auto& body = *static_cast<std::string*>(out);
  if (body.size() + size * count > kMaxAnswer) return 0;  // stops the transfer
  body.append(data, size * count);
  return size * count;
}

// libcurl and the two dozen libraries it pulls in (TLS, Kerberos, LDAP, ...) are loaded with the
// first request rather than with the game: most starts never send one, and loading them cost
// every start. Its soname has kept the same ABI since 2006; the package depends on it by name.
struct Curl {
  // decltype only reads the header's declarations, so the pointers get the right types without
  // linking against the library.
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  std::string error;  // why it cannot be used, or empty
};

// dlsym matches by name alone; the slot's type has to be the function's real one.
template <class F>
bool find(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

Curl loadCurl() {
  Curl curl;
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // kept for the process's life
  if (!library) {
    const char* why = dlerror();
    curl.error =
        std::string("the network library (libcurl) could not be loaded: ") + (why ? why : "not found");
    return curl;
  }
  // The chain stops at the first missing name and leaves later pointers null, so they may be
  // called only while `error` is empty.
  if (!(find(library, "curl_global_init", curl.globalInit) &&
        find(library, "curl_easy_init", curl.easyInit) &&
        find(library, "curl_easy_cleanup", curl.easyCleanup) &&
        find(library, "curl_easy_setopt", curl.easySetopt) &&
        find(library, "curl_easy_perform", curl.easyPerform) &&
        find(library, "curl_easy_strerror", curl.easyStrerror) &&
        find(library, "curl_easy_getinfo", curl.easyGetinfo) &&
        find(library, "curl_slist_append", curl.slistAppend) &&
        find(library, "curl_slist_free_all", curl.slistFreeAll))) {
    curl.error = "the network library (libcurl) lacks a function this game calls";
    return curl;
  }
  if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) curl.error = "the network library could not start";
  return curl;
}

HttpResponse request(const std::string& url, const std::string* postBody, long timeoutSeconds) {
  // Initialised once even when several threads ask together. A failed load is remembered too:
  // later requests get the same error without another try.
  static const Curl api = loadCurl();
  HttpResponse out;
  if (!api.error.empty()) {
    out.error = api.error;
    return out;
  }
  std::unique_ptr<CURL, void (*)(CURL*)> curl(api.easyInit(), api.easyCleanup);
  if (!curl) {
    out.error = "the network library could not start";
    return out;
  }
  CURL* c = curl.get();
  // easySetopt takes variable arguments, so numbers must be passed as exactly long (0L) or
  // curl_off_t.
  api.easySetopt(c, CURLOPT_URL, url.c_str());
  api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed; the caller sees its 3xx status.
  api.easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its time limits, which matters when requests run on
  // several threads.
  api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
  api.easySetopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
  api.easySetopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  api.easySetopt(c, CURLOPT_WRITEFUNCTION, keep);
  api.easySetopt(c, CURLOPT_WRITEDATA, &out.body);
  // libcurl keeps only a pointer to this list, so it must outlive the transfer.
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, api.slistFreeAll);
  if (postBody) {
    headers.reset(api.slistAppend(nullptr, "Content-Type: application/json"));
    api.easySetopt(c, CURLOPT_HTTPHEADER, headers.get());
    // The body is not copied either; with its size given, it may hold zero bytes.
    api.easySetopt(c, CURLOPT_POSTFIELDS, postBody->data());
    api.easySetopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
  }
  const CURLcode rc = api.easyPerform(c);
  // A 404 or 500 is still CURLE_OK here: it returns with its status and an empty `error`.
  if (rc != CURLE_OK) {
    out.error = api.easyStrerror(rc);
    return out;
  }
  long status = 0;
  api.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
  out.status = static_cast<int>(status);
  return out;
}

}  // namespace

HttpResponse httpGet(const std::string& url, long timeoutSeconds) {
  return request(url, nullptr, timeoutSeconds);
}

HttpResponse httpPostJson(const std::string& url, const std::string& body, long timeoutSeconds) {
  return request(url, &body, timeoutSeconds);
}

}  // namespace mz
