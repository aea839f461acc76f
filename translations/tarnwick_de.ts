<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BookmarkImport</name>
    <message>
        <source>  Added %1 from %2</source>
        <translation>  %1 aus %2 hinzugefügt</translation>
    </message>
    <message>
        <source>link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>%1 already in the list</source>
        <translation>%1 schon in der Liste</translation>
    </message>
    <message>
        <source>not a web link</source>
        <translation>kein Weblink</translation>
    </message>
    <message>
        <source>not web links</source>
        <translation>keine Weblinks</translation>
    </message>
</context>
<context>
    <name>LinkChecker</name>
    <message>
        <source>no thread for the check could be made (%1)</source>
        <translation>für die Prüfung ließ sich kein Thread anlegen (%1)</translation>
    </message>
</context>
<context>
    <name>LinkDrop</name>
    <message>
        <source>%1: not a file</source>
        <translation>%1: keine Datei</translation>
    </message>
    <message>
        <source>%1: too big for a list</source>
        <translation>%1: zu groß für eine Liste</translation>
    </message>
    <message>
        <source>%1: not an HTML file</source>
        <translation>%1: keine HTML-Datei</translation>
    </message>
    <message>
        <source>%1: not a text file</source>
        <translation>%1: keine Textdatei</translation>
    </message>
    <message>
        <source>the dropped files</source>
        <translation>den abgelegten Dateien</translation>
    </message>
</context>
<context>
    <name>ListCommands</name>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Doppelte entfernen</translation>
    </message>
    <message>
        <source>Append</source>
        <translation>Anfügen</translation>
    </message>
    <message>
        <source>New Link</source>
        <translation>Neuer Link</translation>
    </message>
    <message>
        <source>Edit URL</source>
        <translation>URL bearbeiten</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>UnSelect All</source>
        <translation>Alle abwählen</translation>
    </message>
    <message>
        <source>Select by Status</source>
        <translation>Nach Status auswählen</translation>
    </message>
    <message>
        <source>Set Status</source>
        <translation>Status setzen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
</context>
<context>
    <name>ListFile</name>
    <message>
        <source>Could not save %1: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Could not save: no file name</source>
        <translation>Speichern nicht möglich: kein Dateiname</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>write failed</source>
        <translation>Schreiben fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1: %2 (not replaced: its contents could not be kept in a backup)</source>
        <translation>%1: %2 (nicht ersetzt: der Inhalt ließ sich nicht in einer Sicherungskopie aufbewahren)</translation>
    </message>
    <message>
        <source>no backup could be kept, so %1 was not replaced: %2</source>
        <translation>es ließ sich keine Sicherungskopie anlegen, daher wurde %1 nicht ersetzt: %2</translation>
    </message>
</context>
<context>
    <name>RunTexts</name>
    <message>
        <source>  Validating Link:  </source>
        <translation>  Prüfe Link:  </translation>
    </message>
    <message>
        <source>  Link check completed.    Links Checked: %1    Bad URLs: %2</source>
        <translation>  Linkprüfung abgeschlossen.    Geprüfte Links: %1    Fehlerhafte URLs: %2</translation>
    </message>
    <message>
        <source>  Link checking cancelled!   %1 threads not checked.</source>
        <translation>  Linkprüfung abgebrochen!   %1 Threads nicht geprüft.</translation>
    </message>
</context>
<context>
    <name>StatusSummary</name>
    <message>
        <source>  Total Links: %1   Unknown:%2   Bad:%3   Good:%4</source>
        <translation>  Links gesamt: %1   Unbekannt:%2   Fehlerhaft:%3   In Ordnung:%4</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>More commands</source>
        <translation>Weitere Befehle</translation>
    </message>
</context>
<context>
    <name>tarnwick::CheckCommand</name>
    <message>
        <source>%1: reading interrupted; nothing written</source>
        <translation>%1: Lesen unterbrochen; nichts geschrieben</translation>
    </message>
    <message>
        <source>%1 %2 lowered to %3 (%4)</source>
        <translation>%1 %2 auf %3 gesenkt (%4)</translation>
    </message>
    <message>
        <source>is a folder, not a list file</source>
        <translation>ist ein Ordner, keine Listendatei</translation>
    </message>
    <message>
        <source>is a pipe, not a list file</source>
        <translation>ist eine Pipe, keine Listendatei</translation>
    </message>
    <message>
        <source>is a socket, not a list file</source>
        <translation>ist ein Socket, keine Listendatei</translation>
    </message>
    <message>
        <source>is a device, not a list file</source>
        <translation>ist ein Gerät, keine Listendatei</translation>
    </message>
    <message>
        <source>is not a regular file, not a list file</source>
        <translation>ist keine reguläre Datei, keine Listendatei</translation>
    </message>
    <message>
        <source>Checks the links of a Tarnwick list file and writes their statuses back.
Exit status: 0 no checked link is bad, 1 some are, 2 usage or file error, 130 cancelled.
Ctrl+C starts nothing new and lets the checks under way finish; a second Ctrl+C gives those up. Either way the results so far are written.</source>
        <translation>Prüft die Links einer Tarnwick-Listendatei und schreibt ihren Status zurück.
Exit-Status: 0 kein geprüfter Link ist fehlerhaft, 1 einige sind es, 2 Aufruf- oder Dateifehler, 130 abgebrochen.
Strg+C startet nichts Neues und lässt die laufenden Prüfungen zu Ende gehen; ein zweites Strg+C gibt diese auf. In beiden Fällen werden die bisherigen Ergebnisse geschrieben.</translation>
    </message>
    <message>
        <source>Check every entry, not only the selected ones.</source>
        <translation>Jeden Eintrag prüfen, nicht nur die ausgewählten.</translation>
    </message>
    <message>
        <source>Do not write the statuses back.</source>
        <translation>Den Status nicht zurückschreiben.</translation>
    </message>
    <message>
        <source>Output format: text or json.</source>
        <translation>Ausgabeformat: text oder json.</translation>
    </message>
    <message>
        <source>Probes at once.</source>
        <translation>Gleichzeitige Abfragen.</translation>
    </message>
    <message>
        <source>Probes at once to one host.</source>
        <translation>Gleichzeitige Abfragen an einen Host.</translation>
    </message>
    <message>
        <source>Threads the probes are spread over (default: as the machine allows).</source>
        <translation>Threads, auf die sich die Abfragen verteilen (Vorgabe: so viele, wie der Rechner zulässt).</translation>
    </message>
    <message>
        <source>Seconds one probe may take.</source>
        <translation>Sekunden, die eine Abfrage dauern darf.</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>SEKUNDEN</translation>
    </message>
    <message>
        <source>No line per link and no progress; only the final line.</source>
        <translation>Keine Zeile je Link und kein Fortschritt; nur die Schlusszeile.</translation>
    </message>
    <message>
        <source>LISTFILE</source>
        <translation>LISTENDATEI</translation>
    </message>
    <message>
        <source>The list file, or a browser&apos;s bookmarks export (HTML: every web link in it is checked, the file is only read); by default the current list of the settings.</source>
        <translation>Die Listendatei oder die exportierten Lesezeichen eines Browsers (HTML: jeder Weblink darin wird geprüft, die Datei wird nur gelesen); ohne Angabe die aktuelle Liste der Einstellungen.</translation>
    </message>
    <message>
        <source>[LISTFILE]</source>
        <translation>[LISTENDATEI]</translation>
    </message>
    <message>
        <source>only one list file may be given</source>
        <translation>es darf nur eine Listendatei angegeben werden</translation>
    </message>
    <message>
        <source>--format must be text or json, not &quot;%1&quot;</source>
        <translation>--format muss text oder json sein, nicht „%1“</translation>
    </message>
    <message>
        <source>--parallel needs a whole number of at least 1</source>
        <translation>--parallel braucht eine ganze Zahl ab 1</translation>
    </message>
    <message>
        <source>--per-host needs a whole number of at least 1</source>
        <translation>--per-host braucht eine ganze Zahl ab 1</translation>
    </message>
    <message>
        <source>--workers needs a whole number of at least 1</source>
        <translation>--workers braucht eine ganze Zahl ab 1</translation>
    </message>
    <message>
        <source>at most 64 and twice the cores</source>
        <translation>höchstens 64 und doppelt so viele wie Prozessorkerne</translation>
    </message>
    <message>
        <source>probes at once</source>
        <translation>gleichzeitige Abfragen</translation>
    </message>
    <message>
        <source>as many as the open-file limit leaves room for</source>
        <translation>so viele, wie die Grenze für offene Dateien zulässt</translation>
    </message>
    <message>
        <source>--timeout needs a number of seconds above 0, at most %1</source>
        <translation>--timeout braucht eine Sekundenzahl über 0, höchstens %1</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: Datei nicht gefunden</translation>
    </message>
    <message>
        <source>%1: not checked: only %2 of its %3 lines are list lines or addresses, so it may not be a list and is not written; --dry-run checks it without writing</source>
        <translation>%1: nicht geprüft: nur %2 ihrer %3 Zeilen sind Listenzeilen oder Adressen, daher ist sie vielleicht keine Liste und wird nicht geschrieben; --dry-run prüft sie, ohne zu schreiben</translation>
    </message>
    <message>
        <source>%1: too big for a bookmarks file</source>
        <translation>%1: zu groß für eine Lesezeichendatei</translation>
    </message>
    <message>
        <source>%1: read as HTML bookmarks, %2 web links, %3 other links skipped; the file is not written</source>
        <translation>%1: als HTML-Lesezeichen gelesen, %2 Weblinks, %3 andere Links übersprungen; die Datei wird nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>  %1/%2  good %3  bad %4  %5 links/s  ETA %6</source>
        <translation>  %1/%2  in Ordnung %3  fehlerhaft %4  %5 Links/s  Rest %6</translation>
    </message>
</context>
<context>
    <name>tarnwick::LinkTableModel</name>
    <message>
        <source>Ticked</source>
        <translation>Angehakt</translation>
    </message>
    <message>
        <source>Not ticked</source>
        <translation>Nicht angehakt</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>In Ordnung</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>Fehlerhaft</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
</context>
<context>
    <name>tarnwick::ListDocument</name>
    <message>
        <source>%1
does not look like a list of links: it holds binary data.

Its lines are shown as links. Before Tarnwick saves over it, the file as it is now is kept as %1.bak.</source>
        <translation>%1
sieht nicht wie eine Liste von Links aus: sie enthält Binärdaten.

Ihre Zeilen werden als Links gezeigt. Bevor Tarnwick sie überschreibt, wird die Datei, wie sie jetzt ist, als %1.bak aufbewahrt.</translation>
    </message>
    <message>
        <source>the list could not be saved (%1); it was kept in %2</source>
        <translation>die Liste konnte nicht gespeichert werden (%1); sie wurde in %2 aufbewahrt</translation>
    </message>
    <message>
        <source>the list could not be saved (%1), nor kept in %2: %3</source>
        <translation>die Liste konnte weder gespeichert werden (%1) noch in %2 aufbewahrt werden: %3</translation>
    </message>
</context>
<context>
    <name>tarnwick::MainWindow</name>
    <message>
        <source>Links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>The list of links: a check box and the status of each, and its URL</source>
        <translation>Die Liste der Links: zu jedem ein Kästchen zum Anhaken, sein Status und seine URL</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>The list&apos;s counts, or how the check run goes</source>
        <translation>Die Zahlen der Liste oder der Stand der Prüfung</translation>
    </message>
</context>
<context>
    <name>tarnwick::RunProgress</name>
    <message>
        <source>Check progress</source>
        <translation>Fortschritt der Prüfung</translation>
    </message>
    <message>
        <source>Links checked of those to check, and the time taken</source>
        <translation>Geprüfte von allen zu prüfenden Links und die verstrichene Zeit</translation>
    </message>
</context>
<context>
    <name>tarnwick::SaveWorker</name>
    <message>
        <source>no list file is set</source>
        <translation>keine Listendatei festgelegt</translation>
    </message>
</context>
</TS>
