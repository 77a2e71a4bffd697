/*
 * Clears key bytes through OPENSSL_cleanse, which isn't optimised away like memset.
 */
#include "app/SecretKey.h"

#include <openssl/crypto.h>

void SecretKey::wipe()
{
    if (!bytes_.empty())
        OPENSSL_cleanse(bytes_.data(), bytes_.size());
}
