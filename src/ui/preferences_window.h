// The preferences window: General, Updates, Advanced and Cluster panes, each
// control showing its key's current value and writing it at once.
#pragma once

#include <QMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolBar;

namespace ondrel {
class Defaults;
}

namespace ondrel::ui {

class AlertPresenter;
class CheckBox;
class DesktopNotifier;
class EngineCheckDialog;

class PreferencesWindow final : public QWidget {
    Q_OBJECT
  public:
    PreferencesWindow(Defaults& defaults, DesktopNotifier& notifier, AlertPresenter& alerts, QWidget* parent);

    void showTheWindow();
    // Asks first, naming every preference it would change.
    void restoreDefaults();
    // Each preference that differs from its default, as "name: now (default)".
    QStringList differencesFromDefaults() const;
    void showLogs();
    // Check Engine...: converts a test clip into every Format in the background.
    void checkEngine();
    // Made by the first check.
    EngineCheckDialog* engineCheckDialog() const { return m_engineCheck; }
    void showPane(int index);
    // The check box of a preference key.
    CheckBox* checkBox(const QString& key) const { return m_boxes.value(key); }
    int currentPane() const;
    QSpinBox& simultaneousBox() { return *m_simultaneous; }
    QSpinBox& stallBox() { return *m_stall; }
    // The Cluster pane: "Run conversions on:" and the cluster's settings.
    QComboBox& runOnBox() { return *m_runOn; }
    QLineEdit& partitionField() { return *m_partition; }
    QSpinBox& cpusPerFileBox() { return *m_cpusPerFile; }
    QLineEdit& sbatchOptionsField() { return *m_sbatchOptions; }
    QLineEdit& sharedFolderField() { return *m_sharedFolder; }
    // Check Cluster: asks in the background, then lists what it found under the button.
    void checkCluster();
    QLabel& clusterFindings() { return *m_clusterFindings; }

  signals:
    // The preference "Simultaneous conversions" changed.
    void simultaneousChanged(int files);
    // The seconds without progress after which a row shows its engine stalled.
    void stallChanged(int seconds);

  private:
    void syncBoxes();
    CheckBox* makeBox(const QString& key, const QString& label, QWidget* pane);
    QWidget* makeClusterPane();
    void saveCluster();
    void fitFindings();

    Defaults& m_defaults;
    DesktopNotifier& m_notifier;
    AlertPresenter& m_alerts;
    QStackedWidget* m_panes = nullptr;
    QToolBar* m_toolbar = nullptr;
    QMap<QString, CheckBox*> m_boxes;
    EngineCheckDialog* m_engineCheck = nullptr;
    QSpinBox* m_simultaneous = nullptr;
    QSpinBox* m_stall = nullptr;
    QComboBox* m_runOn = nullptr;
    QLineEdit* m_partition = nullptr;
    QSpinBox* m_cpusPerFile = nullptr;
    QLineEdit* m_sbatchOptions = nullptr;
    QLineEdit* m_sharedFolder = nullptr;
    QPushButton* m_checkCluster = nullptr;
    QLabel* m_clusterFindings = nullptr;
};

} // namespace ondrel::ui
