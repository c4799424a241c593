#include "data/ReferenceHelperClass.h"

#include "base/AppConstants.h"
#include "data/DataLocations.h"
#include "data/HeldSettings.h"
#include "data/ApplicationDataClass.h"
#include "data/FamilyApplicationConstants.h"
#include "data/ReferenceWindows.h"
#include "data/UserMessages.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <stdexcept>

#include "ReferenceDocuments.h"

namespace {

// Copies a carried document to disk byte for byte; the error text when it fails.
QString WriteDocument(const QString& resource, const QString& path)
{
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) return QStringLiteral("the carried %1 is missing").arg(QFileInfo(path).fileName());
    const QByteArray bytes = source.readAll();
    QString error;
    if (!WholeFile::Write(path, bytes, &error)) return QStringLiteral("%1: %2").arg(path, error);
    return {};
}

// The document's text in the encoding its own meta tag names, UTF-8 when none.
QString HTMLText(const QByteArray& bytes)
{
    return QStringDecoder::decoderForHtml(bytes).decode(bytes);
}

}  // namespace

ReferenceHelperClass::ReferenceHelperClass(UserMessages& messages, const DataLocations& places,
                                           const HeldSettings& settings, ReferenceWindows& windows)
    : messages_(&messages), places_(&places), settings_(&settings), windows_(&windows)
{
}

QString ReferenceHelperClass::CarriedAgreementChecksum()
{
    return QString::fromLatin1(::CarriedAgreementChecksum);
}

void ReferenceHelperClass::CheckReferenceFiles()
{
    const QString folder = places_->DataFolder();
    if (folder.isEmpty()) throw std::runtime_error("the application-data folder is not known");
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("Reference Files"))).isDir()) {
        CopyReferenceFiles();
        return;
    }
    const QString version = settings_->ApplicationSettings().GetAppDataString(QStringLiteral("ReferenceVersion"));
    if (version != FamilyApplicationConstants::CurrentReferenceVersionString()) {
        CopyReferenceFiles();
        return;
    }
    GetAllReferenceFolders();
    // A write cut short on an earlier start (a full disk) leaves the version
    // recorded from before: the files themselves say whether they are whole.
    if (!WholeFileAt(AgreementFile()) || !WholeFileAt(GetUserManual())) CopyReferenceFiles();
}

QString ReferenceHelperClass::AgreementFile() const
{
    if (agreementFilesFolder.isEmpty()) return {};
    return QDir(agreementFilesFolder).filePath(QStringLiteral("EULA.html"));
}

bool ReferenceHelperClass::WholeFileAt(const QString& path)
{
    const QFileInfo file(path);
    return !path.isEmpty() && file.isFile() && file.size() > 0;
}

bool ReferenceHelperClass::AgreementOnDisk() const
{
    return WholeFileAt(AgreementFile());
}

void ReferenceHelperClass::GetAllReferenceFolders()
{
    const QString folder = places_->DataFolder();
    if (folder.isEmpty()) throw std::runtime_error("the application-data folder is not known");
    referenceFilesFolder = QDir(folder).filePath(QStringLiteral("Reference Files"));
    agreementFilesFolder = QDir(referenceFilesFolder).filePath(QStringLiteral("agreements"));
    manualFilesFolder = QDir(referenceFilesFolder).filePath(QStringLiteral("manuals"));
}

void ReferenceHelperClass::CopyReferenceFiles()
{
    GetAllReferenceFolders();
    AppConstants::DeleteAnything(referenceFilesFolder);
    QDir().mkpath(agreementFilesFolder);
    QDir().mkpath(manualFilesFolder);

    QString error = WriteDocument(CarriedAgreementResource(), QDir(agreementFilesFolder).filePath(QStringLiteral("EULA.html")));
    if (error.isEmpty()) {
        error = WriteDocument(CarriedManualResource(),
                              QDir(manualFilesFolder).filePath(QStringLiteral("Tavrin User Manual.pdf")));
    }
    if (!error.isEmpty()) {
        // Start-up goes on; the version stays, so the next start writes the files again.
        messages_->ShowSheetMessage(QStringLiteral("Error writing the reference files: %1").arg(error));
        return;
    }

    ApplicationDataClass& data = settings_->ApplicationSettings();
    data.SetValue(QStringLiteral("ReferenceVersion"), FamilyApplicationConstants::CurrentReferenceVersionString());
    data.SetValue(QStringLiteral("p5"), CarriedAgreementChecksum());
    data.WriteAppData();
}

bool ReferenceHelperClass::ShowEULAForAcceptance()
{
    ApplicationDataClass& data = settings_->ApplicationSettings();
    if (data.GetAppDataBoolean(QStringLiteral("AcceptedEULA"))) return true;
    if (agreementFilesFolder.isEmpty()) throw std::runtime_error("the reference folder is not known");
    // Nobody accepts an agreement that is not there to read.
    if (!AgreementOnDisk()) return false;

    // What is shown is what was read here: a file put in its place since the
    // look above is read as safely, or not offered.
    const WholeFile::Contents agreement = ReadDocument(AgreementFile());
    if (!agreement.Read() || agreement.bytes.isEmpty()) return false;

    if (!windows_->AcceptAgreement(QStringLiteral("You must read and accept the End User License Agreement to continue"),
                                   HTMLText(agreement.bytes), agreementFilesFolder))
        return false;

    data.SetValue(QStringLiteral("AcceptedEULA"), QStringLiteral("True"));
    data.WriteAppData();
    return true;
}

void ReferenceHelperClass::ShowEULA()
{
    const WholeFile::Contents agreement = ReadDocument(AgreementFile());
    if (!agreement.Read()) {
        messages_->ShowSheetMessage(
            AppConstants::WithReason(QStringLiteral("The End User License Agreement could not be opened."), agreement.reason));
        return;
    }
    windows_->ShowDocument(HTMLText(agreement.bytes), QStringLiteral("End User License Agreement"), agreementFilesFolder);
}

WholeFile::Contents ReferenceHelperClass::ReadDocument(const QString& path)
{
    return WholeFile::Read(path, LargestDocument);
}

bool ReferenceHelperClass::CopyUserManual(const QString& to, QString* reason) const
{
    const WholeFile::Contents guide = ReadDocument(GetUserManual());
    if (!guide.Read()) {
        if (reason) *reason = guide.reason;
        return false;
    }
    return WholeFile::Write(to, guide.bytes, reason);
}

QString ReferenceHelperClass::GetUserManual() const
{
    if (manualFilesFolder.isEmpty()) return {};
    return QDir(manualFilesFolder).filePath(QStringLiteral("Tavrin User Manual.pdf"));
}

bool ReferenceHelperClass::MoveEULAFile(const QString& file)
{
    // Without a downloaded file the old agreement stays.
    if (agreementFilesFolder.isEmpty() || file.isEmpty() || !QFileInfo(file).isFile()) return false;
    const QString target = QDir(agreementFilesFolder).filePath(QStringLiteral("EULA.html"));
    // The old agreement is only moved aside until the new one is in place,
    // so a failed rename never leaves the user without one.
    const QString aside = target + QStringLiteral(".old");
    if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) AppConstants::DeleteAnything(aside);
    const bool hadOld = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (hadOld && !RenameFile(target, aside)) return false;
    // A rename that fails is a failure: the caller would otherwise record an
    // agreement that is not on disk.
    if (!RenameFile(file, target)) {
        if (hadOld) RenameFile(aside, target);
        return false;
    }
    if (hadOld) AppConstants::DeleteAnything(aside);
    return true;
}

bool ReferenceHelperClass::RenameFile(const QString& from, const QString& to)
{
    return QFile::rename(from, to);
}
