/*
 * Reads which part of a split list this machine takes and filters the list down to it. The parts
 * are worked out without the machines talking: each one hashes the host key of each link itself,
 * so all must be given the same N, or some links may be checked twice and others not at all. Bad
 * input gives an error text and no shard.
 */
#include "shard_option.h"

#include "check_command.h"
#include "request_url.h"

#include <algorithm>

namespace tarnwick {

namespace {

// The most parts a list is split into; far more machines than any one list needs.
constexpr int kMostShards = 100000;

// A whole number from 0 up written in digits only; -1 for anything else.
int ReadNumber(QStringView text) {
    // Nine digits at most keep the value below the int limit, so toInt() cannot overflow; signs,
    // spaces and non-ASCII digits give -1.
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return -1;
    }
    return text.toInt();
}

}  // namespace

std::optional<Shard> ReadShard(const QString& text, const QProcessEnvironment& environment,
                               QString& error) {
    const qsizetype slash = text.indexOf(u'/');
    const QStringView part = QStringView(text).left(slash < 0 ? 0 : slash);
    const int count = slash < 0 ? -1 : ReadNumber(QStringView(text).mid(slash + 1));
    if (count < 1 || count > kMostShards) {
        error = CheckCommand::tr("--shard needs K/N or auto/N with N from 1 to %1, not \"%2\"")
                    .arg(QString::number(kMostShards), text);
        return std::nullopt;
    }
    int index = 0;
    if (part == u"auto") {
        QString variable = QStringLiteral("JOB_COMPLETION_INDEX");
        // Presence decides, not content: a variable that is set but empty is still taken, and then
        // refused as -1 below.
        if (!environment.contains(variable)) {
            variable = QStringLiteral("SLURM_ARRAY_TASK_ID");
        }
        if (!environment.contains(variable)) {
            error = CheckCommand::tr(
                "--shard auto/N needs JOB_COMPLETION_INDEX or SLURM_ARRAY_TASK_ID");
            return std::nullopt;
        }
        const QString value = environment.value(variable);
        const int task = ReadNumber(value);
        // For auto/4, tasks 0 to 3 pass and become parts 1 to 4; task 4 is refused.
        if (task < 0 || task >= count) {
            error = CheckCommand::tr("--shard %1: %2 is \"%3\", not a task index from 0 to %4")
                        .arg(text, variable, value, QString::number(count - 1));
            return std::nullopt;
        }
        index = task + 1;
    } else {
        index = ReadNumber(part);
        if (index < 1 || index > count) {
            error = CheckCommand::tr("--shard needs K/N with K from 1 to N, not \"%1\"").arg(text);
            return std::nullopt;
        }
    }
    return Shard{index, count};
}

int ShardOf(const QString& url, int count) {
    const RequestUrl request = RequestUrl::Of(url);
    if (request.isEmpty() || count <= 1) {
        return 1;
    }
    // The remainder runs from 0 to count - 1: a hash of 10 with 4 parts leaves 2, so part 3.
    return static_cast<int>(StableHash(request.key()) % static_cast<std::uint64_t>(count)) + 1;
}

QList<RunItem> ItemsOfShard(QList<RunItem> items, const Shard& shard) {
    if (shard.whole()) {
        return items;
    }
    items.removeIf(
        [&shard](const RunItem& item) { return ShardOf(item.url, shard.count) != shard.index; });
    return items;
}

}  // namespace tarnwick
