/*
 * Returns the captain's portrait as one SVG document held entirely in string literals, with no
 * input, state or computation. The compiler joins the adjacent raw literals into a single string,
 * and each call copies it into a new std::string. The two gradients are defined first and then
 * used by id, for the coat and the face. SVG paints in document order, so the literals run from
 * back to front: coat, scarf, ears, face, features, then the cap. Reordering them changes which
 * shape covers which.
 */
#include "content/art/captain_art.h"

namespace content {

// The root's 250 by 330 repeats kCaptainArtWidth and kCaptainArtHeight by hand, so change them
// together. The svg delimiter is needed because text such as url(#coat) followed by a quote would
// end a plain raw string. Gradient ends are absolute y values: the coat's ramp runs from 240 to
// 330, so moving the coat means moving the ramp too. The ears rely on being painted before the
// face: the left one spans x 39 to 69, and the face, starting at 125 - 70 = 55, hides its inner
// part. Likewise the cap band, y 96 to 124, covers the crown's lower edge at 104. Pupils sit 4
// units left of the eye centres, which turns the gaze left.
std::string captainSvg() {
  // Flat shapes with the game's dark outline; gradients in user space, since SDL_image's
  // rasteriser draws bounding-box gradients in one colour.
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="250" height="330" viewBox="0 0 250 330">)svg"
         R"svg(<defs><linearGradient id="coat" gradientUnits="userSpaceOnUse" x1="0" y1="240" x2="0" y2="330">)svg"
         R"svg(<stop offset="0" stop-color="#34478C"/><stop offset="1" stop-color="#24336A"/></linearGradient>)svg"
         R"svg(<linearGradient id="skin" gradientUnits="userSpaceOnUse" x1="0" y1="90" x2="0" y2="230">)svg"
         R"svg(<stop offset="0" stop-color="#FAD5AE"/><stop offset="1" stop-color="#EFB88C"/></linearGradient></defs>)svg"
         // Shoulders and coat, with the lapels, the gold buttons and the epaulettes.
         R"svg(<path d="M18 330 C18 268 58 238 125 234 C192 238 232 268 232 330 Z" fill="url(#coat)" stroke="#24193D" stroke-width="4"/>)svg"
         R"svg(<path d="M98 236 L125 292 L152 236 Z" fill="#FFF8EC" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<path d="M98 236 L116 300 L88 262 Z M152 236 L134 300 L162 262 Z" fill="#2A3A78" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<circle cx="125" cy="306" r="6" fill="#FFCC4D" stroke="#8A5A1A" stroke-width="2"/>)svg"
         R"svg(<ellipse cx="50" cy="262" rx="30" ry="11" fill="#FFCC4D" stroke="#8A5A1A" stroke-width="3" transform="rotate(-24 50 262)"/>)svg"
         R"svg(<ellipse cx="200" cy="262" rx="30" ry="11" fill="#FFCC4D" stroke="#8A5A1A" stroke-width="3" transform="rotate(24 200 262)"/>)svg"
         // The red scarf knotted at the neck, its end blowing back.
         R"svg(<path d="M92 228 Q125 252 158 228 L162 244 Q125 268 88 244 Z" fill="#D93A3A" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<path d="M150 242 Q196 250 236 226 Q228 258 192 270 Q168 266 150 256 Z" fill="#E04848" stroke="#24193D" stroke-width="3"/>)svg"
         // Ears, face, rosy cheeks.
         R"svg(<circle cx="54" cy="160" r="15" fill="#EFB88C" stroke="#24193D" stroke-width="4"/>)svg"
         R"svg(<circle cx="196" cy="160" r="15" fill="#EFB88C" stroke="#24193D" stroke-width="4"/>)svg"
         R"svg(<ellipse cx="125" cy="158" rx="70" ry="74" fill="url(#skin)" stroke="#24193D" stroke-width="4"/>)svg"
         R"svg(<ellipse cx="82" cy="180" rx="15" ry="10" fill="#F29A8A" fill-opacity="0.7"/>)svg"
         R"svg(<ellipse cx="160" cy="180" rx="15" ry="10" fill="#F29A8A" fill-opacity="0.7"/>)svg"
         // Eyes looking left, with bushy white brows.
         R"svg(<ellipse cx="97" cy="150" rx="11" ry="13" fill="#FFFFFF" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<ellipse cx="145" cy="150" rx="11" ry="13" fill="#FFFFFF" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<circle cx="93" cy="152" r="6" fill="#24193D"/><circle cx="141" cy="152" r="6" fill="#24193D"/>)svg"
         R"svg(<circle cx="91" cy="149" r="2" fill="#FFFFFF"/><circle cx="139" cy="149" r="2" fill="#FFFFFF"/>)svg"
         R"svg(<path d="M80 132 Q96 118 112 130" fill="none" stroke="#F4F4F4" stroke-width="9" stroke-linecap="round"/>)svg"
         R"svg(<path d="M130 130 Q146 118 162 132" fill="none" stroke="#F4F4F4" stroke-width="9" stroke-linecap="round"/>)svg"
         // Nose, the grand moustache and a smile under it.
         R"svg(<ellipse cx="116" cy="176" rx="14" ry="12" fill="#E8A27A" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<path d="M118 190 C100 178 70 184 60 202 C78 198 92 206 118 200 C144 206 158 198 176 202 C166 184 136 178 118 190 Z" fill="#FAFAFA" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<path d="M100 210 Q118 222 136 210" fill="none" stroke="#24193D" stroke-width="4" stroke-linecap="round"/>)svg"
         // The peaked cap: white crown, navy band with a gold winged badge, black visor.
         R"svg(<path d="M44 104 C36 44 214 44 206 104 Z" fill="#FFFFFF" stroke="#24193D" stroke-width="4"/>)svg"
         R"svg(<rect x="56" y="96" width="138" height="28" rx="6" fill="#2A3A78" stroke="#24193D" stroke-width="4"/>)svg"
         R"svg(<path d="M98 92 Q112 84 125 92 Q138 84 152 92 Q138 104 125 98 Q112 104 98 92 Z" fill="#FFCC4D" stroke="#8A5A1A" stroke-width="2"/>)svg"
         R"svg(<circle cx="125" cy="94" r="8" fill="#FFCC4D" stroke="#8A5A1A" stroke-width="2"/>)svg"
         R"svg(<path d="M50 122 Q125 150 200 122 L196 134 Q125 166 54 134 Z" fill="#1E2550" stroke="#24193D" stroke-width="3"/>)svg"
         R"svg(<path d="M64 126 Q110 140 150 134" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="4" stroke-linecap="round"/>)svg"
         R"svg(</svg>)svg";
}

}  // namespace content
