// The remembered values: "Files", "foldersList" and the scrambled sample list under "Snapshot".
// Any stored text, however damaged, must read without a crash, a hang or growth beyond its
// size; and lists written the program's own way must read back as the same lists, as far as
// the format can carry them.
#include "FuzzInput.h"

#include "app/RememberedLists.h"
#include "app/SeparatedList.h"
#include "app/ShiftScramble.h"

using namespace sundrask;

using namespace RememberedLists;

namespace {
constexpr char16_t SampleSeparator = u'|';

// What the restore keeps of a list read back: blank entries are dropped.
QStringList withoutBlanks(const QStringList& entries) {
    QStringList kept;
    for (const QString& entry : entries)
        if (!isBlank(entry))
            kept.append(entry);
    return kept;
}

QStringList withoutEmpty(const QStringList& entries) {
    QStringList kept;
    for (const QString& entry : entries)
        if (!entry.isEmpty())
            kept.append(entry);
    return kept;
}

// The "Files" format has no escape: an entry holding the separator, or ending with a part of it
// that the separator written next completes, splits elsewhere.
bool filesFormatCarries(const QStringList& entries) {
    const QString separator = QLatin1String(FileSeparator);
    for (const QString& entry : entries)
        if ((entry + separator).indexOf(separator) != entry.size())
            return false;
    return true;
}

// A separator inside an entry is written twice, and a run of them reads as the doubled ones
// first, then the separator: right for an entry that ends with the separator, wrong for one
// that begins with it. Entries are absolute paths, which begin with "/".
bool doublingCarries(const QStringList& entries, QChar separator) {
    for (const QString& entry : entries)
        if (entry.startsWith(separator))
            return false;
    return true;
}

void readStored(const QString& stored) {
    FUZZ_CHECK(splitFiles(stored).size() <= stored.size() + 1);
    FUZZ_CHECK(splitFolders(stored).size() <= stored.size() + 1);
    const QString recorded = shiftDecode(stored, QLatin1String(SampleListKey));
    FUZZ_CHECK(splitAtSeparator(recorded, SampleSeparator).size() <= recorded.size() + 1);
}

void writeAndReadBack(const QStringList& entries) {
    if (filesFormatCarries(entries))
        FUZZ_CHECK(withoutBlanks(splitFiles(encodeFiles(entries))) == withoutBlanks(entries));
    if (doublingCarries(entries, FolderSeparator))
        FUZZ_CHECK(withoutBlanks(splitFolders(encodeFolders(entries))) == withoutBlanks(entries));
    if (!doublingCarries(entries, SampleSeparator))
        return;

    const QString key = QLatin1String(SampleListKey);
    const QString snapshot = shiftEncode(joinSeparatedBy(entries, SampleSeparator), key);
    FUZZ_CHECK(splitAtSeparator(shiftDecode(snapshot, key), SampleSeparator) ==
               withoutEmpty(entries));
}
} // namespace

// The input is read twice: whole, as a stored value, and split at NUL bytes into the entries of
// a list the program writes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readStored(utf8Text(data, size));
    readStored(
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    writeAndReadBack(textsSeparatedByNul(data, size));
    return 0;
}
