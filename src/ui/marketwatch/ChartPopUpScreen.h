#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "ui/marketwatch/ChartPageLoader.h"

// The chart window: the selected symbol's chart page under a title bar, with the loading indicator
// over it while the page loads.
class ChartPopUpScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChartPopUpScreen(QWidget* parent = nullptr);
    ~ChartPopUpScreen() override;

    // The chart page of `symbol`: the base address, "/cs-chart/" and the symbol encoded as one path
    // segment, so "/", "?", "#" and spaces stay part of the symbol.
    static QUrl chartAddress(const QUrl& base, const QString& symbol);

    ChartPageLoader* loader() const { return loader_.get(); }
    QWidget* indicator() const { return indicator_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicator();

    std::unique_ptr<ChartPageLoader> loader_;
    QWidget* page_ = nullptr;
    QWidget* indicator_ = nullptr;
};
