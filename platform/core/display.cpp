/*
 * Vets links before they leave the game and works out the part of the screen the insets leave
 * free. A link passes through a character filter, then a scheme test, then a check of its mail
 * address or its host and port, and the first failure refuses it. Display::openURL is the gate in
 * front of the opener callback, while Display::safeRect works on a copy of the insets and changes
 * no state.
 */
#include "platform/core/display.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/core/log.h"

namespace engine {

namespace {

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/// Unreserved and reserved URL characters, and '%' starting two hex digits.
bool plainUrlText(std::string_view s) {
  static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      // The bounds test comes first so both digits exist before they are read: "%4" at the end is
      // refused, "%41" passes and is skipped whole.
      if (i + 2 >= s.size() || !hex(s[i + 1]) || !hex(s[i + 2])) return false;
      i += 2;
    } else if (!alnum(c) && kMarks.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool startsWithScheme(std::string_view link, std::string_view scheme) {
  // The strict size test keeps the read of the colon in range. Only the link's side is lowercased,
  // so the scheme must be given in lower case; "HTTPS:" then matches "https".
  if (link.size() <= scheme.size() || link[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), link.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

/// host[:port], where host is a name of letters, digits, dots and hyphens or a bracketed IPv6
/// address. No user part: "http://bank.example@elsewhere" is not the bank.
bool validAuthority(std::string_view a) {
  std::string_view host = a, port;
  if (!a.empty() && a.front() == '[') {
    std::size_t close = a.find(']');
    // At least two characters must stand between the brackets: "[::]" closes at 3 and passes,
    // "[:]" closes at 2 and does not.
    if (close == std::string_view::npos || close < 3) return false;
    std::string_view inside = a.substr(1, close - 1);
    if (!std::all_of(inside.begin(), inside.end(), [](char c) { return hex(c) || c == ':' || c == '.'; })) return false;
    std::string_view rest = a.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    port = rest.empty() ? rest : rest.substr(1);
    if (!rest.empty() && port.empty()) return false;
  } else {
    // Splits at the first colon, so a second one lands in the port and fails its digit test.
    std::size_t colon = a.find(':');
    if (colon != std::string_view::npos) {
      host = a.substr(0, colon);
      port = a.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    if (!std::all_of(host.begin(), host.end(), [](char c) { return alnum(c) || c == '.' || c == '-'; })) return false;
  }
  // Five digits at most keep the sum below within an int (99999) before its range is tested.
  if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  int number = 0;
  for (char c : port) number = number * 10 + (c - '0');
  return port.empty() || (number >= 1 && number <= 65535);
}

}  // namespace

bool isOpenableLink(std::string_view link) {
  if (link.empty() || link.size() > kMaxLinkLength || !plainUrlText(link)) return false;
  if (startsWithScheme(link, "mailto")) {
    std::string_view address = link.substr(7);
    // Drops the query, so an '@' in it is not counted; without a '?' the whole address stays.
    address = address.substr(0, address.find('?'));
    std::size_t at = address.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < address.size() && address.find('@', at + 1) == std::string_view::npos;
  }
  std::size_t schemeLength = startsWithScheme(link, "https") ? 5 : startsWithScheme(link, "http") ? 4 : 0;
  if (schemeLength == 0 || link.substr(schemeLength, 3) != "://") return false;
  std::string_view rest = link.substr(schemeLength + 3);
  return validAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

bool Display::openURL(const std::string& link) {
  if (!isOpenableLink(link)) {
    // Quoted piecemeal: the refused text may hold anything, even line breaks.
    std::string shown;
    for (char c : link.substr(0, 120)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    log::warning("refused to open a link that is not a plain http, https or mailto link: \"" + shown + (link.size() > 120 ? "...\"" : "\""));
    return false;
  }
  openedLinks.push_back(link);
  if (urlOpener) urlOpener(link);
  else log::info("open link: " + link);
  return true;
}

namespace {

/// Two insets held to [0, limit] together, each keeping its share when they must shrink.
void holdPair(float& a, float& b, float limit) {
  a = std::isfinite(a) && a > 0.f ? a : 0.f;
  b = std::isfinite(b) && b > 0.f ? b : 0.f;
  if (a + b > limit) {
    // One factor for both keeps their ratio: 300 and 100 under a limit of 200 give 0.5, so 150 and
    // 50.
    const float k = limit / (a + b);
    a *= k;
    b *= k;
  }
}

}  // namespace

Rect Display::safeRect(float screenW, float screenH) const {
  if (!(screenW > 0.f) || !(screenH > 0.f)) return {0.f, 0.f, std::max(screenW, 0.f), std::max(screenH, 0.f)};
  SafeAreaInsets in = safeArea;
  holdPair(in.left, in.right, 0.5f * screenW);
  holdPair(in.top, in.bottom, 0.5f * screenH);
  return {in.left, in.top, screenW - in.left - in.right, screenH - in.top - in.bottom};
}

}  // namespace engine
