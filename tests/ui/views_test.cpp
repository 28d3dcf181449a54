// The custom-drawn views, rendered offscreen and read back pixel by pixel,
// and the rules they and the window follow: colours from the palette, where
// windows open, which links lead somewhere, which icon an alert shows.
#include "ui/alert_presenter.h"
#include "ui/drop_zone_view.h"
#include "ui/glyph_icon.h"
#include "ui/icon_maker.h"
#include "ui/info_panel.h"
#include "ui/palette_colours.h"
#include "ui/progress_circle.h"
#include "ui/segmented_control.h"
#include "ui/source_row_delegate.h"
#include "ui/source_table_model.h"
#include "ui/web_links.h"
#include "ui/window_placement.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <filesystem>
#include <mutex>

using namespace ondrel::ui;
using ondrel::test::kPatienceMs;

namespace {

// Every sample point below is worked out from this side: quarter points at x = 10 and x = 30, and
// a height of y = 23, just under the middle.
constexpr int kSize = 40;

// The image starts out white, so a pixel the painting leaves alone reads back as white. That is
// how the tests tell an empty part of the circle from a filled one.
QImage circle(int value, int maximum, bool failed = false)
{
    QImage image{kSize, kSize, QImage::Format_ARGB32};
    image.fill(Qt::white);
    QPainter painter{&image};
    ProgressCircle::paint(painter, QRectF{0, 0, kSize, kSize}, value, maximum, failed);
    return image;
}

// Adds up the differences of the three channels and ignores alpha. Channels off by 10, 10 and 9
// make 29 and still count as near; 10, 10 and 10 make 30 and do not. The slack takes in small
// rounding in the painting, while white, the circle's colour and the green must stay further apart
// than that.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
}

// A light theme whose selection colour is pale behind white text.
QPalette paleSelection()
{
    // Starts from the style's own palette, so that the two selection roles are all that differs
    // from the light case.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Highlight, QColor{158, 203, 255});
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// A name other than the two tested for gets the style's standard palette; "light" is served that
// way.
QPalette namedPalette(const QString& name)
{
    if (name == "dark") return ondrel::test::darkPalette();
    if (name == "pale selection") return paleSelection();
    return QApplication::style()->standardPalette();
}

} // namespace

// The one row of model as the list paints it, 400 pixels wide.
QImage paintedRow(const QStandardItemModel& model)
{
    // No list view is involved, so the option carries by hand what a view would fill in:
    // rectangle, palette and font. The rectangle starts at 0,0 and the image has its size, so row
    // coordinates are also image coordinates. The model needs at least one row and one column.
    SourceRowDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect{0, 0, 400, SourceRowDelegate::kRowHeight};
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    QImage image{option.rect.size(), QImage::Format_ARGB32};
    image.fill(Qt::transparent);
    QPainter painter{&image};
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without the ending then runs once for each row of it.
class ViewsTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row names the colour expected at one point left of the centre and one right of it.
    // Progress is value over maximum, so 100 of 200 must look like 50 of 100, and the green of a
    // finished circle comes when the two are equal, whatever the maximum.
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
        // The filled part grows clockwise from the top, so at three quarters the upper left
        // quarter is still empty. The left sample lies at (10, 23), below the middle and so in the
        // lower left quarter, which is filled by then; the same point mirrored above the middle
        // would be white.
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
        // Asks the view for its own colours, so a change of shade there needs no change here. A
        // name other than "green" or "circle" means white.
        const auto colourOf = [](const QString& name) {
            return name == "green"    ? ProgressCircle::doneColour()
                   : name == "circle" ? ProgressCircle::circleColour()
                                      : QColor{Qt::white};
        };
        // Just off the centre line, inside the oval.
        QVERIFY(near(image.pixelColor(kSize / 4, kSize / 2 + 3), colourOf(left)));
        QVERIFY(near(image.pixelColor(3 * kSize / 4, kSize / 2 + 3), colourOf(right)));
    }

    // A file's name is outside text: its tool tip shows it as it is, never as markup.
    void infoPanelNameToolTipIsPlainText()
    {
        ondrel::test::TempHome home;
        // The name holds tags as well as an ampersand, so it shows both markup that is taken as
        // markup and a character lost in escaping.
        const std::string clip = ondrel::test::makeClip(home.dir("src") + "/<b>loud & <i>soft.mov", {.seconds = 0.2});
        const QString path = QString::fromStdString(clip);
        ondrel::SourceList sources;
        sources.add(clip);
        // The window is declared before its child panel. Locals are destroyed in reverse order, so
        // the panel goes first and the window does not try to delete a child that lives on the
        // stack.
        QWidget window;
        InfoPanel panel{&window};
        // The spy has to be listening before the file is shown. Its wait below counts a signal
        // that arrives while it waits, so the panel must report its values after showFile has
        // returned.
        QSignalSpy shownValues{&panel, &InfoPanel::valuesShown};
        panel.showFile(0, sources);
        QVERIFY(shownValues.wait(kPatienceMs));
        const QString tip = panel.findChild<QLabel*>("fileName")->toolTip();
        QVERIFY(!tip.contains("<b>"));
        QTextDocument shown;
        // Reading the tip as HTML and taking the plain text back undoes the escaping. The check
        // above rules out a raw tag; this one proves that the whole path, tags and ampersand
        // included, is what a person reads.
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), path);
    }

    // A name may hold a line break; its row keeps to its two lines, the break
    // shown as a space, instead of the name's second line painting over the path.
    void rowShowsANameWithALineBreakOnOneLine()
    {
        const auto paintRow = [](const QString& path) {
            QStandardItemModel model{1, 1};
            model.setData(model.index(0, 0), path, SourceTableModel::PathRole);
            return paintedRow(model);
        };
        // The two images are compared whole, so the name with the break must match the one with a
        // space in every pixel, the path's line included.
        QCOMPARE(paintRow("/music/new\nline.wav"), paintRow("/music/new line.wav"));
    }

    // A thumbnail narrower than the icons (an upright clip's) moves no name.
    void rowNamesStayInOneColumnWhateverTheThumbnailsShape()
    {
        // Paints a row with a plain red thumbnail of the given size. The 32 by 32 one is the
        // yardstick for one that is narrower and one that is flatter.
        const auto paintRow = [](QSize thumbnail) {
            QStandardItemModel model{1, 1};
            model.setData(model.index(0, 0), QString{"/videos/clip.mp4"}, SourceTableModel::PathRole);
            QPixmap icon{thumbnail};
            icon.fill(Qt::red);
            model.setData(model.index(0, 0), icon, SourceTableModel::IconRole);
            return paintedRow(model);
        };
        // The thumbnails themselves differ, so the comparison leaves them out: the strip starts 8
        // + 5 pixels beyond the width of the icon slot and takes in 200 pixels of text. A name
        // that shifted by one pixel would make the strips differ.
        const QRect text{8 + SourceRowDelegate::kIconSlot + 5, 0, 200, SourceRowDelegate::kRowHeight};
        QCOMPARE(paintRow({18, 32}).copy(text), paintRow({32, 32}).copy(text));
        QCOMPARE(paintRow({32, 18}).copy(text), paintRow({32, 32}).copy(text));
    }

    // A row the list shows gets its icon before the rows waiting ahead of it,
    // and every file gets one, once.
    void iconsOfShownRowsComeFirst()
    {
        ondrel::test::TempHome home;
        // A thumbnail that takes a while and then fails: the type's icon is used.
        const std::string engine = home.dir("bin") + "/ffmpeg";
        ondrel::test::writeText(engine, "#!/bin/sh\nsleep 0.3\nexit 1\n");
        // A freshly written script is not executable; without this it could not be started at all.
        std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
        std::vector<std::string> paths;
        for (int i = 0; i < 40; ++i) {
            paths.push_back(home.dir("src") + "/sound" + std::to_string(i) + ".wav");
            ondrel::test::writeText(paths.back(), "x");
        }
        // The lock guards both the list and the flag, which the callback writes while the test
        // polls. All three are declared before the maker, so they outlive it and the callback does
        // not touch something already destroyed.
        std::mutex lock;
        QStringList delivered;
        bool allDone = false;
        IconMaker maker{[&](std::vector<IconResult> icons, bool done) {
            const std::lock_guard hold{lock};
            for (const auto& icon : icons)
                delivered << icon.path;
            // Once set, the flag stays set, even if a later call were to come with done false.
            allDone = allDone || done;
        }};
        maker.setEnginePath(engine);
        maker.getImages(paths);
        // The last path is the hardest case: when it is preferred, the 39 others have been queued
        // ahead of it.
        maker.prefer(paths.back());
        // The lock is taken anew for each look and released in between, so the callback can
        // deliver while the test waits. With four at a time, 40 files make ten rounds of 0.3
        // seconds, about 3 seconds in all.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const std::lock_guard hold{lock};
                                     return allDone;
                                 }()),
                                 kPatienceMs);
        const std::lock_guard hold{lock};
        QCOMPARE(delivered.size(), 40);
        // The count alone would not notice one file delivered twice and another left out; 40
        // different paths among 40 deliveries rule that out.
        QCOMPARE(QSet<QString>(delivered.begin(), delivered.end()).size(), 40);
        // Four are made at once: the shown row is among the first two rounds.
        QVERIFY2(delivered.indexOf(QString::fromStdString(paths.back())) < 8, qPrintable(delivered.join(' ')));
    }

    void dropZoneHighlightChangesColours()
    {
        DropZoneView view;
        // A fixed size puts the middle at 150, 150, which the arrow's sample point below relies
        // on.
        view.resize(300, 300);
        const QImage plain = view.grab().toImage();
        view.setHighlighted(true);
        const QImage highlighted = view.grab().toImage();
        QVERIFY(plain != highlighted);
        // The arrow's shaft sits above the middle.
        QVERIFY(plain.pixelColor(150, 150 - 20) != highlighted.pixelColor(150, 150 - 20));
        // Turning the highlight off must bring back the very same image, so what is painted may
        // depend on the present state and not on what was shown before.
        view.setHighlighted(false);
        QCOMPARE(view.grab().toImage(), plain);
    }

    // The control is neither shown nor resized here, so the segments have to be found from its own
    // measures. The points at 10, 150 and 250 fall into segments 0, 1 and 2, and 350 lies past the
    // last one, which answers -1.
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
        // A long folder name is cut short instead of running under the arrow.
        control.setLabel(2, "A folder with a name far too long for its segment");
        // 0x2026 is the ellipsis. The label keeps the full name and the shown label is the
        // shortened one, so both can be compared.
        QVERIFY(control.shownLabel(2).endsWith(QChar(0x2026)));
        QVERIFY(control.shownLabel(2).size() < control.label(2).size());
    }

    void segmentsOpenTheirMenusFromTheKeyboard()
    {
        SegmentedControl control;
        QMenu format, quality, destination;
        control.setMenu(0, &format);
        control.setMenu(1, &quality);
        control.setMenu(2, &destination);
        quality.addAction("High");
        control.show();
        control.setFocus();
        QSignalSpy opened{&quality, &QMenu::aboutToShow};
        // A menu may run an event loop of its own until it closes, and then the key press below
        // would not return. This signal comes before the menu is on screen, too early to close it;
        // a timer of zero fires once events are handled again, when the menu is open.
        QObject::connect(&quality, &QMenu::aboutToShow, &quality,
                         [&quality] { QTimer::singleShot(0, &quality, &QMenu::close); });
        // Counted from segment 0, the presses lead to 1, 2 and back to 1. That takes in both
        // directions and ends on the menu that is being spied on.
        QTest::keyClick(&control, Qt::Key_Right);
        QTest::keyClick(&control, Qt::Key_Right);
        QTest::keyClick(&control, Qt::Key_Left);
        QCOMPARE(control.focusedSegment(), 1);
        QTest::keyClick(&control, Qt::Key_Space);
        QCOMPARE(opened.count(), 1);
    }

    // Text is at least 4.5 times as light or dark as what it is drawn on, on
    // a light theme, a dark one and one whose selection is pale.
    void textContrast_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("text");
        // Three palettes times nine texts make 27 rows, each named after both, so a failure tells
        // at once which pair is too faint.
        for (const char* palette : {"light", "dark", "pale selection"}) {
            for (const char* text : {"name", "path", "selected name", "selected path", "panel", "drop zone",
                                     "drop zone while dragging", "segment", "check box tick"})
                QTest::newRow(qPrintable(QString("%1: %2").arg(palette, text))) << palette << text;
        }
    }

    void textContrast()
    {
        QFETCH(QString, palette);
        QFETCH(QString, text);
        const QPalette colours = namedPalette(palette);
        using P = PaletteColours;
        // Rows 0 and 1 stand for the even and the odd rows of the list, whose colours are asked
        // for by row. The pairs that do not depend on a row are simply compared twice.
        for (int row : {0, 1}) {
            // Picks a text colour together with the background it is drawn on. The last branch,
            // the check box's tick, also takes any text not named before it, so a new name in the
            // table needs its own branch here.
            const auto [foreground, background] =
                text == "name"   ? std::pair{P::nameText(colours, false, row), P::rowBackground(colours, row)}
                : text == "path" ? std::pair{P::pathText(colours, false, row), P::rowBackground(colours, row)}
                : text == "selected name"
                    ? std::pair{P::nameText(colours, true, row), P::selectedRowBackground(colours)}
                : text == "selected path"
                    ? std::pair{P::pathText(colours, true, row), P::selectedRowBackground(colours)}
                : text == "panel"     ? std::pair{P::panelText(colours), P::panelBackground(colours)}
                : text == "drop zone" ? std::pair{P::dropZoneText(colours, false), P::dropZoneBackground(colours)}
                : text == "drop zone while dragging"
                    ? std::pair{P::dropZoneText(colours, true), P::dropZoneBackground(colours)}
                : text == "segment" ? std::pair{P::segmentText(colours, true), P::segmentBottom(colours)}
                                    : std::pair{P::checkBoxTick(colours), P::checkBoxFace(colours, true, false)};
            // Compared as the screen shows them, in whole levels.
            const QColor shown = QColor{foreground.name()};
            // The name of a colour is written as #rrggbb, so going through it rounds each channel
            // to 8 bits and drops the alpha.
            const QColor behind = QColor{background.name()};
            QVERIFY2(P::contrast(shown, behind) >= P::kTextContrast, qPrintable(shown.name() + " on " + behind.name()));
        }
    }

    void glyphIconsTakeThePaletteTextColour_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void glyphIconsTakeThePaletteTextColour()
    {
        QFETCH(QString, palette);
        const QPalette saved = QApplication::palette();
        const QPalette colours = namedPalette(palette);
        // An icon is made from its shape alone, so the palette it takes its colour from must be
        // the application's, and must be set before the icon is made.
        QApplication::setPalette(colours);
        for (const auto shape : {GlyphIcon::Shape::Convert, GlyphIcon::Shape::Stop, GlyphIcon::Shape::Pause,
                                 GlyphIcon::Shape::Resume, GlyphIcon::Shape::Quit}) {
            const QImage icon = GlyphIcon::make(shape).pixmap(QSize{24, 24}).toImage();
            // Despite its name this ends up as the most opaque pixel: it starts at alpha 0 and
            // gives way to any pixel with more. Pixels on a smoothed edge are partly transparent,
            // so a fully covered one is the fair sample of the colour.
            QColor darkest = Qt::transparent;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (icon.pixelColor(x, y).alpha() > darkest.alpha()) darkest = icon.pixelColor(x, y);
            // An icon with nothing drawn would leave alpha 0 and fail here, before its colour is
            // judged.
            QCOMPARE(darkest.alpha(), 255);
            QVERIFY(PaletteColours::contrast(darkest, colours.color(QPalette::Window)) >=
                    PaletteColours::kShapeContrast);
        }
        // The palette belongs to the whole application, so it is put back for what runs
        // afterwards; paintedRow, for one, reads it.
        QApplication::setPalette(saved);
    }

    void placementBesideTheWindow_data()
    {
        const QRect screen{0, 0, 1920, 1080};
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("side"); // WindowPlacement::Side
        QTest::addColumn<QList<QRect>>("occupied");
        QTest::addColumn<QRect>("expected");
        const QSize panel{400, 500};
        const auto right = int(WindowPlacement::Side::Right), left = int(WindowPlacement::Side::Left);
        // The panel keeps 8 pixels from the window: 600 + 560 + 8 = 1168 on the right and, in the
        // next row, 600 - 8 - 400 = 192 on the left. Its top lines up with the window's.
        QTest::newRow("right of a window in the middle")
            << QRect{600, 200, 560, 460} << right << QList<QRect>{} << QRect{QPoint{1168, 200}, panel};
        QTest::newRow("left when asked") << QRect{600, 200, 560, 460} << left << QList<QRect>{}
                                         << QRect{QPoint{192, 200}, panel};
        // On the right the panel would start at 1868 and end at 2268, past the screen's 1920. On
        // the left it fits at 1300 - 408 = 892.
        QTest::newRow("left when the right has no room")
            << QRect{1300, 200, 560, 460} << right << QList<QRect>{} << QRect{QPoint{892, 200}, panel};
        // From y = 900 the panel would reach 1400, so it moves up to 1080 - 500 = 580.
        QTest::newRow("slid up to stay on screen")
            << QRect{600, 900, 560, 160} << right << QList<QRect>{} << QRect{QPoint{1168, 580}, panel};
        QTest::newRow("over a window as large as the screen")
            << screen << right << QList<QRect>{} << QRect{QPoint{1520, 0}, panel};
        // The window's last 30 pixel rows, from 920 on, are its status line. The panel has to end
        // 8 pixels above it: 920 - 8 - 500 = 412.
        QTest::newRow("over a wide window, lifted clear of its status line")
            << QRect{0, 450, 1920, 500} << right << QList<QRect>{} << QRect{QPoint{1520, 412}, panel};
        // The open panel reaches from 668 to 1168, so the new one starts 8 pixels beyond it, at
        // 1176, and still ends on the screen at 1576.
        QTest::newRow("past a window already open on its side")
            << QRect{100, 200, 560, 460} << right << QList<QRect>{{668, 200, 500, 400}}
            << QRect{QPoint{1176, 200}, panel};
        // Beyond the open panel there is no room to the left of 192, but there is below it: it
        // ends at 500, so the new one starts at 508 and ends at 1008.
        QTest::newRow("stacked under a panel already open on its side")
            << QRect{600, 200, 560, 460} << left << QList<QRect>{{192, 100, 400, 400}} << QRect{QPoint{192, 508}, panel};
        QTest::newRow("on the other side when its own is taken")
            << QRect{600, 300, 560, 460} << left << QList<QRect>{{100, 0, 492, 1080}} << QRect{QPoint{1168, 300}, panel};
        // The left has 100 pixels, far too few, and the right is taken over the full height.
        // Covering the other panel is then preferred to covering the window itself.
        QTest::newRow("beside the window over another panel rather than over the window")
            << QRect{100, 300, 560, 460} << right << QList<QRect>{{668, 0, 1252, 1080}}
            << QRect{QPoint{668, 300}, panel};
        // Both sides need 408 pixels; the left has 396 and the right 324. At x = 0 the panel
        // covers just 4 pixels of the window's width. The status line starts at 730, so the panel
        // is lifted to 730 - 8 - 500 = 222.
        QTest::newRow("no room on either side: at the roomier edge, covering the least")
            << QRect{396, 300, 1200, 460} << right << QList<QRect>{} << QRect{QPoint{0, 222}, panel};
    }

    void placementBesideTheWindow()
    {
        QFETCH(QRect, anchor);
        QFETCH(int, side);
        QFETCH(QList<QRect>, occupied);
        QFETCH(QRect, expected);
        const QRect screen{0, 0, 1920, 1080};
        // The bottom of a QRect is its last row, top + height - 1, hence 29 and not 30. For a
        // window at y = 450 and 500 high that is 949, and the line covers 920 to 949.
        const QRect statusLine{anchor.left(), anchor.bottom() - 29, anchor.width(), 30};
        const QRect placed = WindowPlacement::beside({400, 500}, anchor, statusLine, screen,
                                                     static_cast<WindowPlacement::Side>(side), occupied);
        QCOMPARE(placed, expected);
        // These two hold for each row of the table, whatever position it expects: the panel lies
        // wholly on the screen and leaves the status line uncovered.
        QVERIFY(screen.contains(placed));
        QVERIFY(!placed.intersects(statusLine));
    }

    void placementMakesRoomBesideTheWindow_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("side");
        QTest::addColumn<std::optional<QPoint>>("moved");
        const auto right = int(WindowPlacement::Side::Right), left = int(WindowPlacement::Side::Left);
        // A window too wide for the panel on either side as it stands.
        QTest::newRow("a little to the left, the panel on the preferred right")
            << QRect{350, 200, 1200, 460} << right << std::optional<QPoint>{QPoint{312, 200}};
        // To the left it would have to move 78 pixels, to 312; to the right just 18, to 408, where
        // the panel fits on its left. The shorter move wins over the preferred side.
        QTest::newRow("the shorter way, the panel on the left against the preference")
            << QRect{390, 200, 1200, 460} << right << std::optional<QPoint>{QPoint{408, 200}};
        QTest::newRow("the shorter way, the panel on the right against the preference")
            << QRect{330, 200, 1200, 460} << left << std::optional<QPoint>{QPoint{312, 200}};
        // 1600 + 408 = 2008 pixels are wider than the screen, so no move helps and the answer is
        // empty.
        QTest::newRow("no room for both on the screen")
            << QRect{200, 200, 1600, 460} << right << std::optional<QPoint>{};
    }

    void placementMakesRoomBesideTheWindow()
    {
        QFETCH(QRect, anchor);
        QFETCH(int, side);
        QFETCH(std::optional<QPoint>, moved);
        const QRect screen{0, 0, 1920, 1080};
        const QSize panel{400, 500};
        const auto room =
            WindowPlacement::makingRoom(panel, anchor, screen, static_cast<WindowPlacement::Side>(side));
        QCOMPARE(room, moved);
        // With no room there is no moved window to place a panel beside; the comparison above has
        // already checked the empty answer.
        if (!room) return;
        // The difference between new and old corner is the move, for example 312 - 350 = -38.
        // Placing the panel beside the moved window proves that the move made enough room. The
        // empty rectangle stands for no status line.
        const QRect placed = WindowPlacement::beside(panel, anchor.translated(*room - anchor.topLeft()), {}, screen,
                                                     static_cast<WindowPlacement::Side>(side));
        QVERIFY(screen.contains(placed));
        QVERIFY(!placed.intersects(anchor.translated(*room - anchor.topLeft())));
    }

    void placementKeepsWindowsOnScreen()
    {
        const QRect screen{0, 0, 1280, 800};
        // A window that fits is pushed back and keeps its size: 1280 - 300 = 980 across, and -50
        // becomes 0. One larger than the screen is cut down to the screen itself.
        QCOMPARE(WindowPlacement::within({1200, -50, 300, 200}, screen), QRect(980, 0, 300, 200));
        QCOMPARE(WindowPlacement::within({-100, 100, 3000, 2000}, screen), screen);
    }

    void placeholderLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("example host") << "https://ondrel.example.org/ondrelinstall" << true;
        // A mail link has no host in its URL; the domain has to be taken from behind the @.
        QTest::newRow("example mail") << "mailto:support@ondrel.example.org" << true;
        QTest::newRow("reserved test name") << "https://ondrel.test/" << true;
        QTest::newRow("no host") << "https:///newsletter" << true;
        QTest::newRow("a real site") << "https://www.debian.org/" << false;
        QTest::newRow("a real mail address") << "mailto:help@debian.org" << false;
        // The reserved name must match as a whole, between dots. A plain comparison of endings
        // would take this one for a placeholder too.
        QTest::newRow("a name merely like an example") << "https://myexample.org/" << false;
    }

    void placeholderLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, placeholder);
        QCOMPARE(WebLinks::isPlaceholder(url), placeholder);
    }

    void alertIcons_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::newRow("done") << "Installation Complete!" << 1 << int(QMessageBox::Information);
        QTest::newRow("wait") << "Please wait..." << 1 << int(QMessageBox::Information);
        QTest::newRow("asks to update") << "Conversion Engine outdated..." << 2 << int(QMessageBox::Question);
        QTest::newRow("asks to skip") << "Videos already converted..." << 2 << int(QMessageBox::Question);
        QTest::newRow("failed files") << "There were some errors..." << 1 << int(QMessageBox::Warning);
        QTest::newRow("refused folder") << "Cannot choose folder..." << 1 << int(QMessageBox::Warning);
        // Two buttons alone do not make a question: this alert has two and is still a warning, so
        // the title counts as well.
        QTest::newRow("quitting mid-run") << "Conversion in Progress!" << 2 << int(QMessageBox::Warning);
    }

    void alertIcons()
    {
        QFETCH(QString, title);
        QFETCH(int, buttons);
        QFETCH(int, icon);
        // The message is the same in all rows, so the icon can follow from the title and the
        // number of buttons alone.
        ondrel::Alert alert{title.toStdString(), "message", {"OK"}};
        if (buttons == 2) alert.buttons.push_back("Cancel");
        QCOMPARE(int(AlertPresenter::iconFor(alert)), icon);
    }

    void segmentTipShowsAFolderNameAsItsCharacters()
    {
        SegmentedControl control;
        // At its preferred size the control has the point 250, 5 inside segment 2, the one that
        // gets the tip.
        control.resize(control.sizeHint());
        control.show();
        const QString tip = "Destination Folder: /home/<h1 style=color:red>Security alert/";
        control.setSegmentToolTip(2, tip);
        // The event is made by hand and sent directly, so the test does not depend on a resting
        // mouse pointer. It carries the place within the control and the same place on the screen.
        QHelpEvent help{QEvent::ToolTip, {250, 5}, control.mapToGlobal(QPoint{250, 5})};
        QApplication::sendEvent(&control, &help);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), kPatienceMs);
        QCOMPARE(ondrel::test::shownCharacters(QToolTip::text()), tip);
        // The application shares one tool tip; left open, it could pass for the tip of a later
        // test.
        QToolTip::hideText();
    }
};

QTEST_MAIN(ViewsTest)
#include "views_test.moc"
