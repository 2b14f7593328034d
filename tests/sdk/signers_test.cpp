/*
 * Checks the request signers byte for byte against signatures that the tests work out separately
 * with the `openssl` helpers. The fixture pins the clock to one moment, so dates, scopes and
 * signatures can be written out or recomputed. A typical test builds a request with Post, adjusts
 * and signs it, rebuilds the expected canonical text by hand and compares headers or the signing
 * result. Recorded metrics show the text that was signed and that tokens are masked in it. SDK
 * settings are shared static state, so the fixture resets them around each test.
 */
#include "openssl_tool.h"
#include "scripted_server.h"
#include "sdk/runtime/auth/chunked_upload_wrapper_stream.h"
#include "sdk/runtime/auth/orvel3_signer.h"
#include "sdk/runtime/auth/orvel4_signer.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/clock_skew.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/http_handler.h"
#include "sdk/runtime/util/request_metrics.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

using namespace Orvel;
using namespace Orvel::Runtime;
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
namespace Ssl = Testing::OpenSsl;

constexpr auto KeyId = "KEYID7";
constexpr auto Secret = "wJxsh/F5DULJL+bGhHhnOY";
constexpr auto Body = R"({"action":"AddItemsAction"})";

std::string ReadAll(std::istream&& stream) {
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Shows up as `20261228T234721Z` in version 4 signatures and as `Mon, 28 Dec 2026 23:47:21 GMT` in
// version 3. The helpers below hard-code the same date, so a change here must be made there too.
const Engine::Clock::TimePoint SignedAt = std::chrono::sys_days{std::chrono::year{2026} / 12 / 28} + 23h + 47min + 21s;

struct Config : ClientConfig {
  std::string ServiceVersion() const override { return "2021-01-15"; }
  std::string UserAgent() const override { return "test"; }
  std::string RegionEndpointServiceName() const override { return service; }
  std::string service = "data";
};

class Signers : public testing::Test {
protected:
  Signers() {
    OrvelConfigs::Reset();
    CorrectClockSkew::Reset();
    OrvelConfigs::SetUtcNowSource([] { return SignedAt; });
    metrics.SetEnabled(true);
  }
  ~Signers() override {
    OrvelConfigs::Reset();
    CorrectClockSkew::Reset();
  }

  DefaultRequest Post(const std::string& endpoint) {
    DefaultRequest request(original, "Data");
    request.Endpoint = Uri::Parse(endpoint);
    request.ResourcePath = "/quaywright/doActions";
    request.Content = Body;
    request.Headers["Content-Type"] = "application/json";
    return request;
  }

  /// The signing key, derived by hand from the steps with `openssl`.
  static std::string KeyHex(const std::string& region, const std::string& service) {
    // A chain of HMACs over date, region, service and a fixed ending, in which each hex result is
    // the key of the next step. The first key is the secret with `Orvel4` in front, turned to hex
    // because HmacHex takes its key that way.
    auto key = Ssl::HmacHex(Ssl::Hex(std::string("Orvel4") + Secret), "20261228");
    key = Ssl::HmacHex(key, region);
    key = Ssl::HmacHex(key, service);
    return Ssl::HmacHex(key, "orvel4_scope");
  }

  static std::string ExpectedSignature(const std::string& canonical, const std::string& region,
                                       const std::string& service) {
    const auto stringToSign = "Orvel4-HMAC-SHA256\n20261228T234721Z\n20261228/" + region + "/" + service +
                              "/orvel4_scope\n" + Ssl::Sha256Hex(canonical);
    return Ssl::HmacHex(KeyHex(region, service), stringToSign);
  }

  // Takes the first recorded value, so a test that signs several times must pass the metrics to
  // just the signing it wants to inspect.
  std::string Recorded(Orvel::Metric metric) const { return metrics.Properties(metric).at(0).value_or(""); }

  OrvelWebServiceRequest original;
  Config config;
  RequestMetrics metrics;
};

TEST_F(Signers, Version4SignsTheCanonicalRequestOfItsStepsAndMasksTheTokenInTheMetrics) {
  config.SetServiceURL("https://data.east-1.orvel.test");
  // This test sets no authentication service or region, so the signer has to work out `data` and
  // `east-1` for the scope itself.
  config.AuthenticationServiceName.reset();
  auto request = Post("https://data.east-1.orvel.test");
  request.Headers["x-orvel-security-token"] = "session-secret";
  // This header, Transfer-Encoding and the old Authorization value must stay out of the signed
  // headers below.
  request.Headers["X-Orvel-Trace-Id"] = "not signed";
  request.Headers["Transfer-Encoding"] = "chunked";
  // Runs of whitespace shrink to one space and are not trimmed at the ends, so the signed value is
  // ` a b `.
  request.Headers["X-Spaced"] = "  a \t b ";
  request.Headers["Authorization"] = "stale";
  // Added out of order to show the sorting; the missing value still yields `zeta=`.
  request.AddSubResource("zeta", std::nullopt);
  request.AddSubResource("alpha", "1 2");

  Orvel4Signer().Sign(request, config, &metrics, KeyId, Secret);

  const auto bodyHash = Ssl::Sha256Hex(Body);
  const auto canonical = "POST\n/quaywright/doActions\nalpha=1%202&zeta=\n"
                         "content-type:application/json\n"
                         "host:data.east-1.orvel.test\n"
                         "x-orvel-content-sha256:" +
                         bodyHash +
                         "\n"
                         "x-orvel-date:20261228T234721Z\n"
                         "x-orvel-security-token:session-secret\n"
                         "x-spaced: a b \n"
                         "\n"
                         "content-type;host;x-orvel-content-sha256;x-orvel-date;x-orvel-security-token;x-spaced\n" +
                         bodyHash;
  EXPECT_EQ(request.Headers["Authorization"],
            "Orvel4-HMAC-SHA256 Credential=KEYID7/20261228/east-1/data/orvel4_scope, "
            "SignedHeaders=content-type;host;x-orvel-content-sha256;x-orvel-date;x-orvel-security-token;x-spaced, "
            "Signature=" +
                ExpectedSignature(canonical, "east-1", "data"));
  EXPECT_EQ(request.Headers["X-Orvel-Content-SHA256"], bodyHash);
  EXPECT_EQ(request.DeterminedSigningRegion, "east-1");

  // Masking touches just the recorded text. The string to sign still ends with the hash of the
  // canonical request that holds the real token, so the signature matches what is sent.
  const auto recorded = Recorded(Metric::CanonicalRequest);
  EXPECT_THAT(recorded, HasSubstr("x-orvel-security-token:XXXXX\n"));
  EXPECT_THAT(recorded, Not(HasSubstr("session-secret")));
  EXPECT_THAT(Recorded(Metric::StringToSign), testing::EndsWith(Ssl::Sha256Hex(canonical)));
}

TEST_F(Signers, Version4BodyHashes) {
  config.AuthenticationServiceName = "data";
  // The capital shows that scope and signing key use the lower-case `south-1`.
  config.AuthenticationRegion = "South-1";
  struct Case {
    std::string name;
    bool signPayload;
    std::string method;
    std::optional<std::string> content;
    std::string expected;
  };
  // A missing body gets the constant for an empty one, and switching payload signing off puts a
  // fixed marker in place of the hash even though a body exists.
  const std::vector<Case> cases = {
      {"no body", true, "GET", std::nullopt, std::string(Orvel4Signer::EmptyBodySha256)},
      {"unsigned", false, "POST", Body, "UNSIGNED-PAYLOAD"},
      {"body", true, "POST", Body, Ssl::Sha256Hex(Body)},
  };
  for (const auto& c : cases) {
    auto request = Post("https://127.0.0.1:8443/base");
    request.HttpMethod = c.method;
    request.Content = c.content;
    const auto result = Orvel4Signer(c.signPayload).SignRequest(request, config, nullptr, KeyId, Secret);
    EXPECT_EQ(request.Headers["X-Orvel-Content-SHA256"], c.expected) << c.name;
    EXPECT_THAT(result.SignedHeaders(), HasSubstr("x-orvel-content-sha256")) << c.name;
    EXPECT_EQ(request.Headers["host"], "127.0.0.1:8443") << c.name;
    EXPECT_EQ(result.Scope(), "20261228/south-1/data/orvel4_scope") << c.name;
    EXPECT_EQ(Ssl::Hex(result.SigningKey()), KeyHex("south-1", "data")) << c.name;
  }

  // A body given as a stream is hashed from where it stands, and left there for the sending.
  auto streamed = Post("https://127.0.0.1:8443/base");
  streamed.Content.reset();
  // `skip:` is five characters, so after the seek just Body remains; a hash from the start of the
  // stream would differ.
  auto stream = std::make_shared<std::istringstream>(std::string("skip:") + Body);
  stream->seekg(5);
  streamed.ContentStream = stream;
  const auto result = Orvel4Signer().SignRequest(streamed, config, &metrics, KeyId, Secret);
  EXPECT_EQ(streamed.Headers["X-Orvel-Content-SHA256"], Ssl::Sha256Hex(Body));
  EXPECT_EQ(stream->tellg(), 5);
  // The cases above passed no metrics, so the first recorded canonical request belongs to this
  // signing.
  EXPECT_THAT(Recorded(Metric::CanonicalRequest), testing::EndsWith("\n" + Ssl::Sha256Hex(Body)));
  EXPECT_EQ(result.Signature(), ExpectedSignature(Recorded(Metric::CanonicalRequest), "south-1", "data"));

  // One that cannot be read again goes unsigned rather than being used up.
  struct OneWay : std::streambuf {
    int_type underflow() override { return traits_type::eof(); }
  };
  // std::streambuf refuses to seek unless overridden, so the signer could not go back after
  // hashing. The istream does not own this buffer, which is why it is declared before the request
  // and outlives it.
  OneWay oneWay;
  auto unrewindable = Post("https://127.0.0.1:8443/base");
  unrewindable.Content.reset();
  unrewindable.ContentStream = std::make_shared<std::istream>(&oneWay);
  Orvel4Signer().SignRequest(unrewindable, config, nullptr, KeyId, Secret);
  EXPECT_EQ(unrewindable.Headers["X-Orvel-Content-SHA256"], "UNSIGNED-PAYLOAD");
}

TEST_F(Signers, QueryCanonicalisation) {
  // Sorting goes by name alone and keeps equal names in their given order, so `b=2` stays ahead of
  // `b=1`.
  EXPECT_EQ(Orvel4Signer::CanonicalizeQueryParameters({{"b", "2"}, {"a", "x"}, {"b", "1"}, {"c", std::nullopt}}),
            "a=x&b=2&b=1&c=");
  // An address is cut down to what follows the `?`. A `;` separates parameters as `&` does, but
  // not when a space follows: `a=x; y;c` gives `a` with the value `x; y`, and `c` without one.
  EXPECT_EQ(Orvel4Signer::CanonicalizeQueryParameters("http://h/p?b=1&a=x; y;c", true), "a=x%3B%20y&b=1&c=");
  EXPECT_EQ(Orvel4Signer::CanonicalizeQueryParameters("k=a b", false), "k=a b");
  EXPECT_EQ(Orvel4Signer::CanonicalizeQueryParameters("", true), "");
  // In this form, names that differ just in case clash and are refused.
  EXPECT_THROW(Orvel4Signer::CanonicalizeQueryParameters("a=1&A=2", true), Engine::ArgumentError);

  // Parameters go into the query only for a query-string request, and only with a value.
  DefaultRequest request(OrvelWebServiceRequest{}, "Data");
  request.Parameters.Add("kept", "v");
  request.Parameters.Add("dropped", std::optional<std::string>());
  // Unlike a parameter, a sub-resource without a value is kept, as `sub=`.
  request.AddSubResource("sub");
  EXPECT_EQ(Orvel4Signer::CanonicalizeQueryParameters(Orvel4Signer::GetParametersToCanonicalize(request)), "sub=");
  request.HttpMethod = "GET";
  EXPECT_EQ(Orvel4Signer::CanonicalizeQueryParameters(Orvel4Signer::GetParametersToCanonicalize(request)),
            "kept=v&sub=");
}

TEST_F(Signers, ChunkEncodedBodiesAreSignedChunkByChunk) {
  config.AuthenticationServiceName = "blob";
  config.AuthenticationRegion = "north-1";
  auto request = Post("https://blob.orvel.test");
  request.UseChunkEncoding = true;
  request.Headers["Content-Length"] = "100";
  request.Headers["Content-Encoding"] = "gzip";
  const auto result = Orvel4Signer().SignRequest(request, config, nullptr, KeyId, Secret);
  // The length on the wire for 100 bytes of data. The data chunk takes 2 (`64`) + 17
  // (`;chunk-signature=`) + 64 (signature) + 2 + 100 + 2 = 187, and the closing empty chunk 1 + 17
  // + 64 + 2 + 2 = 86, together 273.
  EXPECT_EQ(request.Headers["Content-Length"], "273");
  EXPECT_EQ(request.Headers["X-Orvel-Decoded-Content-Length"], "100");
  EXPECT_EQ(request.Headers["Content-Encoding"], "gzip, orv-chunked");
  EXPECT_EQ(request.Headers["X-Orvel-Content-SHA256"], "STREAMING-Orvel4-HMAC-SHA256-PAYLOAD");

  const std::string data(100, 'x');
  const auto body = ReadAll(ChunkedUploadWrapperStream(std::make_shared<std::istringstream>(data), result));
  EXPECT_EQ(body.size(), 273u);
  // The chain starts from the request's own signature, which the first chunk signs along with the
  // hash of its data. The `64` in the chunk header is the size 100 in hex.
  const auto first =
      Ssl::HmacHex(Ssl::Hex(result.SigningKey()),
                   "Orvel4-HMAC-SHA256-PAYLOAD\n20261228T234721Z\n" + result.Scope() + "\n" + result.Signature() +
                       "\n" + std::string(Orvel4Signer::EmptyBodySha256) + "\n" + Ssl::Sha256Hex(data));
  EXPECT_TRUE(body.starts_with("64;chunk-signature=" + first + "\r\n" + data + "\r\n")) << body.substr(0, 90);
  // The closing chunk has no data, so both hashes are those of the empty string. It signs the
  // first chunk's signature, which ties the end of the body to what came before.
  const auto last =
      Ssl::HmacHex(Ssl::Hex(result.SigningKey()), "Orvel4-HMAC-SHA256-PAYLOAD\n20261228T234721Z\n" + result.Scope() +
                                                      "\n" + first + "\n" + std::string(Orvel4Signer::EmptyBodySha256) +
                                                      "\n" + std::string(Orvel4Signer::EmptyBodySha256));
  EXPECT_TRUE(body.ends_with("0;chunk-signature=" + last + "\r\n\r\n"));

  // A payload of more than one chunk: each chunk continues the chain of signatures.
  const std::string large = std::string(ChunkedUploadWrapperStream::ChunkSize, 'a') + "b";
  const auto twoChunks = ReadAll(ChunkedUploadWrapperStream(std::make_shared<std::istringstream>(large), result));
  EXPECT_EQ(int64_t(twoChunks.size()), ChunkedUploadWrapperStream::ComputeChunkedContentLength(int64_t(large.size())));
  // The stream is empty because NextChunk gets the data directly. It carries the last signature
  // from call to call, so one wrapper has to produce the whole body.
  ChunkedUploadWrapperStream byHand(std::make_shared<std::istringstream>(), result);
  const auto expected = byHand.NextChunk(std::string(ChunkedUploadWrapperStream::ChunkSize, 'a')) +
                        byHand.NextChunk("b") + byHand.NextChunk("");
  EXPECT_EQ(twoChunks, expected);
  // Hex 14000 is 81920, the size of a full chunk.
  EXPECT_TRUE(twoChunks.starts_with("14000;chunk-signature="));

  auto broken = std::make_shared<std::istringstream>(data);
  // A read error must throw, or a closing chunk could pass a truncated body off as complete.
  broken->setstate(std::ios::badbit);
  ChunkedUploadWrapperStream unreadable(broken, result);
  char byte;
  EXPECT_THROW(unreadable.read(&byte, 1), Engine::IoError);

  // The wire length is computed from Content-Length, so text that is no number stops the signing.
  auto bad = Post("https://blob.orvel.test");
  bad.UseChunkEncoding = true;
  bad.Headers["Content-Length"] = "many";
  EXPECT_THROW(Orvel4Signer().SignRequest(bad, config, nullptr, KeyId, Secret), Engine::FormatError);
}

TEST_F(Signers, AChunkEncodedStreamGoesOutInSignedChunks) {
  Testing::ScriptedServer server;
  server.Script(Testing::ScriptedServer::Answer(200, ""));
  config.AuthenticationServiceName = "blob";
  config.AuthenticationRegion = "north-1";
  auto request = Post(server.Url());
  const std::string data(100, 'x');
  request.Content.reset();
  request.ContentStream = std::make_shared<std::istringstream>(data);
  request.UseChunkEncoding = true;
  request.Headers["Content-Length"] = "100";
  Orvel4Signer().Sign(request, config, nullptr, KeyId, Secret);
  ASSERT_TRUE(request.SigningResult);
  HttpClient({}).SendAsync(HttpHandler::CreateRequestMessage(request), {}).Get();

  const auto sent = server.Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].headers.at("Content-Length"), "273");
  EXPECT_EQ(sent[0].headers.at("X-Orvel-Decoded-Content-Length"), "100");
  // With the same signing result and the same data, wrapping again must give the same bytes, so
  // the whole body can be compared.
  EXPECT_EQ(sent[0].body,
            ReadAll(ChunkedUploadWrapperStream(std::make_shared<std::istringstream>(data), *request.SigningResult)));
}

TEST_F(Signers, PreSignedAddressesCarryTheSignatureInTheQuery) {
  config.AuthenticationServiceName = "blob";
  auto request = Post("https://blob.orvel.test");
  request.HttpMethod = "GET";
  request.Content.reset();
  request.ResourcePath = "/bucket/a key";
  // Sign on an instance is refused; the static SignRequest takes service and region and returns
  // the signature for the caller to put into the address.
  EXPECT_THROW(Orvel4PreSignedUrlSigner().Sign(request, config, nullptr, KeyId, Secret), Engine::InvalidOperation);

  const auto result =
      Orvel4PreSignedUrlSigner::SignRequest(request, config, &metrics, KeyId, Secret, "blob", std::string("west-1"));
  // The signing parameters are part of the signed query, except the signature, which cannot cover
  // itself. Content-Type is signed too, so whoever uses the address has to send the same value.
  // The body is not covered.
  const auto canonical = "GET\n/bucket/a%20key\n"
                         "X-Orvel-Algorithm=Orvel4-HMAC-SHA256&X-Orvel-Credential=KEYID7%2F20261228%2Fwest-1%2Fblob%"
                         "2Forvel4_scope&X-Orvel-Date=20261228T234721Z&X-Orvel-SignedHeaders=content-type%3Bhost\n"
                         "content-type:application/json\nhost:blob.orvel.test\n\ncontent-type;host\nUNSIGNED-PAYLOAD";
  EXPECT_EQ(result.Signature(), ExpectedSignature(canonical, "west-1", "blob"));
  // Here the values come unencoded, with plain `/` and `;`, while the canonical form has `%2F` and
  // `%3B`.
  EXPECT_EQ(result.ForQueryParameters(),
            "X-Orvel-Algorithm=Orvel4-HMAC-SHA256&X-Orvel-Credential=KEYID7/20261228/west-1/blob/orvel4_scope"
            "&X-Orvel-Date=20261228T234721Z&X-Orvel-SignedHeaders=content-type;host&X-Orvel-Signature=" +
                ExpectedSignature(canonical, "west-1", "blob"));
  EXPECT_FALSE(request.Headers.contains("X-Orvel-Date"));
}

TEST_F(Signers, Version3HandsOverToVersion4WhenTheConfigurationAsks) {
  config.AuthenticationServiceName = "data";
  config.AuthenticationRegion = "north-1";
  config.SignatureVersion = "4";
  auto request = Post("https://data.north-1.orvel.test");
  // A signer on the stack hands over as well as a shared one.
  Orvel3Signer signer(true);
  signer.Sign(request, config, nullptr, KeyId, Secret);
  EXPECT_THAT(request.Headers["Authorization"], testing::StartsWith("Orvel4-HMAC-SHA256 Credential=KEYID7/"));
  EXPECT_FALSE(request.Headers.contains("X-Orvel-Authorization"));
  auto again = Post("https://data.north-1.orvel.test");
  std::make_shared<Orvel3Signer>(true)->Sign(again, config, nullptr, KeyId, Secret);
  // Time, key and content are the same, so the signatures must match too.
  EXPECT_EQ(again.Headers["Authorization"], request.Headers["Authorization"]);
}

TEST_F(Signers, Version3HttpsSignsTheDateAndNonce) {
  config.service = "legacy";
  config.SetServiceURL("https://legacy.north-1.orvel.test");
  config.SignatureVersion = "3";
  config.SignatureMethod = SigningAlgorithm::HmacSHA1;
  auto request = Post("https://legacy.north-1.orvel.test");
  Orvel3Signer(true).Sign(request, config, nullptr, KeyId, Secret);

  // The nonce differs between signings, so it is read back, checked by its shape and then used to
  // compute the expected signature.
  const auto date = request.Headers["X-Orvel-Date"];
  const auto nonce = request.Headers["x-orvel-nonce"];
  EXPECT_EQ(date, "Mon, 28 Dec 2026 23:47:21 GMT");
  EXPECT_THAT(nonce, testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  // The signed text is date and nonce joined without a separator; neither path nor body takes
  // part, unlike in the HTTP variant tested below.
  EXPECT_EQ(request.Headers["X-Orvel-Authorization"],
            "Orvel3-HTTPS OrvelAccessKeyId=KEYID7,Algorithm=HmacSHA1,SignedHeaders=x-orvel-date;x-orvel-nonce,"
            "Signature=" +
                Ssl::HmacBase64(Ssl::Hex(Secret), date + nonce, "sha1"));
  EXPECT_FALSE(request.Headers.contains("Authorization"));
}

TEST_F(Signers, Version3HttpSignsADigestOfTheRequest) {
  config.service = "legacy";
  config.SetServiceURL("https://legacy.north-1.orvel.test");
  config.SignatureVersion = "3";
  auto request = Post("https://legacy.north-1.orvel.test/v1");
  request.Parameters.Add("b", "2 3");
  request.Parameters.Add("a", "1");
  request.Headers["X-Orvel-Target"] = "Data.Do";
  request.Headers["x-orvel-security-token"] = "session-secret";
  request.Headers["Content-Encoding"] = "identity";
  Orvel3HTTPSigner signer;
  signer.Sign(request, config, &metrics, KeyId, Secret);

  // The endpoint's `/v1` comes before the resource path, and parameters are sorted and encoded
  // although this is a POST. Content-Encoding, host and the `x-orvel-` headers are signed, but
  // Content-Type is not. The body goes in as it is, not as a hash.
  const auto stringToSign = std::string("POST\n/v1/quaywright/doActions\na=1&b=2%203\n") +
                            "content-encoding:identity\nhost:legacy.north-1.orvel.test\n"
                            "x-orvel-date:Mon, 28 Dec 2026 23:47:21 GMT\nx-orvel-security-token:session-secret\n"
                            "x-orvel-target:Data.Do\n\n" +
                            Body;
  // The HMAC runs over the 32 raw bytes of the digest, hence Unhex, not over its hex text. The
  // list of signed headers keeps the spelling used in the request, while the signed text has lower
  // case.
  EXPECT_EQ(request.Headers["X-Orvel-Authorization"],
            "Orvel3 OrvelAccessKeyId=KEYID7,Algorithm=HmacSHA256,"
            "SignedHeaders=Content-Encoding;host;X-Orvel-Date;x-orvel-security-token;X-Orvel-Target,Signature=" +
                Ssl::HmacBase64(Ssl::Hex(Secret), Ssl::Unhex(Ssl::Sha256Hex(stringToSign))));
  EXPECT_EQ(request.Headers["Date"], "Mon, 28 Dec 2026 23:47:21 GMT");
  EXPECT_THAT(Recorded(Metric::StringToSign), HasSubstr("x-orvel-security-token:XXXXX\n"));

  auto ftp = Post("https://legacy.north-1.orvel.test");
  ftp.Endpoint->Scheme = "ftp";
  try {
    std::make_shared<Orvel3HTTPSigner>()->Sign(ftp, config, nullptr, KeyId, Secret);
    ADD_FAILURE() << "an ftp endpoint was signed";
  } catch (const OrvelServiceException& error) {
    EXPECT_STREQ(error.what(), "Unknown request endpoint protocol encountered while signing request: ftp");
  }
  // A refused request must come back without a date or signature, so the protocol has to be
  // checked before these headers are written.
  EXPECT_FALSE(ftp.Headers.contains("Date"));
  EXPECT_FALSE(ftp.Headers.contains("X-Orvel-Authorization"));
}

TEST_F(Signers, HashingFailuresNameTheirCause) {
  try {
    // The cause has to follow the general prefix in the message, so that a missing secret can be
    // told from other failures.
    AbstractOrvelSigner::ComputeHash("data", "", SigningAlgorithm::HmacSHA256);
    ADD_FAILURE() << "an empty key signed";
  } catch (const SignatureException& error) {
    EXPECT_THAT(error.what(), HasSubstr("Failed to generate signature: Please specify a Secret Signing Key."));
  }
  EXPECT_EQ(AbstractOrvelSigner::ComputeHash("data", "key", SigningAlgorithm::HmacSHA256),
            Ssl::HmacBase64(Ssl::Hex("key"), "data"));
}

} // namespace
