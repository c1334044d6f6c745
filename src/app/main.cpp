#include <QApplication>
#include <QMessageBox>

#include "app/MyApp.h"
#include "core/AppColors.h"
#include "core/Settings.h"
#include "ui/widgets/Fonts.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zoliq"));
    QApplication::setOrganizationName(QStringLiteral("zoliq"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZOLIQ"));
    fonts::loadBundledFonts();

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, AppColors(false).primaryBlue);
    QApplication::setPalette(palette);

    const Settings settings = Settings::fromBuild();
    if (const QString error = settings.validate(); !error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("ZOLIQ"), QStringLiteral("This build cannot start: %1.").arg(error));
        return 1;
    }

    MyApp app(settings);
    app.start();
    return QApplication::exec();
}
