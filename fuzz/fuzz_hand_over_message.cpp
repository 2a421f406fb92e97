// What a later start and the running window say to each other, on any bytes: decoding never
// crashes or grows without bound, a complete message is complete only with its last byte, and
// what it carries is sent again as the same paths; the window's answer is one of its two texts
// exactly, or the start of one, or nothing it takes.
#include "FuzzInput.h"

#include "app/single_window/HandOverMessage.h"

#include <QByteArray>

using namespace sundrask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray received(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const auto answer = HandOverMessage::readAnswer(received);
    FUZZ_CHECK((answer == HandOverMessage::AnswerStatus::Ready) ==
               (received == HandOverMessage::Ready));
    FUZZ_CHECK((answer == HandOverMessage::AnswerStatus::Taken) ==
               (received == HandOverMessage::Taken));
    if (answer == HandOverMessage::AnswerStatus::Incomplete)
        FUZZ_CHECK(QByteArray(HandOverMessage::Ready).startsWith(received) ||
                   QByteArray(HandOverMessage::Taken).startsWith(received));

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
