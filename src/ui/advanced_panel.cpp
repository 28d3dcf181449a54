/*
 * Builds a grid of pop-ups, check boxes and text fields, one per Field, and keeps them in step
 * with the settings model. A person's edit goes from the widget's signal into the model, refresh()
 * then writes the model's state back to the controls, and optionChanged is emitted last. While
 * refresh() runs, m_refreshing keeps its own writes from being taken for edits. Text that a field
 * cannot take never reaches the model: takeText() records it in m_refused, refresh() leaves it in
 * the field, and showRefusals() marks it.
 */
#include "ui/advanced_panel.h"

#include "app/menu_availability.h"
#include "settings/field_formatters.h"
#include "settings/settings_model.h"
#include "ui/check_box.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace ondrel::ui {
namespace {

std::string ss(const QString& text)
{
    return text.toStdString();
}
// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* sectionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

} // namespace

AdvancedPanel::AdvancedPanel(SettingsModel& model, QWidget* parent)
    : FadingPanel(tr("Advanced"), parent), m_model(model)
{
    setObjectName("advancedPanel");
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Fills two neighbouring cells and leaves row as it is, so calls with columns 0 and 2 share a
    // row and the ++row after them ends it.
    auto labelled = [&](const QString& text, QWidget* control, int column = 0) {
        auto* label = new QLabel(text, this);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(control, row, column + 1);
        return label;
    };
    // The holder becomes the parent of both widgets, which lets them sit in one grid cell.
    auto pair = [&](QWidget* first, QWidget* second) {
        auto* holder = new QWidget(this);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(first);
        line->addWidget(second);
        return holder;
    };

    grid->addWidget(sectionLabel(tr("Video"), this), row++, 0, 1, 4);
    labelled(tr("Codec:"), makePopUp(Field::VideoCodec));
    labelled(tr("Frame Rate:"), makePopUp(Field::VideoFrameRate), 2);
    ++row;
    labelled(tr("Bit Rate:"), makeTextField(Field::VideoBitRate, tr("Kbps")));
    labelled(tr("File Size:"), makeTextField(Field::FileSize, tr("MB")), 2);
    ++row;
    labelled(tr("Width:"), makeTextField(Field::SizeWidth, tr("pixels")));
    labelled(tr("Height:"), makeTextField(Field::SizeHeight, tr("pixels")), 2);
    ++row;
    labelled(tr("Crop Top:"), makeTextField(Field::CropTop, tr("pixels")));
    labelled(tr("Crop Bottom:"), makeTextField(Field::CropBottom, tr("pixels")), 2);
    ++row;
    labelled(tr("Crop Left:"), makeTextField(Field::CropLeft, tr("pixels")));
    labelled(tr("Crop Right:"), makeTextField(Field::CropRight, tr("pixels")), 2);
    ++row;
    labelled(tr("Trim Start:"),
             pair(makeTextField(Field::TrimStartMin, tr("Mins")), makeTextField(Field::TrimStartSec, tr("Secs"))));
    QLabel* trimEnd = labelled(
        tr("Trim End:"),
        pair(makeTextField(Field::TrimEndMin, tr("Mins")), makeTextField(Field::TrimEndSec, tr("Secs"))), 2);
    // The name reads as a point in the source; the engine takes it as a length.
    const QString trimEndTip = tr("How long the output lasts, counted from Trim Start: Start 2 s with End 8 s keeps "
                                  "the source from 2 s to 10 s.");
    // The fields can be looked up here because makeTextField() has already put them in
    // m_textFields; before that, value() would give null.
    for (QWidget* widget : std::initializer_list<QWidget*>{trimEnd, m_textFields.value(Field::TrimEndMin),
                                                            m_textFields.value(Field::TrimEndSec)}) {
        widget->setToolTip(trimEndTip);
        // showRefusals() sets the tool tip of each text field anew, so the tip is also kept as a
        // property from which it can be restored.
        widget->setProperty("ownTip", trimEndTip);
    }
    ++row;
    grid->addWidget(makeCheckBox(Field::Deinterlace), row, 1);
    grid->addWidget(makeCheckBox(Field::TwoPass), row++, 3);
    grid->addWidget(makeCheckBox(Field::JoinVideos), row, 1);
    grid->addWidget(makeCheckBox(Field::CreateDVD), row++, 3);
    grid->addWidget(makeCheckBox(Field::CopySubtitles), row, 1);
    grid->addWidget(makeCheckBox(Field::AllStreams), row++, 3);
    grid->addWidget(makeCheckBox(Field::KeepOriginalDate), row++, 1);

    grid->addWidget(sectionLabel(tr("Audio"), this), row++, 0, 1, 4);
    labelled(tr("Codec:"), makePopUp(Field::AudioCodec));
    labelled(tr("Channels:"), makePopUp(Field::Channels), 2);
    ++row;
    labelled(tr("Bit Rate:"), makePopUp(Field::AudioBitRate));
    labelled(tr("Sample Rate:"), makePopUp(Field::AudioSampleRate), 2);
    ++row;
    labelled(tr("Volume:"), makePopUp(Field::Volume));
    grid->addWidget(makeCheckBox(Field::FixAudioSync), row++, 3);
    grid->addWidget(makeCheckBox(Field::NormalizeLoudness), row++, 3);

    m_refusalLine = new QLabel(this);
    m_refusalLine->setObjectName("refusalLine");
    // Plain text, so that characters such as "<" in a reason are shown and not read as markup.
    m_refusalLine->setTextFormat(Qt::PlainText);
    m_refusalLine->setWordWrap(true);
    m_refusalLine->hide();
    grid->addWidget(m_refusalLine, row++, 0, 1, 4);

    m_reset = new QPushButton(tr("Reset"), this);
    m_reset->setObjectName("resetButton");
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_model.resetButton();
        emit optionsReset();
    });
    grid->addWidget(m_reset, row, 3, Qt::AlignRight);
    // Comes last because it touches the controls in all three maps as well as m_reset and
    // m_refusalLine.
    refresh();
}

QComboBox* AdvancedPanel::makePopUp(Field field)
{
    auto* box = new QComboBox(this);
    box->setObjectName(qs(fieldName(field)));
    // refresh() casts the box's model to this type unchecked, and needs its items to disable
    // single titles and give them tips.
    box->setModel(new QStandardItemModel(box));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes from the person's choice and not from setCurrentIndex(), so selecting the
    // current title in refresh() does not lead back here.
    connect(box, &QComboBox::activated, this, [this, box, field](int index) {
        if (m_refreshing) return;
        m_model.choosePopUpItem(field, ss(box->itemText(index)));
        refresh();
        emit optionChanged(field);
    });
    m_popUps.insert(field, box);
    return box;
}

CheckBox* AdvancedPanel::makeCheckBox(Field field)
{
    auto* box = new CheckBox(qs(fieldInfo(field).label), this);
    box->setObjectName(qs(fieldName(field)));
    // toggled also fires when setChecked() changes the box. Without the m_refreshing test,
    // refresh() would send the model's own value back to it as an edit and start another refresh
    // inside itself.
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        if (m_refreshing) return;
        m_model.setCheckBox(field, on);
        refresh();
        emit optionChanged(field);
    });
    m_checkBoxes.insert(field, box);
    return box;
}

QLineEdit* AdvancedPanel::makeTextField(Field field, const QString& placeholder)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(qs(fieldName(field)));
    edit->setPlaceholderText(placeholder);
    edit->setMinimumWidth(80);
    // The formatter runs when editing ends (Return or leaving the field).
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        if (m_refreshing) return;
        takeText(field, *edit);
        refresh();
        emit optionChanged(field);
    });
    m_textFields.insert(field, edit);
    return edit;
}

void AdvancedPanel::takeText(Field field, QLineEdit& edit)
{
    const std::string typed = ss(edit.text());
    if (const auto why = fieldTextRefusal(field, typed)) {
        // The model's value and reset count are noted as they stand now, so that refresh() can
        // tell when the model has moved on. If "abc" is refused while the model holds "640", the
        // text stays for as long as the value is "640" and the count is the same.
        m_refused[field] = {*why, m_model.values().*(fieldInfo(field).text), m_model.resets()};
        // refresh() passes over a focused field that is modified; with the flag off, it goes on to
        // the check for a refusal.
        edit.setModified(false);
        return;
    }
    // The old refusal must go even if the model's value does not change. With "640" in the model
    // and "abc" refused, typing "640" again alters neither value nor reset count, and refresh()
    // would keep the mark.
    m_refused.remove(field);
    m_model.setText(field, typed);
}

void AdvancedPanel::commitEditing()
{
    // Takes the text directly instead of through editingFinished, so no optionChanged is emitted
    // for what is committed here.
    for (auto it = m_textFields.begin(); it != m_textFields.end(); ++it) {
        QLineEdit* edit = it.value();
        // A focused field is taken even if unmodified, so a refused text in it is checked again.
        // Clearing the flag first lets refresh() replace the typed text with the model's form of
        // it.
        if (edit->hasFocus() || edit->isModified()) {
            edit->setModified(false);
            takeText(it.key(), *edit);
        }
    }
    refresh();
}

QString AdvancedPanel::refusal() const
{
    // The map is ordered by Field, so the reason returned is that of the lowest Field value, not
    // of the latest refusal.
    for (auto it = m_refused.begin(); it != m_refused.end(); ++it)
        return qs(it->reason);
    return {};
}

void AdvancedPanel::showRefusals()
{
    static const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (auto it = m_textFields.begin(); it != m_textFields.end(); ++it) {
        QLineEdit* edit = it.value();
        const bool refused = m_refused.contains(it.key());
        // The mark is created at a field's first refusal and afterwards only shown or hidden.
        // Finding it by name keeps a second refusal from adding another icon.
        QAction* mark = edit->findChild<QAction*>(QStringLiteral("refusedMark"));
        if (refused && !mark) {
            mark = edit->addAction(warning, QLineEdit::TrailingPosition);
            mark->setObjectName(QStringLiteral("refusedMark"));
        }
        if (mark) {
            mark->setVisible(refused);
            mark->setToolTip(refused ? qs(m_refused[it.key()].reason) : QString{});
        }
        // The field's own tip comes back once its text is taken.
        edit->setToolTip(refused ? qs(m_refused[it.key()].reason) : edit->property("ownTip").toString());
    }
    const QString reason = refusal();
    m_refusalLine->setText(reason);
    m_refusalLine->setVisible(!reason.isEmpty());
}

// The order is pop-ups, check boxes, then text fields, each group sorted by Field, and not the
// order on screen.
QList<QWidget*> AdvancedPanel::controls() const
{
    QList<QWidget*> all;
    for (auto* w : m_popUps)
        all << w;
    for (auto* w : m_checkBoxes)
        all << w;
    for (auto* w : m_textFields)
        all << w;
    return all;
}

// Null when none of the three maps holds the field.
QWidget* AdvancedPanel::control(Field field) const
{
    if (auto* w = m_popUps.value(field)) return w;
    if (auto* w = m_checkBoxes.value(field)) return w;
    return m_textFields.value(field);
}

void AdvancedPanel::refresh()
{
    m_refreshing = true;
    const ConversionSettings& values = m_model.values();
    for (auto it = m_popUps.begin(); it != m_popUps.end(); ++it) {
        const Field field = it.key();
        auto* items = static_cast<QStandardItemModel*>(it.value()->model());
        const auto& wanted = m_model.items(field);
        // Rows are rebuilt only when their number changes; otherwise the existing items get new
        // text in place, and the model is not reset under the box.
        if (items->rowCount() != static_cast<int>(wanted.size())) {
            items->clear();
            for (std::size_t i = 0; i < wanted.size(); ++i)
                items->appendRow(new QStandardItem);
        }
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            QStandardItem* item = items->item(static_cast<int>(i));
            item->setText(qs(wanted[i].title));
            // The refusal depends on the other current values too, so it is asked for again at
            // each refresh. Without an availability object the model's enabled flag decides alone.
            const std::string refusal =
                m_availability ? m_availability->popUpItemRefusal(values, field, wanted[i].title) : std::string{};
            // A disabled item stays selected if it was.
            item->setEnabled(wanted[i].enabled && refusal.empty());
            item->setToolTip(qs(refusal));
        }
        const QString current = qs(values.*(fieldInfo(field).text));
        // Looked up after the titles are written, so that the search sees the new ones. A value
        // that is not among them gives -1, which leaves the box with nothing selected.
        it.value()->setCurrentIndex(it.value()->findText(current));
        it.value()->setEnabled(m_model.isEnabled(field));
    }
    for (auto it = m_checkBoxes.begin(); it != m_checkBoxes.end(); ++it) {
        it.value()->setChecked(values.*(fieldInfo(it.key()).flag));
        it.value()->setEnabled(m_model.isEnabled(it.key()));
    }
    for (auto it = m_textFields.begin(); it != m_textFields.end(); ++it) {
        const std::string value = values.*(fieldInfo(it.key()).text);
        const QString text = qs(value);
        // A field being typed in keeps the user's text until its edit ends,
        // and a refused text stays until the model's value changes under it.
        if (it.value()->hasFocus() && it.value()->isModified()) continue;
        if (const auto refused = m_refused.find(it.key()); refused != m_refused.end()) {
            // The refused text stays, but whether the field is enabled still follows the model.
            if (refused->modelValue == value && refused->resets == m_model.resets()) {
                it.value()->setEnabled(m_model.isEnabled(it.key()));
                continue;
            }
            // The model has changed since the refusal, so the mark ends and the lines below put
            // the model's text in the field.
            m_refused.erase(refused);
        }
        // Setting equal text again would still move the cursor to the end and clear the undo
        // history.
        if (it.value()->text() != text) it.value()->setText(text);
        it.value()->setModified(false);
        it.value()->setEnabled(m_model.isEnabled(it.key()));
    }
    m_reset->setEnabled(m_model.resetButtonEnabled());
    // Runs after the loop over the text fields, which may have ended some refusals.
    showRefusals();
    m_refreshing = false;
}

} // namespace ondrel::ui
