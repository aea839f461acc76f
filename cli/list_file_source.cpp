#include "list_file_source.h"

#include "apply_results.h"
#include "check_command.h"
#include "cli_print.h"
#include "list_export_links.h"
#include "list_merge.h"
#include "run_options.h"

#include <algorithm>
#include <climits>

namespace tarnwick {

ListFileSource::ListFileSource(QString fileName, OpenedList opened, int singleLink,
                               QString historyPath, bool useHistory, ListUse use)
    : m_fileName(std::move(fileName)),
      m_list(std::move(opened.compact)),
      m_stamp(opened.stamp),
      m_keepOriginal(opened.kind == FileKind::Binary),
      m_ownBytes(opened.ownBytes),
      m_singleLink(singleLink),
      m_historyPath(std::move(historyPath)),
      m_useHistory(useHistory),
      m_use(use) {}

bool ListFileSource::probes(qsizetype index) const {
    if (m_use == ListUse::OnlyRead) {
        // Plain addresses carry no ticks: each of them is checked, and nothing else.
        return IsBareAddress(m_list.urlUtf8(index));
    }
    return IsProbed(m_list.selected(index), m_singleLink);
}

QList<RunItem> ListFileSource::runItems() const {
    // The run gets the URLs it will probe; an entry it only steps over carries none.
    QList<RunItem> range;
    range.reserve(m_list.size());
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        const bool probed = probes(i);
        if (m_use == ListUse::OnlyRead) {
            // Only the addresses go to the run, ticked: --all or not, nothing else is probed.
            if (probed) {
                range.append(RunItem{CompactLinkList::idOf(i), m_list.url(i), 1});
            }
            continue;
        }
        range.append(RunItem{CompactLinkList::idOf(i), probed ? m_list.url(i) : QString(),
                             m_list.selected(i)});
    }
    return range;
}

qsizetype ListFileSource::probedCount() const {
    qsizetype probed = 0;
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        if (probes(i)) {
            ++probed;
        }
    }
    return probed;
}

bool ListFileSource::wentBad(const LinkResult& result) const {
    const qsizetype index = m_list.indexOfId(result.id);
    return result.status == Bad && (index < 0 || m_list.status(index) != Bad);
}

void ListFileSource::describe(EntryId id, ResultRecord& record) const {
    const qsizetype index = m_list.indexOfId(id);
    if (index < 0) {
        return;
    }
    ResultPosition position;
    position.file = m_fileName;
    // Every line of the file is an entry, a blank one too.
    position.line = static_cast<int>(std::min<qsizetype>(index + 1, INT_MAX));
    record.positions.append(std::move(position));
}

void ListFileSource::takeResults(const QList<LinkResult>& results) {
    if (m_use != ListUse::WriteBack) {
        // Nothing is written back, so no note is kept of what would be.
        ApplyResults(m_list, results);
        return;
    }
    QList<std::int32_t> before;
    before.reserve(results.size());
    for (const LinkResult& r : results) {
        const qsizetype index = m_list.indexOfId(r.id);
        before.append(index < 0 ? 0 : m_list.status(index));
    }
    if (ApplyResults(m_list, results) == 0) {
        return;
    }
    for (qsizetype k = 0; k < results.size(); ++k) {
        // An entry the result was applied to carries its status now.
        const qsizetype index = m_list.indexOfId(results[k].id);
        if (index >= 0 && m_list.status(index) == results[k].status &&
            QAnyStringView::equal(QUtf8StringView(m_list.urlUtf8(index)), results[k].url)) {
            m_changed.append({index, before[k]});
        }
    }
}

QList<ExportLink> ListFileSource::exportLinks(const QSet<EntryId>&) const {
    return ListExportLinks(m_list, m_historyPath, m_useHistory);
}

bool ListFileSource::writeBack() {
    if (m_use != ListUse::WriteBack || m_changed.isEmpty()) {
        return true;
    }
    const auto checked = [this] {
        std::sort(m_changed.begin(), m_changed.end());
        QList<CheckedEntry> entries;
        entries.reserve(m_changed.size());
        for (const auto& [index, before] : std::as_const(m_changed)) {
            entries.append(CheckedEntry{m_list.urlUtf8(index).toByteArray(), m_list.selected(index),
                                        before, m_list.status(index)});
        }
        return entries;
    };
    // Bytes the program did not write are kept in NAME.bak first, as the window keeps them.
    // Read again to the end: the run's results are what is being saved.
    const auto reopen = [](const QString& path) { return OpenListFile(path, ListForm::Bytes); };
    const StatusesSaved saved = SaveCheckedStatuses(
        m_fileName, m_list, SaveGuard{m_stamp, true, m_keepOriginal, m_ownBytes}, checked, reopen);
    if (!saved.result) {
        PrintProblem(saved.result.error);
        return false;
    }
    if (!saved.resultsPath.isEmpty()) {
        PrintProblem(CheckCommand::tr("%1 kept changing while the statuses were saved; it was "
                                      "left as it is, and the results are in %2")
                         .arg(m_fileName, saved.resultsPath));
    }
    return true;
}

}  // namespace tarnwick
