// The game screen over the test host for the game screen's tests: letters
// from a script (then E), a dictionary of listed words, scripted bonus-word
// draws, and a board whose 52 tiles have landed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/app_game_form.h"
#include "game/app_moth.h"
#include "tests/game/sprite_host_double.h"

namespace gametest {

constexpr int kGap = 2;
constexpr int kBoardX = 10;
constexpr int kBoardY = 300;

// The game screen over the test host: letters from a script (then E), and
// submissions and marquee requests recorded.
class TestGameForm : public CAppGameForm {
 public:
  explicit TestGameForm(HostDouble* host, std::u16string letters = u"") : m_letters(std::move(letters)) {
    setHost(host);
  }
  std::vector<std::u16string> submitted;
  int levelShown = 0;
  int wordShown = 0;
  bool accept = false;
  // Words the dictionary holds; bonus words drawn in order (then none).
  std::vector<std::u16string> words;
  std::vector<std::u16string> bonusDraws;
  size_t bonusNext = 0;
  int lookups = 0;
  bool anyWord = false;
  bool realLetters = false;
  bool realSubmit = false;

  void setLevel(uint16_t level) { m_level = level; }
  void setBonusWordsChosen(uint16_t n) { m_bonusWordsChosen = n; }
  void setScore(uint32_t score) { m_score = score; }
  void setFireCounter(int8_t v) { m_fireCounter = v; }
  // As if a word of `length` characters followed one of `previous`.
  void submittedLength(uint8_t length, uint8_t previous) {
    m_wordLength = length;
    m_prevWordLength = previous;
    m_specialDue = 1;
    std::fill(std::begin(m_wordKindCounts), std::end(m_wordKindCounts), 0);
  }
  void setSkipLevelFire(bool on) { m_skipLevelFire = on; }
  std::vector<uint16_t> alerts;
  void showScrambleAlert(uint16_t textId) override { alerts.push_back(textId); }
  const char16_t* recentBonusWord(int i) const { return m_recentBonusWords[i]; }
  int recentBonusNext() const { return m_recentBonusNext; }
  uint8_t hint(int i) const { return m_hintState[i]; }
  // Empties a board slot, as a word taken off the board does.
  void dropTile(int i) {
    m_boardTiles.remove(m_tiles[i]);
    m_tiles[i] = nullptr;
  }
  // The mascot, at home, as the screen's load makes it.
  void makeMoth() {
    m_pMoth = std::make_unique<CAppMoth>(this);
    m_pMoth->setHost(m_pHost);
    m_pMoth->init(0);
    m_pMoth->jumpHome();
  }
  void setProgressForScore(uint32_t score) {
    m_score = score;
    updateProgress();
  }
  void setGaugePos(int32_t pos) { m_gaugePos = pos; }
  // A finished level waiting for its screen (the board still settling).
  void setLevelComplete() { m_levelComplete = 1; }
  void setBurnProgress(uint8_t p) {
    m_gameOver = 1;
    m_burnProgress = p;
  }
  void showCurrentWord() override { ++wordShown; }
  void showLevelMarquee() override { ++levelShown; }

 protected:
  // "Bonus +#" for the reward, "Level #a" for the level.
  void loadString(uint16_t id, char16_t* out, int size) override {
    const std::u16string text = id == 2342 ? u"Bonus +#" : id == 2251 ? u"Level #a" : u"";
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::copy(text.begin(), text.begin() + static_cast<long>(n), out);
    out[n] = 0;
  }
  char16_t nextLetter() override {
    if (realLetters) return CAppGameForm::nextLetter();
    return m_next < m_letters.size() ? m_letters[m_next++] : u'E';
  }
  bool isDictionaryWord(const char16_t* w) override {
    ++lookups;
    return anyWord || std::find(words.begin(), words.end(), std::u16string(w)) != words.end();
  }
  bool drawBonusWord(uint32_t, uint32_t, char16_t* out, int size) override {
    if (bonusNext >= bonusDraws.size()) return false;
    const std::u16string& w = bonusDraws[bonusNext++];
    if (static_cast<int>(w.size()) >= size) return false;
    std::copy(w.begin(), w.end(), out);
    out[w.size()] = 0;
    return true;
  }
  bool submitWord() override {
    if (realSubmit) return CAppGameForm::submitWord();
    char16_t w[kWordBufferChars];
    getSelectedWord(w, kWordBufferChars, true);
    submitted.emplace_back(w);
    if (accept) clearSelection();
    return accept;
  }

 private:
  std::u16string m_letters;
  size_t m_next = 0;
};

struct Board {
  HostDouble host;
  TestGameForm form;
  explicit Board(std::u16string letters = u"") : form(&host, std::move(letters)) {
    host.layouts[CAppGameForm::kLayoutTileGap] = kGap;
    host.layouts[CAppGameForm::kLayoutBoardX] = kBoardX;
    host.layouts[CAppGameForm::kLayoutBoardY] = kBoardY;
    rebuild();
  }
  // A new board, landed.
  void rebuild() {
    EXPECT_EQ(form.createBoard(), 0);
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) form.tile(i)->settle();
  }
  // The centre of tile i.
  std::pair<int, int> at(int i) const {
    const CAppTile* t = form.tile(i);
    return {t->x() + t->width() / 2, t->y() + t->height() / 2};
  }
  int32_t pen(uint32_t phase, int i) {
    const auto [x, y] = at(i);
    ZVFPenEvent e;
    e.phase = phase;
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    return form.onPenInForm(&e);
  }
  int32_t key(uint16_t k) {
    ZVFKeyEvent e;
    e.key = k;
    return form.onKey(&e);
  }
  // The selection as board indices, first selected first.
  std::vector<int> selected() const {
    std::vector<int> out;
    for (CAppTile* t : form.selection()) out.insert(out.begin(), form.indexOf(t));
    return out;
  }
  std::u16string word(bool withU = true) const {
    char16_t w[CAppGameForm::kWordBufferChars];
    form.getSelectedWord(w, CAppGameForm::kWordBufferChars, withU);
    return w;
  }
};

}  // namespace gametest
