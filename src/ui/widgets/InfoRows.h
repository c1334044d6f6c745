#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

// A list of label/value rows on alternating shades, as the detail windows (script info, trade info)
// show one record: the label at the left in grey, the value at the right in black.
class InfoRows : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString label;
        QString value;
    };
    struct Style {
        int rowHeight = 38;
        QColor evenShade{0xFFEBECED};
        QColor oddShade{0xFFFEFFFE};
        qreal pixelSize = 14;
    };

    explicit InfoRows(QWidget* parent = nullptr);
    InfoRows(Style style, QWidget* parent = nullptr);

    // Replaces the rows; texts are shown as plain text.
    void setRows(const std::vector<Row>& rows);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QString label(int row) const;
    QString value(int row) const;
    QWidget* rowWidget(int row) const;
    const Style& style() const { return style_; }

private:
    struct Built {
        QWidget* row;
        QLabel* label;
        QLabel* value;
    };

    Style style_;
    QVBoxLayout* layout_;
    std::vector<Built> rows_;
};
