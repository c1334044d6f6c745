#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

// The record-count strip at the left edge of a list window: 40 wide, and, when records are shown,
// "Record : <n>" reading from bottom to top near its foot.
class RecordCountStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripWidth = 40;

    RecordCountStrip(std::optional<double> bottomMargin, bool isRecordDisplay, std::int64_t totalRecord,
                     QWidget* parent = nullptr);

    void setTotalRecord(std::int64_t total);
    std::int64_t totalRecord() const { return total_; }
    bool isRecordDisplay() const { return display_; }
    // What the strip writes; empty when records are not shown.
    QString text() const;
    // The margin below the strip: the given one, or 2 % of the main window's height.
    int bottomMargin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The strip's painted part, above its bottom margin.
    QRect box() const;
    // Where the text is painted; empty when there is none.
    QRect textRect() const;

    std::optional<double> bottomMargin_;
    bool display_;
    std::int64_t total_;
};

// The load-more strip: as wide as its parent allows, 60 high, a spinner in a 40 x 40 box in its centre.
class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 60;
    explicit ProgressStrip(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace commonWidgets {

RecordCountStrip* filterPanel(std::optional<double> bottomMargin = std::nullopt, bool isRecordDisplay = false,
                              std::int64_t totalRecord = 0);

ProgressStrip* buildProgressIndicator();

}  // namespace commonWidgets
