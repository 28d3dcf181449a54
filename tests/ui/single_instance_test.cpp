// A second start hands its files to the running window and ends.
#include "ui/single_instance.h"
#include "ui_test_support.h"

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <atomic>
#include <malloc.h>
#include <thread>

using namespace ondrel::ui;
using ondrel::test::kPatienceMs;

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void filesGoToTheRunningInstance()
    {
        QTemporaryDir folder;
        const QString socket = folder.filePath("instance");
        SingleInstance running{socket};
        QVERIFY(!running.handOver({})); // nobody runs yet
        QVERIFY(running.listen());
        QSignalSpy received{&running, &SingleInstance::filesReceived};
        // Names with quotes, newlines and dollars arrive unchanged.
        const QStringList files{"/videos/it's a \"clip\".mov", "/videos/two\nlines $HOME.mkv"};
        bool handed = false;
        std::thread second{[&] { handed = SingleInstance{socket}.handOver(files); }};
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, kPatienceMs);
        second.join();
        QVERIFY(handed);
        QCOMPARE(received.front().front().toStringList(), files);
    }

    void relativeNamesAreDropped()
    {
        QTemporaryDir folder;
        const QString socket = folder.filePath("instance");
        SingleInstance running{socket};
        QVERIFY(running.listen());
        QSignalSpy received{&running, &SingleInstance::filesReceived};
        QSignalSpy activated{&running, &SingleInstance::activationRequested};
        // Whatever sends them, names the receiver would have to place against
        // its own working folder (or that the engine reads as an address) go.
        const QStringList files{"concat:/a.mov|/b.mov", "/videos/kept.mov", "clip.mov"};
        std::thread second{[&] { SingleInstance{socket}.handOver(files); }};
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, kPatienceMs);
        second.join();
        QCOMPARE(received.front().front().toStringList(), QStringList{"/videos/kept.mov"});

        std::thread third{[&] { SingleInstance{socket}.handOver({"ffmpeg"}); }};
        QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 2, kPatienceMs);
        third.join();
        QCOMPARE(received.count(), 1);
    }

    // A running window answers files handed over during a conversion with a
    // modal alert, whose own loop runs while the sender hangs up.
    void filesHandedOverWhileAModalAlertIsUp()
    {
        // Freed memory gets scribbled over, so that reading an object freed
        // under its own handler fails here instead of seconds later.
        mallopt(M_PERTURB, 0xa5);
        QTemporaryDir folder;
        const QString socket = folder.filePath("instance");
        SingleInstance running{socket};
        QVERIFY(running.listen());
        std::atomic<bool> senderGone = false;
        QList<QStringList> received;
        connect(&running, &SingleInstance::filesReceived, this, [&](const QStringList& files) {
            received << files;
            QMessageBox alert{QMessageBox::Information, "Please wait...", "Please wait for processing to stop."};
            int ticksSinceSenderLeft = 0;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &alert, [&] {
                if (senderGone && ++ticksSinceSenderLeft > 10) alert.accept();
            });
            poll.start(20);
            alert.exec();
        });
        for (const QString& file : {QString{"/videos/short5.avi"}, QString{"/videos/short6.avi"}}) {
            senderGone = false;
            std::thread second{[&] {
                SingleInstance{socket}.handOver({file});
                senderGone = true;
            }};
            QTRY_VERIFY_WITH_TIMEOUT(senderGone.load(), kPatienceMs);
            second.join();
            QTRY_COMPARE_WITH_TIMEOUT(received.size(), file.endsWith("5.avi") ? 1 : 2, kPatienceMs);
            QCOMPARE(received.back(), QStringList{file});
            QTest::qWait(100);
        }
    }

    void leftOverSocketIsTakenOver()
    {
        QTemporaryDir folder;
        const QString socket = folder.filePath("instance");
        // What a crashed Ondrel leaves behind: the socket's file, and nobody listening.
        QFile stale{socket};
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance next{socket};
        QVERIFY(!next.handOver({"/a.mov"}));
        QVERIFY(next.listen());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
