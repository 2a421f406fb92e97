// One window per session: the hand-over message, where the channel may live, the lock, and
// later starts meeting the running window's server through real sockets.
#include "app/single_window/HandOverClient.h"
#include "app/single_window/HandOverMessage.h"
#include "app/single_window/SessionChannel.h"
#include "app/single_window/SessionLock.h"
#include "app/single_window/SingleWindowStart.h"
#include "app/single_window/WindowServer.h"
#include "base/ErrorTrap.h"
#include "base/MainWindowState.h"
#include "base/PrivateFolder.h"
#include "support/ScriptedPlatform.h"
#include "support/TempTree.h"
#include "ui/SingleWindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sundrask;

namespace {

using namespace std::chrono_literals;

// A later start, run on a thread of its own while the test's event loop serves the window.
std::future<SingleWindowStart> startLater(const SessionChannelPlace& place,
                                          const QStringList& paths,
                                          std::chrono::milliseconds patience = 5s) {
    return std::async(std::launch::async,
                      [=] { return claimSingleWindow(place, paths, QDeadlineTimer(patience)); });
}

// Runs the event loop until the later start has ended; its result.
SingleWindowStart finish(std::future<SingleWindowStart>& later) {
    QDeadlineTimer patience(10s);
    while (later.wait_for(0ms) != std::future_status::ready && !patience.hasExpired())
        QTest::qWait(10);
    return later.get();
}

SessionChannelPlace placeIn(const TempTree& tree) {
    return {tree.path("runtime"), tree.path("fallback"), QString(), QStringLiteral(":7")};
}

// One sender that makes exactly one attempt, as a thread of its own: it connects, sends the
// message, tells `sent` and then waits for the window's answer. "answered" when the window
// answered, "hung up" when it closed the connection without, "no answer" when nothing came in
// time. Unlike a later start it never tries again, so a message the window dropped shows.
std::future<QByteArray> sendOnce(const QString& socketPath, const QStringList& paths,
                                 std::promise<void>& sent) {
    return std::async(std::launch::async, [=, &sent]() -> QByteArray {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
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
        QByteArray outcome = whole ? "no answer" : "not sent";
        pollfd entry{fd, POLLIN, 0};
        if (whole && ::poll(&entry, 1, 30000) == 1) {
            char answer[16];
            const ssize_t got = ::recv(fd, answer, sizeof(answer), 0);
            outcome = got > 0 && QByteArray(answer, got).startsWith(HandOverMessage::Answer)
                          ? "answered"
                          : "hung up";
        }
        ::close(fd);
        return outcome;
    });
}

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
        QTest::addRow("odd names") << QStringList{"/a\nb.mp3", "/semi;colon/", "", "/ü ñ 曲.mp3",
                                                  QString::fromUtf8("/nul\0inside", 11)};
        QTest::addRow("many") << QStringList(500, QStringLiteral("/x/").repeated(300));
    }
    void messagesCarryEveryPathWhole() {
        QFETCH(QStringList, paths);
        const QByteArray message = HandOverMessage::encode(paths);
        QStringList decoded;
        QCOMPARE(HandOverMessage::decode(message, &decoded), HandOverMessage::Status::Complete);
        QCOMPARE(decoded, paths);
        // Every shorter piece is only the start of a message, never a message of its own.
        for (qsizetype size = 0; size < message.size(); size += 1 + size / 7)
            QCOMPARE(HandOverMessage::decode(message.left(size), &decoded),
                     HandOverMessage::Status::Incomplete);
    }

    void brokenMessagesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray header("SUNDRASK-OPEN 1\n");
        QTest::addRow("other header") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::addRow("other version") << QByteArray("SUNDRASK-OPEN 2\n\0\0\0\0", 20);
        QTest::addRow("bytes after the end") << HandOverMessage::encode({"/a"}) + "x";
        QTest::addRow("count beyond the bound") << header + QByteArray("\xff\xff\xff\xff", 4);
        QTest::addRow("length beyond the bound")
            << header + QByteArray("\0\0\0\1\x7f\xff\xff\xff", 8);
    }
    void brokenMessagesAreRefused() {
        QFETCH(QByteArray, bytes);
        QStringList decoded{"untouched"};
        QCOMPARE(HandOverMessage::decode(bytes, &decoded), HandOverMessage::Status::Invalid);
        QCOMPARE(decoded, QStringList{"untouched"});
    }

    void eachDisplayHasAChannelOfItsOwn_data() {
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<QString>("name");
        QTest::addRow("no display") << ""
                                    << ""
                                    << "sundrask";
        QTest::addRow("X") << ""
                           << ":0"
                           << "sundrask-x_0";
        QTest::addRow("X screen") << ""
                                  << ":0.1"
                                  << "sundrask-x_0";
        QTest::addRow("X host") << ""
                                << "host:12.0"
                                << "sundrask-xhost_12";
        QTest::addRow("Wayland with X") << "wayland-0"
                                        << ":1"
                                        << "sundrask-wayland-0-x_1";
        QTest::addRow("slashes") << "/run/user/1/w"
                                 << ""
                                 << "sundrask-_run_user_1_w";
        const QByteArray hash =
            QCryptographicHash::hash(QByteArray(60, 'w'), QCryptographicHash::Sha256).toHex();
        QTest::addRow("long") << QString(60, u'w') << ""
                              << "sundrask-" + QString::fromLatin1(hash.left(24));
    }
    void eachDisplayHasAChannelOfItsOwn() {
        QFETCH(QString, wayland);
        QFETCH(QString, x11);
        QFETCH(QString, name);
        QCOMPARE(sessionChannelName(wayland, x11), name);
    }

    void onlyAPrivateFolderOfTheUserIsUsed() {
        TempTree tree;
        QVERIFY(tree.folder("private") && tree.chmod("private", 0700));
        QVERIFY(tree.folder("shared") && tree.chmod("shared", 0755));
        QVERIFY(tree.folder("group") && tree.chmod("group", 0710));
        QVERIFY(tree.link("link", tree.path("private")));
        QVERIFY(tree.file("file") && tree.chmod("file", 0700));
        QCOMPARE(privateFolderProblem(tree.path("private")), QString());
        const QStringList unsafe{"shared", "group", "link", "file", "missing"};
        for (const QString& name : unsafe)
            QVERIFY2(!privateFolderProblem(tree.path(name)).isEmpty(), qPrintable(name));
        QVERIFY(!privateFolderProblem(QStringLiteral("relative")).isEmpty());
        if (isRoot()) {
            QVERIFY(tree.folder("foreign") && tree.chmod("foreign", 0700));
            QCOMPARE(::chown(QFile::encodeName(tree.path("foreign")).constData(), 65534, 65534), 0);
            QCOMPARE(privateFolderProblem(tree.path("foreign")),
                     tree.path("foreign") + " belongs to another user");
        }
    }

    void theRuntimeFolderIsUsedOnlyWhenPrivate() {
        TempTree tree;
        SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        QStringList warnings;
        QCOMPARE(SessionChannel::locate(place, &warnings).socketPath(),
                 tree.path("runtime/sundrask-x_7.socket"));
        QCOMPARE(warnings, QStringList{});
        QVERIFY(!QFileInfo::exists(tree.path("fallback")));

        // Open to others: passed over for the per-user folder, made private.
        QVERIFY(tree.chmod("runtime", 0777));
        const SessionChannel fallback = SessionChannel::locate(place, &warnings);
        QCOMPARE(fallback.lockPath(), tree.path("fallback/sundrask-x_7.lock"));
        QCOMPARE(warnings, QStringList{"XDG_RUNTIME_DIR is not used: " + tree.path("runtime") +
                                       " is open to other users"});
        QCOMPARE(QFileInfo(tree.path("fallback")).permissions() & 0x0077, 0);
        QCOMPARE(privateFolderProblem(tree.path("fallback")), QString());

        // Unset: the per-user folder.
        place.runtimeFolder.clear();
        QCOMPARE(SessionChannel::locate(place, nullptr).folder(), tree.path("fallback"));

        // A per-user folder someone opened up is refused too, and nothing is used.
        QVERIFY(tree.chmod("fallback", 0755));
        QVERIFY_THROWS_EXCEPTION(Failure, SessionChannel::locate(place, nullptr));
    }

    void theLockHasOneHolderAtATime() {
        TempTree tree;
        const QString path = tree.path("sundrask.lock");
        SessionLock first;
        SessionLock second;
        QCOMPARE(first.tryTake(path), SessionLock::Outcome::Taken);
        QCOMPARE(second.tryTake(path), SessionLock::Outcome::HeldByAnother);
        first.release();
        QCOMPARE(second.tryTake(path), SessionLock::Outcome::Taken);

        // A link in the lock file's place is never followed.
        QVERIFY(tree.file("target"));
        QVERIFY(tree.link("linked.lock", tree.path("target")));
        QString problem;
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
        QCOMPARE(first.socketPath, tree.path("runtime/sundrask-x_7.socket"));

        WindowServer server;
        QString problem;
        QVERIFY2(server.listen(first.socketPath, std::move(first.lock), &problem),
                 qPrintable(problem));
        QList<QStringList> taken;
        // Sent while the window is still starting: held until it takes paths, then answered.
        auto early = startLater(place, {"/early.mp3"});
        QTest::qWait(200);
        QCOMPARE(early.wait_for(0ms), std::future_status::timeout);
        server.startDelivering([&](const QStringList& paths) { taken.append(paths); });
        QCOMPARE(finish(early).role, SingleWindowStart::Role::HandedOver);

        const QStringList paths{"/music/a b.mp3", "/music/line\nbreak/", "/c.mp3"};
        auto later = startLater(place, paths);
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        auto bare = startLater(place, {});
        QCOMPARE(finish(bare).role, SingleWindowStart::Role::HandedOver);
        QCOMPARE(taken, (QList<QStringList>{{"/early.mp3"}, paths, {}}));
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
        QVERIFY(server.listen(socketPath, std::move(first.lock)));

        std::promise<void> sent;
        std::future<void> whenSent = sent.get_future();
        auto early = sendOnce(socketPath, {"/early.mp3"}, sent);
        QDeadlineTimer patience(30s);
        while (whenSent.wait_for(0ms) != std::future_status::ready && !patience.hasExpired())
            QTest::qWait(10);
        // The whole message is in the socket; the window reads it while starting up.
        QTest::qWait(300);
        QCOMPARE(early.wait_for(0ms), std::future_status::timeout); // held, not hung up on

        QList<QStringList> taken;
        server.startDelivering([&](const QStringList& paths) { taken.append(paths); });
        QCOMPARE(taken, QList<QStringList>{{"/early.mp3"}});
        while (early.wait_for(0ms) != std::future_status::ready && !patience.hasExpired())
            QTest::qWait(10);
        QCOMPARE(early.get(), QByteArray("answered"));
    }

    void aSocketLeftByACrashedCopyIsTakenOver() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        QVERIFY(tree.socket("runtime/sundrask-x_7.socket")); // nobody listens on it

        SingleWindowStart start = claimSingleWindow(place, {"/a.mp3"}, QDeadlineTimer(2s));
        QCOMPARE(start.role, SingleWindowStart::Role::OpenWindow);
        WindowServer server;
        QVERIFY(server.listen(start.socketPath, std::move(start.lock)));
        QStringList taken;
        server.startDelivering([&](const QStringList& paths) { taken = paths; });
        auto later = startLater(place, {"/b.mp3"});
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        QCOMPARE(taken, QStringList{"/b.mp3"});
    }

    void somethingElseInTheSocketsPlaceIsLeftAlone() {
        TempTree tree;
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        QVERIFY(tree.file("runtime/sundrask-x_7.socket", "keep me"));
        SessionLock lock;
        QCOMPARE(lock.tryTake(tree.path("runtime/sundrask-x_7.lock")), SessionLock::Outcome::Taken);
        WindowServer server;
        QString problem;
        QVERIFY(
            !server.listen(tree.path("runtime/sundrask-x_7.socket"), std::move(lock), &problem));
        QCOMPARE(problem, tree.path("runtime/sundrask-x_7.socket") + " is not a socket of yours");
        QFile kept(tree.path("runtime/sundrask-x_7.socket"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        const HandOverResult result = handOverToRunningWindow(
            tree.path("runtime/sundrask-x_7.socket"), {"/a.mp3"}, QDeadlineTimer(1s));
        QCOMPARE(result.outcome, HandOverResult::Outcome::Refused);
    }

    void aSocketOfAnotherUserIsNeverUsed() {
        if (!isRoot())
            QSKIP("needs root to give a socket to another user");
        TempTree tree;
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        const QString socketPath = tree.path("runtime/sundrask-x_7.socket");
        QVERIFY(tree.socket("runtime/sundrask-x_7.socket"));
        QCOMPARE(::lchown(QFile::encodeName(socketPath).constData(), 65534, 65534), 0);

        const HandOverResult result =
            handOverToRunningWindow(socketPath, {"/a.mp3"}, QDeadlineTimer(1s));
        QCOMPARE(result.outcome, HandOverResult::Outcome::Refused);
        QCOMPARE(result.reason, socketPath + " is not a socket of yours");

        SessionLock lock;
        QCOMPARE(lock.tryTake(tree.path("runtime/sundrask-x_7.lock")), SessionLock::Outcome::Taken);
        WindowServer server;
        QVERIFY(!server.listen(socketPath, std::move(lock)));
        QVERIFY(QFileInfo(socketPath).exists()); // not removed
    }

    void aSenderOfAnotherUserIsHungUpOn() {
        if (!isRoot())
            QSKIP("needs root to connect as another user");
        // The folder is opened up here only so that the other user can reach the socket at all.
        TempTree tree;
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
        QCOMPARE(stranger.readAllStandardOutput().trimmed(), QByteArray("hung up"));
        QCOMPARE(taken, QStringList{"nothing"});
    }

    void aClosingWindowTakesNothingAndTheSenderOpensTheNextWindow() {
        TempTree tree;
        const SessionChannelPlace place = placeIn(tree);
        QVERIFY(tree.folder("runtime") && tree.chmod("runtime", 0700));
        SingleWindowStart first = claimSingleWindow(place, {}, QDeadlineTimer(1s));
        auto server = std::make_unique<WindowServer>();
        QVERIFY(server->listen(first.socketPath, std::move(first.lock)));

        // Sent while the window is starting; the window is closed before it takes anything.
        auto later = startLater(place, {"/late.mp3"});
        QTest::qWait(200);
        server->stopAccepting();
        QStringList taken;
        server->startDelivering([&](const QStringList& paths) { taken = paths; });
        QTest::qWait(200);
        QCOMPARE(later.wait_for(0ms), std::future_status::timeout); // waits, does not give up
        server.reset();                                             // the closed window ends

        SingleWindowStart next = finish(later);
        QCOMPARE(next.role, SingleWindowStart::Role::OpenWindow);
        QCOMPARE(next.socketPath, first.socketPath);
        QVERIFY(next.lock.isHeld());
        QCOMPARE(taken, QStringList{});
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
        QVERIFY(server.listen(first.socketPath, std::move(first.lock)));

        MainWindowState state;
        ScriptedPlatform platform;
        QWidget window;
        state.files.append(QStringLiteral("/earlier.mp3"));
        new SingleWindowHost(window, state, platform, server);

        auto later = startLater(place, tree.paths({"Album", "notes.txt", "a.mp3"}));
        QCOMPARE(finish(later).role, SingleWindowStart::Role::HandedOver);
        QCOMPARE(state.files.texts(), QStringList{"/earlier.mp3"} + tree.paths({"a.mp3"}));
        QCOMPARE(state.folders.texts(), tree.paths({"Album/"}));
        QTRY_COMPARE(state.resolved.texts(),
                     QStringList{"/earlier.mp3"} + tree.paths({"a.mp3", "Album/b.mp3"}));

        QVERIFY(window.close());
        auto tooLate = startLater(place, tree.paths({"a.mp3"}), 500ms);
        QCOMPARE(finish(tooLate).role, SingleWindowStart::Role::Failed);
        QCOMPARE(state.files.texts(), QStringList{"/earlier.mp3"} + tree.paths({"a.mp3"}));
    }
};

QTEST_MAIN(SingleWindowTest)
#include "test_single_window.moc"
