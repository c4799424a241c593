#include "app/App.h"
#include "app/AppConstants.h"
#include "app/Menu.h"
#include "app/PreferenceClass.h"
#include "printing/PrintCommands.h"
#include "printing/PrintFixture.h"
#include "printing/PrintMedicationInfoSheetWindow.h"
#include "support/QtPrinters.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace {

const QString Prompt = QStringLiteral(
    "Enter in optional name and ID for provider and any patient information to be printed on report. "
    "(info limited to 1000 characters)");

class MedicationReportTest : public PrintFixture {
protected:
    static QString Field(QDialog& window, const char* name)
    {
        auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(name));
        return field ? field->text() : QStringLiteral("<no field>");
    }

    // Answers the provider sheet: checks what it offers, types, presses Print.
    void ThenProvider(const QString& offeredName, const QString& offeredID, const QString& name, const QString& info)
    {
        responder->Then([=](QDialog& window) {
            EXPECT_EQ(Field(window, "NameField"), offeredName);
            EXPECT_EQ(Field(window, "IDField"), offeredID);
            EXPECT_EQ(Field(window, "InfoField"), QString());
            if (name != offeredName) ScriptedDialogResponder::Type(window, QStringLiteral("NameField"), name);
            if (!info.isEmpty()) ScriptedDialogResponder::Type(window, QStringLiteral("InfoField"), info);
            ScriptedDialogResponder::Press(window, QStringLiteral("PrintButton"));
        });
    }

    // Every line of the report, blanks collapsed.
    QStringList ReportLines() const
    {
        QStringList lines;
        const QStringList pages = PdfPages(printing->Written.last());
        EXPECT_EQ(pages.size(), 1) << "the report never starts a second page";
        for (const QString& page : pages) {
            for (const QString& line : Lines(page)) lines.append(line.simplified());
        }
        return lines;
    }

    static QStringList After(const QStringList& lines, const QString& first, qsizetype count)
    {
        const qsizetype at = lines.indexOf(first);
        if (at < 0) {
            ADD_FAILURE() << "No line " << first.toStdString();
            return {};
        }
        return lines.mid(at + 1, count);
    }

    // The lines strictly between two lines, joined: titles that run into
    // each other may come back from the PDF as two lines.
    static QString Between(const QStringList& lines, const QString& from, const QString& to)
    {
        const qsizetype first = lines.indexOf(from) + 1, last = lines.indexOf(to);
        if (first <= 0 || last < first) {
            ADD_FAILURE() << "No lines between " << from.toStdString() << " and " << to.toStdString();
            return {};
        }
        return lines.mid(first, last - first).join(u' ');
    }

    void SelectPump(const QString& shown)
    {
        const int row = w->PumpPopupMenu()->findText(shown);
        ASSERT_GE(row, 0) << shown.toStdString();
        w->PumpPopupMenu()->SetListIndex(row);
    }
};

TEST_F(MedicationReportTest, TheReportShowsProviderCombinationDrugsAndPump)
{
    app().Preferences->SetValue(QStringLiteral("ProviderName"), QStringLiteral("Dr. Pref"));
    app().Preferences->SetValue(QStringLiteral("ProviderID"), QStringLiteral("ID-7"));
    SelectPump(QStringLiteral("Medtronic Synchromed II (20 ml reservoir)"));
    ASSERT_TRUE(w->PTMGroupBox()->isEnabled());
    Choose(0, QStringLiteral("Morphine"));
    Type(w->DesiredDoseTextField(0), QStringLiteral("5"));
    Choose(2, QStringLiteral("Clonidine"));
    Choose(5, QStringLiteral("Bupivacaine"));
    w->CurrentMedicationCombinationNameField()->setText(QStringLiteral("Evening mix"));
    w->CurrentMedicationCombinationInfoField()->setText(QStringLiteral("for the night"));
    auto row = [this](int i, const QString& name) {
        return QStringList({name, w->DesiredDoseTextField(i)->text(), w->ConcentrationTextField(i)->text(),
                            w->ActualDailyDoseTextField(i)->text()})
            .join(u' ');
    };
    const QString rate = w->RateTextField()->text();
    ASSERT_NE(rate, u"0");

    ThenProvider(QStringLiteral("Dr. Pref"), QStringLiteral("ID-7"), QStringLiteral("Dr. Typed"),
                 QStringLiteral("Jane Roe, 1960"));
    w->DoMenuFilePrintMedicationReport();
    EXPECT_EQ(responder->SeenMessages(), QStringList({Prompt}));
    EXPECT_EQ(responder->SeenWindows().first().Title, u"Input");
    ASSERT_EQ(printing->Written.size(), 1);
    EXPECT_EQ(printing->PrintParents.first(), w);

    const QStringList lines = ReportLines();
    EXPECT_EQ(After(lines, AppConstants::GetLongDateTimeString(), 3),
              QStringList({QStringLiteral("Provider Name: Dr. Typed"), QStringLiteral("Provider ID: ID-7"),
                           QStringLiteral("Patient Information: Jane Roe, 1960")}));
    EXPECT_EQ(After(lines, QStringLiteral("Medication Combination"), 2),
              QStringList({QStringLiteral("Name: Evening mix"), QStringLiteral("Info: for the night")}));
    const QString footnote = QStringLiteral("* - Independent drug. Rate = ") + rate + QStringLiteral("ml/d");
    EXPECT_EQ(Between(lines, QStringLiteral("Drugs"), row(0, QStringLiteral("Morphine*"))),
              u"Drug Desired Dose per Day (mg) Concentration (mg/ml) Actual Daily Dose with PTM (mg)");
    EXPECT_EQ(After(lines, row(0, QStringLiteral("Morphine*")), 3),
              QStringList({row(2, QStringLiteral("Clonidine")), row(5, QStringLiteral("Bupivacaine")), footnote}));
    EXPECT_EQ(After(lines, QStringLiteral("Pump"), 8),
              QStringList({QStringLiteral("Manufacturer: Medtronic"), QStringLiteral("Name: Synchromed II"),
                           QStringLiteral("Model: 20 ml reservoir"), QStringLiteral("Has PTM: yes"),
                           QStringLiteral("Reservoir Volume: 20"), QStringLiteral("Lifespan: 4-7 years"),
                           QStringLiteral("Info: Battery powered, electronically controlled flow metering system")}));

    // Columns one tab amount apart, titles bold and underlined, the footnote italic.
    const Drawn drug = printing->TextDrawn(QStringLiteral("Drug"));
    const int tab = printing->TextDrawn(QStringLiteral("Desired Dose per Day (mg)")).x - 30;
    EXPECT_GT(tab, 0);
    EXPECT_EQ(QList<int>({drug.x, printing->TextDrawn(QStringLiteral("Concentration (mg/ml)")).x,
                          printing->TextDrawn(QStringLiteral("Actual Daily Dose with PTM (mg)")).x}),
              QList<int>({30, 30 + 2 * tab, 30 + 3 * tab}));
    EXPECT_TRUE(drug.bold);
    EXPECT_EQ(printing->Of(Drawn::Line).size(), 4);
    // Two blanks after "drug.", none before "ml/d".
    EXPECT_TRUE(printing->TextDrawn(QStringLiteral("* - Independent drug.  Rate = ") + rate + QStringLiteral("ml/d")).italic);
    EXPECT_FALSE(printing->TextDrawn(QStringLiteral("Morphine*")).bold);

    // The typed name is not kept: the next report offers the preference again.
    EXPECT_EQ(app().Preferences->GetPrefString(QStringLiteral("ProviderName")), u"Dr. Pref");
    responder->Then([](QDialog& window) {
        EXPECT_EQ(Field(window, "NameField"), u"Dr. Pref");
        ScriptedDialogResponder::Press(window, QStringLiteral("CancelButton"));
    });
    w->DoMenuFilePrintMedicationReport();
    EXPECT_EQ(printing->PrintParents.size(), 1) << "Cancel in the sheet opens no print dialog";
}

TEST_F(MedicationReportTest, ANewCombinationWithoutDrugsOnAPumpWithoutPTMPrintsBareLabels)
{
    SelectPump(QStringLiteral("Johnson and Johnson Codman 3000 (16 ml reservoir)"));
    ThenProvider(QString(), QString(), QString(), QString());
    w->DoMenuFilePrintMedicationReport();
    const QStringList lines = ReportLines();
    EXPECT_EQ(After(lines, AppConstants::GetLongDateTimeString(), 3),
              QStringList({QStringLiteral("Provider Name:"), QStringLiteral("Provider ID:"),
                           QStringLiteral("Patient Information:")}));
    EXPECT_EQ(After(lines, QStringLiteral("Medication Combination"), 2),
              QStringList({QStringLiteral("Name:"), QStringLiteral("Info:")}));
    const QString footnote = QStringLiteral("* - Independent drug. Rate = 0ml/d");
    EXPECT_EQ(Between(lines, QStringLiteral("Drugs"), footnote), u"Drug Desired Dose per Day (mg) Concentration (mg/ml)")
        << "the titles and no drug row";
    EXPECT_EQ(After(lines, footnote, 1), QStringList({QStringLiteral("Pump")}));
    EXPECT_EQ(After(lines, QStringLiteral("Pump"), 4).value(3), u"Has PTM: no");
    EXPECT_EQ(printing->Of(Drawn::Line).size(), 3);
}

TEST_F(MedicationReportTest, PatientInformationKeepsOneLineForEveryFull120Characters)
{
    struct Case {
        int typed;
        int kept;
        int extraLines;
    };
    // The label "Patient Information: " is 21 characters.
    for (const Case& c : {Case{98, 98, 0}, Case{99, 99, 1}, Case{1001, 1000, 8}}) {
        SCOPED_TRACE(c.typed);
        QString info;
        for (int i = 0; info.size() < c.typed; ++i) info += QStringLiteral("word%1 ").arg(i, 3, 10, QChar(u'0'));
        info.truncate(c.typed);
        ThenProvider(QString(), QString(), QString(), info);
        w->DoMenuFilePrintMedicationReport();

        const Drawn patient = printing->TextDrawn(QStringLiteral("Patient Information: ") + info.left(c.kept));
        const int line = printing->TextDrawn(QStringLiteral("Provider ID: ")).y
            - printing->TextDrawn(QStringLiteral("Provider Name: ")).y;
        EXPECT_EQ(printing->TextDrawn(QStringLiteral("Medication Combination")).y,
                  patient.y + (4 + c.extraLines) * line);
        EXPECT_GT(patient.wrap, 0);
        // Wrapped into lines that together hold the whole text.
        const QStringList lines = ReportLines();
        const qsizetype first = lines.indexOf(QStringLiteral("Provider ID:")) + 1;
        const qsizetype last = lines.indexOf(QStringLiteral("Medication Combination"));
        EXPECT_EQ(lines.mid(first, last - first).join(u' '),
                  (QStringLiteral("Patient Information: ") + info.left(c.kept)).simplified());
        if (c.kept == 1000) {
            EXPECT_GT(last - first, 1);
        }
    }
}

TEST_F(MedicationReportTest, CancelInTheSheetOrThePrintDialogPrintsNothingAndSaysNothing)
{
    responder->ThenPress(QStringLiteral("CancelButton"));
    w->DoMenuFilePrintMedicationReport();
    responder->ThenKey(Qt::Key_Escape);
    w->DoMenuFilePrintMedicationReport();
    EXPECT_TRUE(printing->PrintParents.isEmpty());

    responder->ThenPress(QStringLiteral("PrintButton"));
    printing->PrintAnswers = {false};
    w->DoMenuFilePrintMedicationReport();
    EXPECT_EQ(printing->PrintParents.size(), 1);
    EXPECT_TRUE(printing->Written.isEmpty());
    EXPECT_EQ(responder->SeenMessages(), QStringList({Prompt, Prompt, Prompt})) << "only the sheet, no message";
    EXPECT_EQ(PrintMedicationInfoSheetWindow::Existing(), nullptr) << "each run closes its sheet";
}

TEST_F(MedicationReportTest, TheProviderSheetHandsBackItsFieldsAndPrintsOnlyByItsButton)
{
    struct Case {
        const char* what;
        std::function<void(QDialog&)> answer;
        int mode;
        QString name, id, info;
    };
    const QString longInfo(1001, u'i');
    const Case cases[] = {
        {"pre-filled, untouched", [](QDialog& d) { ScriptedDialogResponder::Press(d, QStringLiteral("PrintButton")); },
         1, QStringLiteral("Dr. A"), QStringLiteral("7"), QString()},
        {"name cleared",
         [](QDialog& d) {
             ScriptedDialogResponder::Type(d, QStringLiteral("NameField"), QString());
             ScriptedDialogResponder::Press(d, QStringLiteral("PrintButton"));
         },
         1, QString(), QStringLiteral("7"), QString()},
        {"Return in a field, the close box, then Escape",
         [](QDialog& d) {
             ScriptedDialogResponder::Key(d, Qt::Key_Return);
             EXPECT_TRUE(d.isVisible()) << "Return does not print";
             EXPECT_FALSE(d.close()) << "no close box";
             EXPECT_TRUE(d.isVisible());
             ScriptedDialogResponder::Key(d, Qt::Key_Escape);
         },
         0, QStringLiteral("Dr. A"), QStringLiteral("7"), QString()},
        {"information beyond the limit",
         [longInfo](QDialog& d) {
             ScriptedDialogResponder::Type(d, QStringLiteral("InfoField"), longInfo);
             ScriptedDialogResponder::Press(d, QStringLiteral("PrintButton"));
         },
         1, QStringLiteral("Dr. A"), QStringLiteral("7"), longInfo.left(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder->Then(c.answer);
        PrintMedicationInfoSheetWindow* sheet = PrintMedicationInfoSheetWindow::Instance();
        sheet->GetProviderInfo(Prompt, QStringLiteral("Dr. A"), QStringLiteral("7"));
        EXPECT_EQ(sheet->mode, c.mode);
        EXPECT_EQ(sheet->nameStr, c.name);
        EXPECT_EQ(sheet->IDStr, c.id);
        EXPECT_EQ(sheet->InfoStr, c.info);
        sheet->CloseWindow();
    }
    // The four-text form fills the information too, within its limit.
    responder->ThenPress(QStringLiteral("PrintButton"));
    PrintMedicationInfoSheetWindow* sheet = PrintMedicationInfoSheetWindow::Instance();
    sheet->GetProviderInfo1(Prompt, QStringLiteral("n"), QStringLiteral("i"), longInfo);
    EXPECT_EQ(sheet->InfoStr, longInfo.left(1000));
    sheet->CloseWindow();
}

TEST_F(MedicationReportTest, TheFileMenuReachesEveryPrintCommand)
{
    WithWindowInFront([&] {
        auto route = [&](const char* item) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            EXPECT_TRUE(Menu::Instance().Route(QString::fromLatin1(item))) << item;
        };
        route("FilePageSetup");
        EXPECT_EQ(printing->PageSetupsShown.size(), 1);
        // Every print dialog is cancelled: nothing is printed and nothing said.
        printing->PrintAnswers = {false, false, false, false};
        for (const char* item : {"FilePrintWindow", "FilePrintDrugs", "FilePrintPumps"}) route(item);
        responder->ThenPress(QStringLiteral("PrintButton"));
        route("FilePrintMedicationReport");
        EXPECT_EQ(printing->PrintParents, QList<QWidget*>({w, w, w, w}));
        EXPECT_TRUE(printing->Written.isEmpty());
        EXPECT_EQ(responder->SeenMessages(), QStringList({Prompt}));
    });
}

}  // namespace
