// The screen gallery: every window each demo role reaches, saved as a picture at two screen sizes, so
// anyone can look at all of them without a display.
//
//   zoliq_gallery <folder>     writes <folder>/<role>/<width>x<height>/<window>.png
//
// Each role and size runs in a process of its own (the offscreen screen's size is fixed at start),
// against a stand-in of its own on free ports, two at a time.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <deque>
#include <map>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "tools/WindowWalk.h"

namespace {

// `folder` names the role's output folder and also starts the "role size" keys in runAll, which
// are cut at their first space, so it must hold none. `user` is the name typed at the sign-in
// screen.
struct Role {
    const char* folder;
    const char* user;
};
// One demo user per role (testserver/fixtures/demo-users.txt).
constexpr Role roles[] = {
    {"super-admin", "superadmin"}, {"admin", "admin1"}, {"master", "master1"}, {"client", "client1"}, {"broker", "broker1"},
};
constexpr QSize sizes[] = {{1366, 768}, {1920, 1080}};
constexpr int parallelRuns = 2;

// "Report > Profit & Loss" -> "Report--Profit-and-Loss": safe in any shell and file system.
QString fileNameFor(const QString& window) {
    QString name = window;
    // The separator goes first: left to the general replacement below, it would become a single
    // dash like a space. "Market Watch > Buy Order (F1)" turns into "Market-Watch--Buy-Order-F1-",
    // and the loop takes the last dash off.
    name.replace(QStringLiteral(" > "), QStringLiteral("--")).replace(QLatin1Char('&'), QStringLiteral("and"));
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("-"));
    // A bracket right after a separator leaves three dashes: "A > (B)" is "A---B-" here and ends
    // as "A--B.png".
    name.replace(QRegularExpression(QStringLiteral("-{3,}")), QStringLiteral("--"));
    while (name.endsWith(QLatin1Char('-'))) name.chop(1);
    return name + QStringLiteral(".png");
}

QString sizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

void say(const QString& line) {
    // Flushed line by line: a child's output goes to a pipe, and lines still buffered would be
    // lost in a crash.
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// One role at one size, in this process: the offscreen screen was set by the caller.
int runOne(int argc, char** argv, const QString& user, const QString& folder, QSize size) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    // `size` is only what the caller expects. Run by hand without a screen configuration, the
    // platform's own size could differ, and the pictures would be filed under a size they do not
    // have.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen != size) {
        std::fprintf(stderr, "the offscreen screen is %s, not %s\n", qPrintable(sizeText(screen)),
                     qPrintable(sizeText(size)));
        return 1;
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    TestServer server;
    if (const QString error = server.start(windowWalk::pinnedClockArguments()); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    // Declared after the server and the folder, so it is destroyed before them and neither goes
    // while the program still uses it.
    MyApp app(testSettings(dir, &server), std::make_unique<FakeProbe>());
    app.start();
    if (const QString error = windowWalk::signIn(app, user); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The whole screen, which the main window's own size never exceeds.
    AppWindow& window = app.window();
    window.setFixedSize(size);
    window.move(0, 0);
    windowWalk::settle();

    // Counted by file name rather than window name, so two names that clean up to the same one do
    // not overwrite each other. A second "Trades.png" becomes "Trades-2.png", the number going in
    // before the four characters of the ending.
    std::map<QString, int> taken;
    int failed = 0;
    const QStringList notes = windowWalk::walk(app, [&](const windowWalk::Shown& shown) {
        QString file = fileNameFor(shown.name);
        // The same window reached twice the same way (two entries of one name) keeps both pictures.
        if (const int seen = taken[file]++; seen > 0) file.insert(file.size() - 4, QStringLiteral("-%1").arg(seen + 1));
        const QString path = QDir(folder).filePath(file);
        if (window.size() != size) say(QStringLiteral("note: %1 drawn at %2").arg(shown.name, sizeText(window.size())));
        // Takes the whole main window, whichever window was opened in it. A picture that cannot be
        // written does not stop the walk; it is counted and makes the exit code 1.
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ++failed;
            return;
        }
        // The parent's `finish` picks lines out by their "saved " and "note: " beginnings, so a
        // change of wording here needs one there.
        say(QStringLiteral("saved %1%2").arg(path, shown.loaded ? QString() : QStringLiteral(" (data not loaded)")));
    });
    for (const QString& note : notes) say(QStringLiteral("note: ") + note);
    return failed ? 1 : 0;
}

// The offscreen platform's configuration for one screen of that size.
QString screenConfig(const QTemporaryDir& dir, QSize size) {
    // With a ratio of 1 and 96 dpi on a base of 96 nothing is scaled: a window 1366 wide gives a
    // picture 1366 pixels wide.
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("gallery")},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()},
                             {QStringLiteral("logicalDpi"), 96},
                             {QStringLiteral("logicalBaseDpi"), 96},
                             {QStringLiteral("dpr"), 1}};
    const QString path = dir.filePath(QStringLiteral("screen-") + sizeText(size) + QStringLiteral(".json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}}).toJson());
    return path;
}

int runAll(int argc, char** argv, const QString& folder) {
    QCoreApplication application(argc, argv);
    QTemporaryDir configs;
    struct Run {
        QString role;
        QString user;
        QSize size;
    };
    std::deque<Run> waiting;
    // Five roles at two sizes make ten runs. A role's two sizes are queued next to each other, so
    // each batch of two is one role.
    for (const Role& role : roles) {
        for (QSize size : sizes) waiting.push_back({QString::fromLatin1(role.folder), QString::fromLatin1(role.user), size});
    }
    std::map<QString, QStringList> saved;  // "role size" -> windows
    std::map<QString, QStringList> notes;
    QStringList failures;
    auto finish = [&](const Run& run, QProcess& process) {
        const QString key = run.role + QLatin1Char(' ') + sizeText(run.size);
        const QStringList lines =
            QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // Both beginnings are six characters long. The file name keeps a trailing " (data not
            // loaded)", so the summary shows it too.
            if (line.startsWith(QStringLiteral("saved "))) saved[key] << QFileInfo(line.mid(6)).fileName();
            if (line.startsWith(QStringLiteral("note: "))) notes[key] << line.mid(6);
        }
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // The exit code means something only after a normal exit, so a crash is told by the
        // status.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            failures << key + QStringLiteral(": ") + (errors.isEmpty() ? QStringLiteral("failed") : errors);
        // Looking the key up also adds it, so a run that saved nothing still gets its line in the
        // summary.
        say(QStringLiteral("%1: %2 windows").arg(key).arg(saved[key].size()));
    };
    while (!waiting.empty()) {
        std::vector<std::pair<Run, std::unique_ptr<QProcess>>> batch;
        while (!waiting.empty() && int(batch.size()) < parallelRuns) {
            Run run = waiting.front();
            waiting.pop_front();
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + screenConfig(configs, run.size));
            process->setProcessEnvironment(env);
            const QString out = QDir(folder).filePath(run.role + QLatin1Char('/') + sizeText(run.size));
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--one"), run.user, sizeText(run.size), out});
            batch.emplace_back(std::move(run), std::move(process));
        }
        for (auto& [run, process] : batch) {
            // Reads the child's output while waiting, so a full pipe does not hold that child up.
            // The next batch starts once both runs here have ended.
            process->waitForFinished(-1);
            finish(run, *process);
        }
    }
    say(QString());
    for (const auto& [key, windows] : saved) say(key + QStringLiteral(": ") + windows.join(QStringLiteral(", ")));
    // A note both sizes of a role share is told once, for the role.
    std::map<QString, std::map<QString, QStringList>> byRole;  // role -> note -> sizes
    for (const auto& [key, lines] : notes) {
        for (const QString& line : lines) byRole[key.section(QLatin1Char(' '), 0, 0)][line] << key.section(QLatin1Char(' '), 1);
    }
    for (const auto& [role, lines] : byRole) {
        for (const auto& [line, at] : lines) {
            // A note raised once at each size has two entries in `at` and is told for "master";
            // one raised once, at the smaller size, is told for "master 1366x768".
            const QString where = at.size() == int(std::size(sizes)) ? role : role + QLatin1Char(' ') + at.join(QStringLiteral(", "));
            say(QStringLiteral("note (%1): %2").arg(where, line));
        }
    }
    say(QStringLiteral("Not reached yet:"));
    for (const windowWalk::Unreachable& u : windowWalk::unreachable())
        say(QStringLiteral("  %1: %2").arg(QString::fromUtf8(u.window), QString::fromUtf8(u.why)));
    for (const QString& failure : failures) std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failures.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The mode runAll starts its children in: user, size and folder follow. A size part that is no
    // number becomes 0, which runOne's check of the screen then turns down.
    if (argc == 5 && qstrcmp(argv[1], "--one") == 0) {
        const QStringList size = QString::fromLocal8Bit(argv[3]).split(QLatin1Char('x'));
        if (size.size() != 2) return 2;
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return runOne(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[4]),
                      QSize(size[0].toInt(), size[1].toInt()));
    }
    // A lone option such as --help gets the usage line rather than a folder of that name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    return runAll(argc, argv, QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
}
