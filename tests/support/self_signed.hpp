/*
 * Constructing the object makes an RSA key, builds a certificate around it, signs the certificate
 * with that same key and writes both as PEM files that a server can load by path while the object
 * lives.
 */
#pragma once
// A throw-away self-signed certificate for 127.0.0.1, written to two files in a temporary
// folder: a TLS test server the system does not trust.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_dir.hpp"

struct SelfSigned {
    TempDir dir;
    // These initialisers call dir, so dir has to stay declared above them: members are initialised
    // in declaration order.
    std::string cert_path = dir.file("cert.pem"), key_path = dir.file("key.pem");
    SelfSigned() {
        EVP_PKEY* key = EVP_RSA_gen(2048);
        X509* x = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), 0);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, key);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed; signing
        // follows because the signature covers the fields set so far.
        X509_set_issuer_name(x, name);
        X509_sign(x, key, EVP_sha256());
        FILE* f = std::fopen(cert_path.c_str(), "wb");
        PEM_write_X509(f, x);
        std::fclose(f);
        f = std::fopen(key_path.c_str(), "wb");
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        X509_free(x);
        EVP_PKEY_free(key);
    }
};
