// Forward declarations of the framework's classes and records.
#pragma once

#include <cstdint>

class CZVFObject;
class CZVFApplication;
class CZVFAudioManager;
class CZVFControls;
class CZVFDatabase;
class CZVFFontManager;
class CZVFForm;
class CZVFFormCore;
class CZVFFormHandler;
class CZVFGadget;
class CZVFGadgetHandler;
class CZVFGadgetHost;
class CZVFGraphics;
class CZVFLoadScreen;
class CZVFMetrics;
class CZVFMenuHandler;
class CZVFMinimise;
class CZVFResourceManager;
class CZVFUI;
struct ZVFStream;
struct ZVFControlEvent;
struct ZVFFormEvent;
struct ZVFKeyEvent;
struct ZVFMenuEvent;
struct ZVFPenEvent;
struct ZVSaveSection;
struct ZVSystemEvent;

// Status codes that cross the framework (0 success, failures negative).
enum : int32_t {
  kZVOk = 0,
  kZVFailed = -1,
  kZVNothingStored = -4,  // no stored record: the defaults stand (the first run)
  kZVResourceMissing = -5,
  kZVNoMemory = -9,
  kZVStreamEnd = -10,
  kZVQuit = -11,
  kZVChecksum = -13,
  kZVVersion = -14,
  kZVSecondInstance = -16,
  kZVUnsupported = -18,
  kZVMissing = -50,
};

// Input handlers answer 1 when they took the event, 2 when it passes on.
enum : int32_t {
  kZVFHandled = 1,
  kZVFNotHandled = 2,
};
