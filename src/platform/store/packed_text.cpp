/*
 * Packs text into a zlib stream in one call and unpacks it in 16 KiB chunks, so the unpacked
 * length need not be stored with it.
 */
#include "platform/store/packed_text.h"

#include <zlib.h>

#include <climits>

namespace mz {

std::string packText(std::string_view text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  // compress2 has replaced the worst-case bound in size with the length it really wrote.
  out.resize(size);
  return out;
}

std::optional<std::string> unpackText(std::string_view packed, std::size_t limit) {
  if (packed.size() > UINT_MAX) return std::nullopt;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
    if (out.size() > limit || (rc == Z_BUF_ERROR && z.avail_in == 0)) break;
  }
  // Reaching the end of the stream is not enough: bytes left over after it make the input invalid
  // too.
  const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace mz
