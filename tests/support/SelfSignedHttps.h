#pragma once
// An https server on 127.0.0.1 with a certificate made for the test: a fresh P-256 key,
// self-signed, valid for the name and address 127.0.0.1, trusted by nobody. Routes are
// set on Routes() before Start().
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace vanta::test
{
class SelfSignedHttpsServer
{
public:
    static constexpr int kReadTimeoutSeconds = 20;

    SelfSignedHttpsServer()
    {
        m_Key = EVP_EC_gen("P-256");
        m_Cert = X509_new();
        if (!m_Key || !m_Cert)
            throw std::runtime_error("no key or certificate");
        X509_set_version(m_Cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_Cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_Cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(m_Cert), 24 * 3600);
        X509_set_pubkey(m_Cert, m_Key);
        X509_NAME* name = X509_get_subject_name(m_Cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(m_Cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, m_Cert, m_Cert, nullptr, nullptr, 0);
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1"))
        {
            X509_add_ext(m_Cert, san, -1);
            X509_EXTENSION_free(san);
        }
        X509_sign(m_Cert, m_Key, EVP_sha256());
        m_Server = std::make_unique<httplib::SSLServer>(m_Cert, m_Key);
        // The handshake and the request are read within a bound a loaded machine meets
        // (a client stalled for a moment between its handshake messages is not cut off:
        // it would see a failed connection instead of the certificate). A client that
        // refuses the certificate closes its socket, and a connection serves one request,
        // so the bound never holds the server's stop.
        m_Server->set_read_timeout(kReadTimeoutSeconds, 0);
        m_Server->set_write_timeout(kReadTimeoutSeconds, 0);
        m_Server->set_keep_alive_timeout(kReadTimeoutSeconds); // the wait for the first request
        m_Server->set_keep_alive_max_count(1);
    }
    ~SelfSignedHttpsServer()
    {
        Stop();
        m_Server.reset();
        X509_free(m_Cert);
        EVP_PKEY_free(m_Key);
    }
    SelfSignedHttpsServer(const SelfSignedHttpsServer&) = delete;
    SelfSignedHttpsServer& operator=(const SelfSignedHttpsServer&) = delete;

    httplib::Server& Routes() { return *m_Server; }
    void Start()
    {
        m_Port = m_Server->bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
        while (!m_Server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop()
    {
        if (!m_Thread.joinable())
            return;
        m_Server->stop();
        m_Thread.join();
    }
    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_Port) + path; }

    // The SHA-256 of the certificate's DER form in lowercase hex.
    std::string CertificateSha256() const
    {
        unsigned char* der = nullptr;
        const int size = i2d_X509(m_Cert, &der);
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(der, static_cast<size_t>(size), digest);
        OPENSSL_free(der);
        static const char kHex[] = "0123456789abcdef";
        std::string text;
        for (unsigned char byte : digest)
            text += std::string{kHex[byte >> 4], kHex[byte & 15]};
        return text;
    }

private:
    EVP_PKEY* m_Key = nullptr;
    X509* m_Cert = nullptr;
    std::unique_ptr<httplib::SSLServer> m_Server;
    std::thread m_Thread;
    int m_Port = 0;
};
} // namespace vanta::test
