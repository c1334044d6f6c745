#pragma once

// Puts every built screen where the main window's menus, tool bar, keys and content row find it.
// Each area adds its screens here as it lands.
void registerScreens();
