#pragma once

#include <QString>

class AppEnvironment;
class UserMessages;

// Keeps the end-user agreement and the user guide on disk in the version this
// build carries, and asks for acceptance of the agreement. The data folder
// and the application data are read from the environment at each use.
class ReferenceHelperClass {
public:
    ReferenceHelperClass(UserMessages& messages, const AppEnvironment& environment);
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
    // Opens the agreement in a new viewer window, without waiting.
    void ShowEULA();
    QString GetUserManual() const;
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
    const AppEnvironment* environment_;
};
