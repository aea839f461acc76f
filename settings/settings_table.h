#pragma once

#include "settings_values.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tarnwick {

// One key of tarnwick.ini: its name, the value it fills, its default and the values a run
// accepts. Reading, writing, the defaults of a fresh SettingsValues and the run options all
// walk this one table.
struct SettingKey {
    std::u16string_view key;
    std::int32_t SettingsValues::*number = nullptr;  // a number key, or
    QString SettingsValues::*text = nullptr;         // a text key
    std::int32_t defaultNumber = 0;
    std::u16string_view defaultText = {};  // FileName's is the home folder's list file, not this
    // Values outside [min, max] are kept in the file as read but give way to the default
    // where they are used; keys without a range are used as read.
    std::int32_t min = std::numeric_limits<std::int32_t>::min();
    std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // The window's placement, left out when the window is minimised or maximised.
    bool placement = false;
    // A text key left out of the file while it is empty, so that a file written before the
    // key existed is written back as it was.
    bool omittedWhenEmpty = false;
    // A number key left out of the file while it holds its default, for the same reason.
    bool omittedWhenDefault = false;
};

// Every key in the order the file is read and written. The ranges: a wait of at least a tenth
// of a second (no site answers sooner) and at most an hour, as tarnwick-check's --timeout
// allows; probes at once, overall and to one host, from 1 to 1024, the open-file limit a
// process gets without raising it, beyond which a run could not hold its connections.
inline constexpr std::array<SettingKey, 24> kSettingKeys{{
    {.key = u"Left", .number = &SettingsValues::Left, .defaultNumber = 300, .placement = true},
    {.key = u"Top", .number = &SettingsValues::Top, .defaultNumber = 300, .placement = true},
    {.key = u"Width", .number = &SettingsValues::Width, .defaultNumber = 595, .placement = true},
    {.key = u"Height", .number = &SettingsValues::Height, .defaultNumber = 270, .placement = true},
    {.key = u"FontName", .text = &SettingsValues::FontName, .defaultText = u"Tahoma"},
    {.key = u"FileName", .text = &SettingsValues::FileName},
    {.key = u"FontSize", .number = &SettingsValues::FontSize, .defaultNumber = 10},
    {.key = u"FontAttr", .number = &SettingsValues::FontAttr, .defaultNumber = 0},
    {.key = u"SortDirection", .number = &SettingsValues::SortDirection, .defaultNumber = 0},
    {.key = u"SortColumn", .number = &SettingsValues::SortColumn, .defaultNumber = 2},
    {.key = u"nWait",
     .number = &SettingsValues::nWait,
     .defaultNumber = 5000,
     .min = 100,
     .max = 3'600'000},
    {.key = u"Parallel",
     .number = &SettingsValues::Parallel,
     .defaultNumber = 64,
     .min = 1,
     .max = 1024},
    {.key = u"PerHost",
     .number = &SettingsValues::PerHost,
     .defaultNumber = 4,
     .min = 1,
     .max = 1024},
    // Where Open last found a file, and the kind of file it showed.
    {.key = u"OpenFolder", .text = &SettingsValues::OpenFolder, .omittedWhenEmpty = true},
    {.key = u"OpenFilter", .text = &SettingsValues::OpenFilter, .omittedWhenEmpty = true},
    // The list's Result column: 1 shown, 0 hidden (from the header's context menu).
    {.key = u"ResultColumn",
     .number = &SettingsValues::ResultColumn,
     .defaultNumber = 1,
     .min = 0,
     .max = 1},
    // The User-Agent the probes send in place of the built-in one; empty: the built-in one.
    {.key = u"UserAgent", .text = &SettingsValues::UserAgent, .omittedWhenEmpty = true},
    // Seconds without a change after which the window saves the list (Preferences).
    {.key = u"SaveDelay",
     .number = &SettingsValues::SaveDelay,
     .defaultNumber = 2,
     .min = 1,
     .max = 600,
     .omittedWhenDefault = true},
    // 1: the window records each check in the history, 0: it only shows what is there.
    {.key = u"History",
     .number = &SettingsValues::History,
     .defaultNumber = 1,
     .min = 0,
     .max = 1,
     .omittedWhenDefault = true},
    // The list's Result column's part, per mille, of the width it shares with the URL column.
    {.key = u"ResultShare",
     .number = &SettingsValues::ResultShare,
     .defaultNumber = 365,
     .min = 1,
     .max = 999,
     .omittedWhenDefault = true},
    // The list's columns: their order, the Title and Folder columns' widths and whether they
    // are shown ("0,1,2,3,4;160,1;160,0"); empty: as at the first start.
    {.key = u"ListColumns", .text = &SettingsValues::ListColumns, .omittedWhenEmpty = true},
    // How old a Good check may be for Check Links to take the link from the history; empty:
    // off, every ticked link is requested.
    {.key = u"MaxAge", .text = &SettingsValues::MaxAge, .omittedWhenEmpty = true},
    // The web archive dead links are looked up in; empty: the Internet Archive's Wayback Machine.
    {.key = u"ArchiveUrl", .text = &SettingsValues::ArchiveUrl, .omittedWhenEmpty = true},
    // Whether the window looks Bad links up in that archive after a run: "yes" or "no" once
    // the user has answered its question; empty: not asked yet.
    {.key = u"ArchiveLookups", .text = &SettingsValues::ArchiveLookups, .omittedWhenEmpty = true},
}};

// The table's row for `key` (spelled as in the file); at compile time an unknown key does
// not compile.
consteval const SettingKey& Setting(std::u16string_view key) {
    for (const SettingKey& row : kSettingKeys) {
        if (row.key == key) {
            return row;
        }
    }
    throw "no such settings key";
}

// A number key's value in `values` when it is within the key's range, else its default.
std::int32_t InRangeOrDefault(const SettingsValues& values, const SettingKey& key);

// The wait "Long Timeout (30s)" switches to.
inline constexpr std::int32_t kLongWaitMs = 30000;
// Long Timeout: the normal wait (nWait's default) becomes the long one, and any other value,
// the long one included, the normal one.
std::int32_t ToggledWait(std::int32_t nWait);

}  // namespace tarnwick
