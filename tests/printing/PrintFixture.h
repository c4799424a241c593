#pragma once

#include "calculator/CalculatorFixture.h"
#include "printing/FakePrintPlatform.h"

#include <QStringList>
#include <QTemporaryDir>

// The calculator window with the print dialogs answered by a fake that
// writes PDF files, and the tools that read them back.
class PrintFixture : public CalculatorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The text of each page, as `pdftotext -layout` lays it out.
    static QStringList PdfPages(const QString& path);
    // The page's lines, blanks at both ends dropped, empty lines left out.
    static QStringList Lines(const QString& page);
    // A field of `pdfinfo`, such as "Pages".
    static QString PdfInfo(const QString& path, const QString& field);
    static QString Run(const QString& program, const QStringList& arguments);

    // Runs the function with the main window in front, inside the event loop.
    void WithWindowInFront(const std::function<void()>& function);

    // The drugs table holds exactly these names, in this order.
    void ReplaceDrugs(const QStringList& names);

    FakePrintPlatform* printing = nullptr;
    QTemporaryDir output;
};
