#pragma once

#include <QPointer>
#include <QWidget>

class MainContainerController;
class MyMenuBar;
class QLabel;
class QStackedWidget;
class Marquee;

// The main window: menu row, optional tool bar, the content view, optional status bar.
class MainContainerScreen : public QWidget {
    Q_OBJECT
public:
    explicit MainContainerScreen(MainContainerController* controller, QWidget* parent = nullptr);

    MyMenuBar* menuBar() const { return menuBar_; }
    QWidget* toolBar() const { return toolBar_; }
    QWidget* statusBar() const { return statusBar_; }
    QStackedWidget* content() const { return content_; }
    QLabel* userLabel() const { return userLabel_; }
    // "Live prices disconnected", shown only while the controller says so.
    QLabel* livePricesLabel() const { return livePricesLabel_; }
    // The line of the writes on their way, shown only while there is one.
    QLabel* writesLabel() const { return writesLabel_; }
    Marquee* banner() const { return banner_; }

private:
    void buildToolBar();
    void refreshStatus();
    void showContent(int index);
    void showWritesLine(const QString& line);

    MainContainerController* controller_;
    MyMenuBar* menuBar_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QWidget* statusBar_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QLabel* userLabel_ = nullptr;
    QLabel* livePricesLabel_ = nullptr;
    QLabel* liveUpdatesLabel_ = nullptr;
    QLabel* notUpdatedLabel_ = nullptr;
    QLabel* writesLabel_ = nullptr;
    Marquee* banner_ = nullptr;
};

// A line of text that always scrolls from right to left.
class Marquee : public QWidget {
    Q_OBJECT
public:
    explicit Marquee(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // Pixels a second: fast for long messages.
    int speed() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth() const;
    // Where the text stands now (clipped to it when drawn); empty without a text.
    QRect textRect() const;

    QString text_;
    mutable int textWidth_ = -1;  // measured at first need after each new text
    qreal offset_ = 0;
    class QTimer* timer_;
};
