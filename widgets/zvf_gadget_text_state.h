// The owned texts in the saved state of the text gadgets: a u16 length
// that counts the terminator (0 for no text), then that many characters.
#pragma once

#include <cstdint>
#include <memory>

struct ZVFStream;

// Whether the stream reads (restores) rather than measures or writes.
bool ZVFStreamReads(const ZVFStream* stream);

// Moves one text. Writing stores the text and its terminator. Reading
// checks that the characters are there before it allocates, keeps at most
// `capacity` characters when capacity is not 0, and always terminates the
// copy, whatever the stored characters hold; a length of 0 gives no text,
// or leaves the text unchanged when keepOnEmpty. Stream failures and -9 are
// returned; 0 otherwise.
int ZVFTransferGadgetText(ZVFStream* stream, std::unique_ptr<char16_t[]>* text,
                          uint16_t minVersion, uint16_t capacity = 0, bool keepOnEmpty = false);
