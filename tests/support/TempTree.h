#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace sundrask {

// A folder tree made for one test in a fresh temporary folder. Paths are given relative to its
// root, with "/" between names; names may hold any bytes but "/" and NUL.
class TempTree {
public:
    TempTree();
    // Removes the tree whatever its names and permissions.
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // The root, without a trailing "/".
    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return root() + u'/' + relative; }
    QStringList paths(const QStringList& relative) const {
        QStringList full;
        for (const QString& each : relative)
            full.append(path(each));
        return full;
    }
    QByteArray rawPath(const QByteArray& relative) const;

    // Each creates what is missing of the path's folders first; false on failure.
    bool folder(const QString& relative);
    bool file(const QString& relative, const QByteArray& content = {});
    bool link(const QString& relative, const QString& target);
    bool hardLink(const QString& relative, const QString& existingRelative);
    bool folderRaw(const QByteArray& relative); // a name that need not be valid UTF-8
    bool fileRaw(const QByteArray& relative);
    bool pipe(const QString& relative);
    bool socket(const QString& relative);
    bool chmod(const QString& relative, unsigned mode);

private:
    QTemporaryDir m_dir;
};

} // namespace sundrask
