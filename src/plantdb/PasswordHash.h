#pragma once

// Salted password hashes for the server's users and password-protected roles: PBKDF2 with
// HMAC-SHA-256, a random 16-byte salt per hash and a stored iteration count, so the count can
// grow later without invalidating existing hashes. Plain passwords are never stored.

#include <QByteArray>

#include <string_view>

namespace r10::plantdb {

inline constexpr int kPasswordIterations = 10000;

struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

// PBKDF2-HMAC-SHA-256 (RFC 8018) giving `length` bytes.
QByteArray pbkdf2Sha256(std::string_view password, const QByteArray& salt, int iterations,
                        int length);

// A fresh hash of `password` with a new random salt.
PasswordHash hashPassword(std::string_view password, int iterations = kPasswordIterations);

// True when `password` matches; compares in constant time.
bool verifyPassword(std::string_view password, const PasswordHash& stored);

} // namespace r10::plantdb
