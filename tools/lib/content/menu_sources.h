// Menu descriptions (kMNU) authored as JSON, one file per menu: its "id", its
// "kind" by name and the kind's fields by name, read into the menu writers.
//
//   quick        two corner buttons: "corner" flags, "font", "buttons"
//                (two objects: caption, command, opens_menu, image, alpha,
//                pressed_image, pressed_alpha; a button without caption or
//                command does not exist)
//   bar, popup   a menu bar or a pop-up: placement, background_alpha,
//                background, highlight_alpha, highlight, dim_alpha, dim,
//                font, text_alpha, dim_font, dim_text_alpha, frame,
//                frame_alpha, arrow_left, arrow_right, "items"
//   button_bar   placement (1 top, 2 bottom), background_alpha, background
//                (image), highlight_alpha, highlight (image), gap_index,
//                dim_amount, "items" of {command, caption, flags, icon,
//                icon_alpha, caption_font, caption_alpha, images (left,
//                middle, right), image_alpha, pressed_images, pressed_alpha}
//   full_screen  a framed panel over the dimmed screen: "placement", alpha,
//                background, highlight_alpha, highlight, dim_alpha, dim,
//                font, text_alpha, dim_font, dim_text_alpha, frame (8 ids
//                clockwise from the top-left corner), frame_alpha,
//                marker_size, marker, "rows"
//
// A row or item is {command, text, flags, image_a, image_b}; its flags are a
// number or a list of names: not_in_bar, separator (or image), submenu,
// state, no_highlight, switch (a state row with a sliding knob), dimmed,
// hidden, on, centred.
#pragma once

#include <set>
#include <string>

#include "tools/lib/content/resource_list.h"

namespace qmcontent {

void addMenu(const std::string& contentDir, const std::string& file, ResourceList* out, std::set<std::string>* inputs);

}  // namespace qmcontent
