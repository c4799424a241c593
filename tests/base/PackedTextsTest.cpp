#include "base/PackedTexts.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>
#include <sqlite3.h>

namespace {

// Texts of every width of UTF-8: ASCII, accents, the micro sign and Greek
// mu, a character outside the BMP, and the empty text.
const QStringList Pieces = {QStringLiteral("Morphine 10 mg/ml"), QStringLiteral("Baclofen 500 \u00B5g/ml"),
                            QStringLiteral("Baclofen 500 \u03BCg/ml"), QStringLiteral("Cafe\u0301"), QString(),
                            QStringLiteral("\U0001F600 x"), QStringLiteral("Ziconotide 100 micrograms/ml vial 20 ml")};

void ExpectSame(const PackedTexts& packed, const QStringList& list)
{
    ASSERT_EQ(packed.size(), list.size());
    EXPECT_EQ(packed.isEmpty(), list.isEmpty());
    EXPECT_EQ(packed.ToList(), list);
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(packed.value(i), list[i]) << i;
        EXPECT_EQ(packed.Utf8(i), list[i].toUtf8()) << i;
    }
    EXPECT_EQ(packed.value(-1), QString());
    EXPECT_EQ(packed.value(list.size()), QString());
    for (const QString& piece : Pieces) EXPECT_EQ(packed.indexOf(piece), list.indexOf(piece)) << piece.toStdString();
}

// Every change of a packed list leaves it reading as a list of texts given
// the same changes does, through a long seeded run of mixed changes.
TEST(PackedTexts, ReadsAsAListOfTextsThroughEveryChange)
{
    QRandomGenerator random(37);
    PackedTexts packed;
    QStringList list;
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const QString text = Pieces[random.bounded(int(Pieces.size()))];
        const int at = random.bounded(int(list.size()) + 1);
        switch (random.bounded(7)) {
        case 0:
        case 1:
            packed.append(text);
            list.append(text);
            break;
        case 2:
            if (at < list.size()) {
                packed.Set(at, text);
                list[at] = text;
            }
            break;
        case 3: {
            const int count = random.bounded(1, 4);
            packed.Insert(at, count);
            list.insert(at, count, QString());
            break;
        }
        case 4:
            if (at < list.size()) {
                const int count = std::min<int>(random.bounded(1, 4), int(list.size()) - at);
                packed.Remove(at, count);
                list.remove(at, count);
            }
            break;
        case 5: {
            const PackedTexts more(Pieces.mid(at % Pieces.size()));
            packed.append(more);
            list += Pieces.mid(at % Pieces.size());
            break;
        }
        case 6:
            if (random.bounded(20) == 0) {
                packed.resize(at);
                list.resize(at);
            }
            break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(packed, list));
    }
}

// Copies share one block until one changes; the change leaves the other as
// it was. The eight drug popups rely on the sharing.
TEST(PackedTexts, CopiesShareTheirBlockUntilOneChanges)
{
    PackedTexts first(Pieces);
    PackedTexts second = first;
    EXPECT_EQ(first.Block(), second.Block());
    second.Set(0, QStringLiteral("Hydromorphone HCl 10 mg/ml"));
    EXPECT_NE(first.Block(), second.Block());
    EXPECT_EQ(first.ToList(), Pieces);
    EXPECT_EQ(second.value(0), QStringLiteral("Hydromorphone HCl 10 mg/ml"));

    PackedTexts empty;
    empty.append(first);
    EXPECT_EQ(empty.Block(), first.Block()) << "an empty list takes the other's block as it is";
    empty.append(empty);
    EXPECT_EQ(empty.ToList(), Pieces + Pieces) << "a list appended to itself";
    EXPECT_EQ(first.ToList(), Pieces);
}

// Sorted by their bytes, texts come in the order SQLite's ORDER BY gives a
// text column: also where UTF-16 and UTF-8 order differ (a character past
// U+FFFF against one from U+E000 on), for accents, the micro sign and
// prefixes of each other. Equal texts keep the order they came in, and the
// first rows asked to stay first do.
TEST(PackedTexts, SortsAsSQLitesOrderByDoes)
{
    const QStringList letters {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("\u00E9"),
                               QStringLiteral("\u00B5"), QStringLiteral("\u03BC"), QStringLiteral("\uFB01"),
                               QStringLiteral("\uFFFD"), QStringLiteral("\U0001F600"), QStringLiteral("\U00010000"),
                               QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("0")};
    QRandomGenerator random(2026);
    QStringList names;
    for (int i = 0; i < 600; ++i) {
        QString name;
        const int length = random.bounded(0, 5);
        for (int c = 0; c < length; ++c) name += letters[random.bounded(int(letters.size()))];
        if (!names.contains(name)) names.append(name);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Drugs (Name varchar)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO Drugs VALUES (?)", -1, &insert, nullptr), SQLITE_OK);
    for (const QString& name : names) {
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    QStringList sorted;
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Name FROM Drugs ORDER BY Name", -1, &select, nullptr), SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW)
        sorted.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                        sqlite3_column_bytes(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);

    const PackedTexts packed(names);
    EXPECT_EQ(packed.InOrder(packed.ByteOrder()).ToList(), sorted);
    QStringList byUtf16 = names;
    byUtf16.sort();
    ASSERT_NE(byUtf16, sorted) << "the names hold no case where UTF-16 order differs";

    PackedTexts withFirst;
    withFirst.append(QStringLiteral("<Select Drug>"));
    withFirst.append(packed);
    EXPECT_EQ(withFirst.InOrder(withFirst.ByteOrder(1)).ToList(), QStringList {QStringLiteral("<Select Drug>")} + sorted);

    // Long shared beginnings, zero bytes and texts that end where another
    // goes on: the whole texts decide, byte by byte.
    const QStringList tied {QStringLiteral("Morphine sulfate 10"), QStringLiteral("Morphine sulfate 1"),
                            QString::fromUtf8("Morphine\0", 9), QStringLiteral("Morphine"), QStringLiteral("Morphin"),
                            QString::fromUtf8("Morphine\0a", 10), QStringLiteral("Morphine sulfate 1"), QString()};
    QList<qsizetype> byBytes(tied.size());
    std::iota(byBytes.begin(), byBytes.end(), 0);
    std::stable_sort(byBytes.begin(), byBytes.end(),
                     [&](qsizetype a, qsizetype b) { return tied[a].toUtf8() < tied[b].toUtf8(); });
    EXPECT_EQ(PackedTexts(tied).ByteOrder(), byBytes);
    EXPECT_EQ(byBytes, (QList<qsizetype> {7, 4, 3, 2, 5, 1, 6, 0}));

    // Equal texts keep the order they came in.
    const PackedTexts equal(QStringList {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    EXPECT_EQ(equal.ByteOrder(), (QList<qsizetype> {1, 3, 0, 2}));
}

// Out of range, a change changes nothing.
TEST(PackedTexts, ChangesOutOfRangeChangeNothing)
{
    PackedTexts packed(Pieces);
    packed.Set(-1, QStringLiteral("x"));
    packed.Set(Pieces.size(), QStringLiteral("x"));
    packed.Insert(-1, 2);
    packed.Insert(Pieces.size() + 1, 2);
    packed.Insert(0, 0);
    packed.Remove(-1, 1);
    packed.Remove(Pieces.size(), 1);
    packed.Remove(0, 0);
    ExpectSame(packed, Pieces);
    EXPECT_EQ(packed.ToList(3), Pieces.mid(3));
    EXPECT_EQ(packed.ToList(Pieces.size()), QStringList());
}

}  // namespace

// A text given in UTF-8 is kept as the QString that QString::fromUtf8 reads:
// found, listed and sorted alike, its bytes not UTF-8 included.
TEST(PackedTexts, ATextGivenInUtf8IsKeptAsTheTextItReadsAs)
{
    QList<QByteArray> given;
    for (const QString& piece : Pieces) given.append(piece.toUtf8());
    // A lone continuation byte, a cut sequence, an overlong one, a byte
    // never in UTF-8, and a zero byte inside a text.
    given += {QByteArray("Morphine \x80 10"), QByteArray("Baclofen \xC2"), QByteArray("\xC0\xAF"), QByteArray("\xFF"),
              QByteArray("a\0b", 3)};
    PackedTexts fromUtf8;
    PackedTexts fromText;
    QStringList texts;
    for (const QByteArray& bytes : given) {
        fromUtf8.AppendFromUtf8(bytes);
        fromText.append(QString::fromUtf8(bytes));
        texts.append(QString::fromUtf8(bytes));
    }
    ExpectSame(fromUtf8, texts);
    for (qsizetype i = 0; i < given.size(); ++i) {
        EXPECT_EQ(fromUtf8.Utf8(i), fromText.Utf8(i)) << i;
        EXPECT_EQ(fromUtf8.indexOf(texts[i]), texts.indexOf(texts[i])) << i;
    }
    EXPECT_EQ(fromUtf8.ByteOrder(), fromText.ByteOrder());
}
