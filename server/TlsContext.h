#pragma once
// The server's TLS context (OpenSSL). Every connection speaks TLS; the certificate is the one the
// settings name, or one made and kept in the data folder at the first start (self-signed, so the game
// trusts it by the file named in its settings or by pinning its fingerprint on first use).
#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

struct SslContextFree {
    void operator()(SSL_CTX* pContext) const;
};
using SslContextPtr = std::unique_ptr<SSL_CTX, SslContextFree>;

// Makes a self-signed certificate and key at the two paths unless both files exist; the key file is
// readable by its owner only.
bool EnsureSelfSignedCertificate(const std::string& strCertificate, const std::string& strPrivateKey, std::string& strError);
// A server context of TLS 1.2 or later with the certificate and its key.
SslContextPtr CreateServerTlsContext(const std::string& strCertificate, const std::string& strPrivateKey, std::string& strError);
// "AB:CD:..." SHA-256 fingerprint of the certificate file, empty when unreadable.
std::string CertificateFingerprint(const std::string& strCertificate);
