#!/usr/bin/env python3
"""Writes a Chromium `Bookmarks` file of --links links, for the benchmarks.

The links lie in folders of 100 inside groups of 100 folders under the bookmark bar, every
node written as Chromium writes it (and as the tests' fixtures do): keys in sorted order, so a
folder's "children" come before its "name", with guids, dates, ids and meta_info. URLs are
https on 1,000 made-up hosts under .test, names in mixed case with a few non-ASCII letters.

Usage: bench/chromium_bookmarks.py --links 100000 --out HOME/.config/chromium/Default/Bookmarks
"""
import argparse
import json
import os

FOLDER_SIZE, GROUP_SIZE = 100, 100


def url_node(i):
    return {
        "date_added": str(13300000000000000 + i), "date_last_used": "0",
        "guid": f"f1e2d3c4-0000-4000-8000-{i:012d}", "id": str(100 + 2 * i),
        "meta_info": {"power_bookmark_meta": ""},
        "name": f"Page {i} \u00fcber Caf\u00e9 n\u00b0{i % 97}", "type": "url",
        "url": f"https://site{i % 1000}.example.test/docs/{i // 1000}/page-{i}.html?ref={i % 7}",
    }


def folder_node(name, children, ident):
    return {"children": children, "date_added": "13300000000000000", "date_modified": "0",
            "guid": f"0bc5d13f-2cba-5d74-951f-{ident:012d}", "id": str(ident),
            "name": name, "type": "folder"}


def bookmarks(links):
    folders = [folder_node(f"Folder {f}", [url_node(i) for i in
                                          range(f * FOLDER_SIZE, min(links, (f + 1) * FOLDER_SIZE))],
                           10_000_000 + f)
               for f in range((links + FOLDER_SIZE - 1) // FOLDER_SIZE)]
    groups = [folder_node(f"Group {g}", folders[g * GROUP_SIZE:(g + 1) * GROUP_SIZE], 20_000_000 + g)
              for g in range((len(folders) + GROUP_SIZE - 1) // GROUP_SIZE)]
    roots = {"bookmark_bar": folder_node("Bookmarks bar", groups, 1),
             "other": folder_node("Other bookmarks", [], 2),
             "synced": folder_node("Mobile bookmarks", [], 3)}
    return {"checksum": "6d1f4a2b8c0e4f7a9b3c5d7e9f1a3b5c", "roots": roots, "version": 1}


def write(path, links):
    """Writes the file (Chromium's layout: three-space indents) and returns its size."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    text = json.dumps(bookmarks(links), indent=3, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return os.path.getsize(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--links", type=int, default=100000)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    size = write(args.out, args.links)
    print(f"{args.out}: {args.links:,} links, {size / 1e6:.1f} MB")


if __name__ == "__main__":
    main()
