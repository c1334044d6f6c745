#pragma once

// The chart window's page shown by the web engine.
namespace chartWebPage {

// Makes every chart window load its page in a web view.
void install();

}  // namespace chartWebPage
