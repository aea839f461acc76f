/*
 * Holds the report page's style sheet and script as raw string literals, which ReportPageHtml
 * pastes into the page's style and script elements. Both texts lean on the markup that
 * report_page.cpp and report_chart.cpp write: element ids, class names and data- attributes are
 * spelled the same on both sides, so a name changed on one side has to change on the other. The
 * page reads both texts through QLatin1StringView, so they have to stay plain ASCII; the sorting
 * arrows fit in as CSS escapes. Nothing is filled in at run time, and the returned pointers stay
 * valid for the whole run.
 */
#include "report_assets.h"

namespace tarnwick {

// The order of the rules matters for the chart: the colour rules for good, bad and suspicious give
// a polyline a fill, and the later rule that sets fill to none has the same specificity, so it
// wins by coming after them; moved up, the lines would be drawn as filled shapes. The six column
// widths of table.links add up to 100 percent (30 + 16 + 13 + 9 + 16 + 16) and follow the cell
// order of LinkTable. Headings look clickable only under the js class, which the script sets. The
// last rule keeps a display rule from showing what the script hid.
const char* ReportStyle() {
    return R"css(body { font: 15px/1.45 system-ui, sans-serif; margin: 1.5em auto; max-width: 72em;
       padding: 0 1em; color: #1d1d1f; background: #fff; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
.made { color: #555; margin-top: 0; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border-bottom: 1px solid #ddd; padding: 0.3em 0.6em; text-align: left;
         vertical-align: top; }
td.n { text-align: right; }
table.links { width: 100%; table-layout: fixed; }
table.links th { box-sizing: border-box; }
table.links td { overflow-wrap: anywhere; }
table.links th:nth-child(1) { width: 30%; }
table.links th:nth-child(2) { width: 16%; }
table.links th:nth-child(3) { width: 13%; }
table.links th:nth-child(4) { width: 9%; }
table.links th:nth-child(5) { width: 16%; }
table.links th:nth-child(6) { width: 16%; }
.js th[data-key] { cursor: pointer; text-decoration: underline dotted; }
th[aria-sort="ascending"]::after { content: " \25B2"; }
th[aria-sort="descending"]::after { content: " \25BC"; }
.title { color: #555; }
#controls { margin: 1em 0; padding: 0.5em; background: #f3f3f3; }
#kind-filter label { margin-left: 0.8em; white-space: nowrap; }
svg .axis { stroke: #888; fill: none; }
svg .label { font-size: 12px; fill: #333; }
svg .series polyline { fill: none; stroke-width: 2; }
svg .good polyline, svg .good circle, svg .good rect { stroke: #2e7d32; fill: #2e7d32; }
svg .bad polyline, svg .bad circle, svg .bad rect { stroke: #c62828; fill: #c62828; }
svg .suspicious polyline, svg .suspicious circle, svg .suspicious rect { stroke: #ef8f00;
  fill: #ef8f00; }
svg .series polyline { fill: none; }
[hidden] { display: none !important; }
)css";
}

// In the state, kinds is null while all boxes are ticked and an empty list when none is; the
// fragment tells these apart by leaving kinds out or writing it with nothing after the equals
// sign. Rows are numbered and boxes made before readFragment runs, and apply comes last, since it
// sorts by those numbers, ticks the boxes and writes the fragment anew. A first click on a heading
// sorts ascending, a second descending, a third ascending; equal rows go by data-order, reversed
// with the rest when descending. The text must not hold a closing script tag, which would end the
// element early.
const char* ReportScript() {
    return R"js((function () {
  "use strict";
  var root = document.documentElement;
  root.classList.add("js");
  var numeric = { since: true, row: true, order: true };
  var state = { sort: "", order: "asc", q: "", kinds: null };
  var groups = Array.prototype.slice.call(document.querySelectorAll("section.group"));
  var filter = document.getElementById("filter");
  var kindBox = document.getElementById("kind-filter");
  var boxes = {};

  function readFragment() {
    var text = location.hash.replace(/^#/, "");
    text.split("&").forEach(function (pair) {
      var at = pair.indexOf("=");
      if (at < 0) { return; }
      var key = decodeURIComponent(pair.slice(0, at));
      var value = decodeURIComponent(pair.slice(at + 1).replace(/\+/g, " "));
      if (key === "sort" && /^(url|reason|since|row|where)$/.test(value)) { state.sort = value; }
      if (key === "order" && (value === "asc" || value === "desc")) { state.order = value; }
      if (key === "q") { state.q = value; }
      if (key === "kinds") { state.kinds = value === "" ? [] : value.split(","); }
    });
  }

  function writeFragment() {
    var parts = [];
    if (state.sort) { parts.push("sort=" + state.sort, "order=" + state.order); }
    if (state.q) { parts.push("q=" + encodeURIComponent(state.q)); }
    if (state.kinds) { parts.push("kinds=" + state.kinds.map(encodeURIComponent).join(",")); }
    var fragment = parts.length ? "#" + parts.join("&") : "";
    if (history.replaceState) {
      history.replaceState(null, "", location.pathname + location.search + fragment);
    }
  }

  function compare(key) {
    return function (a, b) {
      var x = a.getAttribute("data-" + key) || "", y = b.getAttribute("data-" + key) || "";
      var d = numeric[key] ? Number(x) - Number(y) : (x < y ? -1 : x > y ? 1 : 0);
      return d !== 0 ? d : Number(a.getAttribute("data-order")) - Number(b.getAttribute("data-order"));
    };
  }

  function apply() {
    var q = state.q.toLowerCase();
    groups.forEach(function (group) {
      var body = group.querySelector("tbody");
      var rows = Array.prototype.slice.call(body.rows);
      if (state.sort) {
        rows.sort(compare(state.sort));
        if (state.order === "desc") { rows.reverse(); }
      } else {
        rows.sort(compare("order"));
      }
      rows.forEach(function (row) { body.appendChild(row); });
      var shown = 0;
      rows.forEach(function (row) {
        var match = q === "" || (row.getAttribute("data-search") || "").indexOf(q) >= 0;
        row.hidden = !match;
        if (match) { shown += 1; }
      });
      var kind = group.getAttribute("data-kind");
      var ticked = !state.kinds || state.kinds.indexOf(kind) >= 0;
      group.hidden = !ticked || shown === 0;
      var count = group.querySelector(".count");
      count.textContent = shown === rows.length ? "(" + rows.length + ")"
                                                : "(" + shown + "/" + rows.length + ")";
      Array.prototype.forEach.call(group.querySelectorAll("th[data-key]"), function (th) {
        var key = th.getAttribute("data-key");
        if (key === state.sort) {
          th.setAttribute("aria-sort", state.order === "desc" ? "descending" : "ascending");
        } else {
          th.removeAttribute("aria-sort");
        }
      });
    });
    Object.keys(boxes).forEach(function (kind) {
      boxes[kind].checked = !state.kinds || state.kinds.indexOf(kind) >= 0;
    });
    writeFragment();
  }

  groups.forEach(function (group) {
    Array.prototype.forEach.call(group.querySelectorAll("tbody tr"), function (row, i) {
      row.setAttribute("data-order", String(i));
    });
    Array.prototype.forEach.call(group.querySelectorAll("th[data-key]"), function (th) {
      th.addEventListener("click", function () {
        var key = th.getAttribute("data-key");
        state.order = state.sort === key && state.order === "asc" ? "desc" : "asc";
        state.sort = key;
        apply();
      });
    });
    var kind = group.getAttribute("data-kind");
    if (boxes[kind]) { return; }
    var label = document.createElement("label");
    var box = document.createElement("input");
    box.type = "checkbox";
    box.checked = true;
    box.addEventListener("change", function () {
      var all = Object.keys(boxes);
      state.kinds = all.filter(function (k) { return boxes[k].checked; });
      if (state.kinds.length === all.length) { state.kinds = null; }
      apply();
    });
    boxes[kind] = box;
    label.appendChild(box);
    label.appendChild(document.createTextNode(" " + group.querySelector("h3").firstChild.textContent.trim()));
    kindBox.appendChild(label);
  });
  filter.addEventListener("input", function () { state.q = filter.value; apply(); });
  readFragment();
  filter.value = state.q;
  document.getElementById("controls").hidden = false;
  apply();
})();
)js";
}

}  // namespace tarnwick
