#pragma once

// Each area's windows, registered with windowEntries (and the trade-event targets) at start-up.
void registerTradesWindows();
void registerAuditTradeWindows();
void registerPositionWindows();
void registerManualOrderWindow();
void registerSymbolWiseReports();
void registerAccountReport();
void registerUserListWindows();
void registerSupportChatWindows();
void registerToolsWindows();
void registerReportWindows();
void registerUserDetailWindows();
void registerTradeAlertWindows();
