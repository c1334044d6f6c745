#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class CustomButton;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QVBoxLayout;

// The filter panel of a report window: a 35-high "Filter" header with a close icon over a grey body of
// labelled fields and the window's buttons. It opens and closes by animating its width between 250
// and 0 over 100 ms.
class ReportFilterPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int openWidth = 250;
    static constexpr int animationMs = 100;

    explicit ReportFilterPanel(std::function<void()> onClose, QWidget* parent = nullptr);

    // A labelled field ("Username:" and its type-ahead, say).
    void addField(const QString& label, QWidget* field);
    // A widget across the panel's width, under the fields so far.
    void addRow(QWidget* widget);
    // The header's text ("Filter" unless a window names its panel otherwise).
    void setTitle(const QString& title);
    QString title() const;
    // A widget of its own under the fields so far (a heading, a row the window shows or hides).
    void addWidget(QWidget* widget);
    // The right-aligned button row under the fields.
    void addButtons(QWidget* first, QWidget* second);
    // A right-aligned row of one button under the button row.
    void addButton(QWidget* button);
    // The reports' 60 x 25 Apply and Clear pair, added as the button row; the trade lists name the
    // first button "View".
    struct ApplyClear {
        CustomButton* apply;
        CustomButton* clear;
    };
    ApplyClear addApplyClear(std::function<void()> onApply, std::function<void()> onClear,
                             const QString& applyText = QStringLiteral("Apply"));

    // Moves to open or closed; without `animated` at once.
    void setOpen(bool open, bool animated = true);
    // The width the panel opens to (openWidth unless a window sets its own).
    void setOpenWidth(int width);
    int openedWidth() const { return openWidth_; }
    bool isOpen() const { return open_; }
    QWidget* closeIcon() const { return closeIcon_; }
    QLabel* labelAt(int i) const;

    // As wide as it is open (or as far as it has slid), whatever its fields would take.
    QSize sizeHint() const override;

private:
    std::function<void()> onClose_;
    QVBoxLayout* fields_;
    QWidget* closeIcon_;
    QLabel* title_;
    QPropertyAnimation* animation_;
    std::vector<QLabel*> labels_;
    bool open_ = true;
    int openWidth_ = openWidth;
};
