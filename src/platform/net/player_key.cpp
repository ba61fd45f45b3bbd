#include "platform/net/player_key.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace mz {
namespace {

void startSodium() {
  static const bool started = sodium_init() >= 0;
  if (!started) throw std::runtime_error("libsodium could not start");
}

std::string hex(const unsigned char* data, size_t size) {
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
  return sodium_hex2bin(out, size, text.data(), text.size(), nullptr, &written, &end) == 0 &&
         written == size && end == text.data() + text.size();
}

}  // namespace

PlayerKey PlayerKey::make() {
  startSodium();
  unsigned char seed[crypto_sign_SEEDBYTES];
  randombytes_buf(seed, sizeof seed);
  PlayerKey key = *fromSeed(hex(seed, sizeof seed));
  sodium_memzero(seed, sizeof seed);
  return key;
}

std::optional<PlayerKey> PlayerKey::fromSeed(std::string_view seedHex) {
  startSodium();
  unsigned char seed[crypto_sign_SEEDBYTES], pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  if (!unhex(seedHex, seed, sizeof seed)) return std::nullopt;
  crypto_sign_seed_keypair(pk, sk, seed);
  sodium_memzero(sk, sizeof sk);
  sodium_memzero(seed, sizeof seed);
  return PlayerKey{hex(pk, sizeof pk), std::string(seedHex)};
}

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

bool isPublicKeyText(std::string_view text) {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  return unhex(text, pk, sizeof pk);
}

bool verifySignature(std::string_view publicKeyHex, std::string_view signatureHex, std::string_view message) {
  startSodium();
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], signature[crypto_sign_BYTES];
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
