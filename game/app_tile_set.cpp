/*
 * Keeps the tiles in three owning lists so that the set can change while updateAll() walks it.
 * m_updating picks the route: outside the walk add() and remove() act on the lists at once, inside
 * it new tiles go to m_added and removed ones to m_removed. After the walk updateAll() empties
 * both, and compact() drops the null slots.
 */
#include "game/app_tile_set.h"

#include <algorithm>

#include "game/app_tile.h"

CAppTileSet::CAppTileSet() = default;

CAppTileSet::~CAppTileSet() = default;

void CAppTileSet::add(std::unique_ptr<CAppTile> tile) {
  if (!tile) return;
  (m_updating ? m_added : m_tiles).push_back(std::move(tile));
}

bool CAppTileSet::remove(CAppTile* tile) {
  for (auto* list : {&m_tiles, &m_added}) {
    for (auto& slot : *list) {
      if (slot.get() != tile) continue;
      if (m_updating) {
        // The move leaves the slot null, so size(), contains() and the walk skip a tile that still
        // exists.
        m_removed.push_back(std::move(slot));
      } else {
        slot.reset();
        // Erasing invalidates the iterators of both loops, so the return must follow directly.
        compact();
      }
      return true;
    }
  }
  return false;
}

void CAppTileSet::updateAll() {
  if (m_updating) return;  // a step never starts another loop
  m_updating = true;
  // By index: the screen may add tiles (to m_added) from inside a step, and
  // a removed tile leaves a null slot behind.
  for (size_t i = 0; i < m_tiles.size(); ++i) {
    if (m_tiles[i]) m_tiles[i]->update();
  }
  m_updating = false;
  m_removed.clear();
  for (auto& t : m_tiles) {
    if (t && t->state() == CAppTile::kDone) t.reset();
  }
  for (auto& t : m_added) m_tiles.push_back(std::move(t));
  m_added.clear();
  compact();
}

void CAppTileSet::compact() {
  m_tiles.erase(std::remove(m_tiles.begin(), m_tiles.end(), nullptr), m_tiles.end());
  m_added.erase(std::remove(m_added.begin(), m_added.end(), nullptr), m_added.end());
}

size_t CAppTileSet::size() const {
  size_t n = 0;
  for (const auto& t : m_tiles) n += t != nullptr;
  for (const auto& t : m_added) n += t != nullptr;
  return n;
}

bool CAppTileSet::contains(const CAppTile* tile) const {
  for (const auto* list : {&m_tiles, &m_added}) {
    for (const auto& t : *list) {
      if (t && t.get() == tile) return true;
    }
  }
  return false;
}
