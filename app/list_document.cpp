/*
 * Keeps the list file in step with the model. Changes arrive through the undo stack or noteChange
 * and start the idle timer; during a run a repeating timer works beside it. Both lead to autoSave
 * and on through saveAs to writeTo, which writes the list file. Before its first write to a path,
 * writeTo has the bytes on disk checked and backed up if they are foreign. After a read,
 * markLoaded has to follow, or the old undo steps and unsaved state would stay attached to the new
 * list.
 */
#include "list_document.h"

#include "file_kind.h"
#include "link_table_model.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <algorithm>

namespace tarnwick {

namespace {

// Makes relative and absolute spellings of a path one key for the two sets; symbolic links are not
// resolved.
QString Key(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// The bytes Tarnwick writes for the list held in `bytes`.
QByteArray OwnBytesFor(QByteArrayView bytes) {
    QList<LinkEntry> entries = DecodeListFile(bytes);
    // The same change writeTo makes before saving, so the comparison is with what a save would put
    // in the file.
    for (LinkEntry& entry : entries) {
        entry.Selected = entry.Selected != 0 ? 1 : 0;
    }
    return EncodeListFile(entries);
}

}  // namespace

ListDocument::ListDocument(LinkTableModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_undo(new QUndoStack(this)) {
    // Each step keeps at most a few bytes per entry; a hundred of them are plenty to go back.
    m_undo->setUndoLimit(kUndoSteps);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(kIdleSaveMs);
    m_runTimer.setInterval(kRunSaveMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &ListDocument::autoSave);
    connect(&m_runTimer, &QTimer::timeout, this, &ListDocument::autoSave);
    connect(m_undo, &QUndoStack::indexChanged, this, &ListDocument::commandChanged);
}

ListDocument::~ListDocument() = default;

void ListDocument::setSaveDelays(int idleMs, int runMs) {
    m_idleMs = idleMs;
    m_runMs = runMs;
    m_idleTimer.setInterval(idleMs);
    m_runTimer.setInterval(runMs);
}

void ListDocument::push(QUndoCommand* command) {
    m_undo->push(command);
}

RestoreOutcome ListDocument::read(LinkList& list, const QString& fileName, bool* notText) {
    const RestoreOutcome outcome = RestoreLinks(list, fileName);
    bool binary = false;
    if (outcome == RestoreOutcome::Loaded) {
        QFile file(fileName);
        // Reads the file a second time for its raw bytes; if it cannot be opened now, it is not
        // counted as binary.
        binary = file.open(QIODevice::ReadOnly) && !LooksLikeText(file.readAll());
    }
    if (binary) {
        m_notText.insert(Key(fileName));
    }
    if (notText != nullptr) {
        *notText = binary;
    }
    // The name is taken over whatever the outcome, so a file that is not there yet is the one a
    // save will create.
    if (m_fileName != fileName) {
        m_fileName = fileName;
        Q_EMIT fileNameChanged(m_fileName);
    }
    return outcome;
}

void ListDocument::markLoaded() {
    // Clearing can emit indexChanged, which arms the idle save through commandChanged. The timer
    // is therefore stopped after this call, not before.
    m_undo->clear();
    m_undo->setClean();
    m_changedOutsideStack = false;
    m_idleTimer.stop();
    m_unsavedSince.invalidate();
}

bool ListDocument::isModified() const {
    // Undoing back to the saved step makes the stack clean again, but a change outside the stack
    // counts until the next save or load.
    return m_changedOutsideStack || !m_undo->isClean();
}

bool ListDocument::needsSave() const {
    return isModified() || (!m_fileName.isEmpty() && !QFileInfo::exists(m_fileName));
}

void ListDocument::commandChanged() {
    // Undo after a save changes the list again, as any command does.
    armIdleSave();
}

void ListDocument::noteChange(Change change) {
    m_changedOutsideStack = true;
    // Results that come in during a run are left to m_runTimer and to the save when the run ends.
    if (change == Change::Tick || !m_running) {
        armIdleSave();
    }
}

void ListDocument::armIdleSave() {
    if (!m_unsavedSince.isValid()) {
        m_unsavedSince.start();
    }
    // Each change restarts the timer. With 2000 and 10000 ms, a change every second keeps putting
    // the save off, until one comes 10 s after m_unsavedSince began: it gets a delay of 0 and is
    // saved as soon as the event loop runs.
    m_idleTimer.start(m_unsavedSince.elapsed() >= m_runMs ? 0 : m_idleMs);
}

void ListDocument::setRunning(bool running) {
    m_running = running;
    if (running) {
        m_runTimer.start();
        return;
    }
    m_runTimer.stop();
    // The run's results reach the file at once.
    autoSave();
}

void ListDocument::autoSave() {
    m_idleTimer.stop();
    if (!isModified() || m_fileName.isEmpty()) {
        return;
    }
    const SaveResult saved = save();
    if (!saved) {
        // The next forced attempt comes a while later, not at every command.
        m_unsavedSince.start();
    }
    if (!saved && !m_failureReported) {
        m_failureReported = true;
        Q_EMIT autoSaveFailed(saved.error);
    }
}

SaveResult ListDocument::save() {
    return saveAs(m_fileName);
}

SaveResult ListDocument::saveAs(const QString& fileName) {
    const SaveResult saved = writeTo(fileName);
    // After a failure the list still counts as modified and the current file name stays.
    if (!saved) {
        return saved;
    }
    m_undo->setClean();
    m_changedOutsideStack = false;
    m_failureReported = false;
    m_idleTimer.stop();
    m_unsavedSince.invalidate();
    if (m_fileName != fileName) {
        m_fileName = fileName;
        Q_EMIT fileNameChanged(m_fileName);
    }
    return saved;
}

SaveResult ListDocument::writeTo(const QString& path) {
    if (path.isEmpty()) {
        return SaveResult::failure(QStringLiteral("no list file is set"));
    }
    const QString key = Key(path);
    if (!m_vouched.contains(key)) {
        if (SaveResult kept = keepForeignOriginal(path); !kept) {
            return kept;
        }
    }
    // The file holds a selection as 1 or 0; the model shows the entries as they are written.
    QList<RowValue> odd;
    const LinkList& list = m_model.list();
    for (int row = 0; row < list.size(); ++row) {
        const std::int32_t selected = list.at(row).Selected;
        if (selected != 0 && selected != 1) {
            odd.append({row, 1});
        }
    }
    if (!odd.isEmpty()) {
        // `list` refers to the model's own list, so the entries saved below already hold these
        // values.
        m_model.setSelections(odd);
    }
    SaveResult saved = SaveListFile(list.entries(), path);
    if (saved) {
        m_vouched.insert(key);
        m_notText.remove(key);
    }
    return saved;
}

SaveResult ListDocument::keepForeignOriginal(const QString& path) {
    const QString key = Key(path);
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return SaveResult::failure(path + QStringLiteral(": ") + file.errorString() +
                                   QStringLiteral(" (not replaced: its contents could not be "
                                                  "kept in a backup)"));
    }
    const QByteArray bytes = file.readAll();
    // Decoded and encoded again, the file has to come out byte for byte the same; one differing
    // byte makes it foreign.
    if (!m_notText.contains(key) && LooksLikeText(bytes) && OwnBytesFor(bytes) == bytes) {
        m_vouched.insert(key);
        return {};
    }
    // Bytes Tarnwick would not have written: they are kept before the file is replaced.
    const QString backup = path + QStringLiteral(".bak");
    // Without a backup the failure goes back through writeTo, which then leaves the file alone.
    if (SaveResult kept = WriteFileAtomically(backup, bytes); !kept) {
        return SaveResult::failure(QStringLiteral("no backup could be kept, so %1 was not "
                                                  "replaced: %2")
                                       .arg(path, kept.error));
    }
    // The original bytes are now kept, so a retry after a failed save makes no second backup.
    m_vouched.insert(key);
    return {};
}

}  // namespace tarnwick
