/*
 * Works out digests by piping data through the openssl command and converts between bytes and hex
 * text. The digest functions build a command line and hand it to Run, which feeds the data from a
 * temporary file and collects the output; the hex forms then pass through Hex. The command text
 * goes to a shell, so callers pass plain hex keys and digest names.
 */
#include "openssl_tool.h"

#include "support/temporary_folder.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace Testing::OpenSsl {

namespace {

/// Runs a shell pipeline over the bytes of `input` and returns its standard output.
std::string Run(const std::string& command, std::string_view input) {
  const TemporaryFolder folder;
  const auto file = folder.Write("input", input);
  // The parentheses make the file the input of the whole pipeline. Without them the redirect would
  // bind to the last command, and openssl base64 would encode the data instead of the digest.
  FILE* pipe = popen(("(" + command + ") < '" + file.string() + "'").c_str(), "r");
  if (!pipe) throw std::runtime_error("could not run " + command);
  std::string output;
  std::array<char, 256> buffer{};
  while (const size_t read = fread(buffer.data(), 1, buffer.size(), pipe))
    output.append(buffer.data(), read);
  // The exit status is known only once the pipe is closed, so output already read is discarded
  // when the command failed.
  if (pclose(pipe) != 0) throw std::runtime_error(command + " failed");
  while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
    output.pop_back();
  return output;
}

std::string Mac(std::string_view hexKey, std::string_view digest) {
  return "openssl dgst -" + std::string(digest) + " -mac HMAC -macopt hexkey:" + std::string(hexKey) + " -binary";
}

} // namespace

std::string Sha256Hex(std::string_view data) {
  return Hex(Run("openssl dgst -sha256 -binary", data));
}

std::string HmacHex(std::string_view hexKey, std::string_view data, std::string_view digest) {
  return Hex(Run(Mac(hexKey, digest), data));
}

std::string HmacBase64(std::string_view hexKey, std::string_view data, std::string_view digest) {
  // The -A option keeps the Base64 text on a single line; openssl would otherwise break long
  // output.
  return Run(Mac(hexKey, digest) + " | openssl base64 -A", data);
}

std::string Hex(std::string_view text) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  // Taken as unsigned so that bytes from 128 up give valid indexes: 0xAF splits into 10 and 15,
  // hence "af".
  for (const unsigned char c : text) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string Unhex(std::string_view hex) {
  std::string bytes;
  // Reads two digits at a time, "4a6b" giving 0x4a and 0x6b. An odd digit at the end is left out,
  // and a pair that does not start as a number makes std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

} // namespace Testing::OpenSsl
