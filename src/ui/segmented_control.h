// The Format, Quality and destination segments above the list; each opens
// its menu at once when pressed. From the keyboard, Left and Right pick a
// segment and Space, Return or Down open its menu.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

class QMenu;

namespace ondrel::ui {

class SegmentedControl final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSegmentCount = 3;
    static constexpr int kSegmentWidth = 100;
    // The widest a label is drawn; a longer one is cut short with "…".
    static constexpr int kLabelWidth = 78;

    explicit SegmentedControl(QWidget* parent = nullptr);

    void setLabel(int segment, const QString& label);
    QString label(int segment) const;
    void setMenu(int segment, QMenu* menu);
    QMenu* menu(int segment) const;
    void setSegmentToolTip(int segment, const QString& tip);
    QString segmentToolTip(int segment) const;
    QSize sizeHint() const override;
    // Which segment the point lies in, or -1.
    int segmentAt(const QPoint& pos) const;
    QRect segmentRect(int segment) const;
    // The segment the keyboard acts on.
    int focusedSegment() const { return m_focused; }
    // The label as drawn, cut to kLabelWidth.
    QString shownLabel(int segment) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void openMenu(int segment);
    QFont labelFont() const;

    struct Segment {
        QString label;
        QString toolTip;
        QPointer<QMenu> menu;
    };
    std::array<Segment, kSegmentCount> m_segments;
    int m_pressed = -1;
    int m_focused = 0;
};

} // namespace ondrel::ui
