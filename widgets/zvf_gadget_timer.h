// CZVFGadgetTimer ("gdtTmr"): a label that counts down (or, with flag bit
// 0, up) in ticks of 10 ms, shows the whole seconds through a template
// with a token where the number goes, and sends control event 10 when it
// reaches its target while its form is active. Built from gadget records of
// type 10.
#pragma once

#include <cstdint>
#include <memory>

#include "widgets/zvf_gadget_label.h"

class CZVFGadgetTimer : public CZVFGadgetLabel {
 public:
  CZVFGadgetTimer();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // Current and target time, running, template and token (lengths with
  // their terminators; 0 while no text is shown), then the base state.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  // -50 without an application or without its frame metrics.
  int32_t init(const GadgetInitRecord* record) override;
  void tick() override;
  // The time in ticks: counting down it is the current time (target 0),
  // counting up the target (current 0).
  void setValue(uint32_t ticks) override;
  uint32_t getValue() override { return m_currentTime; }
  // Replaces the template.
  void setText(const char16_t* text) override;
  // Replaces the token in the template; the text follows at the next update.
  void replaceTextToken(const char16_t* token, const char16_t* replacement) override;
  void setToken(const char16_t* token);

  bool isRunning() const { return m_running != 0; }
  uint32_t currentTime() const { return m_currentTime; }
  uint32_t targetTime() const { return m_targetTime; }
  uint8_t flags() const { return m_flags; }
  void setFlags(uint8_t flags) { m_flags = flags; }
  const char16_t* templateText() const { return m_templateBuffer.get(); }
  const char16_t* token() const { return m_tokenBuffer.get(); }

 private:
  int32_t transfer(ZVFStream* stream);
  // The text becomes the template with its token replaced by the seconds.
  void rebuildText();

  CZVFMetrics* m_pMetrics = nullptr;
  uint8_t m_running = 0;
  uint8_t m_flags = 0;
  uint32_t m_currentTime = 0;
  uint32_t m_targetTime = 0;
  std::unique_ptr<char16_t[]> m_templateBuffer;
  std::unique_ptr<char16_t[]> m_tokenBuffer;
};
