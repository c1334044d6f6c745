#pragma once

#include <cstdint>

#include "ui/users/UserListRows.h"

// The "In-Active User List" window: the signed-in user's in-active downline, page by page, in the
// User List's grid (no EDIT column, no filters, no exports). The pop-ups its rows open report to the
// User List; this list only loses a user made active.
class InActiveUserListController : public UserRowsController {
    Q_OBJECT
public:
    static inline const QString windowName = QStringLiteral("In-Active User List");
    // The status the list asks for.
    static constexpr std::int64_t inActiveStatus = 2;

    explicit InActiveUserListController(QObject* parent = nullptr);

    void onInit() override;
    // One page load; isFromPaging asks for the next page.
    void getUserList(bool isFromPaging = false);
    // The server now holds that user as active: its row leaves the list, and the count with it.
    void userActivated(const Num& userId);

    std::int64_t currentPage() const { return paging.currentPage(); }
    std::int64_t totalPage() const { return paging.totalPage(); }
    bool isPageLoading() const { return paging.isPageLoading(); }

protected:
    PageRequest listRequest() override;
};
