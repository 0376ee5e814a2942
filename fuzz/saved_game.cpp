// The game screen's saved state as a saved-game slot hands it over: read
// into a game screen with a landed board, then played for some frames and
// saved again.
#include <memory>
#include <vector>

#include "framework/zvf_stream.h"
#include "fuzz/fuzz_support.h"
#include "game/app_game_form.h"
#include "game/app_user_form.h"
#include "tests/game/sprite_host_double.h"

namespace {

// A game screen whose dictionary takes every word and whose bonus words
// never come.
class Game : public CAppGameForm {
 public:
  explicit Game(gametest::HostDouble* host) {
    setHost(host);
    host->layouts[kLayoutTileGap] = 2;
    host->layouts[kLayoutBoardX] = 10;
    host->layouts[kLayoutBoardY] = 300;
    createBoard();
    for (int i = 0; i < kTileCount; ++i) tile(i)->settle();
  }
  void fill() {
    m_level = 2;
    m_bonusWordsChosen = 1;
    m_bonusWord[0] = u'M';
    m_bonusWord[1] = u'O';
    m_recentBonusNext = 4;
    tile(5)->setKind(CAppTile::kFire);
    tile(6)->mark();
  }

 protected:
  bool isDictionaryWord(const char16_t*) override { return true; }
  bool drawBonusWord(uint32_t, uint32_t, char16_t*, int) override { return false; }
  void openLevelEnd() override {}
  void showScrambleAlert(uint16_t) override {}
};

}  // namespace

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  gametest::HostDouble host;
  Game game(&host);
  game.fill();
  CAppUserForm user;
  user.storeSavedGame(0, &game);
  return {Bytes(user.savedGame(0), user.savedGame(0) + user.savedLength(0))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > CAppUserForm::kMaxSavedLength) return 0;
  // The slot's own copy of exactly the input's size, as a restore reads it.
  qmfuzz::Bytes record(2 + size);
  record[0] = static_cast<uint8_t>(size >> 8);
  record[1] = static_cast<uint8_t>(size);
  std::copy(data, data + size, record.begin() + 2);
  CAppUserForm user;
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = record.data();
  s.size = static_cast<uint32_t>(record.size());
  if (user.serializeSlot(0, &s) != 0) return 0;

  gametest::HostDouble host;
  Game game(&host);
  if (user.restoreSavedGame(0, &game, false) != 0) return 0;
  for (int frame = 0; frame < 200; ++frame) {
    game.stepGame(1);
    if (frame % 40 == 0) {
      game.startSelection(game.tile(frame % 52)->x() + 1, game.tile(frame % 52)->y() + 1);
      game.submitWord();
    }
  }
  game.scramble();
  user.storeSavedGame(1, &game);
  return 0;
}
