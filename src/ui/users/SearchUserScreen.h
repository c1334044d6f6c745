#pragma once

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Observable.h"
#include "model/myUserListModelClass.h"

class CustomTextField;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The Search User window's own state: the picked user, the type-ahead's options and the picked
// user's tree. A newer tree load or type-ahead text supersedes an older one, whose reply is dropped.
class SearchUserState : public QObject {
    Q_OBJECT
public:
    using UserData = myUserListModelClass::UserData;

    static inline const QString pleaseSelect = QStringLiteral("Please select User");
    static inline const QString searchRoleId = QStringLiteral("3");

    explicit SearchUserState(QObject* parent = nullptr);

    bool isLoading = false;
    Observable<UserData> selectedUser{UserData{}};
    // The top of the loaded tree; each user's children hold its sub-users, to any depth.
    std::vector<UserData> userTreeList;
    // The users of the last type-ahead reply (the options shown).
    std::vector<UserData> searchResultList;

    // Loads the tree of the picked user (of the signed-in user when none is picked); the tree shown
    // stays until the new one comes, and stays on a failure.
    void getData();
    // The picker's text changed as typed: "" asks with an empty text, one character asks nothing,
    // more ask with the text as typed.
    void onTextChanged(const QString& text);
    // Picks the option at `index`: the user the Search button loads.
    void pick(int index);
    // The Search and Clear buttons.
    void onSearch();
    void onClear();

signals:
    void treeChanged();
    void optionsChanged();
    // The picker's text is to show `text` (a pick, Clear) without asking for options.
    void pickerTextChanged(const QString& text);

private:
    std::uint64_t treeGeneration_ = 0;
    std::uint64_t optionsGeneration_ = 0;
    // The user whose tree is shown (none before a tree came): a failed load shows it in the picker again.
    std::optional<UserData> shownUser_;
};

// The Search User window's content: the picker with Search and Clear, then the tree of the picked
// user's downline as expandable rows.
class SearchUserScreen : public QWidget {
    Q_OBJECT
public:
    explicit SearchUserScreen(QWidget* parent = nullptr);

    SearchUserState& state() { return *state_; }
    CustomTextField* picker() const { return picker_; }
    QListWidget* optionsList() const { return options_; }
    QTreeWidget* tree() const { return tree_; }
    QWidget* searchButton() const { return search_; }
    QWidget* clearButton() const { return clear_; }
    bool isBusyShown() const;
    bool isNotFoundShown() const;
    bool isTreeShown() const;
    // The text of a tree row: "userName (roleName)".
    static QString rowText(const myUserListModelClass::UserData& user);

private:
    void showTree();
    void showOptions();
    void addRows(QTreeWidgetItem* parent, const std::vector<myUserListModelClass::UserData>& users);

    SearchUserState* state_;
    Observable<QString> pickerText_;
    bool settingText_ = false;
    CustomTextField* picker_ = nullptr;
    QWidget* search_ = nullptr;
    QWidget* clear_ = nullptr;
    QPointer<QListWidget> options_;
    QStackedWidget* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* notFound_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};
