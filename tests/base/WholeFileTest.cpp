#include "base/WholeFile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/NotOrdinaryFiles.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Fault = WholeFile::Contents::Fault;

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
};

// Only an ordinary file is read; anything else is refused at once, a named
// pipe included, which an ordinary open would wait on for a writer, and the
// refusal names the file. Nothing is written in the place of any of them,
// nor where a link to nothing leads, and each is left as it was.
TEST_F(WholeFileTest, AnythingButAnOrdinaryFileIsRefusedAtOnceUnreadAndUnwritten)
{
    const NotOrdinaryFiles others(folder.path());
    for (const auto& other : others.All()) {
        SCOPED_TRACE(other.Kind);
        const int released = others.Released();
        const WholeFile::Contents contents = WholeFile::Read(other.Path, 1 << 20);
        EXPECT_EQ(others.Released(), released) << "it waited on the pipe";
        EXPECT_EQ(contents.fault, Fault::NotOrdinary);
        EXPECT_EQ(contents.reason, other.Reason);
        EXPECT_TRUE(contents.bytes.isEmpty());
        QString reason;
        EXPECT_FALSE(WholeFile::Write(other.Path, "written", &reason));
        EXPECT_EQ(reason, other.Reason);
        WholeFile::Look opened;
        EXPECT_EQ(WholeFile::OpenOrdinary(other.Path, O_WRONLY | O_CREAT, &opened), -1);
        EXPECT_EQ(opened.reason, other.Reason);
        EXPECT_EQ(others.Released(), released) << "it waited on the pipe";
    }
    EXPECT_TRUE(others.AllLeftAsTheyWere());
    EXPECT_FALSE(QFile::exists(others.All().back().Path + QStringLiteral(" target"))) << "no file where the link leads";
}

// The shared opening of a file read or written in pieces: an ordinary file,
// or a new one, is opened; with O_NOFOLLOW a link is refused as no ordinary
// file; a missing file is told as missing, without a sentence.
TEST_F(WholeFileTest, TheSharedOpeningOpensOrdinaryFilesOnly)
{
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path("plain.txt"), "x"));
    ASSERT_TRUE(QFile::link(Path("plain.txt"), Path("link.txt")));
    const struct {
        const char* name;
        int flags;
        WholeFile::Look::Kind refused;
    } cases[] = {
        {"plain.txt", O_RDONLY, WholeFile::Look::Kind::Ordinary},
        {"link.txt", O_RDONLY, WholeFile::Look::Kind::Ordinary},
        {"new.txt", O_WRONLY | O_CREAT, WholeFile::Look::Kind::Ordinary},
        {"link.txt", O_WRONLY | O_NOFOLLOW, WholeFile::Look::Kind::NotOrdinary},
        {"missing.txt", O_RDONLY, WholeFile::Look::Kind::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WholeFile::Look refusal;
        const int fd = WholeFile::OpenOrdinary(Path(c.name), c.flags, &refusal);
        EXPECT_EQ(fd >= 0, c.refused == WholeFile::Look::Kind::Ordinary);
        if (fd >= 0) {
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "handed on as it was asked for";
            ::close(fd);
            continue;
        }
        EXPECT_EQ(refusal.kind, c.refused);
        EXPECT_EQ(refusal.reason.isEmpty(), c.refused == WholeFile::Look::Kind::Missing);
    }
    EXPECT_TRUE(QFile::exists(Path("new.txt")));
}

TEST_F(WholeFileTest, AnOrdinaryFileIsReadWholeAlsoThroughALink)
{
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path("plain.txt"), "key,value\n"));
    ASSERT_TRUE(QFile::link(Path("plain.txt"), Path("link.txt")));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path("empty.txt"), {}));
    const std::pair<const char*, QByteArray> cases[] = {
        {"plain.txt", "key,value\n"}, {"link.txt", "key,value\n"}, {"empty.txt", {}}};
    for (const auto& [name, bytes] : cases) {
        const WholeFile::Contents contents = WholeFile::Read(Path(name), 1 << 20);
        EXPECT_TRUE(contents.Read()) << name;
        EXPECT_EQ(contents.bytes, bytes) << name;
        EXPECT_TRUE(contents.reason.isEmpty()) << name;
    }
}

TEST_F(WholeFileTest, AFileLargerThanTheLimitIsRefusedByItsSize)
{
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path("limit.txt"), QByteArray(1024, 'x')));
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path("over.txt"), QByteArray(1025, 'x')));
    EXPECT_EQ(WholeFile::Read(Path("limit.txt"), 1024).bytes, QByteArray(1024, 'x'));
    const WholeFile::Contents over = WholeFile::Read(Path("over.txt"), 1024);
    EXPECT_EQ(over.fault, Fault::TooLarge);
    EXPECT_EQ(over.reason, u"The file is larger than 1 KB.");
    EXPECT_TRUE(over.bytes.isEmpty());
    EXPECT_EQ(WholeFile::Read(Path("over.txt"), 1 << 20).bytes.size(), 1025);
}

TEST_F(WholeFileTest, AFileThatCannotBeReadGivesTheSystemsReason)
{
    const WholeFile::Contents missing = WholeFile::Read(Path("missing.txt"), 1024);
    EXPECT_EQ(missing.fault, Fault::Failed);
    EXPECT_EQ(missing.reason, u"No such file or directory");
    const WholeFile::Contents under = WholeFile::Read(Path("missing/file.txt"), 1024);
    EXPECT_EQ(under.fault, Fault::Failed);
    EXPECT_FALSE(under.reason.isEmpty());
}

TEST_F(WholeFileTest, LimitsAreNamedAsAUserReadsThem)
{
    const std::pair<qint64, const char*> sizes[] = {
        {1 << 20, "1 MB"}, {qint64(64) << 20, "64 MB"}, {1024, "1 KB"}, {1536, "1536 bytes"}, {1, "1 byte"}, {100, "100 bytes"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(WholeFile::SizeText(bytes), QString::fromLatin1(text)) << bytes;
}

// A full disk cuts a write short without an error on the first call: the
// failure is told with the system's reason, never as an unknown error, and
// the old file stays.
TEST_F(WholeFileTest, AWriteCutShortSaysWhyAndKeepsTheOldFile)
{
    ASSERT_NO_FATAL_FAILURE(WriteFile(Path("kept.txt"), "old"));
    for (const int size : {100000, 80000, 5000}) {
        SCOPED_TRACE(size);
        QString reason;
        bool written = true;
        {
            FileSizeLimit limit(4096);
            written = WholeFile::Write(Path("kept.txt"), QByteArray(size, 'x'), &reason);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(reason, u"File too large");
        EXPECT_EQ(ReadFile(Path("kept.txt")), "old");
    }
}

}  // namespace
