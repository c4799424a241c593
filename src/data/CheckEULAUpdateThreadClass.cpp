/*
 * Asks the product server for the checksum of the region's current agreement and, when it differs
 * from the stored one, downloads, verifies and installs that agreement. Each stage needs the one
 * before it, and the check ends early when a stage yields nothing to go on. Finished is false
 * during the run and true again at every ordinary return, while an exception that escapes leaves
 * it false.
 */
#include "data/CheckEULAUpdateThreadClass.h"

#include "base/AppConstants.h"
#include "data/ApplicationDataClass.h"
#include "data/PreferenceClass.h"
#include "base/WholeFile.h"
#include "data/HashHelperClass.h"
#include "base/JSONValue.h"
#include "data/NetworkHelperClass.h"
#include "data/ProductServerAnswer.h"
#include "data/ReferenceHelperClass.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

using ProductServerAnswer::MemberText;

void CheckEULAUpdateThreadClass::Event_Run()
{
    // The exchange empties the member before the work starts, so the shared objects are let go
    // when this call ends, even through an exception.
    CheckEULAUpdate(std::exchange(inputs_, {}));
}

void CheckEULAUpdateThreadClass::CheckEULAUpdate(const Inputs& inputs)
{
    Finished = false;
    // Its own hold on everything it uses, should the program end under it.
    const std::shared_ptr<NetworkHelperClass>& network = inputs.Network;
    const std::shared_ptr<ApplicationDataClass>& applicationData = inputs.ApplicationData;
    const std::shared_ptr<PreferenceClass>& preferences = inputs.Preferences;
    const std::shared_ptr<HashHelperClass>& hashHelper = inputs.Hashes;
    const std::shared_ptr<ReferenceHelperClass>& referenceHelper = inputs.References;
    const QString& lineEnd = inputs.LineEnd;
    // The pointers and the name function are used below without further tests, so this check must
    // cover each of them.
    if (!network || !applicationData || !preferences || !hashHelper || !referenceHelper || !inputs.UniqueFilename) {
        Finished = true;
        return;
    }
    NetworkHelperClass& server = *network;
    ApplicationDataClass& data = *applicationData;

    RecordDictionary request = JSONValue::NewObject();
    request.SetValue(QStringLiteral("ProductName"), QStringLiteral("Tavrin"));
    request.SetValue(QStringLiteral("Region"), preferences->GetPrefString(QStringLiteral("Region")));
    const std::optional<RecordDictionary> current =
        server.GetHTTPRequestCommand(QStringLiteral("GetCurrentEULAPayloadChecksum"), request, false);
    if (!current) {
        Finished = true;
        return;
    }
    // Every member is read before anything is decided: one missing stops the check.
    const QString checksum = MemberText(*current, QStringLiteral("Checksum"));
    (void)MemberText(*current, QStringLiteral("Region"));
    const QString agreementID = MemberText(*current, QStringLiteral("EULAID"));
    const QString payloadFormat = MemberText(*current, QStringLiteral("PayloadFormat"));

    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // Stops when the agreement is already the stored one or comes in a format other than "1.0".
    // Letter case is ignored, so "AB" and "ab" are the same checksum.
    if (same(checksum, data.GetAppDataString(QStringLiteral("p5"))) || !same(payloadFormat, QStringLiteral("1.0"))) {
        Finished = true;
        return;
    }

    RecordDictionary fetch = JSONValue::NewObject();
    fetch.SetValue(QStringLiteral("EULAID"), agreementID);
    const std::optional<RecordDictionary> document =
        server.GetHTTPRequestCommand(QStringLiteral("GetCurrentEULAPayloadbyID"), fetch, false);
    if (!document) {
        Finished = true;
        return;
    }
    // The checksum covers the payload as sent, still in base64, so it is compared before the line
    // breaks are removed below.
    const QString payload = MemberText(*document, QStringLiteral("Payload"));
    // Only an agreement that is exactly the one the checksum names is installed.
    if (payload.size() <= 1 || !same(hashHelper->GenerateHash(payload, QString()), checksum)) {
        Finished = true;
        return;
    }

    const QString folder = referenceHelper->agreementFilesFolder;
    if (folder.isEmpty()) {
        // No agreements folder known: nowhere to put it.
        Finished = true;
        return;
    }
    // Declared outside the try so that the handler can delete a partly written file; it is still
    // empty if decoding fails.
    QString file;
    try {
        QByteArray text = payload.toLatin1();
        // Line breaks have to go first, because the strict decoding below rejects characters
        // outside the base64 alphabet.
        text.replace('\r', QByteArray()).replace('\n', QByteArray());
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) throw std::runtime_error("the agreement is not base64");
        file = QDir(folder).filePath(inputs.UniqueFilename());
        QString error;
        if (!WholeFile::Write(file, *decoded + lineEnd.toUtf8(), &error)) throw std::runtime_error(error.toStdString());
    } catch (const std::exception&) {
        if (!file.isEmpty() && QFileInfo::exists(file)) AppConstants::DeleteAnything(file);
        Finished = true;
        return;
    }

    // The checksum is stored only once the file is in place, so after a failed move the next check
    // still sees a difference and tries again. An installed agreement also resets the acceptance
    // given to the earlier one.
    if (referenceHelper->MoveEULAFile(file)) {
        data.SetValue(QStringLiteral("p5"), checksum);
        data.SetValue(QStringLiteral("AcceptedEULA"), QStringLiteral("False"));
        data.WriteAppData();
    } else if (QFileInfo::exists(file)) {
        // Not in force, so not kept either.
        AppConstants::DeleteAnything(file);
    }
    // Also reached after a failed move: it says that the thread is idle, not that an agreement was
    // installed.
    Finished = true;
}
