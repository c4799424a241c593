/*
 * Builds one table of rows, each of which tells a test how to open a window or dialog, find it,
 * type into it and close it. Building the table opens nothing: the rows hold lambdas, and a window
 * comes up only when a test calls a row's Open with the running App. Small helpers turn openers of
 * different shapes into one signature that returns the answer as text, so that a test can compare
 * it with the row's CancelAnswer. The table is made on the first call to ProgramWindows and kept,
 * and ProgramWindowNamed searches that same table. The main window must already exist, since its
 * row only looks it up and the print rows use it as parent.
 */
#include "support/ProgramWindows.h"

#include "app/App.h"
#include "app/FileDialogChooser.h"
#include "app/PreferencesWindow.h"
#include "base/FileTypes.h"
#include "base/RecordDictionary.h"
#include "base/RecordsByID.h"
#include "calculator/MainWindow.h"
#include "devtools/DictionaryListWindow.h"
#include "devtools/JSONParsingWindow.h"
#include "devtools/SQLToolstWindow.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/HTMLViewerWindow.h"
#include "dialogs/LargeMessageWindow.h"
#include "dialogs/MessageWindow.h"
#include "library/ManageDrugsWindow.h"
#include "library/ManagePumpsWindow.h"
#include "printing/PrintMedicationInfoSheetWindow.h"
#include "printing/PrintPlatform.h"
#include "server/RuntimeExceptionWindow.h"
#include "server/SendUserMessageWindow.h"
#include "widgets/Menu.h"
#include "support/ScriptedDialogResponder.h"

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <stdexcept>

namespace {

// The last visible top-level window of that class.
template <class Window>
QWidget* Last()
{
    // Hidden windows are passed over, so one that was closed but not yet deleted does not count.
    // The result is null when no window of the class is visible.
    QWidget* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible()) found = window;
    }
    return found;
}

// Fits an opener that returns nothing to the signature of Open. The empty text equals the default
// CancelAnswer, so message rows need not set one.
QString Shown(const std::function<void()>& open)
{
    open();
    return {};
}

// Gives yes-or-no answers the same spelling as the "false" that the rows below use for
// CancelAnswer.
QString Flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Looks the button up by object name, not by its caption, at any depth below the window. The click
// is delivered before this returns, so whatever the button's handler does has happened by then.
// Without such a button nothing is clicked.
void Click(QWidget& window, const char* button)
{
    auto* found = window.findChild<QPushButton*>(QString::fromLatin1(button));
    if (found) QTest::mouseClick(found, Qt::LeftButton);
}

// Fills in what every row has; the other fields keep their defaults until the caller sets them.
// The row keeps the name pointer itself, so pass a string literal or something else that outlives
// the table. Rows that are not of kind Shown leave find empty, and an empty std::function throws
// when called.
ProgramWindow Row(const char* name, ProgramWindow::Kind kind, std::function<QString(App&)> open,
                  std::function<QWidget*()> find = {})
{
    ProgramWindow row;
    row.Name = name;
    row.Shows = kind;
    row.Open = std::move(open);
    row.Find = std::move(find);
    return row;
}

std::vector<ProgramWindow> MakeWindows()
{
    using K = ProgramWindow::Kind;
    // The three feedback forms are one window class and differ only in the App method that opens
    // them. Find therefore goes by class, and cannot tell one form from another if two are visible
    // at once. The method pointer is captured by value because the row outlives this call.
    const auto feedback = [](const char* name, void (App::*open)()) {
        ProgramWindow form = Row(name, K::Shown, [open](App& app) { return Shown([&] { (app.*open)(); }); },
                            &Last<SendUserMessageWindow>);
        form.TextControls = {"UserMessage", "Name", "EmailAddress"};
        form.Dismiss = [](QWidget& window) { Click(window, "CancelButton"); };
        return form;
    };
    // The libraries are opened through the menu route with the item's name instead of a method of
    // App, so the App argument goes unused.
    const auto library = [](const char* name, const char* item, std::function<QWidget*()> find) {
        ProgramWindow window = Row(name, K::Shown, [item](App&) { return Shown([item] { Menu::Instance().Route(QString::fromLatin1(item)); }); },
                              std::move(find));
        // The reply is arranged before the click because the click is delivered at once: the
        // question comes up while Click is still running, and a reply given afterwards would be
        // too late.
        window.Prepare = [](QWidget& shown, ScriptedDialogResponder& user) {
            // "This will create a new blank drug record.": Create.
            user.ThenPress(QStringLiteral("OK"));
            Click(shown, "NewPushButton");
        };
        return window;
    };

    std::vector<ProgramWindow> windows;
    // Open does nothing here, as the main window is already up. Find asks for the existing window
    // each time it is called, not while the table is being built.
    ProgramWindow main = Row("MainWindow", K::Shown, [](App&) { return QString(); },
                        [] { return static_cast<QWidget*>(MainWindow::Existing()); });
    main.BindsCloseWindow = true;
    // With a drug in row 0; the computed fields take no typing.
    main.TextControls = {"DesiredDoseTextField", "ConcentrationTextField", "ReservoirVolume", "PTMPercentDailyDose",
                         "PTMLockoutHours"};
    // The vector stores a copy, so a field set on the local row after this line would not reach
    // the table. The same holds for each row below.
    windows.push_back(main);

    ProgramWindow drugs = library("DrugLibrary", "DrugManageAllDrugs", [] { return static_cast<QWidget*>(ManageDrugsWindow::Existing()); });
    drugs.TextControls = {"MaximumDose", "Name", "CommerciallyAvailable", "StartingDose", "MaximumConcentration", "Info"};
    windows.push_back(drugs);
    ProgramWindow pumps = library("PumpLibrary", "PumpManageAllPumps", [] { return static_cast<QWidget*>(ManagePumpsWindow::Existing()); });
    pumps.TextControls = {"Model", "Name", "ReservoirVolume", "Version", "InfusionRate", "Lifespan", "Info", "Manufacturer"};
    windows.push_back(pumps);

    ProgramWindow preferences = Row("Preferences", K::Shown, [](App& app) { return Shown([&] { app.EditPreferences_Action(); }); },
                               [] { return static_cast<QWidget*>(PreferencesWindow::Existing()); });
    // Index 1 is the second tab, the page with the two provider fields named below. The cast is
    // unchecked, so Prepare must be given the widget that this row's Find returned. Nothing is
    // asked on the way, so the responder is not used.
    preferences.Prepare = [](QWidget& window, ScriptedDialogResponder&) { static_cast<PreferencesWindow&>(window).TabPanel1()->setCurrentIndex(1); };
    preferences.TextControls = {"ProviderNameTextField", "ProviderIDTextField"};
    preferences.Dismiss = [](QWidget& window) { Click(window, "CancelButton"); };
    windows.push_back(preferences);

    ProgramWindow about = Row("About", K::Shown, [](App& app) { return Shown([&] { app.AboutItem_Action(); }); },
                         [] { return static_cast<QWidget*>(AboutWindow::Existing()); });
    about.Dismiss = [](QWidget& window) { Click(window, "CloseButton"); };
    windows.push_back(about);

    // Found by its class, so another visible HTMLViewerWindow could be returned in its place.
    ProgramWindow agreement = Row("AgreementFromHelp", K::Shown,
                             [](App& app) { return Shown([&] { app.DoMenuHelpEndUserLicenseAgreement(); }); },
                             &Last<HTMLViewerWindow>);
    agreement.BindsCloseWindow = true;
    windows.push_back(agreement);

    windows.push_back(feedback("FeatureRequestForm", &App::DoMenuHelpSubmitaFeatureRequest));
    windows.push_back(feedback("ProblemReportForm", &App::DoMenuHelpSubmitaProblemReport));
    windows.push_back(feedback("CommentForm", &App::DoMenuHelpSubmitaComment));

    ProgramWindow large = Row("LargeMessage", K::Shown,
                         [](App& app) {
                             return Shown([&] { app.ShowLargeMessage(QStringLiteral("Report"), QStringLiteral("Rows"), QStringLiteral("Row 1")); });
                         },
                         &Last<LargeMessageWindow>);
    large.BindsCloseWindow = true;
    large.TextControls = {"MessageField", "FontSizeField"};
    windows.push_back(large);

    ProgramWindow notice = Row("Notice", K::Shown,
                          [](App& app) { return Shown([&] { app.ShowMessage(QStringLiteral("The drug library was changed.")); }); },
                          &Last<MessageWindow>);
    // "OK" is the button's object name here, since Click does not look at captions.
    notice.Dismiss = [](QWidget& window) { Click(window, "OK"); };
    windows.push_back(notice);

    ProgramWindow sql = Row("SQLUtility", K::Shown, [](App& app) { return Shown([&] { app.FileDebugOpenSQLUtilityWindow(); }); },
                       &Last<SQLToolstWindow>);
    sql.BindsCloseWindow = true;
    sql.TextControls = {"SQLStatementTextArea"};
    windows.push_back(sql);

    ProgramWindow json = Row("JSONParsing", K::Shown, [](App& app) { return Shown([&] { app.FileDebugOpenJSONParsingWindow(); }); },
                        &Last<JSONParsingWindow>);
    json.BindsCloseWindow = true;
    json.TextControls = {"JSONTextArea"};
    windows.push_back(json);

    ProgramWindow report = Row("DictionaryReport", K::Shown,
                          [](App& app) {
                              return Shown([&] {
                                  // A new record is made at each opening, so a test that opens the
                                  // report twice does not share one between the two.
                                  auto record = std::make_shared<RecordDictionary>();
                                  record->SetValue(QStringLiteral("Name"), QStringLiteral("Morphine"));
                                  app.ShowDictionary(record, QStringLiteral("Current Drug"), QStringLiteral("As loaded"));
                              });
                          },
                          &Last<DictionaryListWindow>);
    report.BindsCloseWindow = true;
    windows.push_back(report);

    // Makes rows for dialogs whose caller waits. They get no Find, and a row that passes no
    // cancelled text expects an empty answer on cancel.
    const auto answered = [](const char* name, std::function<QString(App&)> open, QString cancelled = {}) {
        ProgramWindow window = Row(name, K::Answered, std::move(open));
        window.CancelAnswer = std::move(cancelled);
        return window;
    };
    // The lambdas below capture this text by value because they run long after MakeWindows has
    // returned.
    const QString message = QStringLiteral("Medication combination saved.");
    windows.push_back(answered("MessageSheet", [message](App& app) { return Shown([&] { app.ShowSheetMessage(message); }); }));
    windows.push_back(answered("ModalMessage", [message](App& app) { return Shown([&] { app.ShowModalMessage(message); }); }));
    windows.push_back(answered("PlainAlert", [message](App& app) { return Shown([&] { app.ShowAlert(message); }); }));
    windows.push_back(answered("Confirmation",
                               [](App& app) {
                                   return Flag(app.GetAcceptCancelSheetMessage(QStringLiteral("Delete the combination?"),
                                                                               QStringLiteral("Cancel"), QStringLiteral("Delete")));
                               },
                               QStringLiteral("false")));
    // A cancel is expected to give an empty answer, not the "typed" passed in here.
    ProgramWindow input = answered("Input", [](App& app) { return app.GetInputSheetMessage(QStringLiteral("Name"), QStringLiteral("typed")); });
    input.TextControls = {"DataField"};
    windows.push_back(input);
    ProgramWindow password = answered("Password", [](App& app) { return app.GetPasswordMessage(QStringLiteral("Password")); });
    password.TextControls = {"DataField"};
    windows.push_back(password);
    ProgramWindow passwordSheet = answered("PasswordSheet", [](App& app) {
        return app.GetPasswordSheetMessage(QStringLiteral("Password"), QString());
    });
    passwordSheet.TextControls = {"DataField"};
    windows.push_back(passwordSheet);
    ProgramWindow nameInfo = answered("NameAndInformation",
                                      [](App& app) {
                                          // Only the first element is taken as the answer, and on
                                          // cancel it is expected to read "false". With no
                                          // elements, value(0) gives an empty default where at(0)
                                          // would assert.
                                          return app.GetNameInfoSheetMessage(QStringLiteral("Save as"), QStringLiteral("Pain"), QString())
                                              .value(0).toString();
                                      },
                                      QStringLiteral("false"));
    nameInfo.TextControls = {"NameField", "InfoField"};
    windows.push_back(nameInfo);
    windows.push_back(answered("PickByName",
                               [](App& app) {
                                   // The choices can be local because the call returns only once
                                   // the dialog is answered. One record, with the ID "ID1", is
                                   // enough to have something to pick.
                                   RecordsByID choices;
                                   auto record = std::make_shared<RecordDictionary>();
                                   record->SetValue(QStringLiteral("Name"), QStringLiteral("Pain"));
                                   record->SetValue(QStringLiteral("Info"), QString());
                                   choices.Insert(QStringLiteral("ID1"), record);
                                   return app.GetByNameInfoSheetMessage(QStringLiteral("Open"), choices).value(0).toString();
                               },
                               QStringLiteral("false")));
    ProgramWindow provider = answered("ProviderDetails",
                                      [](App&) {
                                          PrintMedicationInfoSheetWindow* sheet = PrintMedicationInfoSheetWindow::Instance();
                                          sheet->GetProviderInfo(QStringLiteral("Provider"), QStringLiteral("Dr. Lee"), QStringLiteral("7"));
                                          // The answer is the sheet's mode as a number, "0" being
                                          // the one expected on cancel. It is read before
                                          // CloseWindow so that it does not depend on what closing
                                          // does to the sheet.
                                          const QString answer = QString::number(sheet->mode);
                                          sheet->CloseWindow();
                                          return answer;
                                      },
                                      QStringLiteral("0"));
    provider.TextControls = {"NameField", "IDField", "InfoField"};
    windows.push_back(provider);
    // The exception is only passed in, never thrown, and this temporary lives until ShowError
    // returns.
    windows.push_back(answered("CrashReport", [](App&) {
        return Shown([] { RuntimeExceptionWindow::Instance()->ShowError(std::runtime_error("boom")); });
    }));
    windows.push_back(answered("FatalError", [](App& app) {
        return Shown([&] { app.FatalErrorShutDown(QStringLiteral("Cannot open database file"), QString()); });
    }));
    // The system's dialogs, with their own fields.
    ProgramWindow print = answered("PrintDialog",
                                   [](App& app) { return Flag(app.Printing().PrintDialog(nullptr, MainWindow::Existing()) != nullptr); },
                                   QStringLiteral("false"));
    // These names, and those in the two rows below, belong to widgets inside Qt's own dialogs, not
    // to the program's windows. They have to follow Qt if it names its widgets differently.
    print.TextControls = {"filename"};
    windows.push_back(print);
    ProgramWindow pageSetup = answered("PageSetupDialog",
                                       [](App& app) {
                                           // A printer of its own for each opening, so settings
                                           // changed in one run do not carry over to the next.
                                           QPrinter setup;
                                           return Flag(app.Printing().PageSetupDialog(setup, MainWindow::Existing()));
                                       },
                                       QStringLiteral("false"));
    pageSetup.TextControls = {"topMargin", "leftMargin", "rightMargin", "bottomMargin"};
    windows.push_back(pageSetup);
    // Made with Row because answered would mark it as Answered, and the responder does not see
    // this dialog. CancelAnswer stays empty, the text expected when no file is chosen.
    ProgramWindow files = Row("FileDialog", K::OwnLoop,
                              [](App&) { return FileDialogChooser().OpenFile(*FileTypes::TextJSON()); });
    files.TextControls = {"fileNameEdit"};
    windows.push_back(files);
    return windows;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Rows come in the order in which MakeWindows adds them.
const std::vector<ProgramWindow>& ProgramWindows()
{
    static const std::vector<ProgramWindow> windows = MakeWindows();
    return windows;
}

// The match is exact and case-sensitive, and goes by the row's name, not the window's class:
// "SQLUtility" finds the row for SQLToolstWindow.
const ProgramWindow& ProgramWindowNamed(const QString& name)
{
    for (const ProgramWindow& window : ProgramWindows()) {
        if (name == QLatin1String(window.Name)) return window;
    }
    // A mistyped name stops the test here instead of handing it an empty row.
    throw std::out_of_range("no such window");
}
