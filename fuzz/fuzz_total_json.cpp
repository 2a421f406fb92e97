// The paths "sundrask --total" writes, from any bytes a file name may hold: the JSON form parses
// back to exactly those bytes (a string, or {"base64": ...} when they are not valid UTF-8), the
// JSON string of any text parses back to that text, and the form a terminal report shows is
// one line that is the path itself or its $'...' quoting.
#include "FuzzInput.h"

#include "export/JsonText.h"
#include "export/TerminalPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray path(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = utf8Text(data, size);
    QByteArray json = "[";
    appendJsonPath(json, path);
    json += ',';
    appendJsonString(json, text);
    json += ']';

    QJsonParseError error{};
    const QJsonArray parsed = QJsonDocument::fromJson(json, &error).array();
    FUZZ_CHECK(error.error == QJsonParseError::NoError && parsed.size() == 2);
    const QJsonValue pathValue = parsed.at(0);
    if (isValidUtf8(path)) {
        FUZZ_CHECK(pathValue.isString() && pathValue.toString().toUtf8() == path);
    } else {
        const QString base64 = pathValue.toObject().value(QStringLiteral("base64")).toString();
        FUZZ_CHECK(QByteArray::fromBase64(base64.toLatin1()) == path);
    }
    FUZZ_CHECK(parsed.at(1).toString() == text);

    const QByteArray shown = terminalPath(path);
    FUZZ_CHECK(!shown.contains('\n') && !shown.contains('\r'));
    FUZZ_CHECK(shown == path || (shown.startsWith("$'") && shown.endsWith('\'')));
    return 0;
}
