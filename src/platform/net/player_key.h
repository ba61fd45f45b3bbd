#pragma once
// A player's identity on the boards: an Ed25519 key pair, made on the player's machine. The
// public key names the player; the secret one signs what they send. Both as hex text.

#include <optional>
#include <string>
#include <string_view>

namespace mz {

struct PlayerKey {
  std::string publicKey;  // 64 hex digits
  std::string seed;       // 64 hex digits: the secret the pair is made from

  static PlayerKey make();
  // The pair of a kept seed; none when it is not 64 hex digits.
  static std::optional<PlayerKey> fromSeed(std::string_view seedHex);
  // 128 hex digits.
  std::string sign(std::string_view message) const;
};

// Whether `signatureHex` is `publicKeyHex`'s signature of `message`; false for malformed hex.
bool verifySignature(std::string_view publicKeyHex, std::string_view signatureHex, std::string_view message);
bool isPublicKeyText(std::string_view text);
// SHA-256 of `data`, 64 hex digits.
std::string sha256Hex(std::string_view data);

}  // namespace mz
