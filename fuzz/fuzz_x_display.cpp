// An X display name as DISPLAY may hold it, on any text: reading it never crashes; a name read
// as valid has one canonical spelling, and a local one names the sockets of that display.
#include "FuzzInput.h"

#include "app/single_window/DisplayServer.h"

#include <QString>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString display =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const XDisplayAddress address = parseXDisplay(display);
    if (!address.valid) {
        FUZZ_CHECK(address.localSockets.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!address.canonical.isEmpty());
    if (address.canonical.startsWith(QStringLiteral("local:"))) {
        FUZZ_CHECK(address.localSockets.size() == 2);
        FUZZ_CHECK(address.localSockets[0] == '\0' + address.localSockets[1]);
        // Every spelling of one display reads the same.
        FUZZ_CHECK(parseXDisplay(QStringLiteral("unix:") + address.canonical.mid(6)).canonical ==
                   address.canonical);
    }
    return 0;
}
