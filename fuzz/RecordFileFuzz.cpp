// Any bytes as a record file: reading must end in a record, a refusal or a
// RecordFileError, never a crash or another exception; a record read writes back into a file that
// reads again to as many members.
#include "data/ExportEnvelope.h"
#include "base/RecordFileError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString kind = QStringLiteral("Drug");
    try {
        const ExportEnvelope::ReadResult read = ExportEnvelope::FromBytes(bytes, kind);
        if (!read.Passed()) {
            if (!read.status.startsWith(u"Error. File ")) std::abort();
            return 0;
        }
        const QString text = ExportEnvelope::ToString(read.record, kind, QStringLiteral("2024-02-03 09:05:07"));
        const ExportEnvelope::ReadResult again = ExportEnvelope::FromBytes(text.toUtf8(), kind);
        if (!again.Passed() || again.record.Count() != read.record.Count()) std::abort();
    } catch (const RecordFileError&) {
    }
    return 0;
}
