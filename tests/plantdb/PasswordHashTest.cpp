// Password hashes: new ones are Argon2id, old PBKDF2 ones from files made before still verify,
// and a stored hash that is malformed or asks for an absurd cost is refused without running it.

#include "plantdb/PasswordHash.h"
#include "plantdb/PlantTestSupport.h"

#include <gtest/gtest.h>

namespace r10::plantdb::test {
namespace {

TEST(PasswordHash, NewHashesAreArgon2idWithAFreshSalt) {
    const PasswordHash first = hashPassword("senha-longa-ção");
    const PasswordHash second = hashPassword("senha-longa-ção");
    EXPECT_TRUE(first.hash.startsWith("$argon2id$v=19$m=7168,t=5,p=1$")) << first.hash.data();
    EXPECT_NE(first.hash, second.hash);
    EXPECT_TRUE(verifyPassword("senha-longa-ção", first));
    for (const char* wrong : {"senha-longa-cao", "senha-longa-ção ", "", "SENHA-LONGA-ÇÃO"})
        EXPECT_FALSE(verifyPassword(wrong, first)) << wrong;
}

// RFC 7914, section 11: PBKDF2-HMAC-SHA-256 of "passwd" with salt "salt", one iteration.
TEST(PasswordHash, LegacyPbkdf2MatchesTheStandardsVector) {
    EXPECT_EQ(pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    const PasswordHash legacy = legacyPbkdf2Hash("antiga");
    EXPECT_EQ(legacy.iterations, kLegacyPbkdf2Iterations);
    EXPECT_TRUE(verifyPassword("antiga", legacy));
    EXPECT_FALSE(verifyPassword("antigo", legacy));
}

TEST(PasswordHash, MalformedOrAbsurdlyCostlyHashesAreRefused) {
    const PasswordHash good = hashPassword("x");
    const QByteArray tail = good.hash.mid(good.hash.indexOf("$", 30));
    const PasswordHash legacy = legacyPbkdf2Hash("x", 1);
    const PasswordHash cases[] = {
        {{}, "$argon2id$v=19$m=4194304,t=2,p=1" + tail, 0}, // 4 GiB of memory
        {{}, "$argon2id$v=19$m=19456,t=100000,p=1" + tail, 0},
        {{}, "$argon2id$v=19$m=19456,t=2,p=255" + tail, 0},
        {{}, "$argon2i$v=19$m=19456,t=2,p=1" + tail, 0}, // another variant
        {{}, "$argon2id$v=19$m=19456,t=2" + tail, 0},
        {{}, "$argon2id$v=19$m=x,t=2,p=1" + tail, 0},
        {{}, good.hash.left(good.hash.size() - 10), 0},
        {{}, {}, 0},
        {legacy.salt, legacy.hash, 0},
        {legacy.salt, legacy.hash, -5},
        {legacy.salt, legacy.hash, 2000000000}, // would run for an hour
        {legacy.salt, {}, 1},
    };
    for (const PasswordHash& stored : cases)
        EXPECT_FALSE(verifyPassword("x", stored))
            << stored.hash.toStdString() << " / " << stored.iterations;
    EXPECT_TRUE(verifyPassword("x", good));
    EXPECT_TRUE(verifyPassword("x", legacy));
}

// A database made before Argon2id: its user and role hashes are PBKDF2, and the module still
// logs on and enables the role with them.
TEST(PasswordHash, DatabasesWithOldHashesStillLogOn) {
    PlantFile plant;
    {
        const PlantDatabase owner = plant.open();
        for (const auto& [table, name, password] :
             {std::tuple{"ORA_USERS", "QUALIDADE", kTestCredentials.password},
              std::tuple{"ORA_ROLES", "KAVRO_USER", kTestCredentials.rolePassword}}) {
            const PasswordHash legacy = legacyPbkdf2Hash(password);
            Statement update(owner.handle(), std::string("UPDATE ") + table +
                                                 " SET SALT = ?, HASH = ?, ITERATIONS = ? "
                                                 "WHERE NAME = ?");
            update.bindBlob(1, legacy.salt.constData(), int(legacy.salt.size()))
                .bindBlob(2, legacy.hash.constData(), int(legacy.hash.size()))
                .bind(3, legacy.iterations)
                .bind(4, name);
            update.run();
        }
    }
    auto session = plant.moduleSession();
    EXPECT_EQ(scalar(session->handle(), "SELECT COUNT(*) FROM DUAL"), "1");
    EXPECT_THROW(
        ServerSession::logon(plant.path(), kTestCredentials.user, kTestCredentials.rolePassword),
        ServerError);
}

} // namespace
} // namespace r10::plantdb::test
