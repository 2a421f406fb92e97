#include "collection/walk/FolderWalk.h"

#include "base/ErrorLocations.h"
#include "base/ErrorTrap.h"
#include "base/FileTests.h"
#include "base/NativePath.h"
#include "base/StoppableWork.h"
#include "collection/NormalizePath.h"
#include "collection/walk/FileAttributes.h"
#include "collection/walk/FileSystemFailure.h"
#include "collection/walk/FolderSystem.h"
#include "collection/walk/UnsafeName.h"

#include <QFile>
#include <QHash>

#include <climits>

namespace sundrask {

namespace {
constexpr int HiddenSystemFolder =
    FileAttribute::Directory | FileAttribute::Hidden | FileAttribute::System;
constexpr int HiddenSystemFolderLink = HiddenSystemFolder | FileAttribute::ReparsePoint;

bool isRootFolder(const QString& path) {
    return !path.isEmpty() && path.count(u'/') == path.size();
}

// The system's own hidden folders are not entered, except a root, which is always walked.
bool isWalkable(const QString& folder, int attributes) {
    return isRootFolder(folder) ||
           (attributes != HiddenSystemFolder && attributes != HiddenSystemFolderLink);
}

bool pathWithinLimit(const QString& path) {
    return fitsPathLimit(QFile::encodeName(path).size());
}
bool nameWithinLimit(const QString& name) {
    return QFile::encodeName(name).size() <= NAME_MAX;
}

QString subFolderEntry(const QString& folder, const QString& name) {
    return (folder.endsWith(u'/') ? folder + name : folder + u'/' + name) + u'/';
}

void letPendingEventsRun() {
    letEventsRun();
}

// Removes entries of a list that failed, each time the first entry still present that equals
// the failed text, as a search from the front finds it; the list is rebuilt once at the end so
// many failures cost no more than one.
class FirstEqualRemoval {
public:
    explicit FirstEqualRemoval(const QStringList& entries) : m_entries(entries) {}

    void removeFirstEqual(const QString& text) {
        if (m_removed.isEmpty()) {
            m_removed.fill(false, m_entries.size());
            for (qsizetype i = 0; i < m_entries.size(); ++i)
                m_positions[m_entries.at(i)].append(i);
        }
        auto positions = m_positions.find(text);
        if (positions == m_positions.end() || positions->isEmpty())
            return;
        m_removed[positions->takeFirst()] = true;
    }

    void applyTo(QStringList& entries) const {
        if (m_removed.isEmpty())
            return;
        QStringList kept;
        kept.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!m_removed.at(i))
                kept.append(entries.at(i));
        }
        entries = kept;
    }

private:
    const QStringList& m_entries;
    QHash<QString, QList<qsizetype>> m_positions;
    QList<bool> m_removed;
};

// One level of the walk: lists the sub-folders of each entry, removes the
// entries that fail with "permission denied" or "path not found", returns the folders found.
class LevelListing {
public:
    LevelListing(ErrorTrap& trap, FolderSystem& folderSystem, QList<UnusablePath>* leftOut)
        : m_trap(trap), m_folderSystem(folderSystem), m_leftOut(leftOut) {}

    QStringList list(QStringList& entries) {
        const QStringList snapshot = entries; // the entries as they stood when listing began
        FirstEqualRemoval removal(snapshot);
        QStringList found;
        for (const QString& entry : snapshot) {
            try {
                listOne(entry, found);
            } catch (const AbandonEntry& abandoned) {
                if (abandoned.remove)
                    removal.removeFirstEqual(entry);
            }
        }
        removal.applyTo(entries);
        return found;
    }

private:
    struct AbandonEntry {
        bool remove = false;
    };

    // Until the first folder is let through, a failing step shows the error box (and the
    // entry, which has nothing more to give, is left as it is). From then on failures are
    // silent: "permission denied" and "path not found" remove the entry, others keep it.
    template <class Body> void run(int step, Body&& body) {
        if (!m_silent) {
            if (!m_trap.step(step, std::forward<Body>(body)))
                throw AbandonEntry{};
            return;
        }
        try {
            std::forward<Body>(body)();
        } catch (const FileSystemFailure& failure) {
            throw AbandonEntry{failure.isPermissionDenied() || failure.isPathNotFound()};
        } catch (const std::exception&) {
            throw AbandonEntry{};
        }
    }

    void listOne(const QString& entry, QStringList& found) {
        bool usable = false;
        run(108, [&] { usable = m_folderSystem.isFolder(entry); });
        if (!usable)
            return;
        run(110, [&] { usable = pathWithinLimit(entry); });
        if (!usable)
            return;
        int attributes = 0;
        run(112, [&] { attributes = m_folderSystem.attributes(entry); });
        run(114, letPendingEventsRun);
        run(116, [&] { usable = isWalkable(entry, attributes); });
        if (!usable)
            return;
        m_silent = true;

        QStringList names;
        QList<QByteArray> undecodable;
        run(118, [&] {
            names = m_folderSystem.subFolderNames(entry, m_leftOut ? &undecodable : nullptr);
        });
        if (!undecodable.isEmpty()) {
            // As the songs' paths are kept: one "/" between the folders.
            const QByteArray entryPath =
                QFile::encodeName(normalizePath(entry.endsWith(u'/') ? entry : entry + u'/'));
            for (const QByteArray& name : std::as_const(undecodable))
                m_leftOut->append({entryPath + name, UnusablePath::Reason::NameNotUtf8});
        }
        for (const QString& name : std::as_const(names)) {
            run(120, letPendingEventsRun);
            if (!nameWithinLimit(name))
                continue;
            if (hasUnsafeChars(name))
                continue;
            if (name.contains(u'?'))
                continue;
            if (name == u"." || name == u"..")
                continue;
            run(134, [&] { found.append(subFolderEntry(entry, name)); });
        }
    }

    ErrorTrap& m_trap;
    FolderSystem& m_folderSystem;
    QList<UnusablePath>* m_leftOut;
    bool m_silent = false;
};
} // namespace

void walkSubFolders(QStringList& workList, bool recurse, Platform& platform) {
    walkSubFolders(workList, recurse, platform, realFolderSystem());
}

void walkSubFolders(QStringList& workList, bool recurse, Platform& platform,
                    FolderSystem& folderSystem, QList<UnusablePath>* leftOut) {
    ErrorTrap trap(platform, ErrorLocation::FolderWalk);

    // Level by level: each level's own listing may remove its unreadable folders
    // before the level below is listed. Walking levels in a loop rather than by recursion
    // keeps deep trees off the stack and checks each found folder once, not once per level
    // above it.
    QList<QStringList> levels;
    levels.append(LevelListing(trap, folderSystem, leftOut).list(workList));
    while (recurse && !levels.last().isEmpty()) {
        QStringList below = LevelListing(trap, folderSystem, leftOut).list(levels.last());
        levels.append(std::move(below));
    }

    QStringList usable;
    for (const QStringList& level : std::as_const(levels)) {
        for (const QString& entry : level) {
            bool present = false;
            trap.step(154, [&] { present = folderSystem.isFolder(entry); });
            if (!present)
                continue;
            trap.step(156, letPendingEventsRun);
            int attributes = 0;
            // An unreadable attribute value is reported and the folder kept: the append is the
            // step after the failing one.
            trap.step(158, [&] { attributes = folderSystem.attributes(entry); });
            if (!isWalkable(entry, attributes))
                continue;
            trap.step(160, [&] { usable.append(entry); });
        }
    }
    workList.append(usable);
}

} // namespace sundrask
