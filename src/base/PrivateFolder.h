#pragma once

#include <QString>

namespace sundrask {

// A folder only the user can enter: the program's working files, the single window's socket and
// the duration cache each live in one, so no other user can read, replace or plant anything
// there.
struct PrivateFolder {
    enum class Verdict {
        Private,      // a folder owned by the user that nobody else may enter, read or write
        NotAbsolute,  // the path is relative, or holds a NUL character no file system takes
        NotMade,      // it was missing and could not be made (`error`)
        Unreadable,   // its status cannot be read (`error`)
        NotFolder,    // something else is in its place (a link, unless links are followed)
        OtherOwner,   // it belongs to another user
        OpenToOthers, // others may use it, and that was not taken away
    };
    Verdict verdict = Verdict::NotAbsolute;
    int error = 0; // the system's error number, for NotMade and Unreadable

    bool isPrivate() const { return verdict == Verdict::Private; }
    // Why `folder` must not be used, e.g. "/run/user/1000 belongs to another user"; empty when
    // it is private.
    QString problem(const QString& folder) const;
};

enum class FolderLink {
    Refused,  // a link in the folder's place could point anywhere: refused, not followed
    Followed, // the folder may be reached through a link (a cache folder the user moved)
};
enum class OthersAccess {
    Refused,   // a folder open to others is not used
    TakenAway, // group and other permissions found on it are removed; none is ever added
};

// Tells whether `folder` is private, without changing it.
PrivateFolder checkPrivateFolder(const QString& folder, FolderLink link = FolderLink::Refused);

// Why `folder` is not private (a link in its place refused), or empty when it is.
QString privateFolderProblem(const QString& folder);

// Makes `folder` with mode 0700 when it is missing (its parent must exist), then checks it as
// checkPrivateFolder does, taking away others' access when asked to.
PrivateFolder makePrivateFolder(const QString& folder, FolderLink link = FolderLink::Refused,
                                OthersAccess others = OthersAccess::Refused);

} // namespace sundrask
