#pragma once

#include <QPointer>
#include <QWidget>

class CustomTextField;
class QListWidget;
class QToolButton;
class QuantitySettingPopUpController;

// The Quantity Settings tab's Script box (searchBox): the search text the list sends, with the symbols
// matching each change of it listed underneath (no minimum length, no delay). A pick puts the
// symbol's title into the box; the icon at its end empties box and suggestions. Neither reloads.
class QuantitySettingSearchBox : public QWidget {
    Q_OBJECT
public:
    explicit QuantitySettingSearchBox(QuantitySettingPopUpController& controller, QWidget* parent = nullptr);
    ~QuantitySettingSearchBox() override;

    CustomTextField* field() const { return field_; }
    QToolButton* clearIcon() const { return clear_; }
    QListWidget* list() const { return list_; }
    bool isOverlayOpen() const { return !overlay_.isNull(); }
    // Picks the listed symbol at `row`, as a tap on it does.
    void pick(int row);

private:
    void textChanged(const QString& value);
    void showSuggestions();
    void closeOverlay();

    QPointer<QuantitySettingPopUpController> controller_;
    CustomTextField* field_ = nullptr;
    QToolButton* clear_ = nullptr;
    QPointer<QWidget> overlay_;
    QListWidget* list_ = nullptr;
    bool picking_ = false;
};
