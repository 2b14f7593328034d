#pragma once

#include <string>
#include <string_view>

/// Message digests, written as lower-case hexadecimal, two digits a byte.
namespace Engine::Digest {

std::string Sha1Hex(std::string_view bytes);
std::string Md5Hex(std::string_view bytes);

} // namespace Engine::Digest
