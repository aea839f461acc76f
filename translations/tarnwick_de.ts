<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BookmarkCommands</name>
    <message>
        <source>the browsers&apos; bookmarks</source>
        <translation>die Lesezeichen der Browser</translation>
    </message>
    <message>
        <source>No browser profile was found.

Nothing was imported.</source>
        <translation>Es wurde kein Browserprofil gefunden.

Es wurde nichts importiert.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n web bookmark(s)</source>
        <translation>
            <numerusform>%1: %n Web-Lesezeichen</numerusform>
            <numerusform>%1: %n Web-Lesezeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>The bookmarks were not exported:
%1</source>
        <translation>Die Lesezeichen wurden nicht exportiert:
%1</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n link(s) to %1</source>
        <translation>
            <numerusform>%n Link nach %1 exportiert</numerusform>
            <numerusform>%n Links nach %1 exportiert</numerusform>
        </translation>
    </message>
</context>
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
    <name>BookmarksExport</name>
    <message>
        <source>%1: is not a bookmarks file, and is left as it is</source>
        <translation>%1: ist keine Lesezeichendatei und bleibt, wie sie ist</translation>
    </message>
    <message numerus="yes">
        <source>%n entries that are not web links were not exported</source>
        <translation>
            <numerusform>%n Eintrag, der kein Weblink ist, wurde nicht exportiert</numerusform>
            <numerusform>%n Einträge, die keine Weblinks sind, wurden nicht exportiert</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BrowserSource</name>
    <message>
        <source>browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>no %1 profile found; --list-browsers shows the profiles found</source>
        <translation>kein Profil von %1 gefunden; --list-browsers zeigt die gefundenen Profile</translation>
    </message>
    <message>
        <source>no %1 profile &quot;%2&quot; found; --list-browsers shows the profiles found</source>
        <translation>kein Profil „%2“ von %1 gefunden; --list-browsers zeigt die gefundenen Profile</translation>
    </message>
    <message>
        <source>web bookmarks: %1</source>
        <translation>Web-Lesezeichen: %1</translation>
    </message>
    <message>
        <source> (in use)</source>
        <translation> (in Gebrauch)</translation>
    </message>
    <message>
        <source>No browser profiles found.</source>
        <translation>Keine Browserprofile gefunden.</translation>
    </message>
</context>
<context>
    <name>BrowserStore</name>
    <message>
        <source>the profile&apos;s bookmarks are encrypted and cannot be read</source>
        <translation>die Lesezeichen des Profils sind verschlüsselt und können nicht gelesen werden</translation>
    </message>
    <message>
        <source>the profile&apos;s folder cannot be read</source>
        <translation>der Ordner des Profils kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>not a bookmarks file (%1 at byte %2)</source>
        <translation>keine Lesezeichendatei (%1 bei Byte %2)</translation>
    </message>
    <message>
        <source>not a bookmarks file (no roots)</source>
        <translation>keine Lesezeichendatei (keine Wurzeln)</translation>
    </message>
    <message>
        <source>Bookmarks Menu</source>
        <translation>Lesezeichen-Menü</translation>
    </message>
    <message>
        <source>Bookmarks Toolbar</source>
        <translation>Lesezeichen-Symbolleiste</translation>
    </message>
    <message>
        <source>Other Bookmarks</source>
        <translation>Weitere Lesezeichen</translation>
    </message>
    <message>
        <source>Mobile Bookmarks</source>
        <translation>Mobile Lesezeichen</translation>
    </message>
    <message>
        <source>no bookmark tables</source>
        <translation>keine Lesezeichentabellen</translation>
    </message>
    <message>
        <source>no temporary folder for a copy: %1</source>
        <translation>kein temporärer Ordner für eine Kopie: %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>tarnwick: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); to check links without a window, use tarnwick-check
</source>
        <translation>tarnwick: keine Anzeige, auf der sich das Fenster öffnen ließe (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt); um Links ohne Fenster zu prüfen, tarnwick-check verwenden
</translation>
    </message>
    <message>
        <source>Usage: tarnwick [Qt options] [LISTFILE]

Tarnwick checks the links of a list in a window: which still answer, and which are
gone. The list, the settings and the window&apos;s place are kept between sessions.
LISTFILE opens that list instead of the current one; a list that another window
has open brings that window to the front.

Options:
  -h, --help     show this help and exit
  -v, --version  show the version and exit

Qt&apos;s own options (for example -platform NAME) are passed on to Qt.
To check a list without a window, use tarnwick-check (see tarnwick-check --help).
</source>
        <translation>Aufruf: tarnwick [Qt-Optionen] [LISTENDATEI]

Tarnwick prüft die Links einer Liste in einem Fenster: welche noch antworten und welche
verschwunden sind. Die Liste, die Einstellungen und der Platz des Fensters bleiben
zwischen den Sitzungen erhalten.
LISTENDATEI öffnet diese Liste statt der aktuellen; eine Liste, die ein anderes Fenster
geöffnet hat, holt dieses Fenster nach vorn.

Optionen:
  -h, --help     diese Hilfe zeigen und beenden
  -v, --version  die Version zeigen und beenden

Qts eigene Optionen (zum Beispiel -platform NAME) werden an Qt weitergegeben.
Um eine Liste ohne Fenster zu prüfen, tarnwick-check verwenden (siehe tarnwick-check --help).
</translation>
    </message>
    <message>
        <source>tarnwick: one list file at most, and no options but --help and --version (see tarnwick --help)
</source>
        <translation>tarnwick: höchstens eine Listendatei und keine Optionen außer --help und --version (siehe tarnwick --help)
</translation>
    </message>
    <message>
        <source>tarnwick: %1; the list is opened without a lock
</source>
        <translation>tarnwick: %1; die Liste wird ohne Sperre geöffnet
</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>The link list could not be saved: no list file is set.
Choose one with Save As to keep the list.</source>
        <translation>Die Linkliste konnte nicht gespeichert werden: keine Listendatei festgelegt.
Wählen Sie mit „Speichern unter“ eine, um die Liste zu behalten.</translation>
    </message>
    <message>
        <source>The link list could not be saved to
%1</source>
        <translation>Die Linkliste konnte nicht gespeichert werden unter
%1</translation>
    </message>
    <message>
        <source>Link Lis (*.txt);;Browser bookmarks (*.html *.htm)</source>
        <translation>Linklisten (*.txt);;Browser-Lesezeichen (*.html *.htm)</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Edit URL</source>
        <translation>URL bearbeiten</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Speichern unter…</translation>
    </message>
    <message>
        <source>Quit without saving</source>
        <translation>Beenden ohne Speichern</translation>
    </message>
    <message>
        <source>

Opening another list now would drop this one.</source>
        <translation>

Wird jetzt eine andere Liste geöffnet, geht diese verloren.</translation>
    </message>
    <message>
        <source>Open Without Saving</source>
        <translation>Öffnen ohne Speichern</translation>
    </message>
    <message>
        <source>The link check could not be started.</source>
        <translation>Die Linkprüfung konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The list file was changed by another program:
%1</source>
        <translation>Die Listendatei wurde von einem anderen Programm geändert:
%1</translation>
    </message>
    <message>
        <source>The list in the window has changes that are not saved yet.

Reload: read the file again; the window&apos;s changes are dropped.
Keep Mine: save the window&apos;s list over the file.
Save As: keep the window&apos;s list in another file.</source>
        <translation>Die Liste im Fenster hat Änderungen, die noch nicht gespeichert sind.

Neu laden: die Datei erneut lesen; die Änderungen im Fenster gehen verloren.
Meine behalten: die Liste des Fensters über die Datei speichern.
Speichern unter: die Liste des Fensters in einer anderen Datei behalten.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Keep Mine</source>
        <translation>Meine behalten</translation>
    </message>
    <message>
        <source>Clear the history of every link?</source>
        <translation>Den Verlauf aller Links löschen?</translation>
    </message>
    <message>
        <source>Look up archived copies of Bad links?</source>
        <translation>Archivierte Kopien fehlerhafter Links nachschlagen?</translation>
    </message>
    <message>
        <source>After each check, the addresses of the Bad links are sent to the web archive %1, which tells where it keeps a copy from when they still worked. You are asked once.</source>
        <translation>Nach jeder Prüfung gehen die Adressen der fehlerhaften Links an das Webarchiv %1, das sagt, wo es eine Kopie aus der Zeit aufbewahrt, als sie noch gingen. Diese Frage kommt nur einmal.</translation>
    </message>
    <message>
        <source>The results of all earlier checks are forgotten. The list is kept.</source>
        <translation>Die Ergebnisse aller früheren Prüfungen werden vergessen. Die Liste bleibt erhalten.</translation>
    </message>
    <message>
        <source>Bookmarks, leaving out the Bad links (*.html)</source>
        <translation>Lesezeichen ohne die fehlerhaften Links (*.html)</translation>
    </message>
    <message>
        <source>Export as Bookmarks</source>
        <translation>Als Lesezeichen exportieren</translation>
    </message>
    <message>
        <source>Bookmarks, the Bad links in a folder (*.html)</source>
        <translation>Lesezeichen, die fehlerhaften Links in einem eigenen Ordner (*.html)</translation>
    </message>
    <message>
        <source>Import from Browser</source>
        <translation>Aus dem Browser importieren</translation>
    </message>
    <message>
        <source>Browser profile:</source>
        <translation>Browserprofil:</translation>
    </message>
    <message>
        <source>Remove the ticked link from the list?</source>
        <translation>Den angehakten Link aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Remove the %1 ticked links from the list?</source>
        <translation>Die %1 angehakten Links aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z) brings them back.</source>
        <translation>Rückgängig (Strg+Z) holt sie zurück.</translation>
    </message>
    <message>
        <source>(an empty line)</source>
        <translation>(eine leere Zeile)</translation>
    </message>
    <message>
        <source>This is not a web address (http:// or https://). Add it to the list all the same?</source>
        <translation>Das ist keine Webadresse (http:// oder https://). Trotzdem in die Liste aufnehmen?</translation>
    </message>
    <message>
        <source>%1 of these texts are not web addresses (http:// or https://). Add them to the list all the same?</source>
        <translation>%1 dieser Texte sind keine Webadressen (http:// oder https://). Trotzdem in die Liste aufnehmen?</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Report pages (*.html)</source>
        <translation>Berichtsseiten (*.html)</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>  List not saved, nothing opened: %1</source>
        <translation>  Liste nicht gespeichert, nichts geöffnet: %1</translation>
    </message>
    <message>
        <source>  List not saved: %1</source>
        <translation>  Liste nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>The help page</source>
        <translation>Die Hilfeseite</translation>
    </message>
    <message>
        <source>The folder of the list file</source>
        <translation>Der Ordner der Listendatei</translation>
    </message>
    <message>
        <source>  Not a web address: %1</source>
        <translation>  Keine Webadresse: %1</translation>
    </message>
    <message>
        <source>The link</source>
        <translation>Der Link</translation>
    </message>
    <message>
        <source>  No archived copy of %1 is known</source>
        <translation>  Keine archivierte Kopie von %1 bekannt</translation>
    </message>
    <message>
        <source>The archived copy</source>
        <translation>Die archivierte Kopie</translation>
    </message>
    <message>
        <source>%1 could not be opened:
%2

No program of the desktop took it.</source>
        <translation>%1 konnte nicht geöffnet werden:
%2

Kein Programm des Desktops hat es übernommen.</translation>
    </message>
    <message>
        <source>%1
%2.

Nothing was opened.</source>
        <translation>%1
%2.

Es wurde nichts geöffnet.</translation>
    </message>
    <message>
        <source>the dropped files</source>
        <translation>die abgelegten Dateien</translation>
    </message>
</context>
<context>
    <name>FileKind</name>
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
</context>
<context>
    <name>FileRead</name>
    <message>
        <source>is a folder, not a file</source>
        <translation>ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>is a pipe, not a file</source>
        <translation>ist eine Pipe, keine Datei</translation>
    </message>
    <message>
        <source>is a socket, not a file</source>
        <translation>ist ein Socket, keine Datei</translation>
    </message>
    <message>
        <source>is a device, not a file</source>
        <translation>ist ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>is larger than %1 MB</source>
        <translation>ist größer als %1 MB</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Close the find bar (Esc)</source>
        <translation>Suchleiste schließen (Esc)</translation>
    </message>
    <message>
        <source>Part of a URL or reason</source>
        <translation>Teil einer URL oder eines Grundes</translation>
    </message>
    <message>
        <source>The links shown</source>
        <translation>Die gezeigten Links</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>Fehlerhaft</translation>
    </message>
    <message>
        <source>Suspicious</source>
        <translation>Verdächtig</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Blockiert</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>In Ordnung</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Ticked</source>
        <translation>Angehakt</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>help.html</source>
        <extracomment>The file name of the help page in this language, installed beside help.html (help_de.html for German). Leave it help.html while the language has no page.</extracomment>
        <translation>help_de.html</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>history is off: %1</source>
        <translation>Verlauf ist aus: %1</translation>
    </message>
    <message>
        <source>%1 does not exist yet</source>
        <translation>%1 gibt es noch nicht</translation>
    </message>
    <message>
        <source>cannot make the folder of %1</source>
        <translation>der Ordner für %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>cannot open %1 (%2)</source>
        <translation>%1 kann nicht geöffnet werden (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be written (read-only)</source>
        <translation>%1 kann nicht geschrieben werden (schreibgeschützt)</translation>
    </message>
    <message>
        <source>%1 is damaged (%2); it is left as it is</source>
        <translation>%1 ist beschädigt (%2); die Datei bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>cannot read %1 (%2)</source>
        <translation>%1 kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>%1 was written by a newer Tarnwick (schema version %2, this one knows up to %3); it is left as it is</source>
        <translation>%1 wurde von einem neueren Tarnwick geschrieben (Schemaversion %2, dieses kennt bis %3); die Datei bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>cannot use %1 (%2)</source>
        <translation>%1 kann nicht verwendet werden (%2)</translation>
    </message>
    <message>
        <source>%1 has an older schema; the checker or the window brings it up to date when it next writes</source>
        <translation>%1 hat ein älteres Schema; der Prüfer oder das Fenster bringt es auf den neuesten Stand, sobald es das nächste Mal schreibt</translation>
    </message>
    <message>
        <source>cannot bring %1 up to date: %2; it is left as it was</source>
        <translation>%1 kann nicht auf den neuesten Stand gebracht werden: %2; die Datei bleibt, wie sie war</translation>
    </message>
    <message>
        <source>%1 is not a history Tarnwick can use (%2); it is left as it is</source>
        <translation>%1 ist kein Verlauf, den Tarnwick verwenden kann (%2); die Datei bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>%1 is a symbolic link</source>
        <translation>%1 ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>%1 is in a folder that other users can write</source>
        <translation>%1 liegt in einem Ordner, in den andere Benutzer schreiben können</translation>
    </message>
    <message>
        <source>%1 is not damaged; it is left as it is</source>
        <translation>%1 ist nicht beschädigt; die Datei bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>cannot move %1 aside</source>
        <translation>%1 kann nicht beiseitegelegt werden</translation>
    </message>
    <message>
        <source>%1 was damaged; it was moved aside as %2</source>
        <translation>%1 war beschädigt; die Datei wurde als %2 beiseitegelegt</translation>
    </message>
    <message>
        <source>its upgrade to version %1 failed (%2)</source>
        <translation>die Aktualisierung auf Version %1 ist fehlgeschlagen (%2)</translation>
    </message>
    <message>
        <source>cannot start a run</source>
        <translation>ein Prüflauf kann nicht begonnen werden</translation>
    </message>
    <message>
        <source>cannot write the history</source>
        <translation>der Verlauf kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>cannot write the history (%1)</source>
        <translation>der Verlauf kann nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>another program kept the history locked for too long</source>
        <translation>ein anderes Programm hat den Verlauf zu lange gesperrt</translation>
    </message>
    <message>
        <source>cannot read the history</source>
        <translation>der Verlauf kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>cannot clear the history</source>
        <translation>der Verlauf kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>history is off: no thread for writing it could be made (%1)</source>
        <translation>Verlauf ist aus: es konnte kein Thread zum Schreiben angelegt werden (%1)</translation>
    </message>
</context>
<context>
    <name>HistoryOptions</name>
    <message>
        <source>Mark URL, Bad in its last check, as not broken: still checked, but left out of the exit status and --notify until its verdict or kind changes; then exit.</source>
        <translation>URL, in der letzten Prüfung fehlerhaft, als nicht defekt markieren: weiter geprüft, aber aus Exit-Status und --notify herausgelassen, bis sich Urteil oder Art ändern; dann beenden.</translation>
    </message>
    <message>
        <source>Take the not-broken mark off URL, then exit.</source>
        <translation>Die Markierung „nicht defekt“ von URL entfernen, dann beenden.</translation>
    </message>
    <message>
        <source>%1 needs a URL</source>
        <translation>%1 braucht eine URL</translation>
    </message>
    <message>
        <source>only one of --history, --forget-history, --mark-not-broken and --unmark may be given</source>
        <translation>nur eine von --history, --forget-history, --mark-not-broken und --unmark darf angegeben werden</translation>
    </message>
    <message>
        <source>%1: not marked as not broken</source>
        <translation>%1: nicht als nicht defekt markiert</translation>
    </message>
    <message>
        <source>%1: no longer marked as not broken
</source>
        <translation>%1: nicht mehr als nicht defekt markiert
</translation>
    </message>
    <message>
        <source>%1: not Bad in its last check; only a Bad link is marked</source>
        <translation>%1: in der letzten Prüfung nicht fehlerhaft; nur ein fehlerhafter Link wird markiert</translation>
    </message>
    <message>
        <source>%1: marked as not broken
</source>
        <translation>%1: als nicht defekt markiert
</translation>
    </message>
    <message>
        <source>Leave the history alone: neither read nor write it.</source>
        <translation>Den Verlauf nicht anrühren: weder lesen noch schreiben.</translation>
    </message>
    <message>
        <source>Empty the history of every link, then exit.</source>
        <translation>Den Verlauf aller Links leeren, dann beenden.</translation>
    </message>
    <message>
        <source>Print what the history knows of URL and its last checks, then exit.</source>
        <translation>Ausgeben, was der Verlauf über URL und ihre letzten Prüfungen weiß, dann beenden.</translation>
    </message>
    <message>
        <source>Exit status 1 only for links Bad in N checks in a row (a link never seen Good counts from its first failure).</source>
        <translation>Exit-Status 1 nur für Links, die in N Prüfungen hintereinander fehlerhaft waren (ein Link, der nie in Ordnung war, zählt ab seinem ersten Fehler).</translation>
    </message>
    <message>
        <source>--history needs a URL</source>
        <translation>--history braucht eine URL</translation>
    </message>
    <message>
        <source>--fail-after needs a whole number from 1 to %1</source>
        <translation>--fail-after braucht eine ganze Zahl von 1 bis %1</translation>
    </message>
    <message>
        <source>--forget-history and --history cannot be given together</source>
        <translation>--forget-history und --history können nicht zusammen angegeben werden</translation>
    </message>
    <message>
        <source>--no-history cannot be given with %1</source>
        <translation>--no-history kann nicht mit %1 angegeben werden</translation>
    </message>
    <message>
        <source>%1 checks no list, so it takes no list file</source>
        <translation>%1 prüft keine Liste und nimmt daher keine Listendatei</translation>
    </message>
    <message>
        <source>--fail-after needs the history, which --no-history leaves out</source>
        <translation>--fail-after braucht den Verlauf, den --no-history auslässt</translation>
    </message>
    <message>
        <source>History cleared.
</source>
        <translation>Verlauf gelöscht.
</translation>
    </message>
</context>
<context>
    <name>HistoryTexts</name>
    <message>
        <source>was %1</source>
        <translation>war %1</translation>
    </message>
    <message>
        <source>not broken, marked %1</source>
        <translation>nicht defekt, markiert am %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>moved permanently to %1</source>
        <translation>dauerhaft verschoben nach %1</translation>
    </message>
    <message>
        <source>OK, checked %1</source>
        <translation>OK, geprüft am %1</translation>
    </message>
    <message>
        <source>%1, since %2 (%3 checks)</source>
        <translation>%1, seit %2 (%3 Prüfungen)</translation>
    </message>
    <message>
        <source>archived copy from %1</source>
        <translation>archivierte Kopie vom %1</translation>
    </message>
    <message>
        <source>%1, checked %2</source>
        <translation>%1, geprüft am %2</translation>
    </message>
    <message>
        <source>d MMM yyyy HH:mm</source>
        <translation>d. MMM yyyy HH:mm</translation>
    </message>
    <message>
        <source>d MMM</source>
        <translation>d. MMM</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <translation>d. MMM yyyy</translation>
    </message>
    <message>
        <source>en_GB</source>
        <translation>de_DE</translation>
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
        <source>Use New Address</source>
        <translation>Neue Adresse übernehmen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Doppelte Einträge entfernen</translation>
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
        <source>Use Archived Copy</source>
        <translation>Archivierte Kopie verwenden</translation>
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
    <message>
        <source>Select by Result</source>
        <translation>Nach Ergebnis auswählen</translation>
    </message>
    <message>
        <source>Select Bad in a Row</source>
        <translation>In Folge fehlerhafte auswählen</translation>
    </message>
</context>
<context>
    <name>ListEditing</name>
    <message>
        <source>No ticked link has a new address</source>
        <translation>Kein angehakter Link hat eine neue Adresse</translation>
    </message>
    <message>
        <source>Used the new address of 1 link</source>
        <translation>Neue Adresse von 1 Link übernommen</translation>
    </message>
    <message>
        <source>Used the new address of %1 links</source>
        <translation>Neue Adresse von %1 Links übernommen</translation>
    </message>
    <message>
        <source>%1; 1 kept its address: its new address is already in the list</source>
        <translation>%1; 1 behielt seine Adresse: seine neue Adresse steht schon in der Liste</translation>
    </message>
    <message>
        <source>%1; %2 kept their addresses: their new addresses are already in the list</source>
        <translation>%1; %2 behielten ihre Adressen: ihre neuen Adressen stehen schon in der Liste</translation>
    </message>
    <message>
        <source>Added 1 link</source>
        <translation>1 Link hinzugefügt</translation>
    </message>
    <message>
        <source>Added %1 links</source>
        <translation>%1 Links hinzugefügt</translation>
    </message>
    <message>
        <source>%1, 1 was already in the list</source>
        <translation>%1, 1 war schon in der Liste</translation>
    </message>
    <message>
        <source>%1, %2 were already in the list</source>
        <translation>%1, %2 waren schon in der Liste</translation>
    </message>
    <message>
        <source>No duplicates to remove</source>
        <translation>Keine doppelten Einträge zu entfernen</translation>
    </message>
    <message>
        <source>Removed 1 duplicate</source>
        <translation>1 doppelten Eintrag entfernt</translation>
    </message>
    <message>
        <source>Removed %1 duplicates</source>
        <translation>%1 doppelte Einträge entfernt</translation>
    </message>
    <message>
        <source>Nothing removed: no link is ticked</source>
        <translation>Nichts entfernt: kein Link ist angehakt</translation>
    </message>
    <message>
        <source>Removed 1 link</source>
        <translation>1 Link entfernt</translation>
    </message>
    <message>
        <source>Removed %1 links</source>
        <translation>%1 Links entfernt</translation>
    </message>
    <message>
        <source>Copied 1 link</source>
        <translation>1 Link kopiert</translation>
    </message>
    <message>
        <source>Copied %1 links</source>
        <translation>%1 Links kopiert</translation>
    </message>
    <message>
        <source>  Nothing copied. No links were selected!</source>
        <translation>  Nichts kopiert. Es waren keine Links ausgewählt!</translation>
    </message>
    <message>
        <source>  No ticked link has an archived copy the history knows.</source>
        <translation>  Kein markierter Link hat eine archivierte Kopie, die der Verlauf kennt.</translation>
    </message>
    <message>
        <source>1 link now points to its archived copy</source>
        <translation>1 Link zeigt jetzt auf seine archivierte Kopie</translation>
    </message>
    <message>
        <source>%1 links now point to their archived copies</source>
        <translation>%1 Links zeigen jetzt auf ihre archivierten Kopien</translation>
    </message>
    <message>
        <source>  Nothing added: %1</source>
        <translation>  Nichts hinzugefügt: %1</translation>
    </message>
    <message>
        <source>  Not read: %1</source>
        <translation>  Nicht gelesen: %1</translation>
    </message>
    <message>
        <source>Nothing more ticked: no other link&apos;s last check was of that kind</source>
        <translation>Nichts weiter angehakt: die letzte Prüfung keines anderen Links war von dieser Art</translation>
    </message>
    <message>
        <source>, %1 of them hidden by the filter</source>
        <translation>, davon %1 vom Filter ausgeblendet</translation>
    </message>
    <message>
        <source>Nothing added: 1 was already in the list</source>
        <translation>Nichts hinzugefügt: 1 war schon in der Liste</translation>
    </message>
    <message>
        <source>Nothing added: %1 were already in the list</source>
        <translation>Nichts hinzugefügt: %1 waren schon in der Liste</translation>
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
    <name>ListSave</name>
    <message>
        <source>%1 changed on disk since Tarnwick read or saved it</source>
        <translation>%1 wurde auf dem Datenträger geändert, seit Tarnwick die Datei gelesen oder gespeichert hat</translation>
    </message>
    <message>
        <source>%1 is named as a web page; a list is not saved under that name</source>
        <translation>%1 trägt den Namen einer Webseite; unter diesem Namen wird keine Liste gespeichert</translation>
    </message>
    <message>
        <source>%1 holds a browser&apos;s bookmarks or a web page; a list is not saved over it</source>
        <translation>%1 enthält die Lesezeichen eines Browsers oder eine Webseite; darüber wird keine Liste gespeichert</translation>
    </message>
</context>
<context>
    <name>PrimaryMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>Aus&amp;wählen</translation>
    </message>
    <message>
        <source>&amp;Check</source>
        <translation>&amp;Prüfen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Tarnwick %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Checks the links of a list: which still answer, and which are gone.&lt;/p&gt;&lt;p&gt;Tarnwick is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later). It comes with no warranty.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Tarnwick %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Prüft die Links einer Liste: welche noch antworten und welche verschwunden sind.&lt;/p&gt;&lt;p&gt;Tarnwick ist freie Software: Sie können sie unter den Bedingungen der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version (GPL-3.0-or-later), weitergeben und verändern. Sie wird ohne jede Gewährleistung geliefert.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>About Tarnwick</source>
        <translation>Über Tarnwick</translation>
    </message>
</context>
<context>
    <name>ReportCommand</name>
    <message>
        <source>The report was not saved:
%1</source>
        <translation>Der Bericht wurde nicht gespeichert:
%1</translation>
    </message>
    <message>
        <source>Saved the report to %1</source>
        <translation>Bericht gespeichert unter %1</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Good</source>
        <translation>In Ordnung</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>Fehlerhaft</translation>
    </message>
    <message>
        <source>Suspicious</source>
        <translation>Verdächtig</translation>
    </message>
    <message>
        <source>Good, Bad and suspicious links over the runs</source>
        <translation>Links in Ordnung, fehlerhafte und verdächtige Links über die Läufe</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>Failing since</source>
        <translation>Fehlerhaft seit</translation>
    </message>
    <message>
        <source>Failures in a row</source>
        <translation>Fehler in Folge</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Fundort</translation>
    </message>
    <message>
        <source>Archived copy</source>
        <translation>Archivkopie</translation>
    </message>
    <message>
        <source>archived copy</source>
        <translation>Archivkopie</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>%1 links: %2 Good, %3 Bad, %4 suspicious</source>
        <translation>%1 Links: %2 in Ordnung, %3 fehlerhaft, %4 verdächtig</translation>
    </message>
    <message>
        <source>The runs</source>
        <translation>Die Läufe</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Lauf</translation>
    </message>
    <message>
        <source>Link report</source>
        <translation>Linkbericht</translation>
    </message>
    <message>
        <source>Link report: %1</source>
        <translation>Linkbericht: %1</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the language code of the page</comment>
        <translation>de</translation>
    </message>
    <message>
        <source>Made %1</source>
        <translation>Erstellt %1</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Over the runs</source>
        <translation>Über die Läufe</translation>
    </message>
    <message>
        <source>The history holds no runs to draw.</source>
        <translation>Der Verlauf enthält keine Läufe zum Zeichnen.</translation>
    </message>
    <message>
        <source>Show only links with</source>
        <translation>Nur Links zeigen mit</translation>
    </message>
    <message>
        <source>Bad links (%1)</source>
        <translation>Fehlerhafte Links (%1)</translation>
    </message>
    <message>
        <source>No link is Bad.</source>
        <translation>Kein Link ist fehlerhaft.</translation>
    </message>
    <message>
        <source>Suspicious links (%1)</source>
        <translation>Verdächtige Links (%1)</translation>
    </message>
    <message>
        <source>Good, but the page suggests it is gone or out of reach.</source>
        <translation>In Ordnung, doch die Seite deutet an, dass sie fort oder unerreichbar ist.</translation>
    </message>
    <message>
        <source>%1: is not a report page, and is left as it is</source>
        <translation>%1: ist keine Berichtsseite und bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>no check tells why</source>
        <translation>keine Prüfung sagt, warum</translation>
    </message>
</context>
<context>
    <name>ResultKind</name>
    <message>
        <source>ok</source>
        <translation>in Ordnung</translation>
    </message>
    <message>
        <source>moved permanently</source>
        <translation>dauerhaft verschoben</translation>
    </message>
    <message>
        <source>moved home</source>
        <translation>zur Startseite umgeleitet</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>no such host</source>
        <translation>Host unbekannt</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>certificate problem</source>
        <translation>Zertifikatsproblem</translation>
    </message>
    <message>
        <source>blocked</source>
        <translation>blockiert</translation>
    </message>
    <message>
        <source>rate limited</source>
        <translation>gedrosselt</translation>
    </message>
    <message>
        <source>server error</source>
        <translation>Serverfehler</translation>
    </message>
    <message>
        <source>client error</source>
        <translation>Clientfehler</translation>
    </message>
    <message>
        <source>authentication required</source>
        <translation>Anmeldung erforderlich</translation>
    </message>
    <message>
        <source>other failure</source>
        <translation>anderer Fehler</translation>
    </message>
    <message>
        <source>refresh to a broken page</source>
        <translation>Weiterleitung auf eine defekte Seite</translation>
    </message>
    <message>
        <source>soft 404</source>
        <translation>verstecktes 404</translation>
    </message>
    <message>
        <source>login page</source>
        <translation>Anmeldeseite</translation>
    </message>
    <message>
        <source>taken from the history</source>
        <translation>aus dem Verlauf übernommen</translation>
    </message>
    <message>
        <source>accepted</source>
        <translation>akzeptiert</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
</context>
<context>
    <name>RunProgress</name>
    <message>
        <source>%1 of %2  %3:%4</source>
        <translation>%1 von %2  %3:%4</translation>
    </message>
    <message>
        <source>No link is ticked: tick links with Space, or Select All (Ctrl+A)</source>
        <translation>Kein Link ist angehakt: Links mit der Leertaste anhaken oder Alle auswählen (Strg+A)</translation>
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
        <source>    Taken from the history: %1</source>
        <translation>    Aus dem Verlauf übernommen: %1</translation>
    </message>
    <message>
        <source>    Skipped: %1</source>
        <translation>    Übersprungen: %1</translation>
    </message>
    <message>
        <source>  Link checking cancelled!   %1 threads not checked.</source>
        <translation>  Linkprüfung abgebrochen!   %1 Threads nicht geprüft.</translation>
    </message>
</context>
<context>
    <name>Schedule</name>
    <message>
        <source>%1: no answer</source>
        <translation>%1: keine Antwort</translation>
    </message>
    <message>
        <source>%1: failed with status %2</source>
        <translation>%1: mit Status %2 fehlgeschlagen</translation>
    </message>
    <message>
        <source>cannot make the folder of %1</source>
        <translation>der Ordner für %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: Datei nicht gefunden</translation>
    </message>
    <message>
        <source>%1: this path cannot be run by systemd</source>
        <translation>%1: dieser Pfad kann von systemd nicht ausgeführt werden</translation>
    </message>
    <message>
        <source>%1: this path cannot be handed to systemd</source>
        <translation>%1: dieser Pfad kann systemd nicht übergeben werden</translation>
    </message>
    <message>
        <source>%1: the path is too long for a systemd unit&apos;s name</source>
        <translation>%1: der Pfad ist zu lang für den Namen einer systemd-Unit</translation>
    </message>
    <message>
        <source>%1: not checked on a schedule</source>
        <translation>%1: wird nicht nach Zeitplan geprüft</translation>
    </message>
    <message>
        <source>%1: nothing changed: no systemd user manager runs for this login (systemctl --user is-system-running), and without one no timer runs. A graphical login starts one; for a login without it (ssh, a server), run &quot;loginctl enable-linger %2&quot; once, log in again and try again</source>
        <translation>%1: nichts geändert: für diese Anmeldung läuft kein systemd-Benutzerdienst (systemctl --user is-system-running), und ohne ihn läuft kein Timer. Eine grafische Anmeldung startet ihn; für eine Anmeldung ohne ihn (ssh, ein Server) einmal &quot;loginctl enable-linger %2&quot; ausführen, neu anmelden und es noch einmal versuchen</translation>
    </message>
    <message>
        <source>cannot remove %1</source>
        <translation>%1 kann nicht entfernt werden</translation>
    </message>
    <message>
        <source>%1: no longer checked on a schedule</source>
        <translation>%1: wird nicht mehr nach Zeitplan geprüft</translation>
    </message>
    <message>
        <source>%1: checked weekly by %2%3</source>
        <translation>%1: wird wöchentlich von %2 geprüft%3</translation>
    </message>
    <message>
        <source>%1: checked daily by %2%3</source>
        <translation>%1: wird täglich von %2 geprüft%3</translation>
    </message>
    <message>
        <source>, with a notification</source>
        <translation>, mit Benachrichtigung</translation>
    </message>
</context>
<context>
    <name>StatusSummary</name>
    <message>
        <source>  Total Links: %1   Unknown:%2   Bad:%3   Good:%4</source>
        <translation>  Links gesamt: %1   Unbekannt:%2   Fehlerhaft:%3   In Ordnung:%4</translation>
    </message>
    <message>
        <source>   Not broken:%1</source>
        <translation>   Nicht defekt:%1</translation>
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
    <message>
        <source>Menu (F10)</source>
        <translation>Menü (F10)</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Open</source>
        <comment>tool bar</comment>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save As</source>
        <comment>tool bar</comment>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>New Link</source>
        <comment>tool bar</comment>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Select All</source>
        <comment>tool bar</comment>
        <translation>Alle</translation>
    </message>
    <message>
        <source>UnSelect All</source>
        <comment>tool bar</comment>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Check Links</source>
        <comment>tool bar</comment>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Remove</source>
        <comment>tool bar</comment>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Copy</source>
        <comment>tool bar</comment>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Append</source>
        <comment>tool bar</comment>
        <translation>Anfügen</translation>
    </message>
    <message>
        <source>Help</source>
        <comment>tool bar</comment>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>tarnwick::CheckCommand</name>
    <message>
        <source>--use-new-addresses changes a list file; bookmarks and plain addresses are only read</source>
        <translation>--use-new-addresses ändert eine Listendatei; Lesezeichen und reine Adressen werden nur gelesen</translation>
    </message>
    <message>
        <source>In a list file, a link Good through permanent redirects (301, 308) takes the address they ended on; the list is kept in LISTFILE.bak first, and each change is printed.</source>
        <translation>In einer Listendatei übernimmt ein Link, der über dauerhafte Weiterleitungen (301, 308) gut ist, die Adresse, bei der sie endeten; die Liste wird zuerst in LISTFILE.bak aufbewahrt, und jede Änderung wird ausgegeben.</translation>
    </message>
    <message>
        <source>Links Good in the history less than AGE ago (30m, 12h, 1d) are not requested: they keep their status, kind recent.</source>
        <translation>Links, die im Verlauf vor weniger als ALTER gut waren (30m, 12h, 1d), werden nicht angefragt: Sie behalten ihren Status, Art recent.</translation>
    </message>
    <message>
        <source>AGE</source>
        <translation>ALTER</translation>
    </message>
    <message>
        <source>--max-age needs minutes, hours or days: 30m, 12h, 1d</source>
        <translation>--max-age braucht Minuten, Stunden oder Tage: 30m, 12h, 1d</translation>
    </message>
    <message>
        <source>--max-age needs the history, which --no-history leaves out</source>
        <translation>--max-age braucht den Verlauf, den --no-history auslässt</translation>
    </message>
    <message>
        <source>%1: reading interrupted; nothing written</source>
        <translation>%1: Lesen unterbrochen; nichts geschrieben</translation>
    </message>
    <message>
        <source>%1 %2 lowered to %3 (%4)</source>
        <translation>%1 %2 auf %3 gesenkt (%4)</translation>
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
        <source>Output format: text, json, jsonl, csv, markdown, junit, sarif or github; each --format with an --output after it is one more output.</source>
        <translation>Ausgabeformat: text, json, jsonl, csv, markdown, junit, sarif oder github; jedes --format mit einem --output danach ist eine weitere Ausgabe.</translation>
    </message>
    <message>
        <source>Write the --format given before it to this file (replaced whole at the end) while the text goes to the terminal.</source>
        <translation>Das davor angegebene --format in diese Datei schreiben (am Ende als Ganzes ersetzt), während der Text ins Terminal geht.</translation>
    </message>
    <message>
        <source>Add a Markdown summary of the run to the file GITHUB_STEP_SUMMARY names, when it is set (GitHub Actions).</source>
        <translation>Eine Markdown-Zusammenfassung des Laufs an die Datei anhängen, die GITHUB_STEP_SUMMARY nennt, wenn es gesetzt ist (GitHub Actions).</translation>
    </message>
    <message>
        <source>Check nothing: make the outputs from JSON lines saved by --format jsonl (more files may follow as arguments; they are merged).</source>
        <translation>Nichts prüfen: die Ausgaben aus JSON-Zeilen machen, die --format jsonl gespeichert hat (weitere Dateien dürfen als Argumente folgen; sie werden zusammengeführt).</translation>
    </message>
    <message>
        <source>FILE.jsonl</source>
        <translation>DATEI.jsonl</translation>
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
        <source>--format must be one of %1, not &quot;%2&quot;</source>
        <translation>--format muss eines von %1 sein, nicht „%2“</translation>
    </message>
    <message>
        <source>only one --format may go to standard output; give the others an --output each</source>
        <translation>nur ein --format darf auf die Standardausgabe gehen; geben Sie den anderen je ein --output</translation>
    </message>
    <message>
        <source>--output needs a file name</source>
        <translation>--output braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>%1: no such folder to write the output in</source>
        <translation>%1: kein solcher Ordner, um die Ausgabe hineinzuschreiben</translation>
    </message>
    <message>
        <source>%1: is a folder, not a file to write the output in</source>
        <translation>%1: ist ein Ordner, keine Datei, um die Ausgabe hineinzuschreiben</translation>
    </message>
    <message>
        <source>%1: named by two --output options</source>
        <translation>%1: von zwei --output-Optionen genannt</translation>
    </message>
    <message>
        <source>%1:%2: not a line of tarnwick-check's JSON lines; %3 such lines in the file, the others are used</source>
        <translation>%1:%2: keine Zeile der JSON-Zeilen von tarnwick-check; %3 solche Zeilen in der Datei, die übrigen werden verwendet</translation>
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
        <source>%1: read as plain addresses, %2 of them; the file is not written. To keep their statuses, open it in Tarnwick and save it as a list</source>
        <translation>%1: als einfache Adressen gelesen, %2 davon; die Datei wird nicht geschrieben. Um ihre Status zu behalten, die Datei in Tarnwick öffnen und als Liste speichern</translation>
    </message>
    <message>
        <source>No entry is ticked (%1 entries); --all checks every one</source>
        <translation>Kein Eintrag ist angehakt (%1 Einträge); --all prüft jeden</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>  %1/%2  good %3  bad %4  %5 links/s  ETA %6</source>
        <translation>  %1/%2  in Ordnung %3  fehlerhaft %4  %5 Links/s  Rest %6</translation>
    </message>
    <message>
        <source>Check the bookmarks a browser keeps, in every profile of it found: firefox, chromium, chrome, brave, edge, vivaldi, opera or all. Its files are only read.</source>
        <translation>Die Lesezeichen eines Browsers prüfen, in jedem gefundenen Profil: firefox, chromium, chrome, brave, edge, vivaldi, opera oder all. Seine Dateien werden nur gelesen.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>With --browser: only the profile of this name.</source>
        <translation>Mit --browser: nur das Profil dieses Namens.</translation>
    </message>
    <message>
        <source>List the browser profiles found with their numbers of web bookmarks.</source>
        <translation>Die gefundenen Browserprofile mit der Zahl ihrer Web-Lesezeichen auflisten.</translation>
    </message>
    <message>
        <source>--profile needs --browser</source>
        <translation>--profile braucht --browser</translation>
    </message>
    <message>
        <source>--browser must be one of %1 or all, not &quot;%2&quot;</source>
        <translation>--browser muss eines von %1 oder all sein, nicht „%2“</translation>
    </message>
    <message>
        <source>--browser takes no list file</source>
        <translation>--browser nimmt keine Listendatei</translation>
    </message>
    <message>
        <source>%1 web links from %2 browser profiles; no browser file is written</source>
        <translation>%1 Weblinks aus %2 Browserprofilen; keine Datei eines Browsers wird geschrieben</translation>
    </message>
    <message>
        <source>Seconds one request may take; a link that never answers costs this once.</source>
        <translation>Sekunden, die eine Anfrage dauern darf; ein Link, der nie antwortet, kostet diese Zeit einmal.</translation>
    </message>
    <message>
        <source>The longest Retry-After waited for (default 60); a link answered 429 or 503 that asks for more is Bad at once as rate limited.</source>
        <translation>Das längste Retry-After, auf das gewartet wird (Vorgabe 60); ein mit 429 oder 503 beantworteter Link, der mehr verlangt, ist sofort fehlerhaft als gedrosselt.</translation>
    </message>
    <message>
        <source>Links the site&apos;s bot protection answered stay Bad but leave the exit status alone.</source>
        <translation>Links, auf die der Bot-Schutz der Site antwortete, bleiben fehlerhaft, ändern aber den Exit-Status nicht.</translation>
    </message>
    <message>
        <source>The User-Agent to send in place of the built-in one (and of the UserAgent setting).</source>
        <translation>Der User-Agent, der statt des eingebauten (und der Einstellung UserAgent) gesendet wird.</translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>The per-site options file (headers, cookies, logins, rates) to use in place of sites.ini in the settings folder; it must be readable by you alone.</source>
        <translation>Die Datei mit den Optionen je Site (Header, Cookies, Anmeldungen, Raten) statt sites.ini im Ordner der Einstellungen; nur Sie dürfen sie lesen können.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>--user-agent needs a text without control characters</source>
        <translation>--user-agent braucht einen Text ohne Steuerzeichen</translation>
    </message>
    <message>
        <source>--max-retry-wait needs a whole number of seconds from 0 to %1</source>
        <translation>--max-retry-wait braucht eine ganze Zahl von Sekunden von 0 bis %1</translation>
    </message>
    <message>
        <source>Check the list daily or weekly with a systemd user timer, or no longer (off); nothing is checked now.</source>
        <translation>Die Liste täglich oder wöchentlich mit einem systemd-Timer des Benutzers prüfen, oder nicht mehr (off); jetzt wird nichts geprüft.</translation>
    </message>
    <message>
        <source>A desktop notification when links went bad since the last check; clicking it opens the list in the window.</source>
        <translation>Eine Desktop-Benachrichtigung, wenn seit der letzten Prüfung Links fehlerhaft wurden; ein Klick darauf öffnet die Liste im Fenster.</translation>
    </message>
    <message>
        <source>--schedule must be daily, weekly or off, not &quot;%1&quot;</source>
        <translation>--schedule muss daily, weekly oder off sein, nicht „%1“</translation>
    </message>
    <message>
        <source>%1: read as a browser&apos;s bookmarks, %2 web links, %3 other links skipped; the file is not written</source>
        <translation>%1: als Lesezeichen eines Browsers gelesen, %2 Weblinks, %3 andere Links übersprungen; die Datei wird nicht geschrieben</translation>
    </message>
    <message>
        <source>could not notify: %1</source>
        <translation>Benachrichtigung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>; --fail-after counts every Bad link</source>
        <translation>; --fail-after zählt jeden fehlerhaften Link</translation>
    </message>
    <message>
        <source>After the run, write the links as a bookmarks file every browser imports, in their folders with their titles, the bad ones in a folder of their own.</source>
        <translation>Nach dem Lauf die Links als Lesezeichendatei schreiben, die jeder Browser importiert, in ihren Ordnern mit ihren Titeln, die fehlerhaften in einem eigenen Ordner.</translation>
    </message>
    <message>
        <source>FILE.html</source>
        <translation>DATEI.html</translation>
    </message>
    <message>
        <source>Leave the bad links out of --export-bookmarks.</source>
        <translation>Die fehlerhaften Links bei --export-bookmarks weglassen.</translation>
    </message>
    <message>
        <source>After the run, look the Bad links up in a web archive (the ArchiveUrl setting, by default the Wayback Machine) for a copy from when they still worked; this sends their addresses to the archive.</source>
        <translation>Nach dem Lauf die fehlerhaften Links in einem Webarchiv nachschlagen (die Einstellung ArchiveUrl, sonst die Wayback Machine), nach einer Kopie aus der Zeit, als sie noch gingen; dabei gehen ihre Adressen an das Archiv.</translation>
    </message>
    <message>
        <source>--without-bad goes with --export-bookmarks</source>
        <translation>--without-bad gehört zu --export-bookmarks</translation>
    </message>
    <message>
        <source>the ArchiveUrl setting is no http or https address</source>
        <translation>die Einstellung ArchiveUrl ist keine http- oder https-Adresse</translation>
    </message>
    <message>
        <source>--export-bookmarks needs a file name</source>
        <translation>--export-bookmarks braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>%1: the links were read from this file; it is not written over</source>
        <translation>%1: die Links wurden aus dieser Datei gelesen; sie wird nicht überschrieben</translation>
    </message>
    <message>
        <source>%1 kept changing while the statuses were saved; it was left as it is, and the results are in %2</source>
        <translation>%1 änderte sich immer wieder, während die Status gespeichert wurden; die Datei blieb, wie sie ist, und die Ergebnisse stehen in %2</translation>
    </message>
    <message>
        <source>%1: not an HTML file; a file of that name is never taken for a list</source>
        <translation>%1: keine HTML-Datei; eine Datei dieses Namens wird nie als Liste genommen</translation>
    </message>
    <message>
        <source>Check only the links whose host falls in part K of N, for a list split across machines; auto/N takes K from JOB_COMPLETION_INDEX or SLURM_ARRAY_TASK_ID (counted from 0).</source>
        <translation>Nur die Links prüfen, deren Host in Teil K von N fällt, für eine auf mehrere Rechner verteilte Liste; auto/N nimmt K aus JOB_COMPLETION_INDEX oder SLURM_ARRAY_TASK_ID (ab 0 gezählt).</translation>
    </message>
    <message>
        <source>--shard needs K/N or auto/N with N from 1 to %1, not &quot;%2&quot;</source>
        <translation>--shard braucht K/N oder auto/N mit N von 1 bis %1, nicht &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--shard auto/N needs JOB_COMPLETION_INDEX or SLURM_ARRAY_TASK_ID</source>
        <translation>--shard auto/N braucht JOB_COMPLETION_INDEX oder SLURM_ARRAY_TASK_ID</translation>
    </message>
    <message>
        <source>--shard %1: %2 is &quot;%3&quot;, not a task index from 0 to %4</source>
        <translation>--shard %1: %2 ist &quot;%3&quot;, kein Aufgabenindex von 0 bis %4</translation>
    </message>
    <message>
        <source>--shard needs K/N with K from 1 to N, not &quot;%1&quot;</source>
        <translation>--shard braucht K/N mit K von 1 bis N, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>After the run, write a report page: one HTML file with the summary by kind, a chart of the history&apos;s runs and the Bad links.</source>
        <translation>Nach dem Lauf eine Berichtsseite schreiben: eine HTML-Datei mit der Übersicht nach Art, einem Diagramm der Läufe im Verlauf und den fehlerhaften Links.</translation>
    </message>
    <message>
        <source>--report needs a file name</source>
        <translation>--report braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--report and --output name the same file: %1</source>
        <translation>--report und --output nennen dieselbe Datei: %1</translation>
    </message>
</context>
<context>
    <name>tarnwick::FileReader</name>
    <message>
        <source>  Reading %1 cancelled; nothing changed</source>
        <translation>  Lesen abgebrochen (%1); nichts geändert</translation>
    </message>
    <message>
        <source>Reading %1 ...</source>
        <translation>Es wird gelesen: %1 ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>tarnwick::HelpWindow</name>
    <message>
        <source>Tarnwick Help</source>
        <translation>Tarnwick-Hilfe</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
</context>
<context>
    <name>tarnwick::HistoryRecorder</name>
    <message>
        <source>history is off: %1</source>
        <translation>Verlauf ist aus: %1</translation>
    </message>
    <message>
        <source>history is off</source>
        <translation>Verlauf ist aus</translation>
    </message>
</context>
<context>
    <name>tarnwick::HistorySession</name>
    <message>
        <source>  History cleared.</source>
        <translation>  Verlauf gelöscht.</translation>
    </message>
    <message>
        <source>  History not cleared: %1</source>
        <translation>  Verlauf nicht gelöscht: %1</translation>
    </message>
</context>
<context>
    <name>tarnwick::LinkTableModel</name>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Not checked yet</source>
        <translation>Noch nicht geprüft</translation>
    </message>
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
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>tarnwick::LinkTableView</name>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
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
    <message>
        <source>%1 changed on disk since Tarnwick read or saved it</source>
        <translation>%1 wurde auf dem Datenträger geändert, seit Tarnwick die Datei gelesen oder gespeichert hat</translation>
    </message>
</context>
<context>
    <name>tarnwick::ListLock</name>
    <message>
        <source>no runtime folder to keep the list&apos;s lock in</source>
        <translation>kein Laufzeitordner, in dem die Sperre der Liste liegen könnte</translation>
    </message>
    <message>
        <source>the list&apos;s lock cannot be made in %1</source>
        <translation>die Sperre der Liste kann in %1 nicht angelegt werden</translation>
    </message>
    <message>
        <source>another window has the list open and does not answer</source>
        <translation>ein anderes Fenster hat die Liste geöffnet und antwortet nicht</translation>
    </message>
    <message>
        <source>no socket for a second window: %1</source>
        <translation>kein Socket für ein zweites Fenster: %1</translation>
    </message>
</context>
<context>
    <name>tarnwick::ListWatcher</name>
    <message>
        <source>  List not saved: %1</source>
        <translation>  Liste nicht gespeichert: %1</translation>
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
    <message>
        <source>  List not saved automatically: %1</source>
        <translation>  Liste nicht automatisch gespeichert: %1</translation>
    </message>
    <message>
        <source>Ticked: %1</source>
        <translation>Angehakt: %1</translation>
    </message>
    <message>
        <source>Showing %1 of %2</source>
        <translation>%1 von %2 gezeigt</translation>
    </message>
</context>
<context>
    <name>tarnwick::PreferencesDialog</name>
    <message>
        <source>Long Timeout (30s)</source>
        <translation>Lange Wartezeit (30 s)</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Show the Result column</source>
        <translation>Spalte Ergebnis zeigen</translation>
    </message>
    <message>
        <source>Record each check in the history</source>
        <translation>Jede Prüfung im Verlauf festhalten</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Wait per link:</source>
        <translation>Wartezeit je Link:</translation>
    </message>
    <message>
        <source>Parallel checks:</source>
        <translation>Prüfungen gleichzeitig:</translation>
    </message>
    <message>
        <source>Per host:</source>
        <translation>Je Host:</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Schrift:</translation>
    </message>
    <message>
        <source>Saving and history</source>
        <translation>Speichern und Verlauf</translation>
    </message>
    <message>
        <source>Save changes after:</source>
        <translation>Änderungen speichern nach:</translation>
    </message>
    <message>
        <source>Look up archived copies of Bad links</source>
        <translation>Archivierte Kopien fehlerhafter Links nachschlagen</translation>
    </message>
    <message>
        <source>After each check the addresses of the Bad links are sent to the web archive, which tells where it keeps a copy from when they still worked.</source>
        <translation>Nach jeder Prüfung werden die Adressen der fehlerhaften Links an das Webarchiv geschickt, das sagt, wo es eine Kopie aus der Zeit aufbewahrt, als sie noch gingen.</translation>
    </message>
</context>
<context>
    <name>tarnwick::RunNotifier</name>
    <message>
        <source>no session bus</source>
        <translation>kein Sitzungsbus</translation>
    </message>
    <message>
        <source>the session bus did not answer within %1 s</source>
        <translation>der Sitzungsbus hat nicht innerhalb von %1 s geantwortet</translation>
    </message>
    <message>
        <source>1 link went bad</source>
        <translation>1 Link ist fehlerhaft geworden</translation>
    </message>
    <message>
        <source>%1 links went bad</source>
        <translation>%1 Links sind fehlerhaft geworden</translation>
    </message>
    <message>
        <source>%1: since the last check; %2 bad in all.
Click to open the list.</source>
        <translation>%1: seit der letzten Prüfung; insgesamt %2 fehlerhaft.
Klicken, um die Liste zu öffnen.</translation>
    </message>
    <message>
        <source>Open the list</source>
        <translation>Liste öffnen</translation>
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
<context>
    <name>tarnwick::SiteOptions</name>
    <message>
        <source>is not a regular file</source>
        <translation>ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1 line %2: %3</source>
        <translation>%1 Zeile %2: %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>a section name ends in ]</source>
        <translation>ein Abschnittsname endet mit ]</translation>
    </message>
    <message>
        <source>the section name is not a host or *.domain</source>
        <translation>der Abschnittsname ist weder ein Host noch *.Domain</translation>
    </message>
    <message>
        <source>[%1] is given twice</source>
        <translation>[%1] steht zweimal in der Datei</translation>
    </message>
    <message>
        <source>a line is [host], Key=value or a # comment</source>
        <translation>eine Zeile ist [Host], Schlüssel=Wert oder ein #-Kommentar</translation>
    </message>
    <message>
        <source>%1= comes before the first [host]</source>
        <translation>%1= steht vor dem ersten [Host]</translation>
    </message>
    <message>
        <source>Header= takes Name: value</source>
        <translation>Header= nimmt Name: Wert</translation>
    </message>
    <message>
        <source>Cookies= names no file: %1</source>
        <translation>Cookies= nennt keine Datei: %1</translation>
    </message>
    <message>
        <source>User= takes a name without a colon</source>
        <translation>User= nimmt einen Namen ohne Doppelpunkt</translation>
    </message>
    <message>
        <source>Password= holds a control character</source>
        <translation>Password= enthält ein Steuerzeichen</translation>
    </message>
    <message>
        <source>Rate= takes a count per s, min or h, as 1/s or 60/h</source>
        <translation>Rate= nimmt eine Anzahl je s, min oder h, etwa 1/s oder 60/h</translation>
    </message>
    <message>
        <source>Parallel= takes a whole number from %1 to %2</source>
        <translation>Parallel= nimmt eine ganze Zahl von %1 bis %2</translation>
    </message>
    <message>
        <source>Accept= takes HTTP statuses, as 403,429</source>
        <translation>Accept= nimmt HTTP-Status, etwa 403,429</translation>
    </message>
    <message>
        <source>Skip= takes yes or no</source>
        <translation>Skip= nimmt yes oder no</translation>
    </message>
    <message>
        <source>Timeout= takes whole seconds from 1 to %1</source>
        <translation>Timeout= nimmt ganze Sekunden von 1 bis %1</translation>
    </message>
    <message>
        <source>not understood</source>
        <translation>nicht verstanden</translation>
    </message>
    <message>
        <source>[%1] has a Password= but no User=</source>
        <translation>[%1] hat ein Password=, aber kein User=</translation>
    </message>
    <message>
        <source>belongs to another user; it holds passwords and cookies, so it must be yours alone</source>
        <translation>gehört einem anderen Benutzer; sie enthält Passwörter und Cookies und muss daher Ihnen allein gehören</translation>
    </message>
    <message>
        <source>other users may read or change it; it holds passwords and cookies: make it yours alone with chmod 600</source>
        <translation>andere Benutzer können sie lesen oder ändern; sie enthält Passwörter und Cookies: machen Sie sie mit chmod 600 zu Ihrer eigenen</translation>
    </message>
</context>
<context>
    <name>tarnwick::WindowCommands</name>
    <message>
        <source>Use New Address</source>
        <translation>Neue Adresse übernehmen</translation>
    </message>
    <message>
        <source>Mark as Not Broken</source>
        <translation>Als nicht defekt markieren</translation>
    </message>
    <message>
        <source>Unmark Not Broken</source>
        <translation>Markierung „nicht defekt“ entfernen</translation>
    </message>
    <message>
        <source>Select Bad in 3 Checks in a Row</source>
        <translation>Dreimal in Folge fehlerhafte Links auswählen</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>Check Links</source>
        <translation>Links prüfen</translation>
    </message>
    <message>
        <source>Check Selected Links (ESC to Cancel)</source>
        <translation>Ausgewählte Links prüfen (Esc bricht ab)</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Select File Containing Links</source>
        <translation>Datei mit Links wählen</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Save Link List to New File</source>
        <translation>Linkliste in neue Datei speichern</translation>
    </message>
    <message>
        <source>New Link</source>
        <translation>Neuer Link</translation>
    </message>
    <message>
        <source>Add New Link to List</source>
        <translation>Neuen Link zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Select All Items in List</source>
        <translation>Alle Einträge der Liste auswählen</translation>
    </message>
    <message>
        <source>UnSelect All</source>
        <translation>Alle abwählen</translation>
    </message>
    <message>
        <source>UnSelect All Items in List</source>
        <translation>Alle Einträge der Liste abwählen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove Selected Items From List</source>
        <translation>Ausgewählte Einträge aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy Selected Items to Clipboard</source>
        <translation>Ausgewählte Einträge in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Append</source>
        <translation>Anfügen</translation>
    </message>
    <message>
        <source>Append Links From Clipboard</source>
        <translation>Links aus der Zwischenablage anfügen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>Online-Hilfe</translation>
    </message>
    <message>
        <source>Select All Untested Links</source>
        <translation>Alle ungeprüften Links auswählen</translation>
    </message>
    <message>
        <source>Select All Good Links</source>
        <translation>Alle Links in Ordnung auswählen</translation>
    </message>
    <message>
        <source>Select All Bad Links</source>
        <translation>Alle fehlerhaften Links auswählen</translation>
    </message>
    <message>
        <source>Set Selected Links as Unknown</source>
        <translation>Ausgewählte Links als unbekannt markieren</translation>
    </message>
    <message>
        <source>Set Selected Links as Good</source>
        <translation>Ausgewählte Links als in Ordnung markieren</translation>
    </message>
    <message>
        <source>Set Selected Links as Bad</source>
        <translation>Ausgewählte Links als fehlerhaft markieren</translation>
    </message>
    <message>
        <source>Open Link List File Folder</source>
        <translation>Ordner der Linklistendatei öffnen</translation>
    </message>
    <message>
        <source>Open Link in Browser</source>
        <translation>Link im Browser öffnen</translation>
    </message>
    <message>
        <source>Long Timeout (30s)</source>
        <translation>Lange Wartezeit (30 s)</translation>
    </message>
    <message>
        <source>Edit URL</source>
        <translation>URL bearbeiten</translation>
    </message>
    <message>
        <source>Open Archived Copy</source>
        <translation>Archivierte Kopie öffnen</translation>
    </message>
    <message>
        <source>Use Archived Copy</source>
        <translation>Archivierte Kopie verwenden</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Doppelte Einträge entfernen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Open Current Link</source>
        <translation>Aktuellen Link öffnen</translation>
    </message>
    <message>
        <source>Cancel Check</source>
        <translation>Prüfung abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>About Tarnwick</source>
        <translation>Über Tarnwick</translation>
    </message>
    <message>
        <source>  List not saved: %1</source>
        <translation>  Liste nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Saved 1 link to %1</source>
        <translation>1 Link in %1 gespeichert</translation>
    </message>
    <message>
        <source>Saved %1 links to %2</source>
        <translation>%1 Links in %2 gespeichert</translation>
    </message>
    <message>
        <source>No URL contains “%1”</source>
        <translation>Keine URL enthält „%1“</translation>
    </message>
    <message>
        <source>List commands</source>
        <translation>Befehle für die Liste</translation>
    </message>
    <message>
        <source>Select Blocked</source>
        <translation>Blockierte auswählen</translation>
    </message>
    <message>
        <source>Select Moved Home</source>
        <translation>Auf die Startseite umgezogene auswählen</translation>
    </message>
    <message>
        <source>  Still reading %1;  Esc cancels</source>
        <translation>  Noch beim Lesen: %1;  Esc bricht ab</translation>
    </message>
    <message>
        <source>Select Suspicious</source>
        <translation>Verdächtige auswählen</translation>
    </message>
    <message>
        <source>Import from Browser…</source>
        <translation>Aus dem Browser importieren…</translation>
    </message>
    <message>
        <source>Export as Bookmarks…</source>
        <translation>Als Lesezeichen exportieren…</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Save Report…</source>
        <translation>Bericht speichern…</translation>
    </message>
    <message>
        <source>Remove Highlighted Links</source>
        <translation>Markierte Zeilen entfernen</translation>
    </message>
    <message>
        <source>Remove Ticked Links…</source>
        <translation>Angehakte Links entfernen…</translation>
    </message>
    <message>
        <source>Copy Highlighted URLs</source>
        <translation>URLs der markierten Zeilen kopieren</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Stop the Check (ESC)</source>
        <translation>Die Prüfung anhalten (Esc)</translation>
    </message>
    <message>
        <source>Check This Link</source>
        <translation>Diesen Link prüfen</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <source>Remove This Link</source>
        <translation>Diesen Link entfernen</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>no thread for the check could be made</source>
        <translation>für die Prüfung konnte kein Thread angelegt werden</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>zu viele Weiterleitungen</translation>
    </message>
    <message>
        <source>redirect to an unusable address</source>
        <translation>Weiterleitung auf eine unbrauchbare Adresse</translation>
    </message>
    <message>
        <source>redirect to an address that is not http or https</source>
        <translation>Weiterleitung auf eine Adresse, die nicht http oder https ist</translation>
    </message>
    <message>
        <source>certificate chain completed from the issuer&apos;s address</source>
        <translation>Zertifikatskette über die Adresse des Ausstellers vervollständigt</translation>
    </message>
    <message>
        <source>redirected to a login page: the page may need signing in</source>
        <translation>auf eine Anmeldeseite weitergeleitet: die Seite verlangt vielleicht eine Anmeldung</translation>
    </message>
    <message>
        <source>redirected to the site&apos;s home page: the page itself may be gone</source>
        <translation>auf die Startseite der Website weitergeleitet: die Seite selbst ist vielleicht fort</translation>
    </message>
    <message>
        <source>could not resolve host</source>
        <translation>Hostname nicht auflösbar</translation>
    </message>
    <message>
        <source>could not resolve proxy</source>
        <translation>Proxy nicht auflösbar</translation>
    </message>
    <message>
        <source>malformed URL</source>
        <translation>fehlerhafte URL</translation>
    </message>
    <message>
        <source>connection closed with no answer</source>
        <translation>Verbindung ohne Antwort geschlossen</translation>
    </message>
    <message>
        <source>invalid response</source>
        <translation>ungültige Antwort</translation>
    </message>
    <message>
        <source>certificate is for another host</source>
        <translation>Zertifikat gilt für einen anderen Host</translation>
    </message>
    <message>
        <source>certificate expired</source>
        <translation>Zertifikat abgelaufen</translation>
    </message>
    <message>
        <source>certificate not yet valid</source>
        <translation>Zertifikat noch nicht gültig</translation>
    </message>
    <message>
        <source>self-signed certificate</source>
        <translation>selbst signiertes Zertifikat</translation>
    </message>
    <message>
        <source>certificate chain incomplete</source>
        <translation>Zertifikatskette unvollständig</translation>
    </message>
    <message>
        <source>certificate issuer unknown</source>
        <translation>Aussteller des Zertifikats unbekannt</translation>
    </message>
    <message>
        <source>key or signature too weak</source>
        <translation>Schlüssel oder Signatur zu schwach</translation>
    </message>
    <message>
        <source>proxy authentication required</source>
        <translation>Proxy-Anmeldung erforderlich</translation>
    </message>
    <message>
        <source>empty address</source>
        <translation>leere Adresse</translation>
    </message>
    <message>
        <source>not an http or https address</source>
        <translation>keine http- oder https-Adresse</translation>
    </message>
    <message>
        <source>no HTTP client could be made</source>
        <translation>kein HTTP-Client konnte angelegt werden</translation>
    </message>
    <message>
        <source>no thread for the name lookup could be made</source>
        <translation>für die Namensauflösung konnte kein Thread angelegt werden</translation>
    </message>
    <message>
        <source>trusted certificates file cannot be read</source>
        <translation>Datei der vertrauenswürdigen Zertifikate nicht lesbar</translation>
    </message>
    <message>
        <source>TLS handshake failed</source>
        <translation>TLS-Handshake fehlgeschlagen</translation>
    </message>
    <message>
        <source>name lookup timed out</source>
        <translation>Zeitüberschreitung bei der Namensauflösung</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>network unreachable</source>
        <translation>Netzwerk nicht erreichbar</translation>
    </message>
    <message>
        <source>host unreachable</source>
        <translation>Host nicht erreichbar</translation>
    </message>
    <message>
        <source>could not connect</source>
        <translation>keine Verbindung möglich</translation>
    </message>
    <message>
        <source>not an HTTP answer</source>
        <translation>keine HTTP-Antwort</translation>
    </message>
    <message>
        <source>unsupported protocol</source>
        <translation>nicht unterstütztes Protokoll</translation>
    </message>
    <message>
        <source>connection reset</source>
        <translation>Verbindung zurückgesetzt</translation>
    </message>
    <message>
        <source>connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>response header too large</source>
        <translation>Antwortkopf zu groß</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>kein Speicher mehr</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>HTTP %1</translation>
    </message>
    <message>
        <source>timed out after %1 s</source>
        <translation>Zeitüberschreitung nach %1 s</translation>
    </message>
    <message>
        <source>URL too long (%1 bytes)</source>
        <translation>URL zu lang (%1 Bytes)</translation>
    </message>
    <message>
        <source>certificate expired (%1)</source>
        <translation>Zertifikat abgelaufen (%1)</translation>
    </message>
    <message>
        <source>TLS certificate problem (%1)</source>
        <translation>TLS-Zertifikatsproblem (%1)</translation>
    </message>
    <message>
        <source>trusted certificates file cannot be read: %1</source>
        <translation>Datei der vertrauenswürdigen Zertifikate nicht lesbar: %1</translation>
    </message>
    <message>
        <source>TLS handshake failed (%1)</source>
        <translation>TLS-Handshake fehlgeschlagen (%1)</translation>
    </message>
    <message>
        <source>proxy refused the tunnel (HTTP %1)</source>
        <translation>Proxy hat den Tunnel abgelehnt (HTTP %1)</translation>
    </message>
    <message>
        <source>the request could not be started (%1)</source>
        <translation>die Anfrage konnte nicht gestartet werden (%1)</translation>
    </message>
    <message>
        <source>rate limited (Retry-After %1 s)</source>
        <translation>Anfragen begrenzt (Retry-After %1 s)</translation>
    </message>
    <message>
        <source>the page says &apos;%1&apos;</source>
        <translation>die Seite sagt „%1“</translation>
    </message>
    <message>
        <source>blocked by the site&apos;s bot protection (%1): it may open in a browser</source>
        <translation>vom Bot-Schutz der Website blockiert (%1): im Browser öffnet sie sich vielleicht</translation>
    </message>
</context>
</TS>
