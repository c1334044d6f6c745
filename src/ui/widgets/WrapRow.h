#pragma once

#include <QLayout>
#include <QList>

// A row of widgets at their own widths, `spacing` apart, that goes on in a further row where the next
// widget would not fit: no widget is ever narrowed below its size hint, so no text in it is cut.
class WrapRow : public QLayout {
public:
    explicit WrapRow(QWidget* parent = nullptr, int spacing = 0, int rowSpacing = 0);
    ~WrapRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // How many rows the widgets take at `width`.
    int rowsAt(int width) const;

private:
    // Lays the items out in `rect` (or only measures, with `apply` false); returns the height used.
    int arrange(const QRect& rect, bool apply, int* rows = nullptr) const;

    QList<QLayoutItem*> items_;
    int spacing_;
    int rowSpacing_;
};
