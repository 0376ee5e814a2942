// What the audio manager asks of the application that owns it.
#pragma once

class CZVFAudioManagerOwner {
 public:
  virtual ~CZVFAudioManagerOwner() = default;
  // The application is quitting: effects are no longer started.
  virtual bool isQuitting() const = 0;
  // A restart of the application (after a change of screen mode) is pending.
  virtual bool isRestartPending() const = 0;
};
