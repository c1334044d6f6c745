#pragma once

#include <cstdint>
#include <optional>

#include "core/BaseController.h"
#include "model/dashbaordLisTModelClass.h"

// The dashboard's state: the eight top-five lists of the last successful load. It lives with the
// main window, so its lists survive the dashboard being hidden.
class DashboardController : public BaseController {
    Q_OBJECT
public:
    using DashboardData = dashbaordLisTModelClass::dashboardData;

    using BaseController::BaseController;

    // The `data` of the last reply with statusCode 200; absent before the first.
    std::optional<DashboardData> dashboardData;

    // Loads the dashboard once.
    void onInit() override;

    // Sets isLoading while the request runs and clears it on every outcome; only a statusCode 200
    // reply replaces the lists, any other outcome is said, and a reply for a load that a newer one has
    // overtaken is dropped.
    void getDashboardList();

private:
    std::uint64_t loadGeneration_ = 0;
};
