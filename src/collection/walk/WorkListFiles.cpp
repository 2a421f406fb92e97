#include "collection/walk/WorkListFiles.h"

#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/PeriodicYield.h"
#include "collection/NormalizePath.h"
#include "collection/walk/FileAttributes.h"
#include "collection/walk/FileSystemFailure.h"
#include "collection/walk/FolderSystem.h"

namespace sundrask {

namespace {
// A hidden regular file that is neither read-only nor a link: the attribute value the walk leaves
// out.
constexpr int HiddenPlainFile = FileAttribute::Hidden | FileAttribute::Archive;

// Whether a file the listing could not take would have been found, by the rules the found files
// follow. Its path is no text the folder system can be asked about, so the look is at the file
// itself; one that cannot be looked at (a path too long) is taken, as a found file is.
bool wouldBeFound(const UnusablePath& leftOut) {
    const QByteArray name = leftOut.path.mid(leftOut.path.lastIndexOf('/') + 1);
    if (name.startsWith('~'))
        return false;
    if (!name.startsWith('.'))
        return true;
    try {
        return nativeFileAttributes(leftOut.path) != HiddenPlainFile;
    } catch (const FileSystemFailure&) {
        return true;
    }
}

// Collects found files and hands them on in batches; every few milliseconds it hands on what it
// has and lets pending window events run. A batch is handed on as soon as it is large, too, so
// that what the receiver does with it counts toward the time between two yields rather than
// coming on top of it.
class BatchingYield {
public:
    explicit BatchingYield(const FoundFilesSink& deliver) : m_deliver(deliver) {}

    void add(const QString& path, const std::optional<FileOnDisk>& file, bool withFile) {
        m_batch.paths.append(path);
        if (withFile)
            m_batch.files.append(file);
    }

    void leaveOut(const UnusablePath& path) { m_batch.leftOut.append(path); }

    void yieldWhenDue() {
        if (m_batch.paths.size() >= LargestBatch || m_yield.isDue())
            flush();
        m_yield.yieldWhenDue();
    }

    void flush() {
        if (m_batch.paths.isEmpty() && m_batch.leftOut.isEmpty())
            return;
        const FoundFiles batch = std::exchange(m_batch, {});
        m_deliver(batch);
    }

private:
    static constexpr qsizetype LargestBatch = 2048;
    const FoundFilesSink& m_deliver;
    FoundFiles m_batch;
    PeriodicYield m_yield;
};
} // namespace

void collectWorkListFiles(const QStringList& workList, const WorkListFileScan& scan,
                          ErrorTrap& trap, FolderSystem& folderSystem,
                          const FoundFilesSink& deliver) {
    BatchingYield found(deliver);
    for (const QString& entry : workList) {
        const QString folder = entry.chopped(entry.isEmpty() ? 0 : 1); // without its "/"
        // A name holds no "/", so normalising the folder part once normalises every path.
        const QString pathBeforeName = normalizePath(folder + u'/');
        for (const QString& pattern : scan.patterns) {
            ListedFiles listed;
            if (!trap.step(scan.listStep, [&] {
                    listed = folderSystem.filesInFolder(folder, pattern, scan.withFiles);
                }))
                continue;
            for (const UnusablePath& leftOut : std::as_const(listed.leftOut)) {
                if (wouldBeFound(leftOut))
                    found.leaveOut(leftOut);
            }
            for (qsizetype i = 0; i < listed.names.size(); ++i) {
                const QString& name = listed.names.at(i);
                found.yieldWhenDue();
                if (name.startsWith(u'~'))
                    continue;
                // The path as it is kept is the one tested: a doubled "/" left by a folders
                // entry's own trailing "/" must not make it look longer than it is.
                const QString path = pathBeforeName + name;
                if (scan.requireCanOpenFile && !folderSystem.canOpenFile(path))
                    continue;
                bool hiddenPlainFile = false;
                trap.step(scan.attributeStep, [&] {
                    hiddenPlainFile = folderSystem.listedFileHasAttributes(path, HiddenPlainFile);
                });
                // A file whose attributes cannot be read is taken all the same.
                if (!hiddenPlainFile)
                    found.add(path, listed.files.value(i), scan.withFiles);
            }
            found.yieldWhenDue();
        }
    }
    found.flush();
}

} // namespace sundrask
