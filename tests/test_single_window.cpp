// One window per session: the hand-over message, where the channel may live, the lock, and
// later starts meeting the running window's server through real sockets.
#include "app/single_window/DisplayServer.h"
#include "app/single_window/HandOverClient.h"
#include "app/single_window/HandOverMessage.h"
#include "app/single_window/LocalSocket.h"
#include "app/single_window/SessionChannel.h"
#include "app/single_window/SessionLock.h"
#include "app/single_window/SingleWindowStart.h"
#include "app/single_window/WindowServer.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/PrivateFolder.h"
#include "base/UserPrivateFolder.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "ui/SingleWindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace sundrask;

namespace {

using namespace std::chrono_literals;

// A later start, run on a thread of its own while the test's event loop serves the window.
std::future<SingleWindowStart> startLater(const SessionChannelPlace& place,
                                          const QStringList& paths,
                                          std::chrono::milliseconds patience = 5s) {
    // std::launch::async gives the start a thread of its own. It needs one because
    // claimSingleWindow waits for answers that come only while the test's thread runs the window
    // server's event loop. The [=] capture copies place and paths into that thread.
    return std::async(std::launch::async,
                      [=] { return claimSingleWindow(place, paths, QDeadlineTimer(patience)); });
}

// Runs the event loop until the later start has ended; its result.
SingleWindowStart finish(std::future<SingleWindowStart>& later) {
    // Polls every 10 ms through QTest::qWait, which processes events, so the window's server can
    // answer meanwhile. After ten seconds the polling stops.
    QDeadlineTimer patience(10s);
    while (later.wait_for(0ms) != std::future_status::ready && !patience.hasExpired())
        QTest::qWait(10);
    // If the ten seconds ran out, get still blocks here until the start's own deadline ends it.
    return later.get();
}

// Display servers as the identity names them; the name of their channel.
const QString Display = QStringLiteral("x11 local:7\n");
// Every channel name in this file derives from this one fixed identity, so expected socket and
// lock paths are built as <folder>/<Channel>.socket and .lock.
const QString Channel = sessionChannelName(Display);

SessionChannelPlace placeIn(TempTree& tree) {
    // Only tmp is made here. Each test creates runtime itself with the mode it needs, or leaves it
    // out.
    tree.folder("tmp");
    return {tree.path("runtime"), tree.path("tmp"), Display};
}

QString temporaryChannelFolder(const TempTree& tree, const QString& suffix = {}) {
    // The per-user folder a channel uses inside the temporary folder: sundrask-<effective uid>
    // plus an optional suffix. For uid 1000 and suffix -1 this gives tmp/sundrask-1000-1.
    return tree.path(QStringLiteral("tmp/sundrask-%1").arg(::geteuid()) + suffix);
}

// A process listening on a local socket, as a display server does: `address` is a file path,
// or an abstract name when it begins with a NUL.
LocalSocket::Descriptor listenAt(const QByteArray& address) {
    LocalSocket::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // Copied without a terminator, because sun_path starts zeroed and the length computed below
    // decides how many bytes count.
    std::memcpy(where.sun_path, address.constData(), size_t(address.size()));
    // A path address counts its terminating NUL, while an abstract one (leading NUL) counts only
    // its own bytes, since any extra byte would become part of the name. For "/tmp/a" this is
    // offsetof(sun_path) + 6 + 1.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(address.size()) +
                                       (address.startsWith('\0') ? 0 : 1));
    // If bind or listen fails, the descriptor is reset, so the caller sees an invalid one.
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&where), length) != 0 ||
        ::listen(fd.get(), 8) != 0)
        fd.reset();
    return fd;
}

// A raw sender in the test's own thread, for the steps a later start takes one by one.
LocalSocket::Descriptor connectTo(const QString& socketPath) {
    // Opened non-blocking, so no call on it can hold up the thread that also runs the window's
    // event loop. A failed connect gives an invalid descriptor.
    LocalSocket::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (LocalSocket::connectTo(fd.get(), socketPath) != 0)
        fd.reset();
    return fd;
}

bool sendAll(int fd, const QByteArray& bytes) {
    // True only when the whole buffer went out in one send. MSG_NOSIGNAL makes a closed peer an
    // error return instead of SIGPIPE.
    return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

// What the window has answered so far, letting its event loop run until `expected` came.
QByteArray answerOf(int fd, const QByteArray& expected) {
    // Collects at most 16 bytes per read and stops once as many bytes as `expected` holds have
    // come, or after five seconds. The caller compares the content.
    QByteArray answer;
    QDeadlineTimer patience(5s);
    while (answer.size() < expected.size() && !patience.hasExpired()) {
        // qWait comes first, so the window's server, which lives in this same thread, gets a
        // chance to answer before each read.
        QTest::qWait(10);
        char buffer[16];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got > 0)
            answer.append(buffer, got);
    }
    return answer;
}

void serve(WindowServer& server, SingleWindowStart& start) {
    // The start's lock and socket move into the server. Fields such as socketPath stay readable
    // afterwards, as later tests rely on.
    server.serve(std::move(start.lock), std::move(start.socket));
}

// One sender that makes exactly one attempt, as a thread of its own: it connects, sends the
// message, tells `sent` and then waits for the window's answer, which it confirms. "answered"
// when the window answered, "hung up" when it closed the connection without, "no answer" when
// nothing came in time. Unlike a later start it never tries again, so a message the window
// dropped shows.
std::future<QByteArray> sendOnce(const QString& socketPath, const QStringList& paths,
                                 std::promise<void>& sent) {
    // The promise is captured by reference, so the caller must keep it alive. It is set on both
    // paths, including a failed connect, so the caller's wait on it always ends.
    return std::async(std::launch::async, [=, &sent]() -> QByteArray {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is filled without a terminator and connect is given the full structure size;
        // the zeroed rest of sun_path ends the path.
        const QByteArray where = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, where.constData(), size_t(where.size()));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            sent.set_value();
            ::close(fd);
            return "not reached";
        }
        const QByteArray message = HandOverMessage::encode(paths);
        const bool whole = ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) ==
                           ssize_t(message.size());
        sent.set_value();
        // Outcomes: a partial send gives "not sent", and nothing readable within 30 s gives "no
        // answer". Reading exactly Ready and then sending the one-byte Confirm gives "answered".
        // Any other read, including 0 bytes when the window closes the connection, gives "hung
        // up".
        QByteArray outcome = whole ? "no answer" : "not sent";
        pollfd entry{fd, POLLIN, 0};
        if (whole && ::poll(&entry, 1, 30000) == 1) {
            char answer[16];
            const ssize_t got = ::recv(fd, answer, sizeof(answer), 0);
            outcome = got > 0 && QByteArray(answer, got) == HandOverMessage::Ready &&
                              ::send(fd, HandOverMessage::Confirm, 1, MSG_NOSIGNAL) == 1
                          ? "answered"
                          : "hung up";
        }
        ::close(fd);
        return outcome;
    });
}

// Tests that hand files or sockets to uid 65534, or connect as that user, need root; the others
// skip those steps or add checks by this.
bool isRoot() {
    return ::geteuid() == 0;
}

} // namespace

class SingleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void messagesCarryEveryPathWhole_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addRow("none") << QStringList{};
        QTest::addRow("one") << QStringList{"/music/a.mp3"};
        // A newline, a semicolon, an empty path, non-Latin text and a NUL inside must each come
        // back as one path. fromUtf8 with length 11 keeps the NUL and the text after it.
        QTest::addRow("odd names") << QStringList{"/a\nb.mp3", "/semi;colon/", "", "/ü ñ 曲.mp3",
                                                  QString::fromUtf8("/nul\0inside", 11)};
        // 500 paths of 900 characters each ("/x/" three characters, repeated 300 times), 450,000
        // characters in all.
        QTest::addRow("many") << QStringList(500, QStringLiteral("/x/").repeated(300));
    }
    void messagesCarryEveryPathWhole() {
        QFETCH(QStringList, paths);
        const QByteArray message = HandOverMessage::encode(paths);
        QStringList decoded;
        QCOMPARE(HandOverMessage::decode(message, &decoded), HandOverMessage::Status::Complete);
        // The prefix sizes step by 1 + size/7: 0 through 7, then 9, 11, 13, 15, 18 and so on. The
        // stride grows, so even the largest row is sampled instead of checked at every length.
        QCOMPARE(decoded, paths);
        // Every shorter piece is only the start of a message, never a message of its own.
        for (qsizetype size = 0; size < message.size(); size += 1 + size / 7)
            QCOMPARE(HandOverMessage::decode(message.left(size), &decoded),
                     HandOverMessage::Status::Incomplete);
    }

    void brokenMessagesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The rows below follow this header with four bytes labelled a count, or a count of one
        // and then four bytes labelled a length. Both must be refused as Invalid rather than left
        // Incomplete, though no path bytes follow.
        const QByteArray header("SUNDRASK-OPEN 1\n");
        QTest::addRow("other header") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        // The explicit length of 20 keeps the four NUL bytes after the 16-character header.
        QTest::addRow("other version") << QByteArray("SUNDRASK-OPEN 2\n\0\0\0\0", 20);
        QTest::addRow("bytes after the end") << HandOverMessage::encode({"/a"}) + "x";
        QTest::addRow("count beyond the bound") << header + QByteArray("\xff\xff\xff\xff", 4);
        QTest::addRow("length beyond the bound")
            << header + QByteArray("\0\0\0\1\x7f\xff\xff\xff", 8);
    }
    void brokenMessagesAreRefused() {
        QFETCH(QByteArray, bytes);
        // decoded starts non-empty, so the test also shows that a refused message leaves the
        // output list untouched.
        QStringList decoded{"untouched"};
        QCOMPARE(HandOverMessage::decode(bytes, &decoded), HandOverMessage::Status::Invalid);
        QCOMPARE(decoded, QStringList{"untouched"});
    }

    void answersAreReadWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<HandOverMessage::AnswerStatus>("status");
        using Status = HandOverMessage::AnswerStatus;
        QTest::addRow("nothing yet") << QByteArray() << Status::Incomplete;
        // A prefix of READY\n such as REA is still Incomplete, because the rest may come in a
        // later read.
        QTest::addRow("part of ready") << QByteArray("REA") << Status::Incomplete;
        QTest::addRow("ready") << QByteArray("READY\n") << Status::Ready;
        // OK\n, the answer the row attributes to an earlier version, reads as Taken rather than
        // Invalid.
        QTest::addRow("taken by an earlier version") << QByteArray("OK\n") << Status::Taken;
        QTest::addRow("more than ready") << QByteArray("READY\nX") << Status::Invalid;
        QTest::addRow("something else") << QByteArray("NO\n") << Status::Invalid;
    }
    void answersAreReadWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(HandOverMessage::AnswerStatus, status);
        QCOMPARE(HandOverMessage::readAnswer(bytes), status);
    }

    void displayNamesAreReadAsTheClientLibraryReadsThem_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("canonical"); // empty: not a display name
        QTest::addColumn<bool>("local");
        // Each row gives the display text, the canonical name it must yield and whether local
        // sockets are tried.
        QTest::addRow(":0") << ":0"
                            << "local:0" << true;
        QTest::addRow("unix:0") << "unix:0"
                                << "local:0" << true;
        QTest::addRow("screen") << ":0.1"
                                << "local:0" << true;
        QTest::addRow("unix protocol") << "unix/:12.0"
                                       << "local:12" << true;
        // Leading zeros are dropped, so :007 becomes local:7.
        QTest::addRow("leading zero") << ":007"
                                      << "local:7" << true;
        // The host name is lowercased in the canonical form. As a TCP display it gets no local
        // sockets.
        QTest::addRow("host") << "Studio:3.0"
                              << "tcp:studio:3" << false;
        QTest::addRow("tcp protocol") << "tcp/studio:3"
                                      << "tcp:studio:3" << false;
        QTest::addRow("socket path") << "/nonexistent/x0"
                                     << "path:/nonexistent/x0" << true;
        // A socket-path display loses a trailing .screen just as :0.1 does, so the canonical name
        // stays path:/nonexistent/x0.
        QTest::addRow("socket path and screen") << "/nonexistent/x0.1"
                                                << "path:/nonexistent/x0" << true;
        // Refused inputs: empty text, no colon, no number, a dot followed by nothing or a
        // non-digit, a negative number, and unix: without a number.
        for (const char* broken : {"", "0", ":", ":x", ":0.", ":0.x", ":-1", "unix:"})
            QTest::addRow("broken %s", broken) << broken << "" << false;
    }
    void displayNamesAreReadAsTheClientLibraryReadsThem() {
        QFETCH(QString, display);
        QFETCH(QString, canonical);
        QFETCH(bool, local);
        const XDisplayAddress address = parseXDisplay(display);
        QCOMPARE(address.valid, !canonical.isEmpty());
        // The remaining checks apply only to names that parse.
        if (!address.valid)
            return;
        QCOMPARE(address.canonical, canonical);
        QCOMPARE(!address.localSockets.isEmpty(), local);
        if (canonical.startsWith("local:")) {
            const QByteArray file = "/tmp/.X11-unix/X" + canonical.mid(6).toLatin1();
            // A local display gets two sockets in this order: the abstract name, which is the file
            // path behind a leading NUL, and then the file itself. For local:12 these are
            // "\0/tmp/.X11-unix/X12" and "/tmp/.X11-unix/X12".
            QCOMPARE(address.localSockets, (QList<QByteArray>{'\0' + file, file}));
        }
    }

    void aDisplayServerHasOneNameHoweverItIsSpelled() {
        // A display number nobody else uses, served by this process: its name is this process.
        const int number = 20000 + int(::getpid() % 20000);
        const QString display = QString::number(number);
        // Listens on the abstract socket of a local X server with that number, so the identity
        // must name this process.
        const LocalSocket::Descriptor server =
            listenAt('\0' + QByteArray("/tmp/.X11-unix/X") + display.toLatin1());
        QVERIFY(server.isValid());
        const QString identity = displayServerIdentity({}, ':' + display, {});
        QVERIFY2(identity.startsWith(QStringLiteral("x11 process %1 started at ").arg(::getpid())),
                 qPrintable(identity));
        // Each spelling of the same number (unix:, a screen suffix, the unix/ protocol, a leading
        // zero) must give exactly the same identity string.
        for (const QString& spelling :
             {"unix:" + display, ':' + display + ".0", "unix/:" + display + ".1", ":0" + display})
            QCOMPARE(displayServerIdentity({}, spelling, {}), identity);
        // Nobody answers on the next number: named by the address, which differs.
        QCOMPARE(displayServerIdentity({}, ':' + QString::number(number + 1), {}),
                 QStringLiteral("x11 local:%1\n").arg(number + 1));

        // A Wayland socket, named relative to the runtime folder or by its full path.
        TempTree tree;
        // A Wayland socket is a file path, here wayland-7 in the tree, which the next call passes
        // as the runtime folder.
        const LocalSocket::Descriptor compositor =
            listenAt(QFile::encodeName(tree.path("wayland-7")));
        QVERIFY(compositor.isValid());
        const QString wayland = displayServerIdentity("wayland-7", {}, tree.root());
        QVERIFY2(wayland.startsWith(QStringLiteral("wayland process %1 ").arg(::getpid())),
                 qPrintable(wayland));
        // The same socket named by its full path, with no runtime folder, must give the identical
        // identity.
        QCOMPARE(displayServerIdentity(tree.path("wayland-7"), {}, QString()), wayland);

        // One channel per set of servers, its name of one length.
        QCOMPARE(sessionChannelName(displayServerIdentity({}, "unix:" + display, {})),
                 sessionChannelName(identity));
        // Two servers' identities together must give a channel distinct from either one alone.
        QVERIFY(sessionChannelName(identity) != sessionChannelName(wayland + identity));
        // The name is "sundrask-" (9 characters) plus 16 more, 25 in all, for any identity. A
        // 5000-character identity gives a name as long as an empty one.
        QCOMPARE(sessionChannelName(identity).size(), QStringLiteral("sundrask-").size() + 16);
        QCOMPARE(sessionChannelName(QString(5000, u'w')).size(), sessionChannelName({}).size());
    }

    void onlyAPrivateFolderOfTheUserIsUsed() {
        TempTree tree;
        // Only a real folder of this user with mode 0700 passes. Mode 0755 or 0710, a symbolic
        // link to the good folder, a file and a missing path each get a problem text.
        QVERIFY(tree.folder("private") && tree.chmod("private", 0700));
        QVERIFY(tree.folder("shared") && tree.chmod("shared", 0755));
        QVERIFY(tree.folder("group") && tree.chmod("group", 0710));
        QVERIFY(tree.link("link", tree.path("private")));
        QVERIFY(tree.file("file") && tree.chmod("file", 0700));
        QCOMPARE(privateFolderProblem(tree.path("private")), QString());
        const QStringList unsafe{"shared", "group", "link", "file", "missing"};
        for (const QString& name : unsafe)
            QVERIFY2(!privateFolderProblem(tree.path(name)).isEmpty(), qPrintable(name));
        // A relative path is rejected too.
        QVERIFY(!privateFolderProblem(QStringLiteral("relative")).isEmpty());
        if (isRoot()) {
            QVERIFY(tree.folder("foreign") && tree.chmod("foreign", 0700));
            // As root the folder is given to uid and gid 65534, and the problem text then says it
            // belongs to another user.
            QCOMPARE(::chown(QFile::encodeName(tree.path("foreign")).constData(), 65534, 65534), 0);
            QCOMPARE(privateFolderProblem(tree.path("foreign")),
                     tree.path("foreign") + " belongs to another user");
        }
    }

    void theRuntimeFolderIsUsedOnlyWhenItCanHoldTheLock() {
        TempTree tree;
        SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        // With a private runtime folder, the socket and lock go there and no warning comes. The
        // temporary folder's per-user folder is never made.
        SingleWindowStart inRuntime = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        QCOMPARE(inRuntime.role, SingleWindowStart::Role::OpenWindow);
        QCOMPARE(inRuntime.socketPath, tree.path("runtime/" + Channel + ".socket"));
        QCOMPARE(inRuntime.warnings, QStringList{});
        QVERIFY(!QFileInfo::exists(temporaryChannelFolder(tree)));
        // Resetting the start gives up what it held, which the next claim shows by opening a
        // window again.
        inRuntime = {};

        // Open to others: passed over for the per-user folder of the temporary folder.
        QVERIFY(tree.chmod("runtime", 0777));
        // With runtime mode 0777 the start falls back to the per-user folder inside tmp.
        SingleWindowStart passedOver = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        QCOMPARE(passedOver.role, SingleWindowStart::Role::OpenWindow);
        QCOMPARE(passedOver.socketPath, temporaryChannelFolder(tree) + '/' + Channel + ".socket");
        // The warning names the folder and the reason. The per-user folder made instead passes
        // privateFolderProblem.
        QCOMPARE(passedOver.warnings,
                 QStringList{"XDG_RUNTIME_DIR is not used: " + tree.path("runtime") +
                             " is open to other users"});
        QCOMPARE(privateFolderProblem(temporaryChannelFolder(tree)), QString());
        passedOver = {};

        // Private, but the lock cannot be made there (as on a read-only mount): passed over too,
        // and a later start finds the window where this one listens.
        QVERIFY(tree.chmod("runtime", 0700));
        // The lock file from the first claim is swapped for a folder of the same name. The runtime
        // folder is private, yet the lock cannot be made in it.
        QVERIFY(QFile::remove(tree.path("runtime/" + Channel + ".lock")));
        QVERIFY(tree.folder("runtime/" + Channel + ".lock"));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        QCOMPARE(first.role, SingleWindowStart::Role::OpenWindow);
        QCOMPARE(first.socketPath, temporaryChannelFolder(tree) + '/' + Channel + ".socket");
        QCOMPARE(first.warnings.size(), 1);
        // Only the start of the warning is checked; it names the lock path, and more text follows.
        QVERIFY2(first.warnings[0].startsWith("XDG_RUNTIME_DIR is not used: " +
                                              tree.path("runtime/" + Channel + ".lock")),
                 qPrintable(first.warnings[0]));
        WindowServer server;
        serve(server, first);
        QStringList taken;
        server.startDelivering([&](const QStringList& paths) { taken = paths; });
        // The later start gets the same place, runtime folder included. It must still find the
        // window in the temporary folder instead of failing.
        auto later = startLater(place, {"/a.mp3"});
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        // QTRY_COMPARE keeps running the event loop until the delivery function has been called.
        QTRY_COMPARE(taken, QStringList{"/a.mp3"});

        // Unset: the per-user folder.
        place.runtimeFolder.clear();
        // With no runtime folder at all, a later start goes straight to the per-user folder and
        // meets the same window.
        auto unset = startLater(place, {"/b.mp3"});
        QCOMPARE(finish(unset).role, SingleWindowStart::Role::HandedOver);
        QTRY_COMPARE(taken, QStringList{"/b.mp3"});
    }

    void aTemporaryFolderNameSomeoneElseTookIsPassedOver() {
        TempTree tree;
        SessionChannelPlace place = placeIn(tree);
        // With no runtime folder, the channel can live only in the temporary folder.
        place.runtimeFolder.clear();
        // Not a folder of this user's: a file, and (as root) another user's folder.
        QVERIFY(tree.file(temporaryChannelFolder(tree).mid(tree.root().size() + 1)));
        if (isRoot()) {
            QVERIFY(::mkdir(QFile::encodeName(temporaryChannelFolder(tree, "-1")).constData(),
                            0700) == 0);
            QCOMPARE(::chown(QFile::encodeName(temporaryChannelFolder(tree, "-1")).constData(),
                             65534, 65534),
                     0);
        }
        // The plain name is taken by a file, and as root the -1 name is also taken by another
        // user's folder. So the first usable name is -1, or -2 as root.
        const QString expected = temporaryChannelFolder(tree, isRoot() ? "-2" : "-1");
        QString problem;
        const auto channel = SessionChannel::inTemporaryFolder(place, &problem);
        QVERIFY2(channel.has_value(), qPrintable(problem));
        QCOMPARE(channel->folder(), expected);
        // Asking a second time gives the same folder, so a later start looks where the first one
        // settled.
        QCOMPARE(SessionChannel::inTemporaryFolder(place, &problem)->folder(), expected);
    }

    // Another user who takes every fixed name first keeps no start from its window: the channel
    // moves to the user's own folder made with an unguessable name, and later starts find it.
    void everyTemporaryFolderNameTakenStillGivesOneWindow() {
        TempTree tree;
        SessionChannelPlace place = placeIn(tree);
        place.runtimeFolder.clear();
        QVERIFY(tree.file(temporaryChannelFolder(tree).mid(tree.root().size() + 1)));
        // The plain name and -1 through -31 are all taken by files, 32 names in all.
        for (int k = 1; k < 32; ++k)
            QVERIFY(tree.file(temporaryChannelFolder(tree, QStringLiteral("-%1").arg(k))
                                  .mid(tree.root().size() + 1)));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        QCOMPARE(first.role, SingleWindowStart::Role::OpenWindow);
        QVERIFY2(first.socket.isValid(), qPrintable(first.warnings.join('\n')));
        // Exactly one folder of this user's exists in the temporary folder, the one made for the
        // channel, and the socket lives in it.
        const QStringList own = userFoldersInTemporaryFolder(place.temporaryFolder);
        QCOMPARE(own.size(), 1);
        QCOMPARE(first.socketPath, own.first() + '/' + Channel + ".socket");
        WindowServer server;
        serve(server, first);
        QStringList taken;
        server.startDelivering([&](const QStringList& paths) { taken = paths; });
        auto later = startLater(place, {"/a.mp3"});
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        QTRY_COMPARE(taken, QStringList{"/a.mp3"});
        // The later start reused that folder and made no second one.
        QCOMPARE(userFoldersInTemporaryFolder(place.temporaryFolder), own);
    }

    void aLongTemporaryFolderStillGivesOneWindow() {
        // With the temporary folder this long, the socket's path does not fit a socket address.
        TempTree tree;
        SessionChannelPlace place = placeIn(tree);
        place.runtimeFolder.clear();
        // Components of 100 and 50 characters below the tree push the socket path past the 108
        // bytes of sun_path on Linux.
        place.temporaryFolder = tree.path(QString(100, u't') + "/" + QString(50, u'u'));
        QVERIFY(QDir().mkpath(place.temporaryFolder));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        QCOMPARE(first.role, SingleWindowStart::Role::OpenWindow);
        QVERIFY2(first.socket.isValid(), qPrintable(first.warnings.join('\n')));
        // The path is too long for a socket address, yet the window listens there and a later
        // start still reaches it.
        QVERIFY(QFile::encodeName(first.socketPath).size() > 108);
        WindowServer server;
        serve(server, first);
        QStringList taken;
        server.startDelivering([&](const QStringList& paths) { taken = paths; });
        auto later = startLater(place, {"/a.mp3"});
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        QTRY_COMPARE(taken, QStringList{"/a.mp3"});
    }

    void theLockHasOneHolderAtATime() {
        TempTree tree;
        const QString path = tree.path("sundrask.lock");
        SessionLock first;
        SessionLock second;
        // A second SessionLock in the same process is refused, so the lock is held per holder, not
        // per process. After release the second holder takes it.
        QCOMPARE(first.tryTake(path), SessionLock::Outcome::Taken);
        QCOMPARE(second.tryTake(path), SessionLock::Outcome::HeldByAnother);
        first.release();
        QCOMPARE(second.tryTake(path), SessionLock::Outcome::Taken);

        // A link in the lock file's place is never followed.
        QVERIFY(tree.file("target"));
        QVERIFY(tree.link("linked.lock", tree.path("target")));
        QString problem;
        // A symbolic link at the lock's path gives Failed and a problem text, even though the
        // link's target exists.
        QCOMPARE(SessionLock().tryTake(tree.path("linked.lock"), &problem),
                 SessionLock::Outcome::Failed);
        QVERIFY(!problem.isEmpty());
    }

    void aLaterStartHandsItsPathsToTheRunningWindow() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        QCOMPARE(first.role, SingleWindowStart::Role::OpenWindow);
        // The socket lies in the private runtime folder under the channel's name.
        QCOMPARE(first.socketPath, tree.path("runtime/" + Channel + ".socket"));

        WindowServer server;
        serve(server, first);
        QList<QStringList> taken;
        // Sent while the window is still starting: held until it takes paths, then answered.
        auto early = startLater(place, {"/early.mp3"});
        // For 200 ms the event loop runs without startDelivering. The later start must still be
        // waiting, neither answered nor refused.
        QTest::qWait(200);
        QCOMPARE(early.wait_for(0ms), std::future_status::timeout);
        // Delivery begins only now. The held message is answered then and delivered first.
        server.startDelivering([&](const QStringList& paths) { taken.append(paths); });
        QCOMPARE(finish(early).role, SingleWindowStart::Role::HandedOver);
        QTRY_COMPARE(taken.size(), 1);

        const QStringList paths{"/music/a b.mp3", "/music/line\nbreak/", "/c.mp3"};
        auto later = startLater(place, paths);
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        QTRY_COMPARE(taken.size(), 2);
        // A start with no paths is still handed over and delivered as an empty list.
        auto bare = startLater(place, {});
        QCOMPARE(finish(bare).role, SingleWindowStart::Role::HandedOver);
        // The deliveries come in the order the starts arrived.
        QTRY_COMPARE(taken, (QList<QStringList>{{"/early.mp3"}, paths, {}}));
    }

    // A start that comes while the window is still starting up is held, not dropped, and
    // answered once the window takes paths: its one attempt gets through.
    void aHandOverDuringStartUpIsHeldThenAnswered() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        QCOMPARE(first.role, SingleWindowStart::Role::OpenWindow);
        const QString socketPath = first.socketPath;
        WindowServer server;
        serve(server, first);

        std::promise<void> sent;
        std::future<void> whenSent = sent.get_future();
        // sendOnce makes one attempt only, unlike startLater, so a held message that the window
        // dropped would show as "hung up" or "no answer".
        auto early = sendOnce(socketPath, {"/early.mp3"}, sent);
        QDeadlineTimer patience(30s);
        // Runs the event loop until the message is sent. The 30 s bound is shared with the wait
        // below.
        while (whenSent.wait_for(0ms) != std::future_status::ready && !patience.hasExpired())
            QTest::qWait(10);
        // The whole message is in the socket; the window reads it while starting up.
        QTest::qWait(300);
        QCOMPARE(early.wait_for(0ms), std::future_status::timeout); // held, not hung up on

        QList<QStringList> taken;
        server.startDelivering([&](const QStringList& paths) { taken.append(paths); });
        while (early.wait_for(0ms) != std::future_status::ready && !patience.hasExpired())
            QTest::qWait(10);
        // "answered" means the sender read Ready and sent its Confirm, and the window then
        // delivered the paths.
        QCOMPARE(early.get(), QByteArray("answered"));
        QTRY_COMPARE(taken, QList<QStringList>{{"/early.mp3"}});
    }

    void aSocketLeftByACrashedCopyIsTakenOver() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        QVERIFY(tree.socket("runtime/" + Channel + ".socket")); // nobody listens on it

        // A leftover socket file with nobody listening does not make this start a hand-over. It
        // becomes the window itself, and later starts reach it.
        SingleWindowStart start = claimSingleWindow(place, {"/a.mp3"}, QDeadlineTimer(2s));
        QCOMPARE(start.role, SingleWindowStart::Role::OpenWindow);
        WindowServer server;
        serve(server, start);
        QStringList taken;
        server.startDelivering([&](const QStringList& paths) { taken = paths; });
        auto later = startLater(place, {"/b.mp3"});
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        QTRY_COMPARE(taken, QStringList{"/b.mp3"});
    }

    void somethingElseInTheSocketsPlaceIsLeftAlone() {
        TempTree tree;
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        // A plain file with content sits where the socket goes. listen must refuse, say why, and
        // leave the content as it was.
        QVERIFY(tree.file("runtime/" + Channel + ".socket", "keep me"));
        SessionLock lock;
        QCOMPARE(lock.tryTake(tree.path("runtime/" + Channel + ".lock")),
                 SessionLock::Outcome::Taken);
        WindowServer server;
        QString problem;
        QVERIFY(
            !server.listen(tree.path("runtime/" + Channel + ".socket"), std::move(lock), &problem));
        QCOMPARE(problem,
                 tree.path("runtime/" + Channel + ".socket") + " is not a socket of yours");
        QFile kept(tree.path("runtime/" + Channel + ".socket"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        // A start that meets that file is refused rather than connecting or removing it.
        const HandOverResult result = handOverToRunningWindow(
            tree.path("runtime/" + Channel + ".socket"), {"/a.mp3"}, QDeadlineTimer(1s));
        QCOMPARE(result.outcome, HandOverResult::Outcome::Refused);
    }

    void aSocketOfAnotherUserIsNeverUsed() {
        if (!isRoot())
            QSKIP("needs root to give a socket to another user");
        TempTree tree;
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        const QString socketPath = tree.path("runtime/" + Channel + ".socket");
        QVERIFY(tree.socket("runtime/" + Channel + ".socket"));
        // lchown changes the owner of the socket itself. The hand-over must then be refused with a
        // reason that names the socket.
        QCOMPARE(::lchown(QFile::encodeName(socketPath).constData(), 65534, 65534), 0);

        const HandOverResult result =
            handOverToRunningWindow(socketPath, {"/a.mp3"}, QDeadlineTimer(1s));
        QCOMPARE(result.outcome, HandOverResult::Outcome::Refused);
        QCOMPARE(result.reason, socketPath + " is not a socket of yours");

        SessionLock lock;
        QCOMPARE(lock.tryTake(tree.path("runtime/" + Channel + ".lock")),
                 SessionLock::Outcome::Taken);
        WindowServer server;
        // listen refuses too, and does not remove the other user's socket.
        QVERIFY(!server.listen(socketPath, std::move(lock)));
        QVERIFY(QFileInfo(socketPath).exists()); // not removed
    }

    void aSenderOfAnotherUserIsHungUpOn() {
        if (!isRoot())
            QSKIP("needs root to connect as another user");
        // The folder is opened up here only so that the other user can reach the socket at all.
        TempTree tree;
        // Folder mode 0777 and tree root 0755 let uid 65534 reach the socket; the socket itself is
        // made 0777 below so the connect is allowed.
        QVERIFY(tree.folder("open") && tree.chmod("open", 0777));
        QVERIFY(tree.chmod("", 0755));
        SessionLock lock;
        QCOMPARE(lock.tryTake(tree.path("open/s.lock")), SessionLock::Outcome::Taken);
        WindowServer server;
        const QString socketPath = tree.path("open/s.socket");
        QVERIFY(server.listen(socketPath, std::move(lock)));
        QCOMPARE(::chmod(QFile::encodeName(socketPath).constData(), 0777), 0);
        QStringList taken{"nothing"};
        server.startDelivering([&](const QStringList& paths) { taken = paths; });

        // setpriv runs python3 as uid and gid 65534 with no extra groups. The script connects,
        // sends the encoded message passed as hex and prints what came back.
        QProcess stranger;
        stranger.start(
            QStringLiteral("setpriv"),
            {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
             "import socket,sys\n"
             "s=socket.socket(socket.AF_UNIX)\n"
             "s.connect(sys.argv[1])\n"
             "s.settimeout(5)\n"
             "try:\n"
             "  s.sendall(bytes.fromhex(sys.argv[2]))\n"
             "  print('answered' if s.recv(16) else 'hung up')\n"
             "except socket.timeout:\n"
             "  print('no answer')\n"
             "except OSError:\n"
             "  print('hung up')\n",
             socketPath, QString::fromLatin1(HandOverMessage::encode({"/x.mp3"}).toHex())});
        QVERIFY(stranger.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QProcess::NotRunning, 10000);
        // The window must close the connection on another user's sender, and the delivery function
        // must never run, so taken keeps its marker.
        QCOMPARE(stranger.readAllStandardOutput().trimmed(), QByteArray("hung up"));
        QTRY_COMPARE(taken, QStringList{"nothing"});
    }

    void aClosingWindowTakesNothingAndTheSenderOpensTheNextWindow() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        // Held in a unique_ptr so the server can be destroyed in the middle of the test, as the
        // closing window ends.
        auto server = std::make_unique<WindowServer>();
        serve(*server, first);

        // Sent while the window is starting; the window is closed before it takes anything.
        auto later = startLater(place, {"/late.mp3"});
        QTest::qWait(200);
        // stopAccepting comes before startDelivering, so the closing window must not take the
        // message it is holding.
        server->stopAccepting();
        QStringList taken;
        server->startDelivering([&](const QStringList& paths) { taken = paths; });
        QTest::qWait(200);
        QCOMPARE(later.wait_for(0ms), std::future_status::timeout); // waits, does not give up
        server.reset();                                             // the closed window ends

        SingleWindowStart next = finish(later);
        // Once the server is gone, the waiting start takes over: it opens the next window at the
        // same socket path and holds the lock itself.
        QCOMPARE(next.role, SingleWindowStart::Role::OpenWindow);
        QCOMPARE(next.socketPath, first.socketPath);
        QVERIFY(next.lock.isHeld());
        // taken is still the empty list it started as, because delivery never ran.
        QTRY_COMPARE(taken, QStringList{});
    }

    void theWindowAddsHandedPathsLikeADropAndStopsTakingWhenClosing() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        QVERIFY(tree.file("a.mp3"));
        QVERIFY(tree.file("Album/b.mp3"));
        QVERIFY(tree.file("notes.txt"));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        WindowServer server;
        serve(server, first);

        MainWindowState state;
        ScriptedPlatform platform;
        QWidget window;
        state.files.append(QStringLiteral("/earlier.mp3"));
        // The state already lists a file, so the hand-over must add to the list and not replace
        // it.
        new SingleWindowHost(window, state, platform, server);

        // One folder, one non-audio file and one audio file are handed over.
        auto later = startLater(place, tree.paths({"Album", "notes.txt", "a.mp3"}));
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        // As with a drop, a.mp3 joins files after the earlier entry and notes.txt appears nowhere.
        QTRY_COMPARE(state.files.texts(), QStringList{"/earlier.mp3"} + tree.paths({"a.mp3"}));
        // The folder goes to folders with a trailing slash.
        QCOMPARE(state.folders.texts(), tree.paths({"Album/"}));
        // resolved gains a.mp3 and the folder's b.mp3 after the earlier entry.
        QTRY_COMPARE(state.resolved.texts(),
                     QStringList{"/earlier.mp3"} + tree.paths({"a.mp3", "Album/b.mp3"}));

        QVERIFY(window.close());
        // After the window is closed, a start with 500 ms of patience fails, and the file list
        // stays unchanged.
        auto tooLate = startLater(place, tree.paths({"a.mp3"}), 500ms);
        QCOMPARE(finish(tooLate).role, SingleWindowStart::Role::Failed);
        QCOMPARE(state.files.texts(), QStringList{"/earlier.mp3"} + tree.paths({"a.mp3"}));
    }

    void aFrozenWindowTakesOnlyWhatItsSendersStillWaitFor() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        WindowServer server;
        serve(server, first);
        QList<QStringList> taken;
        server.startDelivering([&](const QStringList& paths) { taken.append(paths); });

        // The window is frozen (its event loop does not run) for longer than these starts wait:
        // each gives up and says so, and the thawed window takes none of their paths.
        std::vector<std::future<SingleWindowStart>> impatient;
        // Twenty starts with 300 ms of patience each, then one with 5 s.
        for (int i = 0; i < 20; ++i)
            impatient.push_back(
                startLater(place, {QStringLiteral("/gave-up-%1.mp3").arg(i)}, 300ms));
        // This one waits long enough for the window to thaw.
        auto patient = startLater(place, {"/waited.mp3"}, 5s);
        // sleep_for, unlike qWait, keeps this thread's event loop stopped for a second. The window
        // stays frozen, and every 300 ms start runs out of time.
        std::this_thread::sleep_for(1s);
        for (auto& start : impatient) {
            QCOMPARE(start.wait_for(0ms), std::future_status::ready);
            const SingleWindowStart gaveUp = start.get();
            QCOMPARE(gaveUp.role, SingleWindowStart::Role::Failed);
            // Each impatient start ends in Failed with the no-answer text instead of hanging.
            QCOMPARE(gaveUp.failure, "the running Sundrask window did not answer");
        }
        QCOMPARE(finish(patient).role, SingleWindowStart::Role::HandedOver);
        // After the patient start is handed over, 300 ms more of event loop let any stale message
        // through. Only /waited.mp3 may be delivered.
        QTest::qWait(300);
        QTRY_COMPARE(taken, QList<QStringList>{{"/waited.mp3"}});
    }

    void theConfirmationDecidesEvenAsTheWindowCloses() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        const QString socketPath = first.socketPath;
        WindowServer server;
        serve(server, first);
        QList<QStringList> taken;
        server.startDelivering([&](const QStringList& paths) { taken.append(paths); });

        // Confirmed, but the window closes before it has read the confirmation: it takes the
        // paths on closing, before the lists are saved.
        const LocalSocket::Descriptor confirmed = connectTo(socketPath);
        QVERIFY(confirmed.isValid());
        QVERIFY(sendAll(confirmed.get(), HandOverMessage::encode({"/confirmed.mp3"})));
        // answerOf runs the event loop until READY\n arrives, so by then the window has read the
        // whole message.
        QCOMPARE(answerOf(confirmed.get(), HandOverMessage::Ready), QByteArray("READY\n"));
        // Answered, but not confirmed by the time the window closes.
        const LocalSocket::Descriptor unconfirmed = connectTo(socketPath);
        QVERIFY(unconfirmed.isValid());
        QVERIFY(sendAll(unconfirmed.get(), HandOverMessage::encode({"/unconfirmed.mp3"})));
        QCOMPARE(answerOf(unconfirmed.get(), HandOverMessage::Ready), QByteArray("READY\n"));

        // The Confirm is sent and the window stops accepting before its event loop runs again, so
        // it reads the confirmation only while closing.
        QVERIFY(sendAll(confirmed.get(), HandOverMessage::Confirm));
        server.stopAccepting();
        QTRY_COMPARE(taken, QList<QStringList>{{"/confirmed.mp3"}});
        // Too late: the window no longer reads, and the sender learns so.
        QCOMPARE(::send(unconfirmed.get(), HandOverMessage::Confirm, 1, MSG_NOSIGNAL), -1);
        QCOMPARE(errno, EPIPE);
        // A short wait and a second check show the unconfirmed paths are never delivered.
        QTest::qWait(100);
        QTRY_COMPARE(taken, QList<QStringList>{{"/confirmed.mp3"}});
    }

    void aRemovedSocketIsReplacedAtOnce() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        const QString socketPath = first.socketPath;
        WindowServer server;
        serve(server, first);
        QStringList taken;
        server.startDelivering([&](const QStringList& paths) { taken = paths; });

        // As a temporary-folder cleaner does.
        QVERIFY(QFile::remove(socketPath));
        QVERIFY(QFile::remove(tree.path("runtime/" + Channel + ".lock")));
        // Within two seconds the window has made its socket again. The lock file is back as well
        // and still held, so another holder is refused.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socketPath).exists(), 2000);
        QVERIFY(QFileInfo::exists(tree.path("runtime/" + Channel + ".lock")));
        SessionLock other;
        QCOMPARE(other.tryTake(tree.path("runtime/" + Channel + ".lock")),
                 SessionLock::Outcome::HeldByAnother);
        auto later = startLater(place, {"/a.mp3"});
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        // The replaced socket serves later starts as before.
        QTRY_COMPARE(taken, QStringList{"/a.mp3"});
    }

    void aWindowThatHoldsTheLockWithoutASocketIsReportedAtOnce() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SessionLock holder; // a window that lost its socket and does not replace it (frozen)
        QCOMPARE(holder.tryTake(tree.path("runtime/" + Channel + ".lock")),
                 SessionLock::Outcome::Taken);
        QElapsedTimer elapsed;
        elapsed.start();
        // Although patience is 30 s, the start must fail within 5 s. A held lock with no socket is
        // reported at once, with both paths named.
        const SingleWindowStart start = claimSingleWindow(place, {"/a.mp3"}, QDeadlineTimer(30s));
        QCOMPARE(start.role, SingleWindowStart::Role::Failed);
        QCOMPARE(start.failure, "the running Sundrask window (it holds " +
                                    tree.path("runtime/" + Channel + ".lock") +
                                    ") does not listen on " +
                                    tree.path("runtime/" + Channel + ".socket"));
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    }
};

QTEST_MAIN(SingleWindowTest)
#include "test_single_window.moc"
