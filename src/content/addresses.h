// The addresses the game opens: its web site, the privacy policy (a page of the site that is
// also shipped with the game, web/site/privacy.html, and opened from that copy) and its
// identifier in the app store ("Rate us").
#pragma once

namespace content {

constexpr const char* kGameSite = "https://toonmerge.example.com/";
constexpr const char* kPrivacyPolicyAddress = "https://toonmerge.example.com/privacy.html";
constexpr const char* kStoreId = "com.toonmerge.game";

}  // namespace content
