#pragma once

#include <QLabel>

// A one-line label of a fixed width that its text may not fit: the text ends in "…" where the width
// cuts it, and the tooltip then tells it whole.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return full_; }
    // A contract's name: cut before its expiry, which stays in sight (contractText::elided).
    void setContract(bool contract);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
    bool contract_ = false;
};
