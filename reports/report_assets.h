#pragma once

namespace tarnwick {

// The report page's style sheet.
const char* ReportStyle();

// The report page's script: sorts each table of links by the column whose heading is
// clicked, hides the rows that do not hold the filter's text and the groups of kinds not
// ticked, and keeps that view in the address's fragment. It reads and writes text only
// (textContent, attributes), never markup.
const char* ReportScript();

}  // namespace tarnwick
