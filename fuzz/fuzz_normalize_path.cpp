// normalizePath on any text: it only ever removes separators, never anything else, and a path
// that starts at the root still starts there with exactly one "/".
#include "FuzzInput.h"

#include "collection/NormalizePath.h"

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = utf8Text(data, size);
    const QString normalized = normalizePath(path);

    FUZZ_CHECK(normalized.size() <= path.size());
    FUZZ_CHECK(QString(normalized).remove(u'/') == QString(path).remove(u'/'));
    FUZZ_CHECK(path.startsWith(u'/') == normalized.startsWith(u'/'));
    FUZZ_CHECK(!normalized.startsWith(QStringLiteral("//")));
    return 0;
}
