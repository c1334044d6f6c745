#pragma once

#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Observable.h"
#include "model/myUserListModelClass.h"
#include "ui/widgets/CustomTextField.h"

// The user type-ahead (dropdownFunctions::userListDropDown): from the third character on, each change
// of the text asks the server for up to 20 matching users and lists them under the field; a pick puts
// the user's name into the field and the user into the caller's selection. Only the reply to the text
// shown now is listed: a reply for text that has changed since (more typing, a deletion below three
// characters, a pick) is dropped. The user stays chosen only while the field reads the picked name:
// emptied or typed over, the field has no user chosen (a list says so at View, userPick::refused).
class UserTypeAhead : public QWidget {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;

    struct Options {
        int width = 250;
        std::optional<int> dropDownWidth;                          // of the options overlay
        std::optional<nlohmann::ordered_json> rollType;            // role id the search is limited to
        std::function<void(Observable<QString>*)> userController;  // receives the field's text holder
        std::optional<int> dropDownHeight;                         // of the options overlay
        // Runs the search in place of the shared user search; a reply for an older text is still dropped.
        std::function<void(const QString&, QObject*, std::function<void(std::vector<UserData>)>)> search;
        QString hint = QStringLiteral("Search User");
        bool readOnly = false;  // takes no input and searches nothing
    };

    static constexpr int minimumChars = 3;
    static constexpr int overlayHeight = 150;

    // `selection` must outlive the widget.
    UserTypeAhead(Observable<UserData>& selection, Options options, QWidget* parent = nullptr);
    ~UserTypeAhead() override;

    CustomTextField* field() const { return field_; }
    Observable<QString>& text() { return text_; }
    // The users listed now.
    const std::vector<UserData>& options() const { return options_; }
    bool isOverlayOpen() const { return !overlay_.isNull(); }
    QWidget* overlay() const { return overlay_; }
    QListWidget* list() const { return list_; }
    // Picks the listed user at `row`, as a tap on it does.
    void pick(int row);

private:
    void textChanged(const QString& value);
    void showOptions(std::vector<UserData> users);
    void closeOverlay();

    Observable<UserData>& selection_;
    Options settings_;
    Observable<QString> text_;
    CustomTextField* field_ = nullptr;
    std::vector<UserData> options_;
    QPointer<QWidget> overlay_;
    QPointer<QListWidget> list_;
    std::uint64_t generation_ = 0;
    bool picking_ = false;
};
