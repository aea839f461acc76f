/*
 * Works out which format goes to which destination from the raw arguments, because the order of
 * --format and --output decides the pairing, and then checks the chosen paths. ReadOutputChoices
 * walks the arguments once with at most one format pending, which the next --output takes or which
 * falls to standard output. OutputRefusal is meant for the finished list, where an empty path
 * means standard output and is passed over. Both answer with a message, empty when there is
 * nothing to object to.
 */
#include "output_options.h"

#include "check_command.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace tarnwick {

namespace {

// The value of `--name VALUE` or `--name=VALUE` at `i`, moving `i` past it.
std::optional<QString> ValueOf(const QStringList& arguments, qsizetype& i, QStringView name) {
    const QString& argument = arguments[i];
    const QString option = QStringLiteral("--") + name.toString();
    if (argument == option) {
        // As the last argument the option has no value; the caller gets the same nullopt as for an
        // argument that is not this option.
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        return arguments[++i];
    }
    // "--format=json" is cut after 9 characters, leaving "json"; "--output=" gives an empty
    // string, not nullopt, so the caller can refuse it.
    if (argument.startsWith(option + u'=')) {
        return argument.sliced(option.size() + 1);
    }
    return std::nullopt;
}

// The same file: both named alike once made absolute, or one file under two names.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath())) {
        return true;
    }
    // The canonical path resolves symbolic links but is empty for a file that does not exist;
    // without the test two missing files would count as one.
    const QString canonical = first.canonicalFilePath();
    return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

}  // namespace

// `--output a --format json` writes text to a and json to standard output. `--format json --output
// a` writes json to a, and text is put in front for standard output. After an error `choices` may
// hold what was read so far.
QString ReadOutputChoices(const QStringList& arguments, QList<OutputChoice>& choices) {
    choices.clear();
    // The --format given last, while no --output has taken it.
    bool pending = false;
    OutputFormat pendingFormat = OutputFormat::Text;
    bool toStandardOutput = false;
    // False only when a second format would go to standard output, as with `--format text --format
    // json`.
    const auto sendPendingToStandardOutput = [&]() -> bool {
        if (!pending) {
            return true;
        }
        if (toStandardOutput) {
            return false;
        }
        toStandardOutput = true;
        choices.append(OutputChoice{pendingFormat, {}});
        pending = false;
        return true;
    };
    const QString twoOnStandardOutput = CheckCommand::tr(
        "only one --format may go to standard output; give the others an --output each");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--") {
            break;
        }
        if (const std::optional<QString> name = ValueOf(arguments, i, u"format")) {
            const std::optional<OutputFormat> format = OutputFormatOf(*name);
            if (!format) {
                return CheckCommand::tr("--format must be one of %1, not \"%2\"")
                    .arg(OutputFormatNames().join(QStringLiteral(", ")), *name);
            }
            // A format still pending here got no --output before this next one, so it has to be
            // placed before it is overwritten.
            if (!sendPendingToStandardOutput()) {
                return twoOnStandardOutput;
            }
            pending = true;
            pendingFormat = *format;
        } else if (const std::optional<QString> path = ValueOf(arguments, i, u"output")) {
            if (path->isEmpty()) {
                return CheckCommand::tr("--output needs a file name");
            }
            // The format is used up by one file: in `--format json --output a --output b`, b gets
            // text.
            choices.append(OutputChoice{pending ? pendingFormat : OutputFormat::Text, *path});
            pending = false;
        }
    }
    if (!sendPendingToStandardOutput()) {
        return twoOnStandardOutput;
    }
    if (!toStandardOutput) {
        choices.prepend(OutputChoice{OutputFormat::Text, {}});
    }
    return {};
}

QString OutputRefusal(const QList<OutputChoice>& choices, const QStringList& inputs) {
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const QString& path = choices[i].path;
        if (path.isEmpty()) {
            continue;
        }
        const QFileInfo file(path);
        if (!file.absoluteDir().exists()) {
            return CheckCommand::tr("%1: no such folder to write the output in").arg(path);
        }
        if (file.isDir()) {
            return CheckCommand::tr("%1: is a folder, not a file to write the output in").arg(path);
        }
        for (const QString& input : inputs) {
            if (SameFile(path, input)) {
                return CheckCommand::tr(
                           "%1: the links were read from this file; it is not written over")
                    .arg(path);
            }
        }
        // Looking only at earlier choices compares each pair once. Files that do not exist yet are
        // still matched by their cleaned absolute paths, such as a.json and ./a.json.
        for (qsizetype j = 0; j < i; ++j) {
            if (!choices[j].path.isEmpty() && SameFile(path, choices[j].path)) {
                return CheckCommand::tr("%1: named by two --output options").arg(path);
            }
        }
    }
    return {};
}

}  // namespace tarnwick
