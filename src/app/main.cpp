#include <QApplication>
#include <QMessageBox>

#include "app/ChartWebPage.h"
#include "app/MyApp.h"
#include "core/AppColors.h"
#include "core/Settings.h"
#include "ui/widgets/Fonts.h"

int main(int argc, char* argv[]) {
    // The web engine shares its GL contexts with the widgets; it must be told before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoliq"));
    QApplication::setOrganizationName(QStringLiteral("zoliq"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZOLIQ"));
    fonts::loadBundledFonts();
    chartWebPage::install();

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
