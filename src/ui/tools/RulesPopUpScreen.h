#pragma once

#include <QString>
#include <QTextBrowser>
#include <QWidget>

// The rules text as HTML: it fetches no resource (no image, no style sheet from anywhere) and
// follows no link by itself.
class RulesTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit RulesTextBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};

// Tools > "Rules & Regulations": the title bar and the rules page the constants held when the window
// was built. No controller and no state.
class RulesPopUpScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Rules & Regulations");

    explicit RulesPopUpScreen(QWidget* parent = nullptr);

    RulesTextBrowser* browser() const { return browser_; }

    // The constants' rules text; empty when the constants hold no settings record or no text.
    static QString rulesText();

private:
    void vBuilder();

    RulesTextBrowser* browser_ = nullptr;
};

namespace popUpFunctions {
// A white window 70 % x 60 % of the main window, closed by a tap outside it.
void showRulesPopup();
}  // namespace popUpFunctions
