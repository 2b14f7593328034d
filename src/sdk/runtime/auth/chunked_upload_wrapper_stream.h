#pragma once

#include "sdk/runtime/auth/orvel4_signer.h"

#include <cstdint>
#include <exception>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace Orvel::Runtime {

/// The body of a chunk-signed upload, read from the payload as it is sent: chunks of at most `ChunkSize` bytes, each
/// signed with the previous chunk's signature (the first with the header signature), and a closing chunk of length
/// 0. Reading fails with `OrvelClientException` when a chunk cannot be signed, and with `Engine::IoError` when the
/// payload cannot be read; the stream cannot seek.
class ChunkedUploadWrapperStream : public std::istream {
public:
  static constexpr size_t ChunkSize = 81920;

  ChunkedUploadWrapperStream(std::shared_ptr<std::istream> payload, const Orvel4SigningResult& headerSignature);

  /// The wire length of the body for a payload of that length. Throws `Engine::ArgumentError` below 0.
  static int64_t ComputeChunkedContentLength(int64_t originalLength);

  /// One chunk on the wire, signed after the one before: hex length, ";chunk-signature=", signature, CRLF, data,
  /// CRLF.
  std::string NextChunk(std::string_view data);

private:
  class Chunks : public std::streambuf {
  public:
    Chunks(ChunkedUploadWrapperStream& owner, std::shared_ptr<std::istream> payload)
        : owner(owner), payload(std::move(payload)) {}

  protected:
    int_type underflow() override;

  private:
    ChunkedUploadWrapperStream& owner;
    std::shared_ptr<std::istream> payload;
    std::string chunk;
    bool closed = false;
  };

  std::string dateTime, scope, signingKey, previousSignature;
  Chunks chunks;
};

} // namespace Orvel::Runtime
