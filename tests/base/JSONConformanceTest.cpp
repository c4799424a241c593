// The reader over a corpus of JSON texts: files starting "y_" must parse,
// "n_" must fail, and "i_" (cases JSON leaves open) must do what
// implementation-defined.txt says. Nothing may crash.
#include "base/JSONHelperClass.h"
#include "base/UnsupportedFormatException.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

QString CorpusFolder()
{
    return QStringLiteral(TAVRIN_TEST_DATA_DIR "/json");
}

QByteArray ReadCase(const QString& name)
{
    QFile file(QDir(CorpusFolder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << name.toStdString();
    return file.readAll();
}

QStringList Cases(const QString& prefix)
{
    return QDir(CorpusFolder()).entryList({prefix + QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

// File name to "accept" or "reject".
QHash<QString, QString> ImplementationChoices()
{
    QHash<QString, QString> choices;
    QFile file(QDir(CorpusFolder()).filePath(QStringLiteral("implementation-defined.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList words = line.split(u' ');
        choices.insert(words.value(0), words.value(1));
    }
    return choices;
}

TEST(JSONConformance, AcceptCasesParse)
{
    const QStringList cases = Cases(QStringLiteral("y_"));
    EXPECT_GE(cases.size(), 40);
    for (const QString& name : cases) {
        const QByteArray text = ReadCase(name);
        EXPECT_TRUE(JSONHelperClass().parse(text)) << name.toStdString();
        // The same through the text entry: valid UTF-8 reads alike.
        EXPECT_EQ(JSONHelperClass().parse(QString::fromUtf8(text)), JSONHelperClass().parse(text)) << name.toStdString();
    }
}

TEST(JSONConformance, RejectCasesFail)
{
    const QStringList cases = Cases(QStringLiteral("n_"));
    EXPECT_GE(cases.size(), 80);
    for (const QString& name : cases) EXPECT_FALSE(JSONHelperClass().parse(ReadCase(name))) << name.toStdString();
}

TEST(JSONConformance, ImplementationDefinedCasesDoWhatIsListed)
{
    const QHash<QString, QString> choices = ImplementationChoices();
    const QStringList cases = Cases(QStringLiteral("i_"));
    EXPECT_EQ(cases.size(), choices.size());
    for (const QString& name : cases) {
        ASSERT_TRUE(choices.contains(name)) << name.toStdString() << " is not listed";
        const QString choice = choices.value(name);
        ASSERT_TRUE(choice == u"accept" || choice == u"reject") << name.toStdString();
        EXPECT_EQ(bool(JSONHelperClass().parse(ReadCase(name))), choice == u"accept") << name.toStdString();
    }
}

// Whatever the reader accepts, the writer writes back to the same values,
// except numbers beyond the double range, which JSON cannot hold.
TEST(JSONConformance, AcceptedCasesSurviveAWriteAndARead)
{
    const QHash<QString, QString> choices = ImplementationChoices();
    QStringList accepted = Cases(QStringLiteral("y_"));
    for (const QString& name : Cases(QStringLiteral("i_")))
        if (choices.value(name) == u"accept") accepted << name;
    int written = 0;
    for (const QString& name : accepted) {
        const auto object = JSONHelperClass().parse(ReadCase(name));
        ASSERT_TRUE(object) << name.toStdString();
        QString text;
        try {
            text = JSONHelperClass().serialize(*object);
        } catch (const UnsupportedFormatException&) {
            EXPECT_TRUE(name.contains(u"huge") || name.contains(u"many_digits") || name.contains(u"long_mantissa"))
                << name.toStdString();
            continue;
        }
        ++written;
        EXPECT_EQ(JSONHelperClass().parse(text), object) << name.toStdString();
    }
    EXPECT_GT(written, 60);
}

}  // namespace
