#pragma once

#include "base/WholeFile.h"

#include <QString>

class DataLocations;
class HeldSettings;
class ReferenceWindows;
class UserMessages;

// Keeps the end-user agreement and the user guide on disk in the version this
// build carries, and asks for acceptance of the agreement. The data folder
// and the application data are read from the locations and the held settings
// at each use; the documents are shown in the windows it is handed.
class ReferenceHelperClass {
public:
    ReferenceHelperClass(UserMessages& messages, const DataLocations& places, const HeldSettings& settings,
                         ReferenceWindows& windows);
    virtual ~ReferenceHelperClass() = default;

    // Folders; empty until GetAllReferenceFolders has run.
    QString agreementFilesFolder;
    QString manualFilesFolder;
    QString referenceFilesFolder;

    // Writes the reference folder when it is missing, holds another version,
    // or lacks a document or holds an empty one.
    void CheckReferenceFiles();
    void GetAllReferenceFolders();
    // Rewrites the reference folder. A write that fails is reported, naming
    // the operation, and leaves the stored version alone so the next start
    // tries again.
    void CopyReferenceFiles();
    // True when the agreement is (now) accepted; false, without asking, when
    // it is not accepted and not on disk (AgreementOnDisk).
    bool ShowEULAForAcceptance();
    // "EULA.html" in the agreements folder; empty until the folders are known.
    QString AgreementFile() const;
    // The agreement is there and not empty.
    bool AgreementOnDisk() const;
    // Opens the agreement in a new viewer window, without waiting; one that
    // cannot be read is told in a message with the reason.
    void ShowEULA();
    QString GetUserManual() const;
    // Copies the user guide to the path, whole or not at all; false, with
    // the reason when one is asked for, when it cannot be read or written.
    bool CopyUserManual(const QString& to, QString* reason = nullptr) const;

    // The largest reference document read: the carried ones are a fraction
    // of it.
    static constexpr qint64 LargestDocument = qint64(64) << 20;
    // The document's bytes, read as every file a user can replace is (an
    // ordinary file, opened so that it cannot block, refused by its size).
    static WholeFile::Contents ReadDocument(const QString& path);
    // Puts a downloaded agreement in place of "EULA.html". The old one is
    // moved aside first and comes back when the new one cannot be put in
    // place; it is deleted only once the new one is there.
    bool MoveEULAFile(const QString& file);

    // Where the carried documents come from.
    static QString CarriedAgreementResource() { return QStringLiteral(":/reference/EULA.html"); }
    static QString CarriedManualResource() { return QStringLiteral(":/reference/TavrinUserManual.pdf"); }
    static QString CarriedAgreementChecksum();

protected:
    static bool WholeFileAt(const QString& path);
    // Every rename of an agreement file goes through here.
    virtual bool RenameFile(const QString& from, const QString& to);

private:
    UserMessages* messages_;
    const DataLocations* places_;
    const HeldSettings* settings_;
    ReferenceWindows* windows_;
};
