#pragma once
// The links the screens open outside the game. The full policy text lives in the repository
// (docs/privacy.md) and is published at the project's page below.
namespace content::links {

inline constexpr const char* kPrivacyPolicy = "https://aerostat.example.org/privacy";
inline constexpr const char* kSupportAddress = "support@aerostat.example.org";
inline constexpr const char* kFeedback = "mailto:support@aerostat.example.org?subject=Aerostat%20feedback";

}  // namespace content::links
