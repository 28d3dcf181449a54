/*
 * Does its own drag and drop in place of QListView's. startDrag packs a row number under a private
 * MIME type; while a drag hovers, validate records the gap under the pointer and whether
 * paintEvent draws a line there. dropEvent works the gap out afresh and only emits rowMoved or
 * filesDropped, leaving the list itself to the listeners. Leaving and dropping both finish in
 * endDrag, which clears the drag state.
 */
#include "ui/source_table_view.h"

#include "ui/file_names.h"
#include "ui/palette_colours.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace ondrel::ui {
namespace {

bool isInternal(const QMimeData* mime)
{
    return mime->hasFormat(SourceTableView::kRowMimeType);
}

} // namespace

SourceTableView::SourceTableView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The rows draw their own alternating colours from the palette.
    setAlternatingRowColors(false);
    // Lets the view measure one row for all of them, which holds as long as the delegate's
    // sizeHint is the same for every row.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // Rows are as wide as the list, so the circles never go behind a scroll bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(tr("Files to convert"));
}

// The row's middle decides. With unscrolled 44-pixel rows, row 2 spans y 88 to 131 and its centre
// is 109: y 100 gives gap 2, y 109 gives gap 3.
int SourceTableView::gapAt(const QPoint& pos) const
{
    const int rows = model() ? model()->rowCount() : 0;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return rows;
    const QRect rect = visualRect(index);
    return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

// Carries the current row only, however many are selected. The base version is not called, as it
// would remove the selected rows from the model after a move.
void SourceTableView::startDrag(Qt::DropActions)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    auto* mime = new QMimeData;
    mime->setData(kRowMimeType, QByteArray::number(current.row()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

// Runs on entry and on every move, so listeners get highlightChanged(true) repeatedly during one
// drag.
bool SourceTableView::validate(QDropEvent* event)
{
    emit highlightChanged(true);
    const QMimeData* mime = event->mimeData();
    m_dropGap = gapAt(event->position().toPoint());
    if (isInternal(mime)) {
        m_drawLine = true;
        viewport()->update();
        if (m_busy && m_busy()) return false;
        event->setDropAction(Qt::MoveAction);
        return true;
    }
    m_drawLine = false;
    viewport()->update();
    if (!mime->hasUrls()) return false;
    // Copy, whatever the source proposes: a file manager told that its files were moved may delete
    // the originals.
    event->setDropAction(Qt::CopyAction);
    return true;
}

void SourceTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (validate(event))
        event->accept();
    else
        event->ignore();
}

void SourceTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (validate(event))
        event->accept();
    else
        event->ignore();
}

void SourceTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    endDrag();
    event->accept();
}

void SourceTableView::endDrag()
{
    m_drawLine = false;
    m_dropGap = -1;
    emit highlightChanged(false);
    viewport()->update();
}

void SourceTableView::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    const int gap = gapAt(event->position().toPoint());
    if (isInternal(mime)) {
        bool ok = false;
        const int from = mime->data(kRowMimeType).toInt(&ok);
        // Busy is asked again because a conversion may have started since the last move. The gap
        // counts the dragged row as still in place: row 1 dropped just below row 3 sends
        // rowMoved(1, 4).
        if (ok && !(m_busy && m_busy())) emit rowMoved(from, gap);
        event->setDropAction(Qt::MoveAction);
    } else {
        const QStringList paths = droppedFileNames(*mime);
        if (!paths.isEmpty()) emit filesDropped(paths);
        event->setDropAction(Qt::CopyAction);
    }
    event->accept();
    endDrag();
}

void SourceTableView::paintEvent(QPaintEvent* event)
{
    {
        // Below the last row the list keeps the rows' colour.
        QPainter background{viewport()};
        background.fillRect(viewport()->rect(), PaletteColours::rowBackground(palette(), 0));
    }
    // The background painter has to be gone by now, since the base class opens its own on the
    // viewport and a widget takes one at a time.
    QListView::paintEvent(event);
    if (!m_drawLine || m_dropGap < 0 || !model()) return;
    const int rows = model()->rowCount();
    int y = 0;
    // The line runs along the bottom of the row above the gap; gap 0 uses the first row's top, and
    // an empty list the viewport's top.
    if (m_dropGap > 0 && m_dropGap <= rows)
        y = visualRect(model()->index(m_dropGap - 1, 0)).bottom();
    else if (rows > 0)
        y = visualRect(model()->index(0, 0)).top();
    QPainter painter{viewport()};
    painter.setPen(QPen{PaletteColours::dropLine(palette()), 2});
    painter.drawLine(0, y, viewport()->width(), y);
}

} // namespace ondrel::ui
