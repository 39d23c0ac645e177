#pragma once

// Salted password hashes for the server's users and password-protected roles. Plain passwords
// are never stored.
//
// New hashes are Argon2id (memory-hard) in the self-describing PHC text form
// "$argon2id$v=19$m=...,t=...,p=...$<salt>$<hash>", kept in HASH with an empty SALT and
// ITERATIONS 0. Files made before Argon2id hold PBKDF2-HMAC-SHA-256 hashes (a 16-byte SALT, the
// derived key in HASH, the count in ITERATIONS); they still verify, so existing databases keep
// working. Verification refuses stored costs beyond sane bounds, so a crafted file cannot make a
// logon run for minutes or allocate gigabytes.

#include <QByteArray>

#include <string_view>

namespace r10::plantdb {

// Argon2id cost of new hashes: 7 MiB of memory, 5 passes, one lane, the least memory among the
// settings OWASP lists as equal in strength to its recommended minimum (19 MiB, 2 passes). A
// logon checks two hashes (user and role), and the memory they take is the peak of a short
// report run, so the module keeps it small. About 50 ms per hash on a current desktop.
inline constexpr unsigned kArgon2MemoryKiB = 7 * 1024;
inline constexpr unsigned kArgon2Passes = 5;
inline constexpr unsigned kArgon2Lanes = 1;

// The count of old PBKDF2 hashes; above kMaxPbkdf2Iterations a stored hash is not checked.
inline constexpr int kLegacyPbkdf2Iterations = 10000;
inline constexpr int kMaxPbkdf2Iterations = 1000000;

struct PasswordHash {
    QByteArray salt;    // PBKDF2 only; empty for Argon2id
    QByteArray hash;    // PBKDF2 derived key, or the Argon2id PHC text
    int iterations = 0; // PBKDF2 count; 0 for Argon2id
};

// PBKDF2-HMAC-SHA-256 (RFC 8018) giving `length` bytes.
QByteArray pbkdf2Sha256(std::string_view password, const QByteArray& salt, int iterations,
                        int length);

// A fresh Argon2id hash of `password` with a new random salt.
PasswordHash hashPassword(std::string_view password);

// The PBKDF2 form that databases made before Argon2id hold; for tests of those files.
PasswordHash legacyPbkdf2Hash(std::string_view password, int iterations = kLegacyPbkdf2Iterations);

// True when `password` matches `stored`, of either form; compares in constant time. False for a
// malformed hash or one whose stored cost is out of bounds.
bool verifyPassword(std::string_view password, const PasswordHash& stored);

// Spends what checking a new hash costs, for an unknown user name: the answer then takes as
// long as for a wrong password, so its timing does not tell which user names exist.
void spendVerificationCost(std::string_view password);

} // namespace r10::plantdb
