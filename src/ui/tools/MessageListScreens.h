/*
 * Gives the announcement and notification lists one common window, so that they differ only in
 * controller, title and not-found text. The first run of `vBuilder` installs the report body; that
 * run and later ones pass it the controller's loading flag and whether it has rows. The two free
 * functions need no template, as they take the controller by its base class.
 */
#pragma once

#include <QString>

#include "ui/reports/ReportBody.h"
#include "ui/tools/AnnouncementListController.h"
#include "ui/tools/MessagesController.h"
#include "ui/widgets/BaseView.h"

class GridFrame;

namespace messageListScreen {

// The main area alone: the loading view during the first load, then the sortable grid or the
// window's not-found text. No record strip and no filter panel.
ReportBody* install(QWidget* host, BaseController& controller, GridTableModel& model, const QString& notFoundText);
// Shows the list's state.
void refresh(ReportBody* body, bool isViewLoading, bool hasRows);

}  // namespace messageListScreen

// `C` must derive from BaseController and have `isViewLoading` and `rows`, which `vBuilder` reads.
template <class C>
class MessageListScreen : public BaseView<C> {
public:
    MessageListScreen(QString notFoundText, QWidget* parent) : BaseView<C>(parent), notFound_(std::move(notFoundText)) {}

    // Null until `vBuilder` has run once.
    ReportBody* body() const { return body_; }

protected:
    void vBuilder() override {
        C* c = this->controller();
        // The check keeps one body for the life of the window; without it a further run would
        // install a second one on the same host.
        if (!body_) body_ = messageListScreen::install(this, *c, c->rows, notFound_);
        messageListScreen::refresh(body_, c->isViewLoading(), c->rows.rowCount() > 0);
    }

private:
    QString notFound_;
    ReportBody* body_ = nullptr;
};

class AnnouncementlistScreen : public MessageListScreen<AnnouncementListController> {
public:
    static inline const QString title = QStringLiteral("Announcement");
    static inline const QString notFoundText = QStringLiteral("Announcement not found");
    explicit AnnouncementlistScreen(QWidget* parent = nullptr) : MessageListScreen(notFoundText, parent) {}
};

class MessagesScreen : public MessageListScreen<MessagesController> {
public:
    static inline const QString title = QStringLiteral("Notifications");
    static inline const QString notFoundText = QStringLiteral("Messages not found");
    explicit MessagesScreen(QWidget* parent = nullptr) : MessageListScreen(notFoundText, parent) {}
};
