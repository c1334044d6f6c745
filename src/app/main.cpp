#include <unistd.h>

#include <QApplication>
#include <QMessageBox>

#include "app/ChartModule.h"
#include "app/MyApp.h"
#include "core/AppColors.h"
#include "core/Settings.h"
#include "ui/widgets/Fonts.h"

int main(int argc, char* argv[]) {
    // Before anything can load the web engine, which reads the switch once.
    chartModule::prepareWebEngine(geteuid());
    // The web engine, loaded with the chart module at the first chart, draws through a GL context
    // shared with the widgets; without this the first chart crashes on X11. Only an attribute set
    // before the application exists has the application make that context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoliq"));
    QApplication::setOrganizationName(QStringLiteral("zoliq"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZOLIQ"));
    fonts::loadBundledFonts();
    chartModule::install();

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, AppColors(false).primaryBlue);
    QApplication::setPalette(palette);

    const Settings settings = Settings::fromBuild();
    if (const QString error = settings.validate(); !error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("ZOLIQ"),
                              QStringLiteral("This build cannot start: %1.").arg(error));
        return 1;
    }

    MyApp app(settings);
    app.start();
    return QApplication::exec();
}
