#pragma once

#include <QPointer>

#include "ui/shell/AboutUsPopUpController.h"
#include "ui/widgets/BaseView.h"

class QLabel;

// The About window: the operating system, the logo and the program as a component with its version.
class AboutUsPopUpScreen : public BaseView<AboutUsPopUpController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("About");
    static inline const QString componentName = QStringLiteral("ZOLIQ");
    static inline const QString rightsHeading = QStringLiteral("Copyright");
    static inline const QString rightsNotice = QStringLiteral("\u00A9 2025 ZOLIQ");
    static inline const QString rightsLine = QStringLiteral("\u00A9 2025 ZOLIQ. All rights reserved.");

    explicit AboutUsPopUpScreen(QWidget* parent = nullptr);

    // "<version> (<build number>)".
    static QString versionText(const PackageInfo& info);

protected:
    void vBuilder() override;

private:
    QWidget* versionView();
    QWidget* componentView();

    QPointer<QLabel> osDetails_;
    QPointer<QLabel> version_;
};

namespace popUpFunctions {
// File > About: 950 x 300, rounded, white, over the dimmed barrier; a click outside closes it.
void showAboutUsPopup();
}  // namespace popUpFunctions
