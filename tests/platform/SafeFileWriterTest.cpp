// Output files: a target is replaced whole or left as it was, whatever goes wrong on the way.

#include "platform/SafeFileWriter.h"
#include "platform/FileName.h"
#include "platform/FileWriteError.h"
#include "platform/OutputTarget.h"
#include "platform/TemporaryFiles.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstdlib>
#include <functional>
#include <vector>

namespace r10::platform {
namespace {

const QByteArray kOld = "the good file written before\n";

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

#ifndef _WIN32
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(encodeFileName(path).constData(), &info);
    return info.st_mode & 07777;
}
#endif

class SafeFileWriterTest : public ::testing::Test {
protected:
    test::TempDir dir_;
    QString target_ = dir_.file(QStringLiteral("report.pdf"));
};

// The permissions are POSIX modes here; on Windows the same writes must still replace the files.
TEST_F(SafeFileWriterTest, ReplacesWholeAndLeavesNoTemporary) {
    writePlain(target_, kOld);
#ifndef _WIN32
    ::chmod(encodeFileName(target_).constData(), 0640);
#endif
    writeFileSafely(target_, "new content");
    EXPECT_EQ(contentOf(target_), "new content");
#ifndef _WIN32
    EXPECT_EQ(modeOf(target_), 0640u) << "an existing file keeps its permissions";
#endif
    EXPECT_EQ(dir_.names(), QStringList{QStringLiteral("report.pdf")});

    const QString secret = dir_.file(QStringLiteral("plant.conn"));
    writePlain(secret, kOld);
#ifndef _WIN32
    ::chmod(encodeFileName(secret).constData(), 0644);
#endif
    writeFileSafely(secret, "PASSWORD=x\n", FileAccess::OwnerOnly);
    EXPECT_EQ(contentOf(secret), "PASSWORD=x\n");
    const QString fresh = dir_.file(QStringLiteral("fresh.conn"));
    writeFileSafely(fresh, "PASSWORD=x\n", FileAccess::OwnerOnly);
    EXPECT_EQ(contentOf(fresh), "PASSWORD=x\n");
#ifndef _WIN32
    EXPECT_EQ(modeOf(secret), 0600u);
    EXPECT_EQ(modeOf(fresh), 0600u);
#endif
}

// A file the user has open (a PDF reader showing yesterday's report): on POSIX it is replaced
// and the reader keeps what it had opened. Windows replaces no open file: the write waits a
// moment for the reader, then fails saying so, the earlier file whole and no temporary left;
// once the reader lets go, the next write replaces it.
TEST_F(SafeFileWriterTest, AFileOpenForReadingIsReplacedOrNamedAsHeld) {
    writePlain(target_, kOld);
    QFile reader(target_);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
#ifdef _WIN32
    try {
        writeFileSafely(target_, "must not land");
        ADD_FAILURE() << "replaced a file another program holds open";
    } catch (const FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("another program has the file open"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(reader.readAll(), kOld);
    reader.close();
    EXPECT_EQ(contentOf(target_), kOld);
    writeFileSafely(target_, "replaced once closed");
    EXPECT_EQ(contentOf(target_), "replaced once closed");
#else
    writeFileSafely(target_, "replaced while open");
    EXPECT_EQ(contentOf(target_), "replaced while open");
    EXPECT_EQ(reader.readAll(), kOld);
#endif
    EXPECT_EQ(dir_.names(), QStringList{QStringLiteral("report.pdf")});
}

// A temporary a killed writer left beside the target (its name carries the id of a process
// that has ended) goes at the next write of that target; a temporary of a process that still
// runs (another run writing the same file) and one without a process mark stay.
TEST_F(SafeFileWriterTest, TemporariesOfEndedWritersAreRemovedByTheNextWriter) {
    QProcess ended;
#ifdef _WIN32
    ended.start(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("exit")});
#else
    ended.start(QStringLiteral("true"), QStringList());
#endif
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedId = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());

    const QString leftByKill = QStringLiteral(".report.pdf.p%1-x1.tmp").arg(endedId);
    const QString running = QStringLiteral(".report.pdf.%1-x2.tmp").arg(processMark());
    const QString unmarked = QStringLiteral(".report.pdf.x3.tmp");
    for (const QString& name : {leftByKill, running, unmarked})
        writePlain(dir_.file(name), "partial");
    writeFileSafely(target_, "whole");
    EXPECT_EQ(contentOf(target_), "whole");
    QStringList expected{QStringLiteral("report.pdf"), running, unmarked};
    expected.sort();
    QStringList names = dir_.names();
    names.sort();
    EXPECT_EQ(names, expected);
}

// A folder given with the system's own separators, as a Windows user types it.
TEST_F(SafeFileWriterTest, ATargetWithNativeSeparatorsIsWrittenInItsFolder) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
    const QString native = QDir::toNativeSeparators(dir_.file(QStringLiteral("sub/out.pdf")));
    writeFileSafely(native, "in its folder");
    EXPECT_EQ(contentOf(dir_.file(QStringLiteral("sub/out.pdf"))), "in its folder");
    EXPECT_EQ(QDir(dir_.file(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.pdf")});
}

TEST_F(SafeFileWriterTest, WithoutCommitTheTargetIsUntouched) {
    writePlain(target_, kOld);
    {
        SafeFileWriter writer(target_);
        writer.write(QByteArray(100000, 'x'));
    }
    EXPECT_EQ(contentOf(target_), kOld);
    EXPECT_EQ(dir_.names(), QStringList{QStringLiteral("report.pdf")});
}

TEST_F(SafeFileWriterTest, ALinkIsWrittenThroughAndStaysALink) {
#ifdef _WIN32
    GTEST_SKIP() << "QFile::link makes a Windows shortcut, which the file system does not follow";
#endif
    const QString real = dir_.file(QStringLiteral("real.pdf"));
    writePlain(real, kOld);
    ASSERT_TRUE(QFile::link(real, target_));
    writeFileSafely(target_, "through the link");
    EXPECT_TRUE(QFileInfo(target_).isSymLink());
    EXPECT_EQ(contentOf(real), "through the link");
}

TEST_F(SafeFileWriterTest, RefusedTargetsKeepTheirContent) {
    const QString database = dir_.file(QStringLiteral("plant.db"));
    writePlain(database, kOld);
    protectFromOutput(database);
    const QString folder = dir_.file(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case {
        QString path;
        const char* says;
    };
    std::vector<Case> cases = {
        {folder, "a folder"},
        {database, "reads"},
        {QString(), "no output file"},
    };
#ifdef _WIN32
    cases.push_back({dir_.file(QStringLiteral("no-such-folder/out.pdf")), "not found"});
    cases.push_back({QStringLiteral("NUL"), "a device"});
#else
    cases.push_back({dir_.file(QStringLiteral("no-such-folder/out.pdf")), "No such file"});
    const QString viaLink = dir_.file(QStringLiteral("link-to-db.pdf"));
    ASSERT_TRUE(QFile::link(database, viaLink));
    const QString viaHardLink = dir_.file(QStringLiteral("hard-link.pdf"));
    ASSERT_EQ(::link(encodeFileName(database).constData(), encodeFileName(viaHardLink).constData()),
              0);
    const QString fifo = dir_.file(QStringLiteral("fifo.pdf"));
    ASSERT_EQ(::mkfifo(encodeFileName(fifo).constData(), 0600), 0);
    const QString linkToDevice = dir_.file(QStringLiteral("null-link.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), linkToDevice));
    cases.insert(cases.end(), {
                                  {QStringLiteral("/dev/null"), "a device"},
                                  {QStringLiteral("/dev/full"), "a device"},
                                  {linkToDevice, "a device"},
                                  {fifo, "a FIFO"},
                                  {viaLink, "reads"},
                                  {viaHardLink, "reads"},
                              });
#endif
    const QStringList before = dir_.names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            writeFileSafely(c.path, "must not land anywhere");
            ADD_FAILURE() << "written";
        } catch (const FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(contentOf(database), kOld);
    EXPECT_EQ(dir_.names(), before) << "no temporary left behind";
}

TEST_F(SafeFileWriterTest, ANonUtf8NameKeepsItsBytes) {
#ifdef _WIN32
    // Windows names are UTF-16 text: any character, none through the 8-bit code page.
    const QString name = dir_.file(QStringLiteral("relat\u00f3rio-\u0107\u65e5\U0001F404.pdf"));
    writeFileSafely(name, "name kept");
    EXPECT_EQ(dir_.names(), QStringList{QFileInfo(name).fileName()});
    EXPECT_EQ(contentOf(name), "name kept");
#else
    const QByteArray name = encodeFileName(dir_.path()) + "/relat\xF3rio-\xFF.pdf";
    const QString decoded = decodeFileName(name);
    EXPECT_FALSE(decoded.contains(QChar(0xFFFD)));
    writeFileSafely(decoded, "bytes kept");
    struct stat info {};
    EXPECT_EQ(::stat(name.constData(), &info), 0) << "the file exists under its own bytes";
#endif
}

TEST(FileName, EveryByteSequenceComesBackUnchanged) {
    const QByteArray cases[] = {
        "plain.pdf",
        "a\xC3\xA7\xC3\xA3o.pdf",        // valid UTF-8: decoded as text
        "latin1-\xE7\xE3.pdf",           // Latin-1 bytes: escaped
        "\xFF\xFE\x80",                  // no UTF-8 at all
        "cut-\xE2\x82",                  // a sequence cut short
        "overlong-\xC0\xAF",             // an overlong slash
        "surrogate-\xED\xA0\x80",        // an encoded surrogate
        "emoji-\xF0\x9F\x90\x84.pdf",    // four bytes, a pair of surrogates in UTF-16
        "\xF0\x90\x82\x80-\xEF\xBF\xBD", // U+10080 (low half U+DC80) and a real U+FFFD
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(encodeFileName(decodeFileName(bytes)), bytes);
    }
    EXPECT_EQ(decodeFileName("a\xC3\xA7\xC3\xA3o"), QStringLiteral("ação"));
}

// Two writers of one file, their writes interleaved: each renames a complete file, so the
// result is one of them whole, never a mix.
TEST_F(SafeFileWriterTest, TwoWritersAtOnceLeaveOneWholeFile) {
    const QByteArray first(300000, 'a');
    const QByteArray second(200000, 'b');
    SafeFileWriter one(target_);
    SafeFileWriter two(target_);
    for (int i = 0; i < 100; ++i) {
        one.write(first.mid(i * 3000, 3000));
        two.write(second.mid(i * 2000, 2000));
    }
    one.commit();
    EXPECT_EQ(contentOf(target_), first);
    two.commit();
    EXPECT_EQ(contentOf(target_), second);
    EXPECT_EQ(dir_.names(), QStringList{QStringLiteral("report.pdf")});
}

#ifndef _WIN32
// Runs in a child process: every write past 64 KiB fails as on a full disk (the file-size limit,
// its signal ignored). Exits 0 when the writer reported the failure.
[[noreturn]] void writeBeyondTheSizeLimit(const QString& target, const QByteArray& bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        SafeFileWriter writer(target);
        writer.device().write(bytes); // return value ignored, as QPdfWriter does
        writer.commit();
        std::_Exit(10);
    } catch (const FileWriteError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::_Exit(0);
    }
}

// Runs in a child process: killed in the middle of writing, before commit.
[[noreturn]] void killedWhileWriting(const QString& target, const QByteArray& bytes) {
    SafeFileWriter writer(target);
    writer.write(bytes);
    std::raise(SIGKILL);
    std::_Exit(10);
}

// Faults that end a real process: the file-size limit makes every write past it fail as a full
// disk does; a kill in the middle of writing gives the writer no chance at all.
TEST_F(SafeFileWriterTest, AFailedWriteOrAKilledWriterLeavesTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writePlain(target_, kOld);
    const QByteArray big(1 << 20, 'x');

    EXPECT_EXIT(writeBeyondTheSizeLimit(target_, big), ::testing::ExitedWithCode(0),
                "cannot write .*report.pdf.*unchanged");
    EXPECT_EQ(contentOf(target_), kOld);
    EXPECT_EQ(dir_.names(), QStringList{QStringLiteral("report.pdf")});

    EXPECT_EXIT(killedWhileWriting(target_, big), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(contentOf(target_), kOld);
}
#endif

} // namespace
} // namespace r10::platform
