// A player for the game screen over the real word list: it reads the board,
// finds a word of touching tiles that the dictionary holds and drags the pen
// over it through the application's pen path, as a player's hand would.
#pragma once

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/zvf_application.h"
#include "framework/zvf_dict.h"
#include "framework/zvf_form.h"
#include "game/app_game_form.h"
#include "game/app_tile.h"

namespace apptest {

// A word of three or four touching tiles that the dictionary holds, none of
// them a fire tile (the bot lets fire burn down), from a start in random
// order; the tile indices first letter first, empty when there is none.
inline std::vector<int> FindBoardWord(const CAppGameForm& form, CZVFDict& dict, std::mt19937& rng) {
  std::vector<int> starts(CAppGameForm::kTileCount);
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) starts[i] = i;
  std::shuffle(starts.begin(), starts.end(), rng);
  std::vector<int> path;
  std::u16string word;
  std::vector<int> found;
  auto usable = [&](int i) {
    const CAppTile* t = form.tile(i);
    return t && t->kind() != CAppTile::kFire && std::find(path.begin(), path.end(), i) == path.end();
  };
  std::function<bool(int)> walk = [&](int i) {
    path.push_back(i);
    const char16_t letter = form.tile(i)->letter();
    word += letter;
    if (letter == u'Q') word += u'U';
    if (path.size() >= 3 && dict.isWord(word.c_str())) {
      found = path;
      return true;
    }
    if (path.size() < 4) {
      for (int j = 0; j < CAppGameForm::kTileCount; ++j) {
        if (CAppGameForm::neighbourDirection(i, j) != CAppGameForm::kNotAdjacent && usable(j) && walk(j)) return true;
      }
    }
    path.pop_back();
    word.resize(word.size() - (letter == u'Q' ? 2 : 1));
    return false;
  };
  for (int s : starts) {
    if (usable(s) && walk(s)) return found;
  }
  return {};
}

// The pen at the middle of tile `index`, through the application.
inline void PenOnTile(CZVFApplication& app, const CAppGameForm& form, uint32_t phase, int index) {
  const CAppTile* t = form.tile(index);
  if (!t) return;
  app.handlePen(static_cast<int32_t>(phase), static_cast<int16_t>(t->x() + t->width() / 2),
                static_cast<int16_t>(t->y() + t->height() / 2), 0);
}

// Down on the first tile of the path, over the others, up on the last: the
// word is submitted on release.
inline void DragOverTiles(CZVFApplication& app, const CAppGameForm& form, const std::vector<int>& path) {
  if (path.empty()) return;
  PenOnTile(app, form, kZVFPenDown, path.front());
  for (size_t k = 1; k < path.size(); ++k) PenOnTile(app, form, kZVFPenMove, path[k]);
  PenOnTile(app, form, kZVFPenUp, path.back());
}

}  // namespace apptest
