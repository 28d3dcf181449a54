// The source list: its own row colours, drops of files from the file
// manager, and reordering rows by drag with a line where the row will land.
#pragma once

#include <QListView>
#include <functional>

namespace ondrel::ui {

class SourceTableView final : public QListView {
    Q_OBJECT
  public:
    static constexpr auto kRowMimeType = "application/x-ondrel-row";

    explicit SourceTableView(QWidget* parent = nullptr);

    // Internal moves are refused while this says a conversion runs.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }
    bool drawLine() const { return m_drawLine; }
    // The gap between rows a drop at pos lands in: 0 before the first row,
    // rowCount() after the last.
    int gapAt(const QPoint& pos) const;

  signals:
    void filesDropped(const QStringList& paths);
    void rowMoved(int from, int gap);
    void highlightChanged(bool highlighted);

  protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool validate(QDropEvent* event);
    void endDrag();

    std::function<bool()> m_busy;
    bool m_drawLine = false;
    int m_dropGap = -1;
};

} // namespace ondrel::ui
