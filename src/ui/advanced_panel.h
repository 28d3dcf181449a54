// The advanced options: every pop-up, check box and text field bound to the
// settings model, the model's rules deciding what is available.
#pragma once

#include "settings/conversion_settings.h"
#include "ui/fading_panel.h"

#include <QMap>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrel {
class MenuAvailability;
class SettingsModel;
} // namespace ondrel

namespace ondrel::ui {

class CheckBox;

class AdvancedPanel final : public FadingPanel {
    Q_OBJECT
  public:
    AdvancedPanel(SettingsModel& model, QWidget* parent);

    // Shows the model's values, enabled flags and pop-up items.
    void refresh();
    // Ends an edit in progress so that its formatter runs.
    void commitEditing();
    // Why a field still holds text it cannot take (the first such field, in
    // "Field: reason" form); empty when every field took its text.
    QString refusal() const;
    // What the engine offers; codec items it cannot encode are disabled.
    void setAvailability(const MenuAvailability* availability) { m_availability = availability; }

    QComboBox* popUp(Field field) const { return m_popUps.value(field); }
    CheckBox* checkBox(Field field) const { return m_checkBoxes.value(field); }
    QLineEdit* textField(Field field) const { return m_textFields.value(field); }
    QPushButton* resetButton() const { return m_reset; }
    // Every control, for going through them all; each is named for its field.
    QList<QWidget*> controls() const;
    QWidget* control(Field field) const;

  signals:
    // The person changed a field (what a field cannot take changes nothing), or reset them all.
    void optionChanged(ondrel::Field field);
    void optionsReset();

  private:
    QComboBox* makePopUp(Field field);
    CheckBox* makeCheckBox(Field field);
    QLineEdit* makeTextField(Field field, const QString& placeholder);
    // What was typed goes to the model, or stays in the field marked, with
    // the reason, until it is fixed or cleared.
    void takeText(Field field, QLineEdit& edit);
    void showRefusals();

    struct Refused {
        std::string reason;
        std::string modelValue; // what the model held then: a change there ends the mark
        std::uint64_t resets;   // the model's resets then: a Reset or a Format ends it too, though the field was empty
    };

    SettingsModel& m_model;
    const MenuAvailability* m_availability = nullptr;
    QMap<Field, QComboBox*> m_popUps;
    QMap<Field, CheckBox*> m_checkBoxes;
    QMap<Field, QLineEdit*> m_textFields;
    QPushButton* m_reset = nullptr;
    QLabel* m_refusalLine = nullptr;
    QMap<Field, Refused> m_refused;
    bool m_refreshing = false;
};

} // namespace ondrel::ui
