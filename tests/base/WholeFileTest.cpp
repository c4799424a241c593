#include "base/WholeFile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/NotOrdinaryFiles.h"

#include <QTemporaryDir>

namespace {

using Fault = WholeFile::Contents::Fault;

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
};

// Only an ordinary file is read; anything else is refused at once, a named
// pipe included, which an ordinary open would wait on for a writer.
TEST_F(WholeFileTest, AnythingButAnOrdinaryFileIsRefusedAtOnceAndUnread)
{
    const NotOrdinaryFiles others(folder.path());
    for (const auto& other : others.All()) {
        SCOPED_TRACE(other.Kind);
        const int released = others.Released();
        const WholeFile::Contents contents = WholeFile::Read(other.Path, 1 << 20);
        EXPECT_EQ(others.Released(), released) << "it waited on the pipe";
        EXPECT_EQ(contents.fault, Fault::NotOrdinary);
        EXPECT_EQ(contents.reason, u"The file is not an ordinary file.");
        EXPECT_TRUE(contents.bytes.isEmpty());
    }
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
