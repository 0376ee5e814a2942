/*
 * Shows a modal message box through SDL and returns the id of the chosen button. The low four bits
 * of type pick the buttons and the next four the icon. Without a display, or when SDL fails, the
 * text goes to stderr and the first button's id is returned, so the caller still gets an answer.
 */
#include "compat/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compat/video/sdl_video.h"
#include "compat/wide_text.h"
#include "compat/window.h"

namespace {

// A null string becomes an empty one.
std::string utf8(LPCWSTR text) {
  return text ? compat::wideToUtf8(std::u16string_view(text, compat::wideLength(text)))
              : std::string();
}

struct Button {
  int id;
  const char* label;
};

std::vector<Button> buttonsFor(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    // Button sets not listed above also get a single OK.
    default: return {{IDOK, "OK"}};
  }
}

}  // namespace

int MessageBoxW(HWND hwnd, LPCWSTR text, LPCWSTR caption, UINT type) {
  const std::string title = utf8(caption);
  const std::string message = utf8(text);
  const std::vector<Button> buttons = buttonsFor(type);
  const bool haveDisplay =
      compat::sdl::initVideo() && !compat::sdl::isHeadless() && !compat::sdl::displayLost();
  if (!haveDisplay) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    // Nobody can answer here, so a yes/no question counts as Yes.
    return buttons.front().id;
  }
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].id == IDCANCEL || buttons[i].id == IDNO) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if ((type & 0xF0) == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
  if ((type & 0xF0) == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
  const SDL_MessageBoxData box{kind, compat::sdlWindowOf(hwnd ? hwnd : compat::mainWindow()), title.c_str(), message.c_str(),
                               static_cast<int>(data.size()), data.data(), nullptr};
  int chosen = buttons.front().id;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    return buttons.front().id;
  }
  // SDL sets -1 when the box is closed without a button. The last button then counts, which is
  // Cancel or No where there is one and OK otherwise.
  return chosen < 0 ? buttons.back().id : chosen;
}
