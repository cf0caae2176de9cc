// The page's screen reader and vibration side: after every frame the announcer's words and
// buzzes are kept for the page (web/site/a11y.js), which also asks for the named targets it
// mirrors as buttons. The exported functions are in web_access.cpp.
#pragma once

namespace app::web {

// Looks at the frame that has just run (the web app's after-frame hook).
void access_after_frame();

}  // namespace app::web
