#pragma once

#include <filesystem>

namespace Backend {

struct CertificateFiles {
  std::filesystem::path authority; ///< "ca.pem": what a client trusts
  std::filesystem::path certificate;
  std::filesystem::path key;
};

/// The backend's certificate for localhost and 127.0.0.1, signed by an authority of its own; both are made on first
/// use in `folder` and kept. The keys are readable by their owner only.
CertificateFiles EnsureCertificate(const std::filesystem::path& folder);

} // namespace Backend
