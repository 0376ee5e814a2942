// CAppTileSet: the tiles of the game screen, on the board and leaving it,
// and the loop that steps them. A tile's step can call back into the screen
// (a countdown that ran out), and the screen may remove or add tiles from
// inside that call: while the loop runs, a removed tile only leaves its slot
// and is deleted after the loop, and a new tile waits until the loop ends,
// so no tile is stepped after it was removed and the tile being stepped is
// never deleted under it. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CAppTile;

class CAppTileSet {
 public:
  CAppTileSet();
  ~CAppTileSet();

  CAppTileSet(const CAppTileSet&) = delete;
  CAppTileSet& operator=(const CAppTileSet&) = delete;

  // Takes the tile over.
  void add(std::unique_ptr<CAppTile> tile);
  // Deletes the tile (after the loop when called from inside it); false when
  // the set does not hold it.
  bool remove(CAppTile* tile);
  // Steps every tile once, in order; then deletes the tiles that were
  // removed and the tiles that are done (state 10), and takes in those added
  // meanwhile.
  void updateAll();
  // Calls f on each tile of the loop, in order: removed tiles and tiles
  // added during the running loop are left out.
  template <typename F>
  void forEach(F&& f) const {
    for (const auto& t : m_tiles) {
      if (t) f(t.get());
    }
  }

  // Tiles held, not counting removed ones; those added during the loop count.
  size_t size() const;
  bool contains(const CAppTile* tile) const;
  bool isUpdating() const { return m_updating; }

 private:
  void compact();

  std::vector<std::unique_ptr<CAppTile>> m_tiles;
  std::vector<std::unique_ptr<CAppTile>> m_added;
  std::vector<std::unique_ptr<CAppTile>> m_removed;
  bool m_updating = false;
};
