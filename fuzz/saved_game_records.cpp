// The player form's records in a player's database: the two kpSV records
// (checksum, length, saved game) and the form's own payload, read as a
// restore of the stack of screens reads them, then written back.
#include <algorithm>
#include <vector>

#include "framework/zvf_rsrc_database.h"
#include "framework/zvf_stream.h"
#include "fuzz/fuzz_support.h"
#include "game/app_user_form.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_settings.h"

namespace {

const uint32_t kCreator = zv::fourCC("ZvQm");
const uint32_t kUser = zv::fourCC("USER");
const uint32_t kSaved = zv::fourCC("kpSV");

qmfuzz::Bytes record(const qmfuzz::Bytes& game) {
  qmfuzz::Bytes b(6 + game.size());
  b[4] = static_cast<uint8_t>(game.size() >> 8);
  b[5] = static_cast<uint8_t>(game.size());
  std::copy(game.begin(), game.end(), b.begin() + 6);
  const uint32_t sum = ZVComputePrefsChecksum(b.data(), b.size());
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(sum >> (24 - 8 * i));
  return b;
}

// Input: u16 length of the first record, the first record, the second
// record, and the form's three payload bytes last.
qmfuzz::Bytes input(const qmfuzz::Bytes& first, const qmfuzz::Bytes& second, const qmfuzz::Bytes& payload) {
  qmfuzz::Bytes b{static_cast<uint8_t>(first.size() >> 8), static_cast<uint8_t>(first.size())};
  b.insert(b.end(), first.begin(), first.end());
  b.insert(b.end(), second.begin(), second.end());
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

}  // namespace

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  qmfuzz::Bytes game(300);
  for (size_t i = 0; i < game.size(); ++i) game[i] = static_cast<uint8_t>(i * 13);
  return {input(record(game), record({}), {1, 1, 0}), input(record({}), record({}), {0, 1, 1}),
          input(record(game), record(game), {1, 0, 1})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const size_t payloadAt = size - 3;
  const size_t firstSize = std::min<size_t>(static_cast<size_t>(data[0] << 8 | data[1]), payloadAt - 2);
  // In memory only: the database is dropped, never written.
  CZVFRsrcDatabase db;
  if (db.openReplacing(u"Fuzz-QuillmothUser", kCreator, kUser) != 0) return 0;
  if (db.addResource(kSaved, 0, static_cast<uint32_t>(firstSize), data + 2) != 0 ||
      db.addResource(kSaved, 1, static_cast<uint32_t>(payloadAt - 2 - firstSize), data + 2 + firstSize) != 0) {
    db.discard();
    return 0;
  }
  qmfuzz::Bytes payload(data + payloadAt, data + size);
  CAppUserForm user;
  ZVFStream r;
  r.mode = ZVFStream::kRecordRead;
  r.buffer = payload.data();
  r.size = static_cast<uint32_t>(payload.size());
  r.database = &db;
  const int32_t status = user.serialize(&r);
  if (status == 0) {
    // What was read is written again as a save writes it.
    qmfuzz::Bytes out(3);
    ZVFStream w;
    w.mode = ZVFStream::kRecordWrite;
    w.buffer = out.data();
    w.size = 3;
    w.database = &db;
    user.serialize(&w);
  }
  db.discard();
  return 0;
}
