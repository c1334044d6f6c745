#pragma once

#include <QPointer>
#include <QString>

#include "core/BaseController.h"
#include "ui/widgets/BaseView.h"

#include <QLabel>
#include <QScrollArea>

// The text of the announcement pop-up; registered while the pop-up is open.
class AnnouncementPopUpController : public BaseController {
    Q_OBJECT
public:
    QString announcementData;
};

// A pushed announcement: the title bar and the text, scrolling when it is taller than the window.
class AnnouncementPopUpScreen : public BaseView<AnnouncementPopUpController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Announcement");
    static constexpr int windowWidth = 600;
    static constexpr int windowHeight = 500;

    explicit AnnouncementPopUpScreen(QWidget* parent = nullptr);

    QLabel* text() const { return text_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void vBuilder() override;

private:
    QPointer<QLabel> text_;
    QPointer<QScrollArea> scroll_;
};

namespace popUpFunctions {
// Shows `text` in the announcement pop-up: a new one, or the one open, whose text it replaces.
void showAnnouncementPopup(const QString& text);
}  // namespace popUpFunctions
