/*
 * Makes Ed25519 keys, signs and verifies messages with them, and computes SHA-256 digests; keys,
 * signatures and digests go in and out as hex text. The seed is the whole secret: fromSeed()
 * derives the public half from it, and sign() derives the signing key again for each message. Work
 * that needs libsodium running calls startSodium() first, which throws when the library cannot
 * start.
 */
#include "platform/net/player_key.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace mz {
namespace {

#ifdef __EMSCRIPTEN__
// libsodium's randomness on the web keeps its generator in the JavaScript of the thread that
// first asked for it, and fails on any other; the C library's getentropy works on every thread
// (and stops the page when the browser has no cryptographic generator: never a weak key).
const char* entropyName() { return "getentropy"; }
// getentropy gives at most 256 bytes a call, so 600 bytes are filled as 256, 256 and 88.
void entropyBuf(void* buf, size_t size) {
  auto* at = static_cast<unsigned char*>(buf);
  for (size_t done = 0; done < size; done += 256)
    if (getentropy(at + done, std::min<size_t>(256, size - done)) != 0) std::abort();
}
uint32_t entropyRandom() {
  uint32_t v = 0;
  entropyBuf(&v, sizeof v);
  return v;
}
// The null entries are optional hooks (stir, uniform, close), for which libsodium has its own
// handling.
randombytes_implementation entropy = {entropyName, entropyRandom, nullptr, nullptr, entropyBuf, nullptr};
#endif

void startSodium() {
#ifdef __EMSCRIPTEN__
  // Must come before sodium_init(), which would otherwise set up the default generator.
  static const bool chosen = randombytes_set_implementation(&entropy) == 0;
  if (!chosen) throw std::runtime_error("libsodium could not take the browser's randomness");
#endif
  // sodium_init() answers 1 when it had already run, so only a negative result is a failure.
  static const bool started = sodium_init() >= 0;
  if (!started) throw std::runtime_error("libsodium could not start");
}

std::string hex(const unsigned char* data, size_t size) {
  // sodium_bin2hex also writes a closing zero: 32 bytes need 65 characters, and pop_back() leaves
  // 64.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();
  return out;
}

// Exactly `size` bytes from exactly 2 * size hex digits.
bool unhex(std::string_view text, unsigned char* out, size_t size) {
  if (text.size() != size * 2) return false;
  size_t written = 0;
  const char* end = nullptr;
  // Given an `end` pointer, sodium_hex2bin stops at the first non-hex character and still reports
  // success, so the byte count and the stopping place are checked as well.
  return sodium_hex2bin(out, size, text.data(), text.size(), nullptr, &written, &end) == 0 &&
         written == size && end == text.data() + text.size();
}

}  // namespace

PlayerKey PlayerKey::make() {
  startSodium();
  unsigned char seed[crypto_sign_SEEDBYTES];
  randombytes_buf(seed, sizeof seed);
  // The dereference holds because hex() of a full seed always has the length and digits fromSeed()
  // asks for.
  PlayerKey key = *fromSeed(hex(seed, sizeof seed));
  sodium_memzero(seed, sizeof seed);
  return key;
}

// Gives nullopt unless the text is exactly 64 hex digits (a 32-byte seed).
std::optional<PlayerKey> PlayerKey::fromSeed(std::string_view seedHex) {
  startSodium();
  unsigned char seed[crypto_sign_SEEDBYTES], pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  if (!unhex(seedHex, seed, sizeof seed)) return std::nullopt;
  crypto_sign_seed_keypair(pk, sk, seed);
  // Only the public key and the seed text are kept, so the derived secret key is wiped from the
  // stack.
  sodium_memzero(sk, sizeof sk);
  sodium_memzero(seed, sizeof seed);
  return PlayerKey{hex(pk, sizeof pk), std::string(seedHex)};
}

// Signatures are deterministic: the same seed and message give the same 128 hex digits.
std::string PlayerKey::sign(std::string_view message) const {
  startSodium();
  unsigned char seedBytes[crypto_sign_SEEDBYTES], pk[crypto_sign_PUBLICKEYBYTES],
      sk[crypto_sign_SECRETKEYBYTES];
  if (!unhex(seed, seedBytes, sizeof seedBytes)) throw std::runtime_error("the player key is damaged");
  crypto_sign_seed_keypair(pk, sk, seedBytes);
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), sk);
  sodium_memzero(sk, sizeof sk);
  sodium_memzero(seedBytes, sizeof seedBytes);
  return hex(signature, sizeof signature);
}

// Checks the form only, 64 hex digits, not whether the bytes make a usable key.
bool isPublicKeyText(std::string_view text) {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  return unhex(text, pk, sizeof pk);
}

bool verifySignature(std::string_view publicKeyHex, std::string_view signatureHex, std::string_view message) {
  startSodium();
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], signature[crypto_sign_BYTES];
  // Malformed hex counts as a failed verification, not as an exception.
  if (!unhex(publicKeyHex, pk, sizeof pk) || !unhex(signatureHex, signature, sizeof signature)) return false;
  return crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), pk) == 0;
}

std::string sha256Hex(std::string_view data) {
  startSodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return hex(digest, sizeof digest);
}

}  // namespace mz
