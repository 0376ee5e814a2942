// Forward declarations of the audio library, so that headers include little.
#pragma once

class TzVoice;
class TzMixer;
class TzSample;
class TzAudioDevice;
class TzMultichannelAudioDevice;
class TzWin32AudioDevice;
struct TzSoundSlot;
