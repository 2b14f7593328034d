/*
 * Turns a payload stream into a signed chunked body while it is being read. A read that finds the
 * buffer empty makes underflow fetch the next block, and NextChunk signs and frames it. Each
 * signature goes into the text signed for the next chunk, so chunks must be made once each and in
 * sending order.
 */
#include "sdk/runtime/auth/chunked_upload_wrapper_stream.h"

#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/util/sdk_utils.h"

namespace Orvel::Runtime {

ChunkedUploadWrapperStream::ChunkedUploadWrapperStream(std::shared_ptr<std::istream> payload,
                                                       const Orvel4SigningResult& headerSignature)
    : std::istream(nullptr), dateTime(headerSignature.ISO8601DateTime()), scope(headerSignature.Scope()),
      signingKey(headerSignature.SigningKey()), previousSignature(headerSignature.Signature()),
      chunks(*this, std::move(payload)) {
  // The base starts with no buffer because chunks is built after it, which leaves badbit set.
  // Setting the buffer clears that state, so it must come before badbit is made to throw.
  rdbuf(&chunks);
  // A failure while reading is thrown to the reader as it was raised, not folded into a flag.
  exceptions(std::ios::badbit);
}

int64_t ChunkedUploadWrapperStream::ComputeChunkedContentLength(int64_t originalLength) {
  return Util::OrvelSDKUtils::ComputeChunkedContentLength(originalLength);
}

std::string ChunkedUploadWrapperStream::NextChunk(std::string_view data) {
  std::string signature;
  try {
    // The fixed empty-body hash fills its own line; the hash of this chunk's data comes last.
    const auto stringToSign = "Orvel4-HMAC-SHA256-PAYLOAD\n" + dateTime + "\n" + scope + "\n" + previousSignature +
                              "\n" + std::string(Orvel4Signer::EmptyBodySha256) + "\n" +
                              Util::OrvelSDKUtils::ToHex(Orvel4Signer::ComputeHash(data), true);
    signature = Util::OrvelSDKUtils::ToHex(Orvel4Signer::SignBlob(signingKey, stringToSign), true);
  } catch (const std::exception& error) {
    throw OrvelClientException(std::string("Unable to sign the chunked data. ") + error.what(),
                               std::current_exception());
  }
  // Moved on after signing has succeeded, so a failure leaves the chain where it was.
  previousSignature = signature;
  // A full chunk of 81920 bytes starts with "14000", the closing one with "0".
  return fmt::format("{:X}", data.size()) + ";chunk-signature=" + signature + "\r\n" + std::string(data) + "\r\n";
}

ChunkedUploadWrapperStream::Chunks::int_type ChunkedUploadWrapperStream::Chunks::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (closed) return traits_type::eof();
  std::string data(ChunkSize, '\0');
  payload->read(data.data(), std::streamsize(data.size()));
  if (payload->bad()) throw Engine::IoError("The payload of a chunk-signed upload could not be read.");
  data.resize(size_t(payload->gcount()));
  // 100000 payload bytes give chunks of 81920, 18080 and 0 bytes. The empty one is still signed
  // and sent, and the next call reports the end.
  closed = data.empty();
  chunk = owner.NextChunk(data);
  // The read pointers point into the member string, so it must stay unchanged until they are used
  // up.
  setg(chunk.data(), chunk.data(), chunk.data() + chunk.size());
  return traits_type::to_int_type(*gptr());
}

} // namespace Orvel::Runtime
