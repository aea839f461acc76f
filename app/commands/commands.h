#pragma once

namespace tarnwick {

// Identifiers of the window's commands, as the tool bar, the keys and the popup menu name them.
enum Command : int {
    IDOK = 1,      // Enter: open the current row's link
    IDCANCEL = 2,  // Esc: cancel the check run

    ID_CHECK_LINKS = 500,
    ID_OPEN = 501,
    ID_SAVE_AS = 502,
    ID_NEW_LINK = 503,
    ID_SELECT_ALL = 504,
    ID_UNSELECT_ALL = 505,
    ID_REMOVE = 506,
    ID_COPY = 507,
    ID_APPEND = 508,
    ID_HELP = 509,

    ID_POPUP_SELECT_ALL = 515,
    ID_POPUP_UNSELECT_ALL = 516,
    ID_SELECT_UNTESTED = 517,
    ID_SELECT_GOOD = 518,
    ID_SELECT_BAD = 519,
    ID_SET_UNKNOWN = 520,
    ID_SET_GOOD = 521,
    ID_SET_BAD = 522,
    ID_OPEN_LIST_FOLDER = 523,
    ID_OPEN_IN_BROWSER = 524,
    ID_LONG_TIMEOUT = 525,
    ID_EDIT_URL = 526,
    ID_REMOVE_DUPLICATES = 527,
    ID_UNDO = 528,
    ID_REDO = 529,
    ID_SELECT_BLOCKED = 530,
    ID_SELECT_MOVED_HOME = 531,
    ID_SELECT_BAD_IN_A_ROW = 532,
    ID_CLEAR_HISTORY = 533,
    ID_SELECT_SUSPICIOUS = 534,  // Good links whose page says it is gone or out of reach
    ID_MARK_NOT_BROKEN = 535,    // ticked Bad links left out of the Bad ones, in the history
    ID_UNMARK_NOT_BROKEN = 536,
    ID_USE_NEW_ADDRESS = 537,  // ticked links moved permanently take their new address

    ID_SAVE = 540,           // Ctrl+S: write the list to its file now
    ID_QUIT = 541,           // Ctrl+Q: close the window as its close box does
    ID_FIND = 542,           // Ctrl+F: the find bar
    ID_FIND_NEXT = 543,      // F3
    ID_FIND_PREVIOUS = 544,  // Shift+F3
    ID_MENU = 545,           // F10: the primary menu
    ID_ABOUT = 546,

    ID_IMPORT_FROM_BROWSER = 550,  // the web links of a browser profile, appended
    ID_EXPORT_BOOKMARKS = 551,     // the list as a bookmarks file browsers import

    ID_PREFERENCES = 570,  // Ctrl+,: the settings a user may change without editing the file
    ID_REMOVE_ROWS = 560,           // Delete: the highlighted rows, ticked or not
    ID_REMOVE_TICKED_ASKING = 561,  // Shift+Delete: the ticked links, once the user agrees
    ID_COPY_ROWS = 562,             // Ctrl+Shift+C: the highlighted rows' URLs
    ID_STOP = 563,                  // the Check Links button while a run is under way
    // The popup's commands for the row under the pointer.
    ID_CHECK_THIS_LINK = 564,
    ID_OPEN_THIS_LINK = 565,
    ID_COPY_THIS_URL = 566,
    ID_REMOVE_THIS_LINK = 567,
    ID_SAVE_REPORT = 552,          // a report page of the statuses and the history's runs
    ID_OPEN_ARCHIVED_COPY = 554,   // the current link's copy in the web archive, in the browser
    ID_USE_ARCHIVED_COPY = 555,    // the ticked links become their archived copies' addresses
};

}  // namespace tarnwick
