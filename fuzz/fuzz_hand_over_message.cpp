// The message a later start sends to the running window, on any bytes: decoding never crashes
// or grows without bound, a complete message is complete only with its last byte, and what it
// carries is sent again as the same paths.
#include "FuzzInput.h"

#include "app/single_window/HandOverMessage.h"

#include <QByteArray>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray received(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList paths;
    const auto status = HandOverMessage::decode(received, &paths);
    if (status != HandOverMessage::Status::Complete)
        return 0;

    QStringList shorter;
    FUZZ_CHECK(HandOverMessage::decode(received.chopped(1), &shorter) ==
               HandOverMessage::Status::Incomplete);
    QStringList again;
    FUZZ_CHECK(HandOverMessage::decode(HandOverMessage::encode(paths), &again) ==
               HandOverMessage::Status::Complete);
    FUZZ_CHECK(again == paths);
    return 0;
}
