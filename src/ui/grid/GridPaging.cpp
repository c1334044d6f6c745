#include "ui/grid/GridPaging.h"

#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <algorithm>
#include <memory>

GridPaging::Ticket GridPaging::restart() {
    ++generation_;
    // A page still loading is not among the rows shown.
    if (!loading_) {
        pagesShown_ = currentPage_;
    } else if (!ticketIsFirst_) {
        pagesShown_ = currentPage_ - 1;
    }
    ticketIsFirst_ = true;
    currentPage_ = 1;
    loading_ = true;
    return {generation_, currentPage_, false};
}

GridPaging::Ticket GridPaging::refresh() {
    Ticket ticket = restart();
    ticket.keepsPages = true;
    return ticket;
}

std::optional<GridPaging::Ticket> GridPaging::next() {
    if (loading_ || totalPage_ <= 1 || currentPage_ >= totalPage_) return std::nullopt;
    ++currentPage_;
    loading_ = true;
    ticketIsFirst_ = false;
    return Ticket{generation_, currentPage_, true};
}

bool GridPaging::finish(const Ticket& ticket, bool succeeded, std::optional<std::int64_t> totalPage,
                        std::optional<std::int64_t> totalCount) {
    if (!isCurrent(ticket)) return false;
    loading_ = false;
    if (succeeded) {
        if (totalPage) totalPage_ = *totalPage;
        if (totalCount) totalCount_ = *totalCount;
        if (ticket.keepsPages && totalPage_ > 1) currentPage_ = std::min(pagesShown_, totalPage_);
    } else if (ticket.isFromPaging) {
        if (currentPage_ == ticket.page && currentPage_ > 1) --currentPage_;
    } else {
        // The rows shown stay, and so do the pages they came from.
        currentPage_ = pagesShown_;
    }
    return true;
}

void GridPaging::stop() {
    ++generation_;
    if (!loading_) return;
    loading_ = false;
    if (ticketIsFirst_) {
        currentPage_ = pagesShown_;
    } else if (currentPage_ > 1) {
        --currentPage_;
    }
}

namespace gridPaging {

void offUiThread(QObject* context, std::function<void()> work, std::function<void()> done) {
    // `done` goes to a receiver that dies with the context. The worker posts to it under the lock its
    // end takes, so it never posts to a receiver already gone.
    struct Link {
        QMutex mutex;
        QObject* receiver = nullptr;
    };
    auto link = std::make_shared<Link>();
    link->receiver = new QObject(context);
    QObject::connect(link->receiver, &QObject::destroyed, [link] {
        const QMutexLocker lock(&link->mutex);
        link->receiver = nullptr;
    });
    QThreadPool::globalInstance()->start([link, work = std::move(work), done = std::move(done)] {
        work();
        const QMutexLocker lock(&link->mutex);
        if (!link->receiver) return;
        QObject* receiver = link->receiver;
        QMetaObject::invokeMethod(
            receiver,
            [receiver, done] {
                done();
                receiver->deleteLater();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace gridPaging
