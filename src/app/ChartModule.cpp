/*
 * Finds the chart plugin, loads it and wraps its views. install sets a factory on ChartPageLoader;
 * the factory's first call searches the folders and loads the plugin, and later calls reuse that
 * result, a failure included. With a module, each call gives a ModuleChartPageLoader, which turns
 * the module's callbacks into loader signals; without one it gives the fallback loader with the
 * failure text. prepareWebEngine stands apart: it changes the process environment, so it has to
 * run before the web engine is loaded.
 */
#include "app/ChartModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/ChartModuleLocation.h"
#include "app/ChartViewModule.h"
#include "ui/marketwatch/ChartPageLoader.h"

Q_LOGGING_CATEGORY(chartModuleLog, "zoliq.chart", QtWarningMsg)

namespace {

class ModuleChartPageLoader : public ChartPageLoader {
public:
    explicit ModuleChartPageLoader(ChartViewModule& module) : module_(module) {
        // The view may outlive this loader (it belongs to the chart window's layout), so its events
        // reach the loader only while it lives.
        QPointer<ModuleChartPageLoader> self(this);
        ChartViewModule::Events events;
        events.started = [self] {
            if (self) emit self->loadStarted();
        };
        events.progress = [self](int percent) {
            if (self) emit self->loadProgress(percent);
        };
        events.finished = [self](bool ok) {
            if (self) emit self->loadFinished(ok);
        };
        view_ = module.createView(std::move(events));
    }
    // The view belongs to the chart window's layout once taken; until then to this loader.
    ~ModuleChartPageLoader() override {
        if (view_ && !view_->parent()) delete view_;
    }

    QWidget* view() override { return view_; }
    void load(const QUrl& address) override {
        if (view_) module_.load(view_, address);
    }

private:
    // Not owned: the object belongs to the plugin, which stays loaded, so the reference holds for
    // every loader made from it.
    ChartViewModule& module_;
    // Turns null when the window deletes the view, which is why the destructor and load test it
    // first.
    QPointer<QWidget> view_;
};

// The module once loaded, or why it could not be; tried once per install.
struct LoadedModule {
    QStringList dirs;
    bool tried = false;
    ChartViewModule* module = nullptr;
    QString failure;

    void load() {
        // Set before the search, so a failed attempt counts too and is not repeated at the next
        // chart.
        tried = true;
        QString path;
        for (const QString& dir : dirs) {
            const QString candidate = QDir(dir).filePath(QStringLiteral(ZOLIQ_CHART_MODULE_FILE));
            // The first folder holding the file wins; if that file then fails to load, the later
            // folders are not tried.
            if (QFileInfo::exists(candidate)) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) {
            failure = QStringLiteral("The chart cannot be shown: its module %1 is not installed with the program.")
                          .arg(QStringLiteral(ZOLIQ_CHART_MODULE_FILE));
            qCWarning(chartModuleLog).noquote() << "no" << ZOLIQ_CHART_MODULE_FILE << "in" << dirs.join(u", ");
            return;
        }
        // Never unloaded: the web engine does not survive being taken out of a running process.
        QPluginLoader loader(path);
        // instance() gives null when the library cannot be loaded, and qobject_cast passes null
        // on, so a failed load and a plugin of another kind both end with module null; root tells
        // them apart for the message.
        QObject* root = loader.instance();
        module = qobject_cast<ChartViewModule*>(root);
        if (!module) {
            const QString reason = root ? QStringLiteral("it is not a chart module") : loader.errorString();
            failure = QStringLiteral("The chart cannot be shown: its module %1 did not load (%2).").arg(path, reason);
            qCWarning(chartModuleLog).noquote() << failure;
        }
    }
};

}  // namespace

namespace chartModule {

QStringList searchDirs(const QString& programDir) {
    const QDir program(programDir);
    return {QDir::cleanPath(program.filePath(QStringLiteral(ZOLIQ_CHART_MODULE_FROM_PROGRAM))), program.path()};
}

void install(const QStringList& dirs) {
    auto loaded = std::make_shared<LoadedModule>();
    loaded->dirs = dirs;
    // The factory shares ownership of the state, which therefore outlives install(); installing
    // again starts with a fresh, untried one.
    ChartPageLoader::setFactory([loaded]() -> std::unique_ptr<ChartPageLoader> {
        if (!loaded->tried) loaded->load();
        if (!loaded->module) return ChartPageLoader::fallback(loaded->failure);
        return std::make_unique<ModuleChartPageLoader>(*loaded->module);
    });
}

void install() { install(searchDirs(QCoreApplication::applicationDirPath())); }

bool prepareWebEngine(unsigned effectiveUserId) {
    constexpr const char* sandboxOff = "QTWEBENGINE_DISABLE_SANDBOX";
    // Only the exact value "1" counts as already off. Called twice as user 0 with the variable
    // unset, the first call sets it and returns true, the second returns false.
    if (effectiveUserId != 0 || qgetenv(sandboxOff) == "1") return false;
    qputenv(sandboxOff, "1");
    qCWarning(chartModuleLog) << "running as root: the chart's web engine runs without its sandbox";
    return true;
}

}  // namespace chartModule
