// Any bytes into the JSON reader: it must never crash, and whatever it reads
// the writer must write as text that reads again and writes the same.
#include "base/JSONHelperClass.h"
#include "base/UnsupportedFormatException.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    JSONHelperClass json;
    const auto object = json.parse(bytes);
    // The text entry reads valid UTF-8 alike and anything else without harm.
    const auto fromText = json.parse(QString::fromUtf8(bytes));
    if (object.has_value() != fromText.has_value() && QString::fromUtf8(bytes).toUtf8() == bytes) std::abort();
    if (!object) return 0;

    for (bool compact : {true, false}) {
        json.compact = compact;
        QString first;
        try {
            first = json.serialize(*object);
        } catch (const UnsupportedFormatException&) {
            return 0;  // a number beyond the double range has no JSON form
        }
        const auto again = json.parse(first);
        if (!again) std::abort();
        if (json.serialize(*again) != first) std::abort();
    }
    return 0;
}
