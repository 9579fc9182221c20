#include "server/TlsContext.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

std::string OpenSslError(const std::string& strWhat)
{
    char szText[256] = {};
    ERR_error_string_n(ERR_get_error(), szText, sizeof szText);
    return strWhat + ": " + szText;
}

struct FileClose {
    void operator()(FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

bool WritePem(const std::string& strPath, mode_t nMode, const std::function<int(FILE*)>& write)
{
    FilePtr file(std::fopen(strPath.c_str(), "wb"));
    if (!file)
        return false;
    chmod(strPath.c_str(), nMode);
    return write(file.get()) == 1;
}

} // namespace

void SslContextFree::operator()(SSL_CTX* pContext) const
{
    SSL_CTX_free(pContext);
}

bool EnsureSelfSignedCertificate(const std::string& strCertificate, const std::string& strPrivateKey, std::string& strError)
{
    if (std::filesystem::exists(strCertificate) && std::filesystem::exists(strPrivateKey))
        return true;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate) {
        strError = OpenSslError("cannot make a key");
        return false;
    }
    X509_set_version(certificate.get(), 2);
    uint64_t nSerial = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&nSerial), sizeof nSerial);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate.get()), nSerial >> 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* pName = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("quellmoor-online"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), pName);
    if (!X509_sign(certificate.get(), key.get(), EVP_sha256())) {
        strError = OpenSslError("cannot sign the certificate");
        return false;
    }
    bool bKey = WritePem(strPrivateKey, 0600, [&](FILE* pFile) {
        return PEM_write_PrivateKey(pFile, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    bool bCertificate = bKey && WritePem(strCertificate, 0644, [&](FILE* pFile) { return PEM_write_X509(pFile, certificate.get()); });
    if (!bCertificate) {
        strError = "cannot write the certificate " + strCertificate + " or its key " + strPrivateKey;
        return false;
    }
    return true;
}

SslContextPtr CreateServerTlsContext(const std::string& strCertificate, const std::string& strPrivateKey, std::string& strError)
{
    SslContextPtr context(SSL_CTX_new(TLS_server_method()));
    if (!context) {
        strError = OpenSslError("cannot create the TLS context");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(context.get(), strCertificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), strPrivateKey.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
        strError = OpenSslError("cannot use the certificate " + strCertificate);
        return nullptr;
    }
    return context;
}

std::string CertificateFingerprint(const std::string& strCertificate)
{
    FilePtr file(std::fopen(strCertificate.c_str(), "rb"));
    if (!file)
        return {};
    std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr), X509_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nLength = 0;
    if (!certificate || !X509_digest(certificate.get(), EVP_sha256(), digest, &nLength))
        return {};
    std::string text;
    char szByte[4];
    for (unsigned int i = 0; i < nLength; ++i) {
        std::snprintf(szByte, sizeof szByte, i ? ":%02X" : "%02X", digest[i]);
        text += szByte;
    }
    return text;
}
