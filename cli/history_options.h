#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

namespace tarnwick {

// tarnwick-check's history options: --no-history, --fail-after N, and --history URL,
// --forget-history, --mark-not-broken URL and --unmark URL, which act on the history alone
// and check nothing.
class HistoryOptions {
public:
    HistoryOptions();

    void addTo(QCommandLineParser& parser) const;
    // Takes the options' values; a usage error's words, or empty.
    QString read(const QCommandLineParser& parser, bool listFileGiven);

    bool useHistory() const { return m_use; }
    int failAfter() const { return m_failAfter; }
    // --history URL, --forget-history, --mark-not-broken or --unmark was given: that is all
    // the command does.
    bool isAction() const {
        return m_forget || !m_showUrl.isEmpty() || !m_markUrl.isEmpty() || !m_unmarkUrl.isEmpty();
    }

    struct Outcome {
        int exitCode = 0;
        QString out;
        QString err;
    };
    // Carries out the action on the history at `path`.
    Outcome runAction(const QString& path, bool json) const;

private:
    // The option of the action given, as the user typed it.
    QString actionName() const;
    Outcome runMarkAction(const QString& path) const;

    QCommandLineOption m_noHistory;
    QCommandLineOption m_forgetHistory;
    QCommandLineOption m_history;
    QCommandLineOption m_failAfterOption;
    QCommandLineOption m_markNotBroken;
    QCommandLineOption m_unmark;
    bool m_use = true;
    bool m_forget = false;
    QString m_showUrl;
    QString m_markUrl;
    QString m_unmarkUrl;
    int m_failAfter = 0;
};

}  // namespace tarnwick
