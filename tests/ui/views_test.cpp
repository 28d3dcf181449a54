// The custom-drawn views, rendered offscreen and read back pixel by pixel.
#include "ui/drop_zone_view.h"
#include "ui/progress_circle.h"
#include "ui/segmented_control.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolTip>

using namespace ondrel::ui;

namespace {

constexpr int kSize = 40;

QImage circle(int value, int maximum, bool failed = false)
{
    QImage image{kSize, kSize, QImage::Format_ARGB32};
    image.fill(Qt::white);
    QPainter painter{&image};
    ProgressCircle::paint(painter, QRectF{0, 0, kSize, kSize}, value, maximum, failed);
    return image;
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
}

} // namespace

class ViewsTest : public QObject {
    Q_OBJECT

  private slots:
    void progressCircle_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("left");  // what the left middle shows
        QTest::addColumn<QString>("right"); // and the right middle
        QTest::newRow("nothing yet") << 0 << 100 << "white"
                                     << "white";
        QTest::newRow("half: the right half") << 50 << 100 << "white"
                                              << "circle";
        QTest::newRow("first of two passes done: half") << 100 << 200 << "white"
                                                        << "circle";
        QTest::newRow("done: full green disc") << 100 << 100 << "green"
                                               << "green";
        QTest::newRow("two passes done") << 200 << 200 << "green"
                                         << "green";
        QTest::newRow("three quarters") << 75 << 100 << "circle"
                                        << "circle";
    }

    void progressCircle()
    {
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(QString, left);
        QFETCH(QString, right);
        const QImage image = circle(value, maximum);
        const auto colourOf = [](const QString& name) {
            return name == "green"    ? ProgressCircle::doneColour()
                   : name == "circle" ? ProgressCircle::circleColour()
                                      : QColor{Qt::white};
        };
        // Just off the centre line, inside the oval.
        QVERIFY(near(image.pixelColor(kSize / 4, kSize / 2 + 3), colourOf(left)));
        QVERIFY(near(image.pixelColor(3 * kSize / 4, kSize / 2 + 3), colourOf(right)));
    }

    void dropZoneHighlightChangesColours()
    {
        DropZoneView view;
        view.resize(300, 300);
        const QImage plain = view.grab().toImage();
        view.setHighlighted(true);
        const QImage highlighted = view.grab().toImage();
        QVERIFY(plain != highlighted);
        // The arrow's shaft sits above the middle.
        QVERIFY(plain.pixelColor(150, 150 - 20) != highlighted.pixelColor(150, 150 - 20));
        view.setHighlighted(false);
        QCOMPARE(view.grab().toImage(), plain);
    }

    void segmentsFindTheirSegment()
    {
        SegmentedControl control;
        QMenu menu;
        control.setMenu(0, &menu);
        control.setLabel(0, "iPad");
        control.setSegmentToolTip(2, "Destination Folder: /tmp/");
        QCOMPARE(control.segmentAt({10, 5}), 0);
        QCOMPARE(control.segmentAt({150, 5}), 1);
        QCOMPARE(control.segmentAt({250, 5}), 2);
        QCOMPARE(control.segmentAt({350, 5}), -1);
        QCOMPARE(control.label(3), QString{}); // a segment past the end has nothing
        QCOMPARE(control.segmentToolTip(2), QString("Destination Folder: /tmp/"));
    }

    void segmentTipShowsAFolderNameAsItsCharacters()
    {
        SegmentedControl control;
        control.resize(control.sizeHint());
        control.show();
        const QString tip = "Destination Folder: /home/<h1 style=color:red>Security alert/";
        control.setSegmentToolTip(2, tip);
        QHelpEvent help{QEvent::ToolTip, {250, 5}, control.mapToGlobal(QPoint{250, 5})};
        QApplication::sendEvent(&control, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(ondrel::test::shownCharacters(QToolTip::text()), tip);
        QToolTip::hideText();
    }
};

QTEST_MAIN(ViewsTest)
#include "views_test.moc"
