/*
 * Builds a two-level certificate chain with OpenSSL and stores it as PEM text. `Make` runs first
 * for the self-signed authority and then for the server, whose certificate needs the authority's
 * name and key. `Owned` frees the OpenSSL objects on every path, and a failed `Check` throws
 * before any file is written.
 */
#include "certificate.h"

#include "engine/core/errors.h"
#include "engine/core/files.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>

namespace Backend {

namespace {

template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* object) { Free(object); })>;

using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Certificate = Owned<X509, X509_free>;

void Check(bool ok, const char* what) {
  if (!ok) throw Engine::Error(std::string("The backend's certificate could not be made: ") + what);
}

Key MakeKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "no key");
  return key;
}

void AddExtension(X509* certificate, X509* issuer, int id, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  // `X509_add_ext` stores a copy, so this function still owns and frees `extension`; -1 appends it
  // after those already there.
  Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, id, value));
  Check(extension && X509_add_ext(certificate, extension.get(), -1), "an extension");
}

// With a null `issuer` and `issuerKey` the certificate names itself as issuer and is signed with
// its own key. The signature covers all other fields, so signing has to stay the last step.
Certificate Make(EVP_PKEY* key, const char* name, X509* issuer, EVP_PKEY* issuerKey, long serial, bool authority) {
  Certificate certificate(X509_new());
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
  // Starting an hour back keeps a client whose clock is slightly slow from rejecting a new
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 60L * 60 * 24 * 825);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME* subject = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : subject);
  X509* signer = issuer ? issuer : certificate.get();
  if (authority) {
    AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
    // Clients match the host they dialled against these entries, so an address missing here fails
    // verification.
    AddExtension(certificate.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
  }
  // "hash" is computed from the subject's public key, which must be set by now.
  AddExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
  Check(X509_sign(certificate.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return certificate;
}

std::string Pem(X509* certificate) {
  Owned<BIO, BIO_free_all> memory(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(memory.get(), certificate);
  char* data = nullptr;
  const long size = BIO_get_mem_data(memory.get(), &data);
  return std::string(data, size_t(size));
}

std::string Pem(EVP_PKEY* key) {
  Owned<BIO, BIO_free_all> memory(BIO_new(BIO_s_mem()));
  // The null cipher writes the key unencrypted, which is why its file gets owner-only access.
  PEM_write_bio_PrivateKey(memory.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long size = BIO_get_mem_data(memory.get(), &data);
  return std::string(data, size_t(size));
}

} // namespace

// The authority's private key is never stored, so a lost file cannot be replaced alone: if one of
// the three is missing, all are made anew and clients must load the new "ca.pem".
CertificateFiles EnsureCertificate(const std::filesystem::path& folder) {
  const CertificateFiles files{folder / "ca.pem", folder / "server.pem", folder / "server.key"};
  if (std::filesystem::exists(files.authority) && std::filesystem::exists(files.certificate) &&
      std::filesystem::exists(files.key)) {
    return files;
  }
  const auto authorityKey = MakeKey();
  const auto authority = Make(authorityKey.get(), "Larkhaven local backend authority", nullptr, nullptr, 1, true);
  const auto serverKey = MakeKey();
  const auto server = Make(serverKey.get(), "localhost", authority.get(), authorityKey.get(), 2, false);
  Engine::Files::Replace(files.key, Pem(serverKey.get()), Engine::Files::Access::OwnerOnly);
  Engine::Files::Replace(files.certificate, Pem(server.get()));
  Engine::Files::Replace(files.authority, Pem(authority.get()));
  return files;
}

} // namespace Backend
