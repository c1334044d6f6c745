#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <vector>

#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/BaseView.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The user window: the title bar, the menu strip, the tab shown and the money footer. The tab views
// are made once per label and kept for the window's life, so each keeps its rows, scroll place and
// filters across tab switches and profile reloads.
class UserDetailsPopUpScreen : public BaseView<UserDetailsPopUpController> {
public:
    explicit UserDetailsPopUpScreen(QWidget* parent = nullptr);

    QWidget* header() const { return header_; }
    QWidget* menuStrip() const { return strip_; }
    // The entries of the menu strip, in menu order.
    const std::vector<QPushButton*>& menuEntries() const { return entries_; }
    QStackedWidget* content() const { return content_; }
    // The view of a label; nullptr before it was made.
    QWidget* tabView(const QString& label) const { return views_.value(label); }
    // Shown in place of a tab whose load step has not ended.
    QWidget* loadingView() const { return loading_; }
    QWidget* footer() const { return footer_; }
    // The footer's pieces, first text then second, in order.
    const std::vector<QLabel*>& footerLabels() const { return footerLabels_; }

protected:
    void vBuilder() override;

private:
    void menuListContent(UserDetailsPopUpController& c);
    QPushButton* menuContent(UserDetailsPopUpController& c, int index);
    void showFooter();

    QVBoxLayout* column_ = nullptr;
    QWidget* header_ = nullptr;
    QString headerTitle_;
    bool headerButtons_ = false;
    QWidget* strip_ = nullptr;
    QHBoxLayout* stripRow_ = nullptr;
    QStringList shownMenu_;
    int shownIndex_ = -1;
    std::vector<QPushButton*> entries_;
    QStackedWidget* content_ = nullptr;
    QHash<QString, QPointer<QWidget>> views_;
    QWidget* loading_ = nullptr;
    QWidget* footer_ = nullptr;
    std::vector<QLabel*> footerLabels_;
    bool listening_ = false;
};
