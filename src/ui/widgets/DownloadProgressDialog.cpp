/*
 * Shows the progress of a download in a modal pop-up and connects such pop-ups to the download
 * layer. Opening one wraps the widget in a floating frame on the current window stack and returns
 * a function that closes that frame. While it is up, values from the shared observable go through
 * showValue, which sets the ring and the label together. The installer must run before the
 * download layer can use this dialog or the save-file chooser.
 */
#include "ui/widgets/DownloadProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "net/Downloads.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SaveFileDialog.h"
#include "ui/widgets/StatusViews.h"
#include "ui/widgets/WindowStack.h"

DownloadProgressDialog::DownloadProgressDialog(std::shared_ptr<Observable<double>> progress, QWidget* parent)
    : QWidget(parent), progress_(std::move(progress)), ring_(new ProgressRing(this)), label_(new QLabel(this)) {
    // The style sheet below selects by this name, so popupName must stay "downloadProgress" or the
    // white rounded background is lost.
    setObjectName(popupName);
    // A QWidget subclass without its own painting draws a style sheet background only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#downloadProgress { background: white; border-radius: 10px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(25, 25, 25, 25);
    row->setSpacing(20);
    row->addWidget(ring_);
    label_->setObjectName(QStringLiteral("downloadProgressText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(poppinsMedium(16));
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors().black.name()));
    // Wide enough for the longest text, so the dialog keeps its size while the value changes.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QStringLiteral("Downloading...100%")) + 4);
    row->addWidget(label_);

    // Shows the present value at once, so the label has its text before any change is reported.
    showValue(progress_ ? progress_->value() : 0.0);
    if (progress_) progress_->listen(this, [this](const double& value) { showValue(value); });
}

QString DownloadProgressDialog::textFor(double value) {
    if (value == 0.0) return QStringLiteral("Please wait...");
    // A negative value (or none at all) means the server sent no length.
    if (!(value > 0.0)) return QStringLiteral("Downloading...");
    // The cast drops the fraction: 0.999 gives 99, and 100 appears only from 1.0 up, where the cap
    // holds 1.2 at 100 too.
    const int percent = static_cast<int>(std::min(value, 1.0) * 100);
    return QStringLiteral("Downloading...%1%").arg(percent);
}

QString DownloadProgressDialog::text() const { return label_->text(); }

bool DownloadProgressDialog::isIndeterminate() const { return ring_->isIndeterminate(); }

double DownloadProgressDialog::fraction() const { return ring_->fraction(); }

void DownloadProgressDialog::showValue(double value) {
    // Written as a negation so that NaN, which fails every comparison, counts as unknown along
    // with negative values; 0 is a known value.
    const bool unknown = !(value >= 0.0);
    ring_->setIndeterminate(unknown);
    ring_->setFraction(unknown ? 0.0 : value);
    label_->setText(textFor(value));
}

// Without a current window stack the result is an empty function, which throws when called, so
// callers must test it first.
std::function<void()> DownloadProgressDialog::open(std::shared_ptr<Observable<double>> progress) {
    WindowStack* stack = WindowStack::current();
    if (!stack) return {};
    auto* frame = new FloatingDialog(new DownloadProgressDialog(std::move(progress)), {.isDialog = true});
    PopupOptions options;
    options.name = popupName;
    options.kind = MainState::WindowKind::DownloadProgress;
    options.dismissOnOutsideClick = false;
    options.barrierColor = QColor(0, 0, 0, 64);
    stack->open(frame, std::move(options));
    // The guarded pointers turn null when the stack or frame is destroyed, so calling this after
    // either is gone does nothing.
    return [stack = QPointer<WindowStack>(stack), frame = QPointer<QWidget>(frame)] {
        if (stack && frame) stack->close(frame);
    };
}

void installDownloadDialogs() {
    downloads::setProgressDialogOpener(&DownloadProgressDialog::open);
    // Static because the download layer is handed its address, which must stay valid after this
    // function returns.
    static FileDialogChooser chooser;
    downloads::setSaveFileChooser(&chooser);
}
