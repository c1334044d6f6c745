#pragma once

#include <QLabel>

// A one-line label of a fixed width that its text may not fit: the text ends in "…" where the width
// cuts it, and the tooltip then tells it whole.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};
