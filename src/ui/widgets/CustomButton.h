#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

struct CustomButtonOptions {
    // The focus ring; transparent when absent.
    std::optional<QColor> borderColor;
    // A line around the button, drawn under the focus ring: it sets the button apart from a
    // background of its own colour. None when absent.
    std::optional<QColor> outlineColor;
    // Absent: 8 % of the main window's height.
    std::optional<qreal> buttonHeight;
    // The focus ring and shadow follow the button's keyboard focus, and a tap gives the focus up.
    bool focusKey = false;
    // The shadow while focused; no shadow when absent.
    std::optional<QColor> focusShadowColor;
    // Square corners instead of a radius of 4.
    bool noNeedBorderRadius = false;
};

// The flat, full-width button of every form. While loading, a band sweeps across it and taps do
// nothing.
class CustomButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int sweepMs = 1500;
    // How strongly a disabled button is drawn.
    static constexpr qreal disabledOpacity = 0.45;

    CustomButton(QColor bgColor, bool isLoading, std::function<void()> onTap, QColor loadingHighlight,
                 QColor titleColor, qreal titleSize, const QString& title, CustomButtonOptions options = {},
                 QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    void setLoading(bool loading);

    bool hasSquareCorners() const { return options_.noNeedBorderRadius; }
    // True while the focus ring and shadow are drawn.
    bool showsFocusRing() const;
    // True while the loading sweep runs.
    bool isSweeping() const;

    // The title as drawn: cut with an ellipsis where the button is too narrow for it.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tap();
    void followWindow();
    void updateFocusLook();
    void updateSweep();
    qreal cornerRadius() const { return options_.noNeedBorderRadius ? 0 : 4; }

    QColor bgColor_;
    bool loading_;
    std::function<void()> onTap_;
    QColor loadingHighlight_;
    QColor titleColor_;
    qreal titleSize_;
    CustomButtonOptions options_;
    QVariantAnimation* sweep_;
    QGraphicsDropShadowEffect* shadow_ = nullptr;
    qreal sweepAt_ = 0;
};
