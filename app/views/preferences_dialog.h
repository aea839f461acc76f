#pragma once

#include "settings_values.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QFontComboBox;
class QSpinBox;

namespace tarnwick {

// Preferences: the settings a user may want to change without editing tarnwick.ini — the wait
// per link (and Long Timeout), the checks at once overall and per host, the list's font, the
// Result column, the delay of automatic saves and whether checks are recorded in the history.
// The ranges are the settings table's. A value left as shown keeps what the file holds.
class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    PreferencesDialog(QWidget* parent, const SettingsValues& values);

    // The settings as given, with what was changed here.
    SettingsValues values() const;

    QDoubleSpinBox* waitField() const { return m_wait; }
    QCheckBox* longTimeoutBox() const { return m_longTimeout; }
    QSpinBox* parallelField() const { return m_parallel; }
    QSpinBox* perHostField() const { return m_perHost; }
    QFontComboBox* fontField() const { return m_font; }
    QSpinBox* fontSizeField() const { return m_fontSize; }
    QCheckBox* boldBox() const { return m_bold; }
    QCheckBox* italicBox() const { return m_italic; }
    QCheckBox* resultColumnBox() const { return m_resultColumn; }
    QSpinBox* saveDelayField() const { return m_saveDelay; }
    QCheckBox* historyBox() const { return m_history; }
    QCheckBox* archiveBox() const { return m_archive; }

private:
    // What each field showed when the dialog opened, to tell a change from none.
    struct Shown {
        double waitSeconds = 0;
        bool longTimeout = false;
        int parallel = 0, perHost = 0, fontSize = 0, saveDelay = 0;
        QString font;
        bool bold = false, italic = false, resultColumn = false, history = false;
        bool archive = false;
    };
    Shown current() const;

    SettingsValues m_values;
    Shown m_shown;
    QDoubleSpinBox* m_wait;
    QCheckBox* m_longTimeout;
    QSpinBox* m_parallel;
    QSpinBox* m_perHost;
    QFontComboBox* m_font;
    QSpinBox* m_fontSize;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_resultColumn;
    QSpinBox* m_saveDelay;
    QCheckBox* m_history;
    QCheckBox* m_archive;
};

}  // namespace tarnwick
