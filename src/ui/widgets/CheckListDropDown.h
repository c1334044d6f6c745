#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/widgets/DropDownButton.h"

class QTimer;

// A drop-down of tick boxes whose rows take taps while the list stays open: a tap flips the row
// through the source and the row's box is drawn again at once; nothing is ever "picked". The closed
// button shows what the source says (the ticked names, say), or the style's hint when that is empty.
// A busy row shows a spinner in place of its box.
class CheckListDropDown : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString text;
        bool checked = false;
        bool busy = false;    // a change is on its way: a spinner in place of the box, no taps
        bool hidden = false;  // a row of no height
    };
    struct Source {
        std::function<std::vector<Item>()> items;
        std::function<void(int index)> toggle;
        std::function<QString()> closedText;
        // While true a spinner stands in place of the arrow.
        std::function<bool()> busy;
    };

    CheckListDropDown(Source source, DropDownStyle style, QWidget* parent = nullptr);
    ~CheckListDropDown() override;

    QString shownText() const { return shown_; }
    // Reads the closed text and, while open, the rows again.
    void refresh();

    void openMenu();
    void closeMenu();
    bool isMenuOpen() const { return !menu_.isNull(); }
    QListWidget* list() const { return list_; }
    QWidget* menu() const { return menu_; }
    // The search box above the rows, while open with the style's search text.
    CustomTextField* searchField() const { return search_; }
    // The texts of the rows listed now (not hidden), top first.
    QStringList listedTexts() const;
    const std::vector<Item>& items() const { return items_; }
    // Flips the row at `index`, as a tap on it does.
    void toggleRow(int index);

    QSize sizeHint() const override;

signals:
    void menuClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fillList();
    void updateRows();
    void fitMenu();

    Source source_;
    DropDownStyle style_;
    QString shown_;
    std::vector<Item> items_;
    QPointer<QWidget> menu_;
    QPointer<QListWidget> list_;
    QPointer<CustomTextField> search_;
    bool busy_ = false;
    int spinnerStep_ = 0;
    QTimer* spinner_ = nullptr;
};
