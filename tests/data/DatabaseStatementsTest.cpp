/*
 * Runs the database helper's statement, transaction and lookup calls on a real file and checks
 * them from two sides: through the helper's own connection, and through Cli, which reads the same
 * file by its path. The fixture opens the database before each test body; the bodies then write,
 * commit or roll back, and compare counts, values and the error flag. A write stays pending until
 * TransactionCommit, so its place among the writes decides what Cli or a reopened file can show.
 * The error flag belongs to the latest operation, so it is asked for directly after the call it
 * concerns. The last test stands outside the fixture, with a helper that opens no database.
 */
#include "app/App.h"
#include "data/DatabaseHelperClass.h"
#include "base/FieldValue.h"
#include "support/DatabaseFixture.h"

#include <cmath>
#include <limits>

namespace {

class DatabaseStatementsTest : public DatabaseFixture {
protected:
    // The base fixture is set up first and the database opened on top of it, so a test body can
    // use db() at once.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        OpenFresh();
    }

    // The condition is glued directly to the table name, so it has to bring its own leading space
    // and keyword, as in " where Name = 'x'". A select that fails gives -1, which keeps a failure
    // apart from an empty table's 0.
    std::int32_t Count(const QString& where = QString())
    {
        const auto rows = db().SQLSelect(QStringLiteral("select count(*) from MedicationCombinations") + where);
        return rows ? FieldValue::Integer(rows->IdxField(1)) : -1;
    }

    // Neither commits nor looks at the error flag. The row stays in an open transaction until the
    // caller commits or rolls back, and several tests rely on that.
    void InsertCombination(const QString& id, const QString& name)
    {
        DatabaseRecord record;
        record.Column(QStringLiteral("MedicationCombinationID"), id);
        record.Column(QStringLiteral("Name"), name);
        db().InsertRecord(QStringLiteral("MedicationCombinations"), record);
    }
};

TEST_F(DatabaseStatementsTest, ARollbackUndoesEveryWriteSinceTheLastCommit)
{
    // Row A is committed on its own first, so the later rollback has a state to return to.
    InsertCombination(QStringLiteral("A"), QStringLiteral("first"));
    ASSERT_FALSE(db().GetDatabaseError());
    db().TransactionCommit();

    // One operation that fails half-way: both of its writes go.
    InsertCombination(QStringLiteral("B"), QStringLiteral("second"));
    db().SQLExecute(QStringLiteral("update MedicationCombinations set Name = 'renamed' where MedicationCombinationID = 'A'"));
    ASSERT_FALSE(db().GetDatabaseError());
    // This statement fails because the table has no such column. The failure undoes nothing by
    // itself: the insert of B and the renaming of A stay pending until the rollback, which also
    // clears the error flag.
    db().SQLExecute(QStringLiteral("update MedicationCombinations set DrugConcentration1 = 2"));
    ASSERT_TRUE(db().GetDatabaseError()) << "only slot 0 has a concentration";
    db().TransactionRollback();
    EXPECT_FALSE(db().GetDatabaseError());

    // B is gone, and A is back to 'first' from 'renamed', so the rollback took back the update as
    // well as the insert.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select MedicationCombinationID, Name from MedicationCombinations;")),
              u"A|first");
    EXPECT_FALSE(db().MainDatabase->InTransaction());
}

TEST_F(DatabaseStatementsTest, CommitAndRollbackWithNothingOpenDoNothingAndReportNoError)
{
    // SQLite answers a bare COMMIT or ROLLBACK outside a transaction with an error, so merely
    // passing the statement on would raise the flag here.
    db().TransactionCommit();
    EXPECT_FALSE(db().GetDatabaseError());
    db().TransactionRollback();
    EXPECT_FALSE(db().GetDatabaseError());

    // The flag tells of the last operation only.
    db().SQLExecute(QStringLiteral("select * from NoSuchTable"));
    EXPECT_TRUE(db().GetDatabaseError());
    EXPECT_TRUE(db().MainDatabase->ErrorMessage().contains(u"NoSuchTable"));
    db().SQLExecute(QStringLiteral("select 1"));
    EXPECT_FALSE(db().GetDatabaseError());
    EXPECT_EQ(db().MainDatabase->ErrorCode(), 0);
    // A failed select gives a null pointer, not an empty set of rows, so callers must test the
    // result before using it. The rollback that follows clears the flag this leaves behind.
    EXPECT_EQ(db().SQLSelect(QStringLiteral("select * from NoSuchTable")), nullptr);
    db().TransactionRollback();
    EXPECT_FALSE(db().GetDatabaseError());
}

TEST_F(DatabaseStatementsTest, ACommittedWriteSurvivesReopeningAndAnUncommittedOneDoesNot)
{
    InsertCombination(QStringLiteral("kept"), QStringLiteral("kept"));
    db().TransactionCommit();
    // Written after the commit, so this row is still in an open transaction while Cli reads the
    // file.
    InsertCombination(QStringLiteral("pending"), QStringLiteral("pending"));
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select Name from MedicationCombinations;")), u"kept")
        << "another reader sees committed rows only";
    // Closing does not commit: the pending row is dropped. OpenFresh then has to open the same
    // file and keep its contents, or 'kept' would be missing too.
    db().CloseDatabase();
    OpenFresh();
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select Name from MedicationCombinations;")), u"kept");
}

TEST_F(DatabaseStatementsTest, RecordCountsAndValueLookupsNeverRunTextAsSQL)
{
    // The file starts out with 7 drugs and 8 pumps. Table names match without regard to case, and
    // -1 stands for a name that is no table, so it cannot be mistaken for an empty one.
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("drugs")), 7);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("NoSuchTable")), -1);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs; drop table Pumps; --")), -1);
    // Pasted between double quotes, this name would close the quotes and count the rows where 1=0,
    // giving 0. The expected -1 shows that the whole text was taken as one name.
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs\" where 1=0 --")), -1);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Pumps")), 8);

    const QString taken = Cli(DatabaseFile(), QStringLiteral("select DrugID from Drugs limit 1;"));
    EXPECT_EQ(db().TableValueExists(taken, QStringLiteral("Drugs"), QStringLiteral("DrugID")), true);
    // Identifiers compare by exact case. The check needs an identifier with at least one capital
    // letter, since otherwise lower case would change nothing and the value would be found.
    EXPECT_EQ(db().TableValueExists(taken.toLower(), QStringLiteral("Drugs"), QStringLiteral("DrugID")), false);
    EXPECT_EQ(db().TableValueExists(QStringLiteral("0123"), QStringLiteral("Drugs"), QStringLiteral("DrugID")), false);
    // Pasted between apostrophes, this value would turn the condition into one that is true for
    // each row and answer true. Compared as a plain text it matches no identifier.
    EXPECT_EQ(db().TableValueExists(QStringLiteral("x' or '1'='1"), QStringLiteral("Drugs"), QStringLiteral("DrugID")),
              false);
    // No value at all means the question could not be asked, because the table or column does not
    // exist. That is different from false, which says the column was searched without a match.
    EXPECT_EQ(db().TableValueExists(taken, QStringLiteral("NoSuchTable"), QStringLiteral("DrugID")), std::nullopt);
    EXPECT_EQ(db().TableValueExists(taken, QStringLiteral("Drugs"), QStringLiteral("NoSuchColumn")), std::nullopt);
    EXPECT_EQ(db().TableValueExists(taken, QStringLiteral("Drugs"), QStringLiteral("DrugID = DrugID or 1")), std::nullopt);
}

TEST_F(DatabaseStatementsTest, HardTextsRoundTripThroughInsertUpdateAndSelect)
{
    QString longText;
    // Each round adds 11 characters: ten fixed ones and one digit. After 909 rounds the text has
    // 9999, so one more runs, giving 10010, and the cut leaves exactly 10000.
    for (int i = 0; longText.size() < 10000; ++i) longText += QStringLiteral("ab'c;d--\"é") + QString::number(i % 10);
    longText.truncate(10000);
    // The order matters: a text's place gives its row's identifier, and the checks after the loop
    // name ID5 (the Unicode text) and ID11 (the long one). A text added before them shifts both.
    const QString texts[] = {
        QStringLiteral("O'Brien's \"mix\""),
        QStringLiteral("a; drop table Drugs; --"),
        QStringLiteral("'); delete from Pumps where ('1'='1"),
        QStringLiteral("-- not a comment"),
        QStringLiteral("Ünïcödé 中文 мг/мл 💊"),
        QStringLiteral("line\nbreak\ttab\r\nend"),
        QStringLiteral("  padded  "),
        QString(),
        QStringLiteral("?"),
        QStringLiteral("''''"),
        longText,
    };
    const QString table = QStringLiteral("Drugs");
    int n = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const QString id = QStringLiteral("ID%1").arg(++n);
        // Reads one column of the current row back through db(). A failed select or a missing row
        // yields "<no row>", so the comparison fails with a readable value and no null pointer is
        // followed.
        auto read = [&](const QString& column) {
            const auto rows = db().SQLSelect(QStringLiteral("select * from Drugs where DrugID = ?"), {id});
            return rows && !rows->AtEnd() ? rows->Field(column) : QVariant(QStringLiteral("<no row>"));
        };

        DatabaseRecord record;
        record.Column(QStringLiteral("DrugID"), id);
        record.Column(QStringLiteral("Name"), text);
        record.Column(QStringLiteral("Info"), text);
        db().InsertRecord(table, record);
        ASSERT_FALSE(db().GetDatabaseError()) << db().MainDatabase->ErrorMessage().toStdString();
        db().TransactionCommit();
        // The null QString in the list passes when it is read back as an empty text, because Qt
        // compares the two as equal.
        EXPECT_EQ(read(QStringLiteral("Name")), QVariant(text));

        // Composed statements escape their texts, as the library windows do.
        const QString renamed = QStringLiteral("Re: '") + text;
        db().SQLExecute(QStringLiteral("update Drugs set Name = '") + app().EscapeForDatabaseString(renamed)
                        + QStringLiteral("' where DrugID = '") + app().EscapeForDatabaseString(id) + u'\'');
        ASSERT_FALSE(db().GetDatabaseError()) << db().MainDatabase->ErrorMessage().toStdString();
        db().TransactionCommit();
        EXPECT_EQ(read(QStringLiteral("Name")), QVariant(renamed));

        db().SQLExecute(QStringLiteral("update Drugs set Info = ? where DrugID = ?"), {text + text, id});
        db().TransactionCommit();
        // The column is asked for as "info" although it was written as "Info": field names are
        // found without regard to case.
        EXPECT_EQ(read(QStringLiteral("info")), QVariant(text + text));

        // Finds the row by its text and not by its identifier. Exactly one row may match, so the
        // texts in the list must differ from each other.
        const auto byName = db().SQLSelect(QStringLiteral("select DrugID from Drugs where Name = ?"), {renamed});
        ASSERT_NE(byName, nullptr);
        ASSERT_EQ(byName->RecordCount(), 1);
        EXPECT_EQ(byName->Field(QStringLiteral("DrugID")), QVariant(id));
    }
    // With eleven texts this is 7 + 11 = 18. The counts also show that the "drop table Drugs" and
    // "delete from Pumps" texts were stored and not run.
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Drugs")), 7 + n);
    EXPECT_EQ(db().GetRecordCount(QStringLiteral("Pumps")), 8);
    // The long text was stored twice over in Info, 2 * 10000 characters. SQLite's length counts
    // characters, not bytes, so each "é" counts once.
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select length(Info) from Drugs where DrugID = 'ID11';")), u"20000");
    EXPECT_EQ(Cli(DatabaseFile(), QStringLiteral("select Name from Drugs where DrugID = 'ID5';")),
              QStringLiteral("Re: 'Ünïcödé 中文 мг/мл 💊"));
}

TEST_F(DatabaseStatementsTest, ValuesKeepTheirTypesAndNumbersTheirExactValue)
{
    // 0.1 and 1.0 / 3.0 have no exact binary form, so a detour through a shortened decimal text
    // would change them. 20.0 is whole, yet has to come back as a double. The comparison below is
    // exact on purpose.
    const double numbers[] = {0.1, 0.0192, 1.0 / 3.0, 1e-300, -2.5e17, 20.0};
    for (double number : numbers) {
        DatabaseRecord record;
        record.Column(QStringLiteral("PumpID"), QStringLiteral("P"));
        record.Column(QStringLiteral("InfusionRate"), number);
        record.Column(QStringLiteral("ReservoirVolume"), 40);
        record.Column(QStringLiteral("HasPTM"), true);
        record.Column(QStringLiteral("DefaultPump"), false);
        db().InsertRecord(QStringLiteral("Pumps"), record);
        db().TransactionCommit();
        const auto rows = db().SQLSelect(QStringLiteral("select * from Pumps where PumpID = 'P'"));
        ASSERT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(rows->Field(QStringLiteral("InfusionRate")).typeId(), QMetaType::Double);
        EXPECT_EQ(rows->Field(QStringLiteral("InfusionRate")).toDouble(), number);
        // SQLite has no boolean type and stores whole numbers as 64-bit integers, so 40 comes back
        // as qlonglong, true as 1 and false as 0.
        EXPECT_EQ(rows->Field(QStringLiteral("ReservoirVolume")), QVariant(qlonglong(40)));
        EXPECT_EQ(rows->Field(QStringLiteral("HasPTM")), QVariant(qlonglong(1)));
        EXPECT_EQ(rows->Field(QStringLiteral("DefaultPump")), QVariant(qlonglong(0)));
        // Info was left out of the record, so the column holds null and not an empty text.
        EXPECT_TRUE(rows->Field(QStringLiteral("Info")).isNull());
        // Columns count from 1 here: DateTime is the first and PumpID the second.
        EXPECT_EQ(rows->FieldName(1), u"DateTime");
        EXPECT_EQ(rows->IdxField(2), QVariant(QStringLiteral("P")));
        // Each round reuses the identifier P, so the row must go before the next one or the select
        // would find two.
        db().SQLExecute(QStringLiteral("delete from Pumps where PumpID = 'P'"));
        db().TransactionCommit();
    }
}

// Read as UTF-8, each value is the text it reads as: a text as stored, its
// bytes not UTF-8 included, and any other value as FieldValue::Text gives it.
TEST_F(DatabaseStatementsTest, RowsReadAsUtf8GiveEachValueAsTheTextItReadsAs)
{
    // The column has no declared type, so SQLite keeps each value in the storage class it was
    // bound with. A declared type could turn one kind into another.
    db().SQLExecute(QStringLiteral("create table Mixed (Value)"));
    const QVariantList values = {QStringLiteral("Baclofen 500 \u00B5g/ml"), QStringLiteral("it's \"quoted\"\nand broken"),
                                 QString(), qlonglong(-42), 0.1, 2.5e17, QVariant(), QByteArray("bytes")};
    for (const QVariant& value : values) db().SQLExecute(QStringLiteral("insert into Mixed values (?)"), {value});
    // Bytes that are not UTF-8, as a file made elsewhere may hold them.
    db().SQLExecute(QStringLiteral("insert into Mixed values (cast(x'4d6f7270ff80' as text))"));
    db().TransactionCommit();
    ASSERT_FALSE(db().GetDatabaseError());

    QStringList asVariants;
    // Row numbers start at 1, so "rowid > 0" matches each row while still exercising a bound
    // value. Both reads sort by rowid, which lets their results be compared index by index.
    ASSERT_TRUE(db().SQLEachRow(QStringLiteral("select Value, typeof(Value) from Mixed where rowid > ? order by rowid"),
                                {0}, [&](const QVariantList& row) {
                                    asVariants.append(FieldValue::Text(row.at(0)) + u'|' + FieldValue::Text(row.at(1)));
                                }));
    QList<QByteArray> asUtf8;
    ASSERT_TRUE(db().SQLEachTextRow(QStringLiteral("select Value, typeof(Value) from Mixed where rowid > ? order by rowid"),
                                    {0}, [&](const QList<QByteArrayView>& row) {
                                        // A failed ASSERT leaves only this callback, not the test.
                                        // The size checks after the read catch a row lost that
                                        // way.
                                        ASSERT_EQ(row.size(), 2);
                                        // The views do not own their bytes, so the bytes are
                                        // copied into arrays that can be kept after the callback.
                                        asUtf8.append(row.at(0).toByteArray() + '|' + row.at(1).toByteArray());
                                    }));
    ASSERT_EQ(asUtf8.size(), values.size() + 1);
    ASSERT_EQ(asVariants.size(), asUtf8.size());
    // Decoding replaces the invalid bytes of the last row, so this comparison cannot show that
    // they survived. The check of the raw bytes below does.
    for (qsizetype i = 0; i < asUtf8.size(); ++i) EXPECT_EQ(QString::fromUtf8(asUtf8[i]), asVariants[i]) << i;
    EXPECT_EQ(asUtf8.last(), QByteArray("Morp\xff\x80|text")) << "stored as they are";
    EXPECT_EQ(asUtf8.at(3), QByteArray("-42|integer"));

    // A statement that fails says so, as reading the values does.
    int rows = 0;
    EXPECT_FALSE(db().SQLEachTextRow(QStringLiteral("select * from NoSuchTable"), {},
                                     [&](const QList<QByteArrayView>&) { ++rows; }));
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(db().GetDatabaseError());
    db().TransactionRollback();
}

TEST_F(DatabaseStatementsTest, SeveralStatementsRunInOrderAndStopAtTheFirstError)
{
    // The one value belongs to the placeholder in the second statement. The third statement fails
    // and ends the run, while the rows of the first two stay pending until the rollback removes
    // them.
    db().SQLExecute(QStringLiteral("insert into MedicationCombinations (Name) values ('one'); "
                                   "insert into MedicationCombinations (Name) values (?); "
                                   "insert into NoSuchTable values (1); "
                                   "insert into MedicationCombinations (Name) values ('never');"),
                    {QStringLiteral("two")});
    EXPECT_TRUE(db().GetDatabaseError());
    db().TransactionRollback();
    EXPECT_EQ(Count(), 0);

    // The number of values must equal the number of placeholders: too few is an error, and so is
    // too many.
    db().SQLExecute(QStringLiteral("insert into MedicationCombinations (Name) values (?)"));
    EXPECT_TRUE(db().GetDatabaseError()) << "a parameter without its value";
    db().SQLExecute(QStringLiteral("insert into MedicationCombinations (Name) values ('x')"), {1, 2});
    EXPECT_TRUE(db().GetDatabaseError()) << "a value without its parameter";
    db().TransactionRollback();
    EXPECT_EQ(Count(), 0);
}

TEST_F(DatabaseStatementsTest, ADatabaseErrorIsShownWithOrWithoutARollback)
{
    InsertCombination(QStringLiteral("A"), QStringLiteral("pending"));
    // The first argument decides about the rollback. With false the message is shown and row A
    // stays pending; with true, further down, the row is undone and the count falls to 0.
    db().DisplayDatabaseError(false, QStringLiteral("Something went wrong"), false);
    EXPECT_TRUE(db().MainDatabase->InTransaction()) << "no rollback was asked for";
    const QStringList shown = ShownMessageWindows();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Something went wrong")});

    db().DisplayDatabaseError(true, QStringLiteral("Undone"), false);
    EXPECT_FALSE(db().MainDatabase->InTransaction());
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(responder->SeenWindows().isEmpty()) << "no modal window";
}

TEST(DatabaseHelperWithoutADatabase, StatementsBeforeTheOpenAreAProgrammingFault)
{
    // OpenDatabase is not called on this helper. Statements, commits and even asking for the error
    // flag throw, whereas GetRecordCount answers -1 as it does for an unknown table.
    DatabaseHelperClass helper(App::Instance(), App::Instance(), App::Instance().Binding());
    EXPECT_THROW(helper.SQLExecute(QStringLiteral("select 1")), std::logic_error);
    EXPECT_THROW(helper.SQLSelect(QStringLiteral("select 1")), std::logic_error);
    // The menus count rows before every opening, also before the database is open.
    EXPECT_EQ(helper.GetRecordCount(QStringLiteral("Drugs")), -1);
    EXPECT_THROW(helper.TransactionCommit(), std::logic_error);
    EXPECT_THROW(helper.GetDatabaseError(), std::logic_error);
}

}  // namespace
