#pragma once

#include <QString>

#include <cstdint>

namespace tarnwick {

// The program-wide settings values, loaded at start and saved at exit. A fresh value holds
// every key's default from the settings table (settings_table.h); FileName starts empty, as
// its default is the home folder's list file.
struct SettingsValues {
    SettingsValues();

    // Window placement as read: outer top-left corner, client area size.
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Width;
    std::int32_t Height;

    QString FontName;
    QString FileName;  // the current list file
    std::int32_t FontSize;
    std::int32_t FontAttr;  // 1 bold, 2 italic, 4 underline, 8 strikeout, 16 cell height
    std::int32_t SortDirection;
    std::int32_t SortColumn;
    std::int32_t nWait;     // milliseconds a probe may take
    std::int32_t Parallel;  // probes at once
    std::int32_t PerHost;   // probes at once to one host
    QString OpenFolder;     // the folder Open last chose a file in
    QString OpenFilter;     // the file kind Open last showed
    // 1: the list shows its Result column, 0: it is hidden
    std::int32_t ResultColumn;
    QString UserAgent;         // sent in place of the built-in User-Agent; empty: the built-in
    std::int32_t SaveDelay;    // seconds without a change before the window saves the list
    std::int32_t History;      // 1: the window records its checks in the history, 0: it does not
    std::int32_t ResultShare;  // the Result column's part of its room with the URL's, per mille
    QString ListColumns;       // the list's column order and import columns, as the view keeps it
    // Check Links takes links Good less than this long ago ("30m", "12h", "1d") from the
    // history in place of requesting them; empty: every ticked link is requested
    QString MaxAge;
    QString ArchiveUrl;      // the archive of dead links' copies; empty: the Wayback Machine
    QString ArchiveLookups;  // "yes", "no": the window's question answered; empty: not asked
};

}  // namespace tarnwick
