// The page's side of the web build's HTTP client (http_client_web.cpp): the browser's fetch,
// run on the page's main thread, where fetch and its answers live; the asking thread waits on
// the first word of `state` and reads the rest:
//   [0] done (1), [1] status (0: no answer), [2] body (malloc'd), [3] body bytes, [4] error (malloc'd text)
mergeInto(LibraryManager.library, {
  mazeroll_http_fetch__deps: ["malloc"],
  mazeroll_http_fetch__proxy: "async",
  mazeroll_http_fetch: function (state, url, body, bodyBytes, timeoutMs, maxBytes) {
    const at = state >> 2;
    function done(status, bytes, error) {
      if (bytes) {
        const copy = _malloc(Math.max(bytes.length, 1));
        HEAPU8.set(bytes, copy);
        HEAP32[at + 2] = copy;
        HEAP32[at + 3] = bytes.length;
      }
      if (error) {
        const text = new TextEncoder().encode(error + "\0");
        const copy = _malloc(text.length);
        HEAPU8.set(text, copy);
        HEAP32[at + 4] = copy;
      }
      HEAP32[at + 1] = status;
      Atomics.store(HEAP32, at, 1);
      Atomics.notify(HEAP32, at);
    }
    const address = UTF8ToString(url);
    let protocol = "";
    try {
      protocol = new URL(address).protocol;
    } catch (e) {}
    if (protocol !== "http:" && protocol !== "https:") return done(0, null, "not an http or https address: " + address);
    const stop = new AbortController();
    let late = false;
    const timer = setTimeout(function () { late = true; stop.abort(); }, timeoutMs);
    const request = {method: "GET", mode: "cors", credentials: "omit", cache: "no-store", redirect: "error",
                     signal: stop.signal};
    if (body) {
      request.method = "POST";
      request.headers = {"Content-Type": "application/json"};
      request.body = HEAPU8.slice(body, body + bodyBytes);  // a copy: fetch takes no shared memory
    }
    fetch(address, request).then(function (response) {
      if (!response.body) {
        clearTimeout(timer);
        return done(response.status, new Uint8Array(0), null);
      }
      const reader = response.body.getReader(), parts = [];
      let size = 0;
      return (function read() {
        return reader.read().then(function (step) {
          if (step.done) {
            const all = new Uint8Array(size);
            let offset = 0;
            for (const part of parts) { all.set(part, offset); offset += part.length; }
            clearTimeout(timer);
            return done(response.status, all, null);
          }
          size += step.value.length;
          if (size > maxBytes) {
            clearTimeout(timer);
            stop.abort();
            return done(0, null, "the answer is larger than " + maxBytes + " bytes");
          }
          parts.push(step.value);
          return read();
        });
      })();
    }).catch(function (error) {
      clearTimeout(timer);
      // A refused origin looks to the page like a lost connection: the browser says no more.
      done(0, null, late ? "no answer within " + timeoutMs / 1000 + " s"
                         : "no answer (the server is unreachable or does not accept this page's origin): " + error.message);
    });
  },
});
