#pragma once
// The links the screens open outside the game. The full policy text lives in the repository
// (docs/privacy.md) and is published at the project's page below.
namespace content::links {

inline constexpr const char* kPrivacyPolicy = "https://aerostat.example.org/privacy";
inline constexpr const char* kSupportAddress = "support@aerostat.example.org";
/// Where an available update is described and fetched.
inline constexpr const char* kProjectPage = "https://aerostat.example.org/";

}  // namespace content::links
