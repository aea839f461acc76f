#pragma once

#include "output_format.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

// One output of a run: a format, written to a file or to standard output.
struct OutputChoice {
    OutputFormat format = OutputFormat::Text;
    QString path;  // empty: standard output
};

// The --format and --output options in the order the command line gives them: an --output
// writes the --format given last before it (text when there is none), and a --format without
// an --output of its own goes to standard output; at most one does. Text goes there when no
// format does. Empty when the options are sound, else the usage error.
QString ReadOutputChoices(const QStringList& arguments, QList<OutputChoice>& choices);

// Why the outputs may not be written, said before anything is checked: an --output in a
// folder that does not exist, that is a folder, that is one of the files the links or
// results are read from (`inputs`), or that two --output options name. Empty when none.
QString OutputRefusal(const QList<OutputChoice>& choices, const QStringList& inputs);

}  // namespace tarnwick
