#pragma once

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/orders/AuditTradeListController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class GridFrame;
class QPushButton;
class ReportBody;

// The content of an audit list window, bound to one controller: record strip, filter panel (From,
// To, Username, Exchange, Symbols, Status, View, Clear) and the loading view, the empty-list text or
// the grid.
class AuditTradeListContent : public QWidget {
public:
    explicit AuditTradeListContent(AuditTradeListController& controller, QWidget* parent = nullptr);

    // Shows the controller's current state.
    void refresh();

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    QPushButton* fromBox() const { return from_; }
    QPushButton* toBox() const { return to_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }

private:
    QPointer<AuditTradeListController> controller_;
    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    QPushButton* from_ = nullptr;
    QPushButton* to_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
};

// One audit list window's view over its own controller type.
template <class C>
class AuditTradeListScreen : public BaseView<C> {
public:
    explicit AuditTradeListScreen(QWidget* parent = nullptr) : BaseView<C>(parent) {}

    AuditTradeListContent* content() const { return content_; }

protected:
    void vBuilder() override {
        C* c = this->controller();
        if (!content_) {
            content_ = new AuditTradeListContent(*c, this);
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(content_);
        }
        content_->refresh();
    }

private:
    AuditTradeListContent* content_ = nullptr;
};

using ManualTradesScreen = AuditTradeListScreen<ManualTradesController>;
using DeletedTeadesScreen = AuditTradeListScreen<DeletedTeadesController>;
using RejectionLogScreen = AuditTradeListScreen<RejectionLogController>;
