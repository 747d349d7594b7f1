#pragma once
// The C interface of trening_secrets, the module that holds what the first window never needs:
// the teacher's password hash (Qt Network's PBKDF2) and the desktop's secret store (Qt Keychain).
// trening loads it with dlopen on first use, so that neither library, nor the thirty-odd
// libraries they bring, is loaded at start. Texts are UTF-8.
#include <stddef.h>

extern "C" {

// PBKDF2-HMAC-SHA256 of the password with the salt into `out` (outBytes); 1 on success.
typedef int (*TreningSecretsDeriveFn)(const char* password, size_t passwordBytes, const unsigned char* salt,
                                      size_t saltBytes, int iterations, unsigned char* out, size_t outBytes);
// The secret store's password for the service and key, into *password (freed with
// TreningSecretsFreeFn); 1 when one was read within waitMs, else 0 with *password null.
typedef int (*TreningSecretsReadFn)(const char* service, const char* key, int waitMs, char** password);
// Keeps the password in the secret store; 1 when it was kept within waitMs.
typedef int (*TreningSecretsWriteFn)(const char* service, const char* key, const char* password, int waitMs);
typedef void (*TreningSecretsFreeFn)(char* text);

}

#define TRENING_SECRETS_DERIVE "trening_secrets_derive_pbkdf2_sha256"
#define TRENING_SECRETS_READ "trening_secrets_read"
#define TRENING_SECRETS_WRITE "trening_secrets_write"
#define TRENING_SECRETS_FREE "trening_secrets_free"
