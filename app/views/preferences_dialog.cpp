/*
 * Fills a dialog from a settings record and hands back a copy in which only what the user altered
 * differs. The constructor loads each widget, rounding or limiting the stored value to what that
 * widget can show, and ends with a snapshot from current(). values() takes a second snapshot and
 * compares the two field by field, so a stored value the widgets cannot show exactly survives
 * until its own field is changed. Closing with OK stores nothing: the caller has to read values().
 */
#include "preferences_dialog.h"

#include "settings_table.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace tarnwick {

namespace {

// The range comes before the value because a new QSpinBox spans 0 to 99 and setValue() limits to
// the range in force: set first, 250 would become 99.
QSpinBox* RangeField(QWidget* parent, const SettingKey& key, int value) {
    auto* field = new QSpinBox(parent);
    field->setRange(key.min, key.max);
    field->setValue(value);
    return field;
}

// The points the list is shown in: a size of 0 is the list's smallest font, 8 points.
int FontPoints(std::int32_t size) {
    // The sign is dropped for display, so -12 and 12 both show as 12.
    return size == 0 ? 8 : std::abs(size);
}

}  // namespace

PreferencesDialog::PreferencesDialog(QWidget* parent, const SettingsValues& values)
    : QDialog(parent),
      m_values(values),
      m_wait(new QDoubleSpinBox(this)),
      m_longTimeout(new QCheckBox(tr("Long Timeout (30s)"), this)),
      m_parallel(
          RangeField(this, Setting(u"Parallel"), InRangeOrDefault(values, Setting(u"Parallel")))),
      m_perHost(
          RangeField(this, Setting(u"PerHost"), InRangeOrDefault(values, Setting(u"PerHost")))),
      m_font(new QFontComboBox(this)),
      m_fontSize(new QSpinBox(this)),
      m_bold(new QCheckBox(tr("Bold"), this)),
      m_italic(new QCheckBox(tr("Italic"), this)),
      m_resultColumn(new QCheckBox(tr("Show the Result column"), this)),
      m_saveDelay(
          RangeField(this, Setting(u"SaveDelay"), InRangeOrDefault(values, Setting(u"SaveDelay")))),
      m_history(new QCheckBox(tr("Record each check in the history"), this)),
      m_archive(new QCheckBox(tr("Look up archived copies of Bad links"), this)) {
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(tr("Preferences"));

    const SettingKey& wait = Setting(u"nWait");
    const std::int32_t waitMs = InRangeOrDefault(values, wait);
    // One decimal rounds what is shown: a stored 1230 ms appears as 1.2 s. The snapshot holds that
    // 1.2 too, so an untouched field leaves 1230 in place.
    m_wait->setDecimals(1);
    m_wait->setRange(wait.min / 1000.0, wait.max / 1000.0);
    m_wait->setSingleStep(1.0);
    m_wait->setSuffix(tr(" s"));
    m_wait->setValue(waitMs / 1000.0);
    m_longTimeout->setChecked(waitMs == kLongWaitMs);
    // The toggled handler is connected only after this, so the starting state has to be set by
    // hand.
    m_wait->setEnabled(!m_longTimeout->isChecked());
    // A wait typed before ticking the box is not remembered: unticking puts in the default, which
    // counts as a change if it differs from the wait first shown.
    connect(m_longTimeout, &QCheckBox::toggled, this, [this](bool on) {
        // Long Timeout is the long wait; turned off, the wait is the normal one again.
        m_wait->setValue((on ? kLongWaitMs : Setting(u"nWait").defaultNumber) / 1000.0);
        m_wait->setEnabled(!on);
    });

    // The snapshot records the family the combo box reports, not FontName, so a name that was cut
    // or replaced here is not written back unless another font is picked.
    m_font->setCurrentFont(QFont(values.FontName.left(31)));
    m_fontSize->setRange(1, 72);
    m_fontSize->setValue(FontPoints(values.FontSize));
    // FontAttr is a set of bits, 1 for bold and 2 for italic: 3 ticks both boxes, 5 ticks only
    // bold.
    m_bold->setChecked((values.FontAttr & 1) != 0);
    m_italic->setChecked((values.FontAttr & 2) != 0);
    m_resultColumn->setChecked(InRangeOrDefault(values, Setting(u"ResultColumn")) != 0);
    m_saveDelay->setSuffix(tr(" s"));
    m_history->setChecked(InRangeOrDefault(values, Setting(u"History")) != 0);
    // The question the window asks once, answered here too; unanswered, it is off.
    m_archive->setChecked(values.ArchiveLookups == u"yes");
    m_archive->setToolTip(
        tr("After each check the addresses of the Bad links are sent to the "
           "web archive, which tells where it keeps a copy from when they "
           "still worked."));

    // The fields were created as children of the dialog; adding them to a group's form layout
    // moves them into that group box, and the horizontal rows, made without a parent, are adopted
    // likewise.
    auto* checking = new QGroupBox(tr("Checking"), this);
    auto* checkingForm = new QFormLayout(checking);
    auto* waitRow = new QHBoxLayout;
    waitRow->addWidget(m_wait);
    waitRow->addWidget(m_longTimeout);
    waitRow->addStretch(1);
    checkingForm->addRow(tr("Wait per link:"), waitRow);
    checkingForm->addRow(tr("Parallel checks:"), m_parallel);
    checkingForm->addRow(tr("Per host:"), m_perHost);

    auto* list = new QGroupBox(tr("List"), this);
    auto* listForm = new QFormLayout(list);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_font, 1);
    fontRow->addWidget(m_fontSize);
    fontRow->addWidget(m_bold);
    fontRow->addWidget(m_italic);
    listForm->addRow(tr("Font:"), fontRow);
    listForm->addRow(QString(), m_resultColumn);

    auto* saving = new QGroupBox(tr("Saving and history"), this);
    auto* savingForm = new QFormLayout(saving);
    savingForm->addRow(tr("Save changes after:"), m_saveDelay);
    savingForm->addRow(QString(), m_history);
    savingForm->addRow(QString(), m_archive);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(checking);
    layout->addWidget(list);
    layout->addWidget(saving);
    layout->addWidget(buttons);
    // This must stay last: a widget filled after the snapshot would look like an edit by the user.
    m_shown = current();
}

// The order must match the members of Shown. Swapping two neighbours of one type, such as parallel
// and perHost, still compiles but makes values() write each into the other's setting.
PreferencesDialog::Shown PreferencesDialog::current() const {
    return {m_wait->value(),
            m_longTimeout->isChecked(),
            m_parallel->value(),
            m_perHost->value(),
            m_fontSize->value(),
            m_saveDelay->value(),
            m_font->currentFont().family(),
            m_bold->isChecked(),
            m_italic->isChecked(),
            m_resultColumn->isChecked(),
            m_history->isChecked(),
            m_archive->isChecked()};
}

SettingsValues PreferencesDialog::values() const {
    SettingsValues out = m_values;
    const Shown now = current();
    // Exact comparison of doubles works because both sides were read from the same spin box.
    // lround() guards against a product that lands just under a whole millisecond, which a plain
    // cast would shorten by one.
    if (now.longTimeout != m_shown.longTimeout || now.waitSeconds != m_shown.waitSeconds) {
        out.nWait = now.longTimeout
                        ? kLongWaitMs
                        : static_cast<std::int32_t>(std::lround(now.waitSeconds * 1000));
    }
    if (now.parallel != m_shown.parallel) {
        out.Parallel = now.parallel;
    }
    if (now.perHost != m_shown.perHost) {
        out.PerHost = now.perHost;
    }
    if (now.font != m_shown.font) {
        out.FontName = now.font;
    }
    // Only the end state counts: a stored 0 shows as 8, and going to 9 and back to 8 keeps the 0.
    if (now.fontSize != m_shown.fontSize) {
        out.FontSize = now.fontSize;
    }
    // Underline, strikeout and the cell-height rule stay as the file has them.
    if (now.bold != m_shown.bold) {
        // With FontAttr 6, ticking bold gives (6 & ~1) | 1 = 7; unticking italic as well then
        // gives 7 & ~2 = 5. Both steps work on `out`, so the second keeps the first.
        out.FontAttr = (out.FontAttr & ~1) | (now.bold ? 1 : 0);
    }
    if (now.italic != m_shown.italic) {
        out.FontAttr = (out.FontAttr & ~2) | (now.italic ? 2 : 0);
    }
    if (now.resultColumn != m_shown.resultColumn) {
        out.ResultColumn = now.resultColumn ? 1 : 0;
    }
    if (now.saveDelay != m_shown.saveDelay) {
        out.SaveDelay = now.saveDelay;
    }
    if (now.history != m_shown.history) {
        out.History = now.history ? 1 : 0;
    }
    // An unanswered question shows as unticked and stays unanswered if left so; "no" is written
    // only when a ticked box is cleared.
    if (now.archive != m_shown.archive) {
        out.ArchiveLookups = now.archive ? QStringLiteral("yes") : QStringLiteral("no");
    }
    return out;
}

}  // namespace tarnwick
