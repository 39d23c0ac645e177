// The checksum in every page of a plant file: what it catches, that every page written carries
// it, that damage is caught when a page is read even where the structure check is skipped, and
// that files made before checksums still open, with a warning.

#include "plantdb/PageChecksum.h"
#include "plantdb/PageChecksumVfs.h"
#include "plantdb/PlantTestSupport.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <random>
#include <vector>

namespace r10::plantdb::test {
namespace {

QByteArray fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

std::string loggedOnAnswer(const std::string& path) {
    try {
        ServerSession::logon(path, kTestCredentials.user, kTestCredentials.password);
    } catch (const ServerError& error) {
        return error.what();
    }
    return "ok";
}

TEST(PageChecksum, EveryChangedBitOfAPageFailsItsChecksum) {
    std::vector<unsigned char> page(4096);
    std::mt19937 random(29);
    for (unsigned char& byte : page)
        byte = static_cast<unsigned char>(random());
    stampPageChecksum(page.data(), page.size());
    ASSERT_TRUE(pageChecksumMatches(page.data(), page.size()));
    int unnoticed = 0;
    for (std::size_t at = 0; at < page.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            page[at] ^= static_cast<unsigned char>(1u << bit);
            unnoticed += pageChecksumMatches(page.data(), page.size());
            page[at] ^= static_cast<unsigned char>(1u << bit);
        }
    }
    EXPECT_EQ(unnoticed, 0);
    // Whole words swapped and a page of zeros are no valid pages either.
    std::vector<unsigned char> swapped = page;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
    EXPECT_FALSE(pageChecksumMatches(swapped.data(), swapped.size()));
    const std::vector<unsigned char> zeros(4096, 0);
    EXPECT_FALSE(pageChecksumMatches(zeros.data(), zeros.size()));
}

// A file made on one platform is read on the other, and files outlive builds: the hash of given
// bytes is what it was when the first checked files were made, whatever the machine.
TEST(PageChecksum, IsFixedForGivenBytes) {
    std::vector<unsigned char> bytes(4088);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    const struct {
        std::size_t size;
        std::uint64_t hash;
    } cases[] = {
        {0, 17241709254077376921ULL},
        {5, 11136651405788555017ULL},
        {24, 14158316386292924289ULL},
        {4088, 14741667278719927638ULL}, // the body of a 4096-byte page
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageChecksum(bytes.data(), c.size), c.hash) << c.size << " bytes";
}

TEST(CheckedPlantFile, EveryPageCarriesItsChecksum) {
    PlantFile plant;
    {
        const PlantDatabase owner = plant.open();
        owner.execute("BEGIN");
        for (int code = 1; code <= 400; ++code)
            owner.execute("INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (" + std::to_string(code) +
                          ", 'motivo numero " + std::to_string(code) + "', 1)");
        owner.execute("COMMIT");
        owner.execute("DELETE FROM MOTIVO_DESCLASSIFICACAO WHERE CODIGO > 100");
        EXPECT_TRUE(keepsPageChecksums(owner.handle()));
    }
    const QByteArray file = fileBytes(plant.path());
    const std::optional<FileHeader> header = readFileHeader(bytesOf(file));
    ASSERT_TRUE(header && header->pageSize);
    EXPECT_TRUE(header->keepsChecksums);
    EXPECT_EQ(file.at(20), kChecksumBytes) << "reserved bytes per page";
    const qsizetype pageSize = *header->pageSize;
    ASSERT_EQ(file.size() % pageSize, 0);
    ASSERT_GT(file.size() / pageSize, 5);
    for (qsizetype at = 0; at < file.size(); at += pageSize)
        EXPECT_TRUE(pageChecksumMatches(bytesOf(file) + at, pageSize))
            << "page " << at / pageSize + 1;
    EXPECT_TRUE(keepsPageChecksums(plant.logon()->handle()));
}

// A changed value inside a well-formed record, with the file's size and time as they were: the
// logon takes the file state for one that passed its structure check and does not check again,
// and the page still fails when a statement reads it.
TEST(CheckedPlantFile, AChangedValueIsCaughtWhenItsPageIsRead) {
    PlantFile plant;
    {
        const PlantDatabase owner = plant.open();
        owner.execute("INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (7, 'motivo sete', 1)");
    }
    const QString path = QString::fromStdString(plant.path());
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(settled, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(loggedOnAnswer(plant.path()), "ok");

    QByteArray bytes = fileBytes(plant.path());
    const qsizetype at = bytes.indexOf("motivo sete");
    ASSERT_GT(at, 0);
    bytes[at + 7] = 'S'; // "motivo Sete": the record stays well-formed
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(settled, QFileDevice::FileModificationTime));
    }
    const qsizetype pageSize = *readFileHeader(bytesOf(bytes))->pageSize;
    const std::string damagedPage = "block # " + std::to_string(at / pageSize + 1) + ")";
    std::unique_ptr<ServerSession> session;
    ASSERT_NO_THROW(session = plant.moduleSession()) << "the file state had passed its check";
    try {
        Statement read(session->handle(), "SELECT DESCRICAO FROM MOTIVO_DESCLASSIFICACAO");
        ASSERT_TRUE(read.step());
        FAIL() << "read from a damaged page: " << read.text(0);
    } catch (const ServerError& error) {
        EXPECT_EQ(error.code(), 1578) << error.what();
        EXPECT_NE(std::string(error.what()).find(damagedPage), std::string::npos) << error.what();
    }
}

// Makes the plant file at `path` one as files were made before they kept checksums: its tables,
// rows and other objects copied into a new file written by SQLite's own file layer (no reserved
// bytes, no application id), which then takes its place.
void dropChecksums(const std::string& path) {
    const std::string copy = path + ".unchecked";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    exec(db, "ATTACH '" + path + "' AS source");
    for (const Row& object :
         rows(db, "SELECT type, name, sql FROM source.sqlite_master WHERE sql IS NOT NULL AND "
                  "name NOT LIKE 'sqlite%' ORDER BY type <> 'table', rowid")) {
        exec(db, *object[2]);
        if (*object[0] == "table")
            exec(db, "INSERT INTO main.\"" + *object[1] + "\" SELECT * FROM source.\"" +
                         *object[1] + "\"");
    }
    exec(db, "DETACH source");
    sqlite3_close(db);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    ASSERT_TRUE(QFile::rename(QString::fromStdString(copy), QString::fromStdString(path)));
}

TEST(UncheckedPlantFile, OpensAsBeforeWithOneWarning) {
    PlantFile plant;
    dropChecksums(plant.path());
    const QByteArray file = fileBytes(plant.path());
    ASSERT_EQ(file.at(20), 0);
    ASSERT_FALSE(readFileHeader(bytesOf(file))->keepsChecksums);

    ::testing::internal::CaptureStderr();
    const std::string first = loggedOnAnswer(plant.path());
    const std::string second = loggedOnAnswer(plant.path());
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, "ok");
    EXPECT_EQ(second, "ok");
    EXPECT_EQ(warnings, "r10: warning: the plant database " + plant.path() +
                            " keeps no page checksums, so a damaged page may go unnoticed; "
                            "'r10 demo-db' makes a file that keeps them\n");

    // The owner's writes leave it as it is, and readable.
    plant.open().execute("INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (1, 'motivo um', 1)");
    EXPECT_FALSE(readFileHeader(bytesOf(fileBytes(plant.path())))->keepsChecksums);
    auto session = plant.moduleSession();
    EXPECT_FALSE(keepsPageChecksums(session->handle()));
    EXPECT_EQ(scalar(session->handle(), "SELECT DESCRICAO FROM MOTIVO_DESCLASSIFICACAO"),
              "motivo um");
}

} // namespace
} // namespace r10::plantdb::test
