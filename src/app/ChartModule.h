#pragma once

#include <QString>
#include <QStringList>

// Loads the chart window's web view from the chart module (ChartViewModule.h) when the first chart
// opens. The web engine and everything it brings stay out of the program's start; a program without
// the module still runs, and its chart window says why it shows no page.
namespace chartModule {

// Where the module is looked for, in order: its installed folder relative to `programDir`, then
// `programDir` itself (the build tree keeps the module beside the program).
QStringList searchDirs(const QString& programDir);

// Makes every chart window take its page from the module, loaded from the first of `dirs` that holds
// it at the first chart and kept for the rest of the run.
void install(const QStringList& dirs);
// The same with the program's own search folders.
void install();

// Readies the web engine for its first use; the program calls it at start with its effective user id.
// Chromium will not run its sandbox as root and takes the whole process down instead, so as root
// (0) the sandbox is switched off, with one warning in the log. Returns whether this call switched it
// off: not for another user, nor when it was off already.
bool prepareWebEngine(unsigned effectiveUserId);

}  // namespace chartModule
