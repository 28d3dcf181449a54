// "Ondrel Info": the container, video and audio properties of the selected
// file, asked of the media probe on a background thread.
#pragma once

#include "app/source_media.h"
#include "ui/fading_panel.h"

#include <QMap>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class QLabel;
class QScrollArea;

namespace ondrel {
class SourceList;
}

namespace ondrel::ui {

class InfoPanel final : public FadingPanel {
    Q_OBJECT
  public:
    explicit InfoPanel(QWidget* parent);
    ~InfoPanel() override;

    // Asks about the row's file and shows the panel when the answer is in.
    void showFile(int row, const SourceList& sources);
    int shownRow() const { return m_selectedRow; }
    // The file whose values the panel shows; its name heads the panel.
    QString shownName() const;
    const MediaInformation& values() const { return m_values; }
    // The value label of a row of the panel, by its label ("Format:", ...).
    QString valueText(const QString& section, const QString& label) const;

    // The rows' size, with room for a scroll bar where the screen is shorter than they are.
    QSize sizeHint() const override;

  signals:
    void valuesShown();

  private:
    void show(const QString& path, const MediaInformation& values);
    void work();
    void fitRows();

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_fileName = nullptr;
    QMap<QString, QLabel*> m_valueLabels; // "Section/Label"
    QMultiMap<QString, QWidget*> m_sectionWidgets; // a section's title, labels and values, hidden when all are empty
    MediaInformation m_values;
    QString m_shownPath;
    int m_selectedRow = -1;
    // Queries run one after another on their own thread, in the order asked.
    std::mutex m_myLock2;
    std::condition_variable m_wake;
    std::deque<std::string> m_pending;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace ondrel::ui
